/*
 * Writes prepared report pages out as PDF, pictures and a workbook, and reads the results back
 * with poppler, Qt's image reader and zlib. One three-page document, composed once for the suite,
 * feeds all the tests but the one on file names, and each test writes into a temporary folder of
 * its own. The failure tests share a helper that takes two steps, one preparing the folder and one
 * writing under the failing condition, and runs them for each export format. The umask and the
 * program folder belong to the whole process, so the tests that change them put them back.
 */
#include "samplelayout.h"

#include "config/programfolder.h"
#include "print/report/exportfilters.h"
#include "print/report/prepareddocument.h"
#include "print/report/reportprinter.h"
#include "support/filesizelimit.h"
#include "support/printto.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <functional>

#include <gtest/gtest.h>
#include <poppler-qt6.h>
#include <sys/stat.h>
#include <zlib.h>

using namespace kestrel::report;

namespace {

constexpr qreal PointsPerMm = 72 / 25.4;

// Two composed vouchers: 30 lines (two pages) and 5 lines.
PreparedDocument composedOrders()
{
    // Both reports append to the same document. At 24 rows a page, 30 lines take pages 0 and 1 (24
    // + 6) and 5 lines take page 2, the indexes the tests rely on.
    PreparedDocument document;
    for (const int count : {30, 5}) {
        // Declared before the report, which gets only a raw pointer to the lines, so that they
        // outlive it.
        const auto lines = sample::sampleLines(count);
        Report report;
        sample::buildSampleOrder(report, lines.get(), {QStringLiteral("V-%1").arg(count), 24});
        report.prepare(document, PrepareMode::AppendPages);
    }
    return document;
}

// The named entry of a zip archive (spreadsheets are zipped XML), inflated.
QByteArray zipEntry(const QByteArray &zip, const QString &name)
{
    // Zip headers store their numbers in little-endian order at odd offsets too, so they are read
    // bytewise instead of through a cast pointer.
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    // The record that closes the archive is searched from the back, since it stands at the end. It
    // tells where the directory starts and how many entries it has.
    const qsizetype end = zip.lastIndexOf(QByteArray::fromHex("504b0506"));
    if (end < 0)
        return {};
    qsizetype entry = u32(end + 16);
    for (int i = 0; i < u16(end + 10); ++i) {
        const quint16 nameLength = u16(entry + 28);
        if (zip.mid(entry + 46, nameLength) == name.toUtf8()) {
            // The directory entry points to a second header in front of the data. The sizes are
            // read from the directory, because that local header may hold zeros when the archive
            // was written as a stream.
            const qsizetype local = u32(entry + 42);
            // The local header has its own name and extra lengths, and its extra field can differ
            // from the directory's, so the data offset must be worked out from the local ones.
            const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
            QByteArray out(qsizetype(u32(entry + 24)), Qt::Uninitialized);
            // Method 0 means stored without compression: the bytes are returned as they are.
            if (u16(entry + 10) == 0)
                return zip.mid(data, out.size());
            z_stream stream{};
            // Negative window bits tell zlib to expect bare deflate data; zip entries lack the
            // zlib header that plain inflateInit() looks for.
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + data));
            stream.avail_in = uInt(u32(entry + 20));
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            // The output buffer has the full inflated size, so one call must reach the end of the
            // stream. Any other result gives an empty array, on which the callers' checks for
            // content fail.
            const int result = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            return result == Z_STREAM_END ? out : QByteArray();
        }
        // Entries vary in length: 46 fixed bytes, then name, extra field and comment. For
        // "xl/worksheets/sheet1.xml", 24 characters long, the step is 70 plus the last two.
        entry += 46 + nameLength + u16(entry + 30) + u16(entry + 32);
    }
    return {};
}

// Composes the document once per suite, while the folder is new for each test, so files of the
// same name do not meet.
class ReportExport : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_document = new PreparedDocument(composedOrders()); }
    static void TearDownTestSuite() { delete s_document; }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A pointer, so that composing waits for SetUpTestSuite() instead of running during static
    // initialization.
    static PreparedDocument *s_document;
    QTemporaryDir m_dir;
};

