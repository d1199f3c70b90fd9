// The ledger prints on prepared pages, from grid rows written out here: the print tables, the six
// layouts' headings, rows and totals, paging, and the PDF read back with poppler.
#include "printtesting.h"

#include "config/programfolder.h"
#include "ledger/detailledger.h"
#include "ledger/voucherledger.h"
#include "print/ledgerprint.h"
#include "print/report/exportfilters.h"
#include "print/report/tabledataset.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>

namespace kestrel::print {
namespace {

using namespace Qt::StringLiterals;
using report::PreparedPage;
using report::PreparedText;

// Named values for one voucher row. Fields left out of an initialiser stay 0 or false, so a row
// states just what matters; designated initialisers must follow the order of declaration here.
struct VoucherValues
{
    QString jpno;
    QString jpny;
    qint64 sale = 0, bp = 0, cash = 0, card = 0, bank = 0, note = 0, dc = 0, cut = 0, balance = 0;
    bool cashReceipt = false;
    bool tax = false;
};

// Turns the named values into a full grid row. Each row gets 900 in gift vouchers, so a print that
// wrongly counted them would show up in the payments: 15,900 instead of 15,000 for the first sale.
LedgerGridRow voucherRow(const VoucherValues &v)
{
    // Fills all positions with a 64-bit zero first, so columns not set below still hold a number
    // of the type the amounts use.
    LedgerGridRow row(mcrow::Count, qint64(0));
    row[mcrow::JPNO] = v.jpno;
    row[mcrow::JPNY] = v.jpny;
    row[mcrow::SALEAMT] = v.sale;
    row[mcrow::BPAMT] = v.bp;
    row[mcrow::IGCASH] = v.cash;
    row[mcrow::IGCARD] = v.card;
    row[mcrow::IGBANK] = v.bank;
    row[mcrow::IGEE] = v.note;
    row[mcrow::DCAMT] = v.dc;
    row[mcrow::CUTAMT] = v.cut;
    row[mcrow::IGSPG] = qint64(900); // gift vouchers are not among the printed payments
    row[mcrow::Balance] = v.balance;
    row[mcrow::Selected] = false;
    row[mcrow::CashReceipt] = v.cashReceipt;
    row[mcrow::TaxInvoice] = v.tax;
    return row;
}

// Opening 100,000; a sale paid partly by cash and card with a cash receipt and a tax invoice; a
// payment by cash, bank and note; a return.
QList<LedgerGridRow> voucherRows()
{
    // The balances follow from the amounts: 100,000 + 50,000 - 15,000 paid - 1,000 discount and
    // cut = 134,000; less 25,000 paid = 109,000; less 4,000 returned = 105,000.
    return {voucherRow({.jpno = QStringLiteral(" "), .jpny = QStringLiteral("전미수"), .balance = 100000}),
            voucherRow({.jpno = QStringLiteral("20240305-01000-00001"),
                        .jpny = QStringLiteral("판매"),
                        .sale = 50000,
                        .cash = 10000,
                        .card = 5000,
                        .dc = 700,
                        .cut = 300,
                        .balance = 134000,
                        .cashReceipt = true,
                        .tax = true}),
            voucherRow({.jpno = QStringLiteral("20240306-02000-00001"),
                        .jpny = QStringLiteral("외상수금"),
                        .cash = 20000,
                        .bank = 3000,
                        .note = 2000,
                        .balance = 109000}),
            voucherRow({.jpno = QStringLiteral("20240307-01000-00002"),
                        .jpny = QStringLiteral("반품"),
                        .bp = 4000,
                        .balance = 105000})};
}

// A detail grid row: amounts as the grid holds them, whole-number texts or empty.
LedgerGridRow detailRow(const QString &date, const QString &voucher, const QString &product,
                        const QString &spec, const QList<std::pair<int, QString>> &values)
{
    // Starts with empty texts, so columns that are not listed print blank, unlike the zeros of a
    // voucher row.
    LedgerGridRow row(ssrow::Count, QString());
    row[ssrow::ILJA] = date;
    row[ssrow::SJPNO] = voucher;
    row[ssrow::PRODNM] = product;
    row[ssrow::GYUKUK] = spec;
    for (const auto &[position, value] : values)
        row[position] = value;
    return row;
}

// Opening 100,000; a voucher of two lines (its amounts on the first); a payment by bank and note.
QList<LedgerGridRow> detailRows()
{
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    // The sale of 30,000 is the sum of the two product lines. With 10,000 paid and 1,000 discount
    // and cut, the balance goes from 100,000 to 119,000, and 7,000 more leaves 112,000. The
    // opening balance has no thousands separator while the later ones do; the print must show them
    // alike.
    return {
        detailRow(s("2024-03-01"), s(" "), s("전미수"), {}, {{ssrow::Balance, s("100000")}}),
        detailRow(s("2024-03-05"), s("01000-00001"), s("사과"), s("10kg"),
                  {{ssrow::DANWE, s("BOX")},
                   {ssrow::QTY, s("2")},
                   {ssrow::DANGA1, s("10000")},
                   {ssrow::DTOTALAMT, s("20000")},
                   {ssrow::SALEAMT, s("30000")},
                   {ssrow::IGCASH, s("5000")},
                   {ssrow::IGCARD, s("4000")},
                   {ssrow::DCAMT, s("600")},
                   {ssrow::CUTAMT, s("400")},
                   {ssrow::IGSPG, s("1000")},
                   {ssrow::Balance, s("119,000")}}),
        detailRow(s("2024-03-05"), s("01000-00001"), s("배"), s("  "),
                  {{ssrow::DANWE, s("EA")},
                   {ssrow::QTY, s("1")},
                   {ssrow::DANGA1, s("10000")},
                   {ssrow::DTOTALAMT, s("10000")}}),
        detailRow(s("2024-03-06"), s("02000-00001"), s("외상수금(3월)"), {},
                  {{ssrow::IGBANK, s("6000")}, {ssrow::IGEE, s("1000")}, {ssrow::Balance, s("112,000")}})};
}

// Fixes the print time at 14:05:09 on 15 March 2024, so header texts can be compared literally.
LedgerPrintHead head()
{
    return {QStringLiteral("C0002"),    QStringLiteral("가나상회"),
            QDate(2024, 3, 1),          QDate(2024, 3, 31),
            QStringLiteral("한빛유통"), QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))};
}

