/*
 * Writes a prepared document to disk and returns the names of the files, an empty list meaning
 * failure. exportDocument picks the route by format: PDF puts all pages into one file, the
 * spreadsheet goes to XlsxExport, and image formats render each page to a QImage and save it as
 * its own file. PDF and images both draw through PageRenderer, each with its own scale in dots per
 * millimetre.
 */
#include "print/report/exportfilters.h"

#include "config/programfolder.h"
#include "print/report/gifwriter.h"
#include "print/report/pagerenderer.h"
#include "print/report/prepareddocument.h"
#include "print/report/xlsxexport.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace kestrel::report {

namespace {

// Returns false in every case, so a caller can set the message and fail in one expression; error
// may be null.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

QPageLayout a4(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QString pageFileName(const QString &fileName, int page)
{
    if (page == 0)
        return fileName;
    // Later pages count from 2, and completeBaseName drops only the last suffix: page index 1 of
    // "out/a.b.tif" becomes "out/a.b_2.tif".
    const QFileInfo info(fileName);
    return info.path() + u'/' + info.completeBaseName() + u'_' + QString::number(page + 1) + u'.' +
           info.suffix();
}

bool saveImage(const QImage &image, ExportFormat format, const QString &fileName, QString *error)
{
    if (format == ExportFormat::Gif)
        return GifWriter::write(image, fileName, error);
    const char *kind = format == ExportFormat::Bmp ? "BMP" : format == ExportFormat::Tiff ? "TIFF" : "JPG";
    // The format is passed by name, so the file's suffix does not decide it; -1 selects Qt's
    // default quality.
    return image.save(fileName, kind, format == ExportFormat::Jpeg ? 90 : -1) ||
           fail(error, QStringLiteral("cannot write ") + fileName);
}

} // namespace

QList<ExportFormat> ExportFilters::formats()
{
    return {ExportFormat::Pdf, ExportFormat::Bmp,  ExportFormat::Tiff,
            ExportFormat::Gif, ExportFormat::Jpeg, ExportFormat::Spreadsheet};
}

QString ExportFilters::extension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral(".pdf");
    case ExportFormat::Bmp:
        return QStringLiteral(".bmp");
    case ExportFormat::Tiff:
        return QStringLiteral(".tif");
    case ExportFormat::Gif:
        return QStringLiteral(".gif");
    case ExportFormat::Jpeg:
        return QStringLiteral(".jpg");
    case ExportFormat::Spreadsheet:
        return QStringLiteral(".xlsx");
    }
    return {};
}

QString ExportFilters::documentBaseName(const QString &name, const QDateTime &time)
{
    // The folder name is appended without a separator, so the program path has to end in one.
    const QString folder = ProgramFolder::path() + QStringLiteral("Excel");
    QDir().mkpath(folder);
    return folder + u'/' + name + u'_' + time.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QStringList ExportFilters::exportDocument(const PreparedDocument &document, ExportFormat format,
                                          QString *error) const
{
    return exportDocument(document, format, fileName(format), error);
}

QStringList ExportFilters::exportDocument(const PreparedDocument &document, ExportFormat format,
                                          const QString &fileName, QString *error) const
{
    switch (format) {
    case ExportFormat::Pdf:
        return writePdf(document, fileName, error) ? QStringList{fileName} : QStringList();
    case ExportFormat::Spreadsheet:
        return XlsxExport::write(document, fileName, error) ? QStringList{fileName} : QStringList();
    // Every format without a case above is treated as an image, so a new format of another kind
    // needs its own case.
    default:
        return writeImages(document, format, fileName, error);
    }
}

QStringList ExportFilters::writeImages(const PreparedDocument &document, ExportFormat format,
                                       const QString &fileName, QString *error) const
{
    QStringList written;
    for (int i = 0; i < document.pageCount(); ++i) {
        const QString name = pageFileName(fileName, i);
        // The first page that fails ends the export with an empty list, though files of earlier
        // pages stay on disk.
        if (!saveImage(renderPage(document.page(i), m_imageDpi), format, name, error))
            return {};
        written.append(name);
    }
    // No pages is an error for images, whereas writePdf writes one blank page.
    if (written.isEmpty())
        fail(error, QStringLiteral("the document has no pages"));
    return written;
}

bool ExportFilters::writePdf(const PreparedDocument &document, const QString &fileName, QString *error)
{
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Kestrel"));
    writer.setTitle(QFileInfo(fileName).completeBaseName());
    const PreparedPage blank;
    // The blank page keeps pages.front() valid for an empty document, and the const reference
    // keeps the temporary list alive for the whole function.
    const auto &pages = document.isEmpty() ? QList<PreparedPage>{blank} : document.pages();
    // The first page's layout has to be set before the painter begins, because begin opens that
    // page. For later pages it is set just before newPage, which applies it.
    writer.setPageLayout(a4(pages.front().orientation()));
    QPainter painter;
    if (!painter.begin(&writer))
        return fail(error, QStringLiteral("cannot write ") + fileName);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(a4(pages.at(i).orientation()));
            writer.newPage();
        }
        // The scale is dots per millimetre: 1200 dpi gives about 47.24.
        PageRenderer::render(painter, pages.at(i), writer.logicalDpiX() / 25.4);
    }
    // The file is completed when painting ends, so a failure at this point also counts as a failed
    // export.
    return painter.end() || fail(error, QStringLiteral("cannot finish ") + fileName);
}

QImage ExportFilters::renderPage(const PreparedPage &page, int dpi)
{
    const qreal k = dpi / 25.4;
    // Rounding up keeps the last partial pixel of the paper: 210 mm at 96 dpi is 793.7, so the
    // image is 794 wide.
    QImage image(qCeil(page.paperSize().width() * k), qCeil(page.paperSize().height() * k),
                 QImage::Format_RGB32);
    // An inch is 0.0254 m, so 300 dpi is stored as 11811 dots per metre; this lets the saved file
    // carry its physical size.
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // A new QImage has uninitialised pixels, so the paper is filled before anything is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    PageRenderer::render(painter, page, k);
    return image;
}

} // namespace kestrel::report