PreparedDocument *ReportExport::s_document = nullptr;

TEST_F(ReportExport, PdfHoldsSelectableKoreanTextWithSpacesAtItsPlace)
{
    QString error;
    ASSERT_TRUE(ExportFilters::writePdf(*s_document, path(QStringLiteral("order.pdf")), &error))
        << error.toStdString();
    const std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path(QStringLiteral("order.pdf"))));
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), 3);
    // A font that is not embedded would leave the Korean text to whatever fonts the reader's
    // machine has.
    for (const Poppler::FontInfo &font : pdf->fonts())
        EXPECT_TRUE(font.isEmbedded()) << font.name().toStdString();

    const std::unique_ptr<Poppler::Page> page(pdf->page(0));
    EXPECT_NEAR(page->pageSizeF().width() / PointsPerMm, 210, 0.5);
    EXPECT_NEAR(page->pageSizeF().height() / PointsPerMm, 297, 0.5);
    // An empty rectangle asks poppler for the text of the whole page. "Page : 1 of 2" among the
    // expected texts shows that a voucher counts its own pages, not the document's three.
    const QString text = page->text(QRectF());
    for (const char *expected :
         {"국어 교과서 1 권", "A4 101p", "전표번호 : V-30", "Page : 1 of 2", "1251.50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // The shop's name memo sits at 128 mm, 37..47 mm; its text starts after the memo's padding.
    const auto words = page->textList();
    // Poppler splits text at spaces, so the shop's name comes as two words. The first is searched
    // for, and the last check follows its link to the second.
    const auto shop = std::find_if(words.cbegin(), words.cend(), [](const auto &box) {
        return box->text() == QStringLiteral("(B001)한빛");
    });
    ASSERT_NE(shop, words.cend());
    const QRectF box = (*shop)->boundingBox();
    // The padding is two pixels at 96 dpi: 25.4 x 2 / 96 = 0.53 mm, which puts the text at about
    // 128.53 mm.
    EXPECT_NEAR(box.left() / PointsPerMm, 128 + 25.4 * 2 / 96, 0.3);
    EXPECT_GT(box.top() / PointsPerMm, 37);
    EXPECT_LT(box.bottom() / PointsPerMm, 47);
    EXPECT_TRUE((*shop)->nextWord() && (*shop)->nextWord()->text() == QStringLiteral("문고"));
}

TEST_F(ReportExport, PrinterPaintsTheSameDocument)
{
    // The printer device itself, writing to a file instead of a print queue.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
    ASSERT_TRUE(ReportPrinter::print(*s_document, printer));
    const std::unique_ptr<Poppler::Document> pdf(
        Poppler::Document::load(path(QStringLiteral("printed.pdf"))));
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), 3);
    // Page 2 is the second voucher's only page, so finding V-5 here shows that printing went on
    // past the first voucher.
    const std::unique_ptr<Poppler::Page> last(pdf->page(2));
    EXPECT_TRUE(last->text(QRectF()).contains(QStringLiteral("전표번호 : V-5")));
    EXPECT_NEAR(last->pageSizeF().width() / PointsPerMm, 210, 0.5);
}

TEST_F(ReportExport, PictureFiltersWriteOneDecodableFilePerPage)
{
    // With a umask of 022 new files can be read by others, so the permission check below does not
    // depend on the environment the tests run in.
    const mode_t previous = umask(022);
    ExportFilters filters;
    filters.setBaseName(path(QStringLiteral("발주서_20240105_093000")));
    filters.setImageResolution(100);
    for (const ExportFormat format :
         {ExportFormat::Bmp, ExportFormat::Tiff, ExportFormat::Gif, ExportFormat::Jpeg}) {
        SCOPED_TRACE(ExportFilters::extension(format).toStdString());
        QString error;
        const QStringList files = filters.exportDocument(*s_document, format, &error);
        ASSERT_EQ(files.size(), 3) << error.toStdString();
        // The first page keeps the plain name and the following ones get a number, starting with
        // _2.
        EXPECT_EQ(files.front(), filters.fileName(format));
        EXPECT_TRUE(files.at(1).endsWith(QStringLiteral("_2") + ExportFilters::extension(format)));
        for (const QString &file : files) {
            QImageReader reader(file);
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << file.toStdString() << reader.errorString().toStdString();
            // A4 at 100 dpi is 826.8 x 1169.3 pixels; the expected 827 x 1170 shows that a part of
            // a pixel counts as a whole one.
            EXPECT_EQ(image.size(), QSize(827, 1170));
            EXPECT_TRUE(QFile::permissions(file).testFlag(QFileDevice::ReadOther));
        }
    }
    umask(previous);
}