// Six significant digits without trailing zeros, so 9 mm reads "9" and rounding noise in the
// position disappears.
QString at(qreal value)
{
    return QString::number(value, 'g', 6);
}

// The non-empty texts printed at one height of a page, left to right, as "text@left".
QString lineAt(const PreparedPage &page, qreal top)
{
    // Takes the texts whose top lies within 0.01 mm of the height, as positions are floating point
    // sums. Empty cells are left out, so a blank column shows as a gap in the left positions.
    // Sorting by left edge makes the result independent of the order in which the page was drawn.
    QList<PreparedText> texts;
    for (const PreparedText &t : page.texts()) {
        if (qAbs(t.bounds.top() - top) < 0.01 && !t.text.isEmpty())
            texts.append(t);
    }
    std::sort(texts.begin(), texts.end(),
              [](const PreparedText &a, const PreparedText &b) { return a.bounds.left() < b.bounds.left(); });
    QStringList parts;
    for (const PreparedText &t : std::as_const(texts))
        parts.append(t.text + u'@' + at(t.bounds.left()));
    return parts.join(u'|');
}

// The line holding a text, or an empty string when the page has no such text.
QString lineOf(const PreparedPage &page, const QString &text)
{
    // findText() gives a null pointer when the text is missing, so it is checked before its height
    // is used.
    const PreparedText *found = page.findText(text);
    return found ? lineAt(page, found->bounds.top()) : QString();
}

