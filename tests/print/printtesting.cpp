/*
 * Supports the print tests at both ends: it brings up a logged-in shop session on a test gateway,
 * and it reads finished output back for comparison. ShopSession::start() has to succeed before
 * scalar() can query the database. The readers take PDF files apart with Poppler, workbooks with a
 * Python script and barcode pictures with ZBar. Positions in PDF files are given in millimetres,
 * and PDF pages count from 0. The workbook comparison puts the cells read from a sheet against the
 * texts of the prepared pages.
 */
#include "printtesting.h"

#include "app/mainstartup.h"
#include "config/programfolder.h"
#include "support/shoplogin.h"
#include "util/variants.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <algorithm>
#include <poppler-qt6.h>
#include <zbar.h>

namespace kestrel::test {

// Starts the gateway with the seed SQL, points the program folder at this session, logs in and
// loads the supplier, stopping at the first step that fails. The order matters: the login needs
// the gateway's port.
bool ShopSession::start(const QStringList &setupSql, const QString &login, const QString &password)
{
    if (!m_gateway.start({{QStringLiteral("--login-backoff"), QStringLiteral("1")}, setupSql})) {
        ADD_FAILURE() << m_gateway.errorString().toStdString();
        return false;
    }
    // The folder is a setting of the whole process, so a session started later replaces it.
    ProgramFolder::setPath(programFolder());
    // The login hands back the reason for a refusal, so an empty text means success.
    const QString refused = logInThroughClient(m_session, m_gateway.port(), login, password);
    if (!refused.isEmpty()) {
        ADD_FAILURE() << "login failed: " << refused.toStdString();
        return false;
    }
    return loadSupplier(m_session);
}

// Returns the first column of the first row of the first statement as text. A query without rows
// is a test failure, so it suits lookups that must find something.
QString ShopSession::scalar(const QString &sql)
{
    const auto client = m_gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    if (!client)
        return {};
    const protocol::ExecResult result = client->exec(sql);
    if (!result.ok || result.statements.isEmpty() || result.statements.first().rows.isEmpty()) {
        ADD_FAILURE() << result.error.toStdString();
        return {};
    }
    const QVariant value = result.statements.first().rows.first().value(0);
    // A database NULL comes back as a marker text, which keeps it apart from a stored empty
    // string.
    return value.isValid() ? variantText(value) : QStringLiteral("<null>");
}

// A text belongs to the area its centre lies in, so one that sticks out over a border is still
// found. The parts keep the page's order, joined with a bar.
QString textsIn(const report::PreparedPage &page, const QRectF &rect)
{
    QStringList texts;
    for (const report::PreparedText &text : page.texts()) {
        if (rect.contains(text.bounds.center()))
            texts.append(text.text);
    }
    return texts.join(u'|');
}

// Gives an empty list for a file that cannot be loaded or a page past the end, so a caller's text
// check fails instead of crashing.
QList<PdfWord> pdfWords(const QString &fileName, int page)
{
    QList<PdfWord> words;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    if (!document || page >= document->numPages())
        return words;
    const std::unique_ptr<Poppler::Page> p = document->page(page);
    // PDF lengths are in points, 72 to the inch of 25.4 mm. A page 595 points wide comes out as
    // about 209.9 mm.
    constexpr qreal mmPerPoint = 25.4 / 72;
    for (const std::unique_ptr<Poppler::TextBox> &box : p->textList()) {
        const QRectF r = box->boundingBox();
        words.append({box->text(), QRectF(r.x() * mmPerPoint, r.y() * mmPerPoint, r.width() * mmPerPoint,
                                          r.height() * mmPerPoint)});
    }
    return words;
}

QString pdfTextIn(const QString &fileName, int page, const QRectF &rect)
{
    QList<PdfWord> inside;
    for (const PdfWord &word : pdfWords(fileName, page)) {
        if (rect.contains(word.rect.center()))
            inside.append(word);
    }
    // Line by line, left to right: poppler's own flow order may join a word to a column of
    // single-character lines below it.
    std::stable_sort(inside.begin(), inside.end(), [](const PdfWord &a, const PdfWord &b) {
        // Two words whose bottoms differ by at most 1 mm are ordered by their left edges: 50.0 and
        // 50.6 count as the same line, 50 and 54 do not.
        if (qAbs(a.rect.bottom() - b.rect.bottom()) > 1)
            return a.rect.bottom() < b.rect.bottom();
        return a.rect.left() < b.rect.left();
    });
    QStringList texts;
    for (const PdfWord &word : std::as_const(inside))
        texts.append(word.text);
    return texts.join(u' ');
}

// A file that cannot be loaded counts as 0 pages.
int pdfPageCount(const QString &fileName)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    return document ? document->numPages() : 0;
}

// Counts the hits of a text on one page. Unlike a comparison with single words from pdfWords(),
// the text searched for may contain spaces.
int pdfFind(const QString &fileName, int page, const QString &text)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    if (!document || page >= document->numPages())
        return 0;
    return int(document->page(page)->search(text).size());
}

