#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrel::report {

class PreparedDocument;
class PreparedPage;

enum class ExportFormat { Pdf, Bmp, Tiff, Gif, Jpeg, Spreadsheet };

// The six export filters every document and the ledger prints share: one base name, one extension
// per filter (".pdf", ".bmp", ".tif", ".gif", ".jpg", ".xlsx" — spreadsheets are written as Office
// Open XML). Picture filters write one file per page: the first page under the base name, later pages
// with "_2", "_3", ... before the extension.
class ExportFilters
{
public:
    static QList<ExportFormat> formats();
    static QString extension(ExportFormat format);
    // The program folder's "Excel" folder + name + "_" + time as yyyymmdd_hhmmss; the folder is
    // created when missing.
    static QString documentBaseName(const QString &name,
                                    const QDateTime &time = QDateTime::currentDateTime());

    QString baseName() const { return m_baseName; }
    void setBaseName(const QString &baseName) { m_baseName = baseName; }
    QString fileName(ExportFormat format) const { return m_baseName + extension(format); }
    int imageResolution() const { return m_imageDpi; }
    void setImageResolution(int dpi) { m_imageDpi = dpi; }

    // Writes the document through one filter under the base name; returns the files written (empty
    // on failure, with the reason in error).
    QStringList exportDocument(const PreparedDocument &document, ExportFormat format,
                               QString *error = nullptr) const;
    // The same to a file name of the caller's choice.
    QStringList exportDocument(const PreparedDocument &document, ExportFormat format, const QString &fileName,
                               QString *error = nullptr) const;

    // PDF at 1200 dpi, no margins, text as embedded fonts.
    static bool writePdf(const PreparedDocument &document, const QString &fileName, QString *error = nullptr);
    // A page as a white picture at a resolution (its dots per metre set to match).
    static QImage renderPage(const PreparedPage &page, int dpi);

private:
    static bool paintPdf(const PreparedDocument &document, const QString &fileName, QIODevice *device,
                         QString *error);
    QStringList writeImages(const PreparedDocument &document, ExportFormat format, const QString &fileName,
                            QString *error) const;

    QString m_baseName;
    // Pictures are read by barcode scanners too: at 150 dpi some printed Code 128 symbols no longer
    // decode, at 300 dpi all do.
    int m_imageDpi = 300;
};

} // namespace kestrel::report