// The page holding the totals line, or -1.
int totalsPage(const report::PreparedDocument &document)
{
    // Returns the first page with the label, counted from 0.
    for (int i = 0; i < document.pageCount(); ++i) {
        if (document.page(i).findText(QStringLiteral("합    계")))
            return i;
    }
    return -1;
}

// Counts texts, not rows: a row that has the prefix in two columns counts twice, which the paging
// test divides out.
int rowsOn(const PreparedPage &page, const QString &prefix)
{
    return int(std::count_if(page.texts().begin(), page.texts().end(),
                             [&](const PreparedText &t) { return t.text.startsWith(prefix); }));
}

// Gives each test an empty temporary program folder, which is deleted when the fixture goes.
class LedgerPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The trailing slash belongs to the path, as folder names are appended to it directly. The
        // setting is static and outlives the test, so the next one sets its own.
        ProgramFolder::setPath(m_folder.path() + u'/');
    }
    QTemporaryDir m_folder;
};

TEST_F(LedgerPrintTest, VoucherPrintTableTakesTheGridRowsAsText)
{
    const auto table = voucherLedgerPrintTable(voucherRows());
    ASSERT_EQ(table->recordCount(), 4);
    QStringList sale;
    for (int r = 0; r < 4; ++r) {
        // Joins the fields of a record in table order. Amounts contain commas themselves, so the
        // joined text suits a comparison as a whole but cannot be split again.
        QStringList fields;
        for (const QString &field : table->fields())
            fields.append(table->value(r, field).toString());
        sale.append(fields.join(u','));
    }
    // Zero amounts become empty texts. In the second record discount and cut are joined, 700 + 300
    // = 1,000, and the payments are 10,000 + 5,000 = 15,000; in the third they are 20,000 + 3,000
    // + 2,000 = 25,000.
    EXPECT_EQ(sale,
              (QStringList{QStringLiteral(" ,전미수,,,,,,,,100,000,"),
                           QStringLiteral(
                               "20240305-01000-00001,판매,50,000,,10,000,V,5,000,1,000,15,000,134,000,발행"),
                           QStringLiteral("20240306-02000-00001,외상수금,,,20,000,,,,25,000,109,000,"),
                           QStringLiteral("20240307-01000-00002,반품,,4,000,,,,,,105,000,")}));
}