// Lists the filled cells of the first sheet, with rows and columns counted from 1. Numbers become
// doubles and everything else text; the script treats true and false as text, since Python counts
// them as integers.
QList<SheetCell> readWorkbook(const QString &fileName)
{
    // Debian's interpreter, where python3-openpyxl is installed, whatever else is on the path.
    static const QString script = QStringLiteral(R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = []
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        number = isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool)
        cells.append({"row": cell.row, "column": cell.column, "number": number,
                      "value": cell.value if number else str(cell.value), "format": cell.number_format})
json.dump(cells, sys.stdout)
)");
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, fileName});
    // The wait also fails when the interpreter could not be started, so that case is reported here
    // as well.
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        ADD_FAILURE() << "workbook reader failed: " << reader.readAllStandardError().toStdString();
        return {};
    }
    QList<SheetCell> cells;
    for (const QJsonValue &item : QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
        const QJsonObject cell = item.toObject();
        const QJsonValue value = cell.value(QLatin1String("value"));
        cells.append({cell.value(QLatin1String("row")).toInt(), cell.value(QLatin1String("column")).toInt(),
                      cell.value(QLatin1String("number")).toBool() ? QVariant(value.toDouble())
                                                                   : QVariant(value.toString()),
                      cell.value(QLatin1String("format")).toString()});
    }
    return cells;
}

namespace {
// What is in a but not in b, counting repeats.
template <class T> QList<T> missingFrom(QList<T> a, const QList<T> &b)
{
    // Removes one match per item of b: two equal texts in a and one in b leave one over. The list
    // a is a copy, so the caller's list stays unchanged.
    for (const T &item : b)
        a.removeOne(item);
    return a;
}

QString joined(const QStringList &texts)
{
    // Brackets show where each text ends, as in "[a] [b]". An empty list gives "[]", which the
    // comparisons below expect.
    return u'[' + texts.join(QStringLiteral("] [")) + u']';
}

QString joined(const QList<double> &numbers)
{
    QStringList texts;
    // Fixed at two decimals, so 1200 appears as [1200.00] in a failure message.
    for (const double n : numbers)
        texts.append(QString::number(n, 'f', 2));
    return joined(texts);
}
} // namespace

// Compares the contents in both directions and counts repeats, but ignores order and position. The
// known numbers are checked against the sheet separately, so an amount absent from both pages and
// sheet is noticed too.
void expectWorkbookMatchesPages(const QList<SheetCell> &cells, const report::PreparedDocument &document,
                                const QList<double> &knownNumbers)
{
    // Line breaks are kept as LF by the reader.
    const auto normal = [](QString text) { return text.remove(u'\r'); };
    QStringList printedTexts, sheetTexts;
    QList<double> printedNumbers, sheetNumbers;
    for (const report::PreparedPage &page : document.pages()) {
        // A text that carries a number is compared by that number, so its printed format plays no
        // part.
        for (const report::PreparedText &text : page.texts()) {
            if (text.number.isEmpty())
                printedTexts.append(normal(text.text));
            else
                printedNumbers.append(text.number.toDouble());
        }
    }
    // Matches texts such as "1,200" or "-500", but not a date like "2024-03-05", where further
    // hyphens follow.
    static const QRegularExpression amountLike(QStringLiteral("^\\s*-?[\\d,]+\\s*$"));
    for (const SheetCell &cell : cells) {
        if (cell.value.typeId() == QMetaType::Double) {
            sheetNumbers.append(cell.value.toDouble());
            continue;
        }
        sheetTexts.append(normal(cell.value.toString()));
        EXPECT_FALSE(amountLike.match(cell.value.toString()).hasMatch())
            << "a number written as text: " << cell.value.toString().toStdString();
    }
    EXPECT_EQ(joined(missingFrom(printedTexts, sheetTexts)), QStringLiteral("[]")) << "texts missing";
    EXPECT_EQ(joined(missingFrom(sheetTexts, printedTexts)), QStringLiteral("[]")) << "texts not printed";
    EXPECT_EQ(joined(missingFrom(printedNumbers, sheetNumbers)), QStringLiteral("[]")) << "numbers missing";
    EXPECT_EQ(joined(missingFrom(sheetNumbers, printedNumbers)), QStringLiteral("[]")) << "numbers not printed";
    EXPECT_EQ(joined(missingFrom(knownNumbers, sheetNumbers)), QStringLiteral("[]")) << "known numbers missing";
}

QStringList decodeBarcodes(const QImage &picture)
{
    using namespace zbar; // the C interface, as the header declares it for C++
    // One byte per pixel, to agree with the Y800 format announced to ZBar below.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels; // rows without padding, as the reader wants them
    pixels.reserve(qsizetype(grey.width()) * grey.height());
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    // Switches all code types off first and then Code 128 on; the other way round nothing would be
    // recognised.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_CODE128, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
    // Without a cleanup handler ZBar does not free the data, so pixels has to stay alive until the
    // image is destroyed.
    zbar_image_set_data(image, pixels.constData(), unsigned(pixels.size()), nullptr);
    zbar_scan_image(scanner, image);
    QStringList codes;
    for (const zbar_symbol_t *symbol = zbar_image_first_symbol(image); symbol; symbol = zbar_symbol_next(symbol))
        codes.append(QString::fromLatin1(zbar_symbol_get_data(symbol)));
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    // Sorted so that the result does not depend on the order in which the codes were found.
    codes.sort();
    return codes;
}

QString pictureFolder()
{
    const QString folder = QStringLiteral(KESTREL_PRINT_PICTURES);
    // Also creates missing parent folders, and an existing folder is no error.
    QDir().mkpath(folder);
    return folder;
}

} // namespace kestrel::test
