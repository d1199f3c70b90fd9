/*
 * Writes a prepared document to disk in one of six formats. exportDocument sends PDF and
 * spreadsheet to writers that make a single file, and the picture formats to writeImages, which
 * renders and saves page by page. PDF, BMP, TIFF and JPEG are encoded in memory first and reach
 * the disk through saveWhole; GIF is written by path. A failure comes back as false or an empty
 * list, with its reason passed through fail.
 */
#include "print/report/exportfilters.h"

#include "config/programfolder.h"
#include "platform/wholefile.h"
#include "print/report/gifwriter.h"
#include "print/report/pagerenderer.h"
#include "print/report/prepareddocument.h"
#include "print/report/xlsxexport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace kestrel::report {

namespace {

// Returns false in every case, so it can close a condition chain as "|| fail(...)"; callers
// without interest in the reason pass null.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Zero margins keep the painter's origin at the paper's corner, from which prepared pages measure.
QPageLayout a4(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// page counts from 0, the suffix from 1: page 1 of "out/q.v2.tif" becomes "out/q.v2_2.tif", as
// completeBaseName cuts only at the last dot.
QString pageFileName(const QString &fileName, int page)
{
    if (page == 0)
        return fileName;
    const QFileInfo info(fileName);
    return info.path() + u'/' + info.completeBaseName() + u'_' + QString::number(page + 1) + u'.' +
           info.suffix();
}

// Bytes made in memory reach the file in one write, and the file takes its name only when all of them
// did: a writer that seeks back loses the error of a write that failed before (the TIFF handler does).
bool saveWhole(const QString &fileName, const QByteArray &bytes, QString *error)
{
    // Without commit, QSaveFile drops its temporary file when destroyed, so a file already under
    // this name survives a failure.
    QSaveFile file(fileName);
    // Unbuffered: a short write on a full disk is seen as one (through the buffer it can pass unseen).
    return (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() &&
            file.commit()) ||
           fail(error, QStringLiteral("cannot write %1 (%2)").arg(fileName, file.errorString()));
}

bool saveImage(const QImage &image, ExportFormat format, const QString &fileName, QString *error)
{
    // GifWriter takes a path, not a device, so this format cannot pass through the memory buffer
    // below.
    if (format == ExportFormat::Gif)
        return writeWholeFile(fileName, [&](const QString &path) { return GifWriter::write(image, path); }) ||
               fail(error, QStringLiteral("cannot write ") + fileName);
    // JPG is the fallback for any other value; exportDocument keeps PDF and spreadsheet away from
    // here. Quality 90 applies to JPEG, while -1 leaves the others at Qt's default.
    const char *kind = format == ExportFormat::Bmp ? "BMP" : format == ExportFormat::Tiff ? "TIFF" : "JPG";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) ||
        !image.save(&buffer, kind, format == ExportFormat::Jpeg ? 90 : -1))
        return fail(error, QStringLiteral("cannot encode ") + fileName);
    return saveWhole(fileName, bytes, error);
}

} // namespace

QList<ExportFormat> ExportFilters::formats()
{
    return {ExportFormat::Pdf, ExportFormat::Bmp,  ExportFormat::Tiff,
            ExportFormat::Gif, ExportFormat::Jpeg, ExportFormat::Spreadsheet};
}

QString ExportFilters::extension(ExportFormat format)
{
    // There is no default case, so a compiler that checks enum switches can point out a new format
    // left without an extension.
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
    // "Excel" is joined without a slash, so the program folder's path has to end in a separator.
    // The time resolves to seconds: two exports of one name within the same second share a base
    // name.
    const QString folder = ProgramFolder::path() + QStringLiteral("Excel");
    QDir().mkpath(folder);
    return folder + u'/' + name + u'_' + time.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QStringList ExportFilters::exportDocument(const PreparedDocument &document, ExportFormat format,
                                          QString *error) const
{
    // The target is the stored base name plus the extension, so setBaseName has to come before
    // this overload.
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
    // The picture formats end here. A new format that is not a picture needs its own case, or it
    // would be saved as JPG images.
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
        if (!saveImage(renderPage(document.page(i), m_imageDpi), format, name, error)) {
            // One page per file: the pages before are no document without the rest.
            for (const QString &page : written)
                QFile::remove(page);
            return {};
        }
        written.append(name);
    }
    // Callers read an empty list as failure, so a document without pages needs a reason too; the
    // PDF path writes a blank page instead.
    if (written.isEmpty())
        fail(error, QStringLiteral("the document has no pages"));
    return written;
}

bool ExportFilters::writePdf(const PreparedDocument &document, const QString &fileName, QString *error)
{
    // The PDF writer reports no failed write of its own: it writes into memory, and the file is
    // written from there.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The writer lives inside paintPdf and is gone when that returns, so bytes holds the finished
    // PDF before saveWhole starts.
    return paintPdf(document, fileName, &buffer, error) && saveWhole(fileName, bytes, error);
}

bool ExportFilters::paintPdf(const PreparedDocument &document, const QString &fileName, QIODevice *device,
                             QString *error)
{
    QPdfWriter writer(device);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Kestrel"));
    writer.setTitle(QFileInfo(fileName).completeBaseName());
    const PreparedPage blank;
    // An empty document becomes one blank portrait page, which also keeps front() valid. Both
    // branches give a list that the reference keeps alive; copying the pages is cheap because
    // QList shares its data.
    const auto &pages = document.isEmpty() ? QList<PreparedPage>{blank} : document.pages();
    // The first page's layout has to be set before the painter begins; afterwards a new layout
    // counts only from the next newPage, hence the order in the loop.
    writer.setPageLayout(a4(pages.front().orientation()));
    QPainter painter;
    if (!painter.begin(&writer))
        return fail(error, QStringLiteral("cannot write ") + fileName);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(a4(pages.at(i).orientation()));
            writer.newPage();
        }
        // Dots per millimetre from the writer's resolution: 1200 / 25.4 is about 47.24.
        PageRenderer::render(painter, pages.at(i), writer.logicalDpiX() / 25.4);
    }
    // Ending the painter explicitly yields its result, which the destructor would drop.
    return painter.end() || fail(error, QStringLiteral("cannot finish ") + fileName);
}

QImage ExportFilters::renderPage(const PreparedPage &page, int dpi)
{
    // At 300 dpi k is about 11.81, so a side of 210 mm gives 2480.3 and is rounded up to 2481
    // pixels; rounding up keeps the page's edge inside the picture.
    const qreal k = dpi / 25.4;
    QImage image(qCeil(page.paperSize().width() * k), qCeil(page.paperSize().height() * k),
                 QImage::Format_RGB32);
    // Stored with the picture so that its physical size matches the paper: 300 dpi becomes 11811
    // dots per metre.
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // A new QImage holds undefined pixels, so the background has to be filled before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    PageRenderer::render(painter, page, k);
    return image;
}

} // namespace kestrel::report