TEST_F(LedgerPrintTest, DetailPrintTableBlanksRepeatedDatesAndNumbersAndJoinsTheSpecification)
{
    const auto table = detailLedgerPrintTable(detailRows());
    ASSERT_EQ(table->recordCount(), 4);
    const auto field = [&](int r, const char *name) {
        return table->value(r, QLatin1String(name)).toString();
    };
    EXPECT_EQ(field(1, "ILJA"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(field(1, "JPNO"), QStringLiteral("01000-00001"));
    EXPECT_EQ(field(1, "PRODNM"), QStringLiteral("사과/10kg"));
    // Row 2 has the same date and voucher number as row 1, so both are blanked; row 3 has new ones
    // and shows them.
    EXPECT_EQ(field(2, "ILJA"), QString());
    EXPECT_EQ(field(2, "JPNO"), QString());
    EXPECT_EQ(field(2, "PRODNM"), QStringLiteral("배")) << "a blank specification adds no slash";
    EXPECT_EQ(field(3, "ILJA"), QStringLiteral("2024-03-06"));
    // 5,000 + 4,000 + 1,000. Here gift vouchers do count as payment, whereas the voucher print
    // table leaves them out.
    EXPECT_EQ(field(1, "IG"), QStringLiteral("10,000")) << "cash, card and gift voucher";
    EXPECT_EQ(field(1, "DC"), QStringLiteral("1,000"));
    EXPECT_EQ(field(3, "IG"), QStringLiteral("7,000")) << "bank and note";
    EXPECT_EQ(field(0, "MSG"), QStringLiteral("100,000"));
    EXPECT_EQ(field(1, "MSG"), QStringLiteral("119,000"));
    // The second line of a voucher has no balance in the grid and stays blank instead of repeating
    // 119,000.
    EXPECT_EQ(field(2, "MSG"), QString());
    EXPECT_EQ(field(2, "QTY"), QStringLiteral("1"));
    EXPECT_EQ(field(1, "GB"), QString());
}

TEST_F(LedgerPrintTest, EachLayoutHasItsHeadingsSideBySide)
{
    const struct
    {
        LedgerPrintLayout layout;
        QString headings;
    } cases[] = {
        {LedgerPrintLayout::VoucherPortraitPayments,
         QStringLiteral("전표번호@9|내    역@42|판매@80|반품@96|현금@111|현영@127|카드@131|할인@146|입금@159|"
                        "현미수@175|계산서@192")},
        {LedgerPrintLayout::VoucherLandscapePayments,
         QStringLiteral(
             "전표번호@15|내    역@53|판매@109|반품@134|현금@154|현영@176|카드@185|할인@206|입금@223|"
             "현미수@246|계산서@270")},
        {LedgerPrintLayout::VoucherPortrait,
         QStringLiteral("전표번호@9|내    역@44|판매@96|반품@121|입금@146|잔액@171")},
        {LedgerPrintLayout::VoucherLandscape,
         QStringLiteral("전표번호@15|내    역@56|판매@136|반품@171|입금@206|잔액@241")},
        {LedgerPrintLayout::DetailPortrait,
         QStringLiteral(
             "일자@9|번호@28|품  명 및 규  격@36|단위@81|수량@88|단가@95|금액@111|매출@128|입금@146|"
             "반품@164|미수금@182")},
        {LedgerPrintLayout::DetailLandscape,
         QStringLiteral(
             "일자@15|전표번호@35|품  명 및 규  격@55|단위@109|수량@120|단가@132|금액@149|구분@171|"
             "매출@181|입금@203|할인@225|반품@242|미수금@260")},
    };
    for (const auto &c : cases) {
        // An empty grid is enough here, because the page, its headings and the totals line are
        // made without rows too.
        const auto doc = prepareLedgerPrint(c.layout, {}, 0, head());
        ASSERT_EQ(doc.pageCount(), 1);
        // The headings stand at 36 mm, 6 mm above the first row, in the six layouts alike.
        EXPECT_EQ(lineAt(doc.page(0), 36), c.headings) << int(c.layout);
        EXPECT_EQ(doc.page(0).orientation() == QPageLayout::Landscape, isLandscape(c.layout));
        EXPECT_EQ(totalsPage(doc), 0) << "an empty grid still prints its totals line";
    }
}

TEST_F(LedgerPrintTest, HeaderShowsTitleCustomerPeriodPageAndPrintTime)
{
    // The closing balance is passed in separately; 105,000 is the balance of the last row.
    const auto doc =
        prepareLedgerPrint(LedgerPrintLayout::VoucherPortraitPayments, voucherRows(), 105000, head());
    const PreparedPage &page = doc.page(0);
    EXPECT_EQ(lineAt(page, 14), QStringLiteral("구매 원장(전표)@70"));
    EXPECT_EQ(lineAt(page, 24), QStringLiteral("거래처 : (C0002)가나상회@10"));
    EXPECT_EQ(lineAt(page, 27), QStringLiteral("P a g e : 1 of 1@145"));
    EXPECT_EQ(lineAt(page, 31), QStringLiteral("기  간 : 2024-03-01 ~ 2024-03-31@10"));
    EXPECT_EQ(lineAt(page, 32), QStringLiteral("Printed : 2024-03-15 오후 02:05:09@145"));

    // Landscape keeps the heights but shifts the texts: the title goes from 70 to 120 mm and the
    // page number from 145 to 226.
    const auto detail = prepareLedgerPrint(LedgerPrintLayout::DetailLandscape, detailRows(), 112000, head());
    EXPECT_EQ(lineAt(detail.page(0), 14), QStringLiteral("구매 상세 내역@120"));
    EXPECT_EQ(lineAt(detail.page(0), 27), QStringLiteral("P a g e : 1 of 1@226"));
    EXPECT_EQ(lineAt(detail.page(0), 24), QStringLiteral("거래처 : (C0002)가나상회@16"));
}

TEST_F(LedgerPrintTest, PrintTimeReadsTwelveHourWithMorningOrAfternoon)
{
    const QDate day(2024, 3, 15);
    EXPECT_EQ(ledgerPrintedStamp(QDateTime(day, QTime(14, 5, 9))),
              QStringLiteral("2024-03-15 오후 02:05:09"));
    // Half past midnight is 12:30 in the morning and noon is 12 in the afternoon, so neither reads
    // as hour 00.
    EXPECT_EQ(ledgerPrintedStamp(QDateTime(day, QTime(0, 30, 0))),
              QStringLiteral("2024-03-15 오전 12:30:00"));
    EXPECT_EQ(ledgerPrintedStamp(QDateTime(day, QTime(12, 0, 1))),
              QStringLiteral("2024-03-15 오후 12:00:01"));
    EXPECT_EQ(ledgerPrintedStamp(QDateTime(day, QTime(9, 59, 59))),
              QStringLiteral("2024-03-15 오전 09:59:59"));
}

TEST_F(LedgerPrintTest, CashReceiptAndTaxInvoiceMarksStandUnderTheirHeadings)
{
    // The marks share their left positions with the headings "현영" and "계산서". The receipt mark has
    // neighbours on both sides, hence the two separators, while the invoice mark ends the line.
    for (const auto &[layout, marks] :
         {std::pair{LedgerPrintLayout::VoucherPortraitPayments, std::pair{u"|V@127|"_s, u"|발행@192"_s}},
          std::pair{LedgerPrintLayout::VoucherLandscapePayments, std::pair{u"|V@176|"_s, u"|발행@270"_s}}}) {
        const auto doc = prepareLedgerPrint(layout, voucherRows(), 105000, head());
        const QString line = lineOf(doc.page(0), QStringLiteral("20240305-01000-00001"));
        EXPECT_TRUE(line.contains(marks.first) && line.endsWith(marks.second)) << line.toStdString();
        // The payment voucher has no tax invoice, so the mark must not appear on its line.
        EXPECT_EQ(lineOf(doc.page(0), QStringLiteral("20240306-02000-00001")).count(QStringLiteral("발행")),
                  0);
    }
}

// The printed "입금" column summed here, from the page's texts, against the totals line.
qint64 printedColumnSum(const PreparedPage &page, qreal left, qreal totalsTop)
{
    qint64 sum = 0;
    for (const PreparedText &t : page.texts()) {
        // Keeps the texts of one column between the rows' start and the totals line. The strict
        // bound at 42 mm leaves out the first row, which in both fixtures is the opening balance
        // without a payment. The margin of 0.01 keeps the total itself out of the sum.
        if (qAbs(t.bounds.left() - left) < 0.01 && t.bounds.top() > 42 && t.bounds.top() < totalsTop - 0.01 &&
            !t.text.isEmpty())
            sum += QString(t.text).remove(u',').toLongLong();
    }
    return sum;
}

TEST_F(LedgerPrintTest, TotalsLineSumsTheColumnsOnceOnTheLastPage)
{
    // The totals are sums except for the last figure, which is the closing balance passed in. For
    // the voucher rows cash gives 10,000 + 20,000 = 30,000 and payments 15,000 + 25,000 = 40,000.
    // A total of zero prints "0", as the returns of the detail layouts show, although a zero in a
    // row is blank.
    const struct
    {
        LedgerPrintLayout layout;
        bool detail;
        qreal paymentsLeft;
        QString totals;
    } cases[] = {
        {LedgerPrintLayout::VoucherPortraitPayments, false, 159,
         QStringLiteral(
             "합    계@9|50,000@80|4,000@96|30,000@111|5,000@131|1,000@146|40,000@159|105,000@175")},
        {LedgerPrintLayout::VoucherLandscapePayments, false, 223,
         QStringLiteral(
             "합    계@15|50,000@109|4,000@134|30,000@154|5,000@185|1,000@206|40,000@223|105,000@246")},
        {LedgerPrintLayout::VoucherPortrait, false, 146,
         QStringLiteral("합    계@9|50,000@96|4,000@121|40,000@146|105,000@171")},
        {LedgerPrintLayout::VoucherLandscape, false, 206,
         QStringLiteral("합    계@15|50,000@136|4,000@171|40,000@206|105,000@241")},
        // Portrait has no discount column and prints no discount total.
        {LedgerPrintLayout::DetailPortrait, true, 146,
         QStringLiteral("합    계@9|30,000@128|17,000@146|0@164|112,000@182")},
        {LedgerPrintLayout::DetailLandscape, true, 203,
         QStringLiteral("합    계@15|30,000@181|17,000@203|1,000@225|0@242|112,000@260")},
    };
    for (const auto &c : cases) {
        const auto doc = c.detail ? prepareLedgerPrint(c.layout, detailRows(), 112000, head())
                                  : prepareLedgerPrint(c.layout, voucherRows(), 105000, head());
        ASSERT_EQ(doc.pageCount(), 1);
        const PreparedPage &page = doc.page(0);
        const PreparedText *label = page.findText(QStringLiteral("합    계"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(lineAt(page, label->bounds.top()), c.totals) << int(c.layout);
        // Compares the total with the rows as printed, so a total and its column cannot drift
        // apart unnoticed.
        EXPECT_EQ(printedColumnSum(page, c.paymentsLeft, label->bounds.top()), c.detail ? 17000 : 40000)
            << int(c.layout);
        // Rows are 6 mm high and start at 42 mm, so four of them end at 66 mm.
        EXPECT_EQ(label->bounds.top(), 42 + 4 * 6) << "right below the four rows";
        EXPECT_EQ(lineAt(page, label->bounds.top() + 7),
                  QStringLiteral("한빛유통@") + (isLandscape(c.layout) ? u"210" : u"132"));
    }
}

TEST_F(LedgerPrintTest, DetailLinesAfterTheFirstOfAVoucherPrintNoDateOrNumber)
{
    const auto doc = prepareLedgerPrint(LedgerPrintLayout::DetailPortrait, detailRows(), 112000, head());
    const PreparedPage &page = doc.page(0);
    // Row r stands at 42 + 6r mm, so this is the first line of the voucher with two products.
    EXPECT_EQ(
        lineAt(page, 42 + 6),
        QStringLiteral("2024-03-05@9|01000-00001@28|사과/10kg@36|BOX@81|2@88|10,000@95|20,000@111|30,000@128|"
                       "10,000@146|119,000@182"));
    // The line begins at 36 mm, the product column, because date and number are blank. The
    // voucher's amounts are not repeated either.
    EXPECT_EQ(lineAt(page, 42 + 12), QStringLiteral("배@36|EA@81|1@88|10,000@95|10,000@111"));
    EXPECT_EQ(lineAt(page, 42 + 18),
              QStringLiteral("2024-03-06@9|02000-00001@28|외상수금(3월)@36|7,000@146|112,000@182"));
}

TEST_F(LedgerPrintTest, RowsPerPageAndWhereTheTotalsLineLands)
{
    // rowsPerPage lists the rows expected on each page, with 0 for a page that holds the totals
    // alone, and totalsOn is a page index from 0. With 25 landscape rows the totals still fit: 42
    // + 25 x 6 + 16 = 208 mm of the 210 mm an A4 page offers. VoucherPortrait breaks after 26 rows
    // where VoucherPortraitPayments takes 39, so its limit comes from the layout and not from the
    // room left.
    const struct
    {
        LedgerPrintLayout layout;
        int rows;
        int pages;
        QList<int> rowsPerPage;
        int totalsOn;
    } cases[] = {
        {LedgerPrintLayout::VoucherPortraitPayments, 39, 1, {39}, 0},
        {LedgerPrintLayout::VoucherPortraitPayments, 40, 2, {39, 1}, 1},
        {LedgerPrintLayout::VoucherPortrait, 26, 1, {26}, 0},
        {LedgerPrintLayout::VoucherPortrait, 27, 2, {26, 1}, 1},
        {LedgerPrintLayout::DetailPortrait, 39, 1, {39}, 0},
        // A full landscape page leaves no room for the 16 mm totals band below 42 + 26 x 6 mm.
        {LedgerPrintLayout::VoucherLandscapePayments, 26, 2, {26, 0}, 1},
        {LedgerPrintLayout::VoucherLandscapePayments, 25, 1, {25}, 0},
        {LedgerPrintLayout::VoucherLandscape, 27, 2, {26, 1}, 1},
        {LedgerPrintLayout::DetailLandscape, 26, 2, {26, 0}, 1},
        {LedgerPrintLayout::DetailLandscape, 53, 3, {26, 26, 1}, 2},
    };
    for (const auto &c : cases) {
        QList<LedgerGridRow> rows;
        for (int i = 0; i < c.rows; ++i) {
            // Gives N000, N001 and so on. The numbers must differ from row to row, since the
            // detail print blanks a repeated date and number and the row count below would then be
            // wrong.
            const QString no = QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0'));
            if (isDetailLayout(c.layout))
                rows.append(detailRow(no, no, QStringLiteral("상품"), {},
                                      {{ssrow::SALEAMT, QStringLiteral("1000")}}));
            else
                rows.append(voucherRow({.jpno = no, .jpny = QStringLiteral("판매"), .sale = 1000}));
        }
        const auto doc = prepareLedgerPrint(c.layout, rows, 0, head());
        const std::string name = std::to_string(int(c.layout)) + "/" + std::to_string(c.rows);
        ASSERT_EQ(doc.pageCount(), c.pages) << name;
        QList<int> perPage;
        // A detail row prints its number in both the date and the voucher column, so its texts are
        // halved to get rows.
        for (const PreparedPage &page : doc.pages())
            perPage.append(rowsOn(page, QStringLiteral("N")) / (isDetailLayout(c.layout) ? 2 : 1));
        EXPECT_EQ(perPage, c.rowsPerPage) << name;
        EXPECT_EQ(totalsPage(doc), c.totalsOn) << name;
        EXPECT_TRUE(
            lineAt(doc.page(c.pages - 1), 27).startsWith(QStringLiteral("P a g e : %1 of %1@").arg(c.pages)))
            << name;
        // ledgerRowPages() counts the pages that hold rows. When the totals stand alone on the
        // last page it is one less than the document: 26 rows in VoucherLandscapePayments make 2
        // pages but 1 row page.
        EXPECT_EQ(ledgerRowPages(c.layout, c.rows), c.rowsPerPage.back() ? c.pages : c.pages - 1) << name;
    }
}

TEST_F(LedgerPrintTest, ExportNameIsOneSafeComponentInTheExcelFolder)
{
    const QDateTime time(QDate(2024, 3, 15), QTime(14, 5, 9));
    const QString excel = m_folder.path() + QStringLiteral("/Excel/");
    EXPECT_EQ(ledgerPrintBaseName(LedgerPrintLayout::VoucherLandscape, QStringLiteral("가나상회"), time),
              excel + QStringLiteral("가나상회_구매원장_20240315_140509"));
    // Slashes and the colon become underscores and the leading dots disappear, so "../A/B:C" turns
    // into "_A_B_C" and cannot lead out of the Excel folder.
    EXPECT_EQ(ledgerPrintBaseName(LedgerPrintLayout::DetailPortrait, QStringLiteral("../A/B:C"), time),
              excel + QStringLiteral("_A_B_C_구매상세내역_20240315_140509"));
    // The test does not create the folder itself, yet it has to exist once a name has been asked
    // for.
    EXPECT_TRUE(QDir(excel).exists());
}

TEST_F(LedgerPrintTest, EachLayoutAsPdfReadsBackAndAsPicture)
{
    // The title rectangles start at 70 mm in portrait and 120 mm in landscape. The total is the
    // payments sum, a figure that occurs in none of the rows, so finding it exactly once shows
    // that the totals line was printed once.
    const struct
    {
        LedgerPrintLayout layout;
        const char *name;
        QString title;
        QRectF titleRect;
        QString total;
    } cases[] = {
        {LedgerPrintLayout::VoucherPortraitPayments, "ledger-voucher-portrait-payments",
         QStringLiteral("구매 원장(전표)"), QRectF(70, 13, 70, 10), QStringLiteral("40,000")},
        {LedgerPrintLayout::VoucherLandscapePayments, "ledger-voucher-landscape-payments",
         QStringLiteral("구매 원장(전표)"), QRectF(120, 13, 70, 10), QStringLiteral("40,000")},
        {LedgerPrintLayout::VoucherPortrait, "ledger-voucher-portrait", QStringLiteral("구매 원장(전표)"),
         QRectF(70, 13, 70, 10), QStringLiteral("40,000")},
        {LedgerPrintLayout::VoucherLandscape, "ledger-voucher-landscape", QStringLiteral("구매 원장(전표)"),
         QRectF(120, 13, 70, 10), QStringLiteral("40,000")},
        {LedgerPrintLayout::DetailPortrait, "ledger-detail-portrait", QStringLiteral("구매 상세 내역"),
         QRectF(70, 13, 70, 10), QStringLiteral("17,000")},
        {LedgerPrintLayout::DetailLandscape, "ledger-detail-landscape", QStringLiteral("구매 상세 내역"),
         QRectF(120, 13, 70, 10), QStringLiteral("17,000")},
    };
    for (const auto &c : cases) {
        const bool detail = isDetailLayout(c.layout);
        const auto doc = detail ? prepareLedgerPrint(c.layout, detailRows(), 112000, head())
                                : prepareLedgerPrint(c.layout, voucherRows(), 105000, head());
        // The files go to the picture folder and not to m_folder, which is deleted with the
        // fixture.
        const QString base = test::pictureFolder() + u'/' + QLatin1String(c.name);
        ASSERT_TRUE(report::ExportFilters::writePdf(doc, base + QStringLiteral(".pdf"))) << c.name;
        const QString pdf = base + QStringLiteral(".pdf");
        EXPECT_EQ(test::pdfPageCount(pdf), 1) << c.name;
        EXPECT_EQ(test::pdfTextIn(pdf, 0, c.titleRect), c.title) << c.name;
        EXPECT_EQ(test::pdfFind(pdf, 0, QStringLiteral("가나상회")), 1) << c.name;
        EXPECT_EQ(test::pdfFind(pdf, 0, c.total), 1) << c.name;
        EXPECT_EQ(test::pdfFind(pdf, 0, QStringLiteral("한빛유통")), 1) << c.name;
        if (detail) {
            EXPECT_EQ(test::pdfFind(pdf, 0, QStringLiteral("사과/10kg")), 1) << c.name;
        }
        const QImage picture = report::ExportFilters::renderPage(doc.page(0), 100);
        // A landscape page must come out wider than tall and a portrait page must not.
        EXPECT_EQ(picture.width() > picture.height(), isLandscape(c.layout)) << c.name;
        EXPECT_TRUE(picture.save(base + QStringLiteral(".png"))) << c.name;
    }
}

} // namespace
} // namespace kestrel::print