TEST_F(ReportExport, SpreadsheetKeepsTextsAndAmountsAsNumbers)
{
    ExportFilters filters;
    filters.setBaseName(path(QStringLiteral("order")));
    QString error;
    // Unlike the picture formats, the workbook takes all pages into one file.
    ASSERT_EQ(filters.exportDocument(*s_document, ExportFormat::Spreadsheet, &error),
              QStringList{path(QStringLiteral("order.xlsx"))})
        << error.toStdString();
    QFile file(path(QStringLiteral("order.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray zip = file.readAll();
    const QString strings = QString::fromUtf8(zipEntry(zip, QStringLiteral("xl/sharedStrings.xml")));
    EXPECT_TRUE(strings.contains(QStringLiteral("국어 교과서 1 권")));
    EXPECT_TRUE(strings.contains(QStringLiteral("발   주   서")));
    EXPECT_FALSE(strings.contains(QStringLiteral(">2,503<"))); // amounts are not text
    const QByteArray sheet = zipEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml"));
    // The page prints 2,503 and 1251.50, but the cells hold the bare values; the thousands
    // separator comes from the number format checked below.
    EXPECT_TRUE(sheet.contains("<v>2503</v>"));
    EXPECT_TRUE(sheet.contains("<v>1251.5</v>"));
    EXPECT_TRUE(sheet.contains("<mergeCell "));
    EXPECT_TRUE(zipEntry(zip, QStringLiteral("xl/styles.xml")).contains("formatCode=\"#,##0\""));
}

// Every format, into a folder that cannot take it: no file is reported, the error names the file,
// and nothing is left in the folder, not even part of a file.
void expectEveryFormatFailsAndLeavesNothing(
    const std::function<void(const QString &folder)> &prepare,
    const std::function<QStringList(ExportFilters &, ExportFormat, QString *)> &write)
{
    // Each format gets a new folder, so that what one leaves behind cannot be blamed on the next.
    for (const ExportFormat format : ExportFilters::formats()) {
        SCOPED_TRACE(ExportFilters::extension(format).toStdString());
        QTemporaryDir dir;
        const QString folder = dir.path();
        prepare(folder);
        ExportFilters filters;
        filters.setBaseName(folder + QStringLiteral("/발주서_20240105_093000"));
        filters.setImageResolution(100);
        QString error;
        EXPECT_EQ(write(filters, format, &error), QStringList());
        EXPECT_TRUE(error.contains(QStringLiteral("발주서_20240105_093000"))) << error.toStdString();
        // Hidden entries are listed too, because a temporary file left by a broken-off write may
        // have a hidden name.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        // Gives the write permission back, without which the temporary folder could not be removed
        // at the end of the round.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST_F(ReportExport, AFullDiskFailsEveryFormatAndLeavesNoPartOfAFile)
{
    expectEveryFormatFailsAndLeavesNothing([](const QString &) {},
                                           [](ExportFilters &filters, ExportFormat format, QString *error) {
                                               // Lives only inside this lambda, so the limit
                                               // surrounds the export and not the checks after it.
                                               // The value must stay below the smallest export, or
                                               // that format would succeed.
                                               const kestrel::test::FileSizeLimit full(2048);
                                               EXPECT_TRUE(full.active());
                                               return filters.exportDocument(*s_document, format, error);
                                           });
}

TEST_F(ReportExport, AReadOnlyFolderFailsEveryFormatAndLeavesNothing)
{
    if (kestrel::test::writesIgnorePermissions())
        GTEST_SKIP() << "this process writes into read-only folders (root); the full disk covers the writes";
    // Read and execute permission stay, so the helper can still list the folder and see that it is
    // empty.
    expectEveryFormatFailsAndLeavesNothing(
        [](const QString &folder) { QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner); },
        [](ExportFilters &filters, ExportFormat format, QString *error) {
            return filters.exportDocument(*s_document, format, error);
        });
}

TEST(ReportExportNames, BaseNameLiesInTheExcelFolderWhichIsCreated)
{
    QTemporaryDir dir;
    kestrel::ProgramFolder::setPath(dir.path());
    const QDateTime time(QDate(2024, 1, 5), QTime(9, 30, 0));
    // The time goes into the name as date and time of day: 5 January 2024, 09:30:00 becomes
    // 20240105_093000.
    const QString base = ExportFilters::documentBaseName(QStringLiteral("발주서"), time);
    EXPECT_EQ(base, dir.path() + QStringLiteral("/Excel/발주서_20240105_093000"));
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/Excel")).exists());
    // The path is process-wide and the folder is removed when the test ends, so later tests must
    // not inherit it.
    kestrel::ProgramFolder::reset();

    QStringList extensions;
    for (const ExportFormat format : ExportFilters::formats())
        extensions.append(ExportFilters::extension(format));
    // Also fixes the order in which formats() lists the formats, not just the extensions.
    EXPECT_EQ(extensions.join(u' '), QStringLiteral(".pdf .bmp .tif .gif .jpg .xlsx"));
}

// A picture of the sample layout for people to look at: <build>/testdata/report/sample-order.png.
TEST_F(ReportExport, SampleLayoutPicture)
{
    const QString folder = QStringLiteral(KESTREL_REPORT_PICTURES);
    QDir().mkpath(folder);
    // Index 1 is the second page of the 30-line voucher, drawn at 150 dpi; the positions below are
    // turned from mm into pixels with the same figure.
    const QImage image = ExportFilters::renderPage(s_document->page(1), 150);
    ASSERT_TRUE(image.save(folder + QStringLiteral("/sample-order.png")));
    // The title's strokes are dark; the shaded rows are not white.
    const QImage title = image.copy(QRect(QPoint(80, 18) * 150 / 25.4, QPoint(130, 26) * 150 / 25.4));
    // Each comparison adds 0 or 1, so this counts the pixels with a gray value below 100 of 255.
    int dark = 0;
    for (int y = 0; y < title.height(); ++y) {
        for (int x = 0; x < title.width(); ++x)
            dark += qGray(title.pixel(x, y)) < 100;
    }
    EXPECT_GT(dark, 200);
    // The point is pixel 295, 511. Counted from the top edge, a 77 mm header and 7 mm rows put
    // 86.5 mm into the second row, 84 to 91 mm.
    EXPECT_EQ(QColor(image.pixel(qRound(50 * 150 / 25.4), qRound(86.5 * 150 / 25.4))),
              QColor(0xF2, 0xF2, 0xE6));
}

TEST_F(ReportExport, APrinterThatCannotBeOpenedIsToldAndNotReportedAsPrinted)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed here; the test would print on it";
    QStringList told;
    // The message box blocks print() in an event loop of its own. The timer fires inside that
    // loop, notes the text and closes the box; it must be running before print() is called.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible()) {
                told.append(box->text());
                box->accept();
            }
        }
    });
    poll.start(20);
    EXPECT_FALSE(ReportPrinter::print(*s_document, PrintOptions{QStringLiteral("KS-LEDGER"), 1, false}));
    // Comparing the whole list also proves that the user is told once and not repeatedly.
    EXPECT_EQ(told,
              QStringList{QStringLiteral("인쇄하지 못했습니다: 프린터 \"KS-LEDGER\"을(를) 열 수 없습니다.")});
}

} // namespace
