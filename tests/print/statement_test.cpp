// The transaction statement against a real gateway: plain and two-copy layouts, receivables, the
// print counter, messages, and the PDF read back.
#include "printtesting.h"

#include "print/report/exportfilters.h"
#include "print/statementprint.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kestrel::print {
namespace {

using report::PreparedPage;
using test::textsIn;

const QString Bd = QStringLiteral("20240305-02000-00001"); // VAT separate, 3 lines
const QString Long = QStringLiteral("20240305-02000-00002"); // VAT included, 13 lines
const QString Other = QStringLiteral("20240305-02000-00003"); // another shop with balance rows
const QString Bars = QStringLiteral("20240305-02000-00004"); // 14 lines with shop barcodes
const QString Wide = QStringLiteral("20240305-02000-00005"); // one line with a name wider than its column
const QString WideName = QStringLiteral("가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허");
// Shop barcodes of several lengths, in sorted order; at 150 dpi a reader decodes only some of them.
const QStringList BarcodeNumbers = {
    QStringLiteral("12345678901234"), QStringLiteral("4901234567894"),   QStringLiteral("8801043014809"),
    QStringLiteral("88012345"),       QStringLiteral("8801234500011"),   QStringLiteral("8801234500028"),
    QStringLiteral("8801234500035"),  QStringLiteral("8801234500042"),   QStringLiteral("8801234500059"),
    QStringLiteral("880123456789012"), QStringLiteral("8809123456781"),  QStringLiteral("9780306406157"),
    QStringLiteral("9788934972464"),  QStringLiteral("9791155810437")};

// Each voucher header's TOTALAMT equals the sum of its detail lines, and the tests expect figures
// from both, so change them together. A chained arg() fills the lowest marker still in the text,
// at every place it occurs, so the calls must follow the marker numbers.
QStringList sales()
{
    // PRTCNT starts at 4 and at 300 here; the counter test computes its expected values from these
    // two.
    QStringList sql = {
        QStringLiteral("INSERT INTO SAL_SALEMASTER (JPNO, TAXGB, ILJA, SIGAN, BUYERCD, BUYERNM, GGGAMT, TAXAMT, "
                       "TOTALAMT, DCAMT, CUTAMT, PRTCNT, GRMSSMSG1) VALUES ('%1', 'BD', '2024-03-05', '09:30:00', "
                       "'C0001', '가나문구', 30000, 3000, 33000, 0, 0, 4, '예전');")
            .arg(Bd),
        QStringLiteral("INSERT INTO SAL_SALEMASTER (JPNO, TAXGB, ILJA, SIGAN, BUYERCD, BUYERNM, GGGAMT, TAXAMT, "
                       "TOTALAMT, DCAMT, CUTAMT, PRTCNT) VALUES ('%1', 'PO', '2024-03-05', '10:00:00', 'C0001', "
                       "'가나문구', 11818, 1182, 13000, 300, 50, 300);")
            .arg(Long),
    };
    for (int i = 1; i <= 3; ++i) {
        sql.append(QStringLiteral("INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, PRODNM, GYUKUK, BARCODE, DANWE, QTY, DANGA1, "
                                  "GGGAMT, TAXAMT, TOTALAMT, SBJAMT) VALUES ('%1', %2, '연필 %2호', '%3', '88012345%2', "
                                  "'개', %2, 5000, %4, %5, %6, 6000);")
                       .arg(Bd)
                       .arg(i)
                       .arg(i == 2 ? QString() : QStringLiteral("HB"))
                       .arg(i * 5000)
                       .arg(i * 500)
                       .arg(i * 5500));
    }
    // Thirteen lines are one more than the twelve-line layout holds, which forces a second page.
    // The lines' supply amounts add up to 13 x 909 = 11,817 and their VAT to 1,183, while the
    // header has 11,818 and 1,182, so only the totals of 13,000 agree exactly.
    for (int i = 1; i <= 13; ++i) {
        sql.append(QStringLiteral("INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, PRODNM, DANWE, QTY, DANGA1, GGGAMT, "
                                  "TAXAMT, TOTALAMT) VALUES ('%1', %2, '공책 %2', '권', 1, 1000, 909, 91, 1000);")
                       .arg(Long)
                       .arg(i));
    }
    // The balance rows form a chain: 120,000 at the end of March 4, plus 15,000, less 2,000 and
    // 3,000, gives the 130,000 of March 5. The February row must lose against the newer one, and
    // the 999 of kind XX must not reach any sum.
    sql += {
        QStringLiteral("INSERT INTO SAL_SALEMASTER (JPNO, TAXGB, ILJA, SIGAN, BUYERCD, BUYERNM, GGGAMT, TAXAMT, "
                       "TOTALAMT) VALUES ('%1', 'PO', '2024-03-05', '11:15:00', 'C0002', '다라서점', 13636, 1364, 15000);")
            .arg(Other),
        QStringLiteral("INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, PRODNM, DANWE, QTY, DANGA1, TOTALAMT) "
                       "VALUES ('%1', 1, '동화책', '권', 3, 5000, 15000);")
            .arg(Other),
        QStringLiteral("INSERT INTO SAL_JAINFO (BUYERCD, SALEDT, JAGB, DIJA) VALUES ('C0002', '2024-02-28', 'MC', 100000);"),
        QStringLiteral("INSERT INTO SAL_JAINFO (BUYERCD, SALEDT, JAGB, DIJA, PMIAMT1) "
                       "VALUES ('C0002', '2024-03-04', 'MC', 120000, 20000);"),
        QStringLiteral("INSERT INTO SAL_JAINFO (BUYERCD, SALEDT, JAGB, DIJA, PMIAMT1, BPAMT1, IGTOTAMT) "
                       "VALUES ('C0002', '2024-03-05', 'MC', 130000, 15000, 2000, 3000);"),
        QStringLiteral("INSERT INTO SAL_JAINFO (BUYERCD, SALEDT, JAGB, DIJA) VALUES ('C0002', '2024-03-05', 'XX', 999);"),
    };
    sql.append(QStringLiteral("INSERT INTO SAL_SALEMASTER (JPNO, TAXGB, ILJA, BUYERCD, BUYERNM, GGGAMT, TAXAMT, TOTALAMT) "
                              "VALUES ('%1', 'PO', '2024-03-05', 'C0001', '가나문구', 12727, 1273, 14000);")
                   .arg(Bars));
    // JPSEQ counts from 1 while the list counts from 0, so line order is list order. That order is
    // by text and not by number: the 8-digit 88012345 stands before the longer numbers that begin
    // with it.
    for (int i = 0; i < BarcodeNumbers.size(); ++i) {
        sql.append(QStringLiteral("INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, PRODNM, BARCODE, DANWE, QTY, DANGA1, TOTALAMT) "
                                  "VALUES ('%1', %2, '지우개 %2', '%3', '개', 1, 1000, 1000);")
                       .arg(Bars)
                       .arg(i + 1)
                       .arg(BarcodeNumbers[i]));
    }
    sql.append(QStringLiteral("INSERT INTO SAL_SALEMASTER (JPNO, TAXGB, ILJA, BUYERCD, BUYERNM, GGGAMT, TAXAMT, TOTALAMT) "
                              "VALUES ('%1', 'PO', '2024-03-05', 'C0001', '가나문구', 909, 91, 1000);")
                   .arg(Wide));
    // With both values in one arg() call the markers are filled in a single pass, so inserted text
    // is not searched for markers again.
    sql.append(QStringLiteral("INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, PRODNM, DANWE, QTY, DANGA1, TOTALAMT) "
                              "VALUES ('%1', 1, '%2', '개', 1, 1000, 1000);")
                   .arg(Wide, WideName));
    // Stays last, so that every insert above is committed; another connection would not see
    // uncommitted rows.
    sql.append(QStringLiteral("COMMIT;"));
    return sql;
}

// GoogleTest builds a new fixture object for each test, so stored counters and messages changed by
// one test are set up again through SetUp() for the next. Tests go from options() to compose() and
// then check the prepared pages, or a file exported from them.
class StatementTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test composes against a shop
    // that did not start.
    void SetUp() override { ASSERT_TRUE(m_shop.start(sales())); }
    // Texts passed to the callback are gathered in m_errors and do not fail a test by themselves;
    // the checks on the pages decide the result.
    VoucherDocument compose(const QStringList &nos, const StatementOptions &options)
    {
        return m_print.compose(nos, options, [this](const QString &text) { m_errors.append(text); });
    }
    // A common starting point that tests change on their own copy. The date is the day of the
    // seeded sales, which the receivables depend on; flags not named here keep the defaults of
    // StatementOptions.
    static StatementOptions options(StatementLayout layout = StatementLayout::Plain)
    {
        StatementOptions o;
        o.layout = layout;
        o.year = 2024;
        o.month = 3;
        o.day = 5;
        o.DG = o.DatePrt = o.GGJPrt = o.MSGPrt = o.PrtA4DGMSAMT = o.PrtHMSAMT = o.PrtAmtTax = true;
        return o;
    }
    // Reads the stored value past the print code, as text, so expectations are strings such as
    // "6".
    QString count(const QString &no)
    {
        return m_shop.scalar(QStringLiteral("SELECT PRTCNT FROM SAL_SALEMASTER WHERE JPNO = '%1'").arg(no));
    }

    // Must stay above m_print: members are built in declaration order, and m_print takes its
    // session from m_shop. That happens before SetUp() starts the shop.
    test::ShopSession m_shop;
    StatementPrint m_print{m_shop.session(), QImage()};
    QStringList m_errors;
};

TEST_F(StatementTest, VatSeparateVoucherPrintsSupplyAmountsAndItsLabel)
{
    // The first line tells the amounts apart: 5,000 is its supply amount, while its total with VAT
    // is 5,500. In the same way the footer shows 30,000 and not 33,000.
    const VoucherDocument doc = compose({Bd}, options());
    ASSERT_EQ(doc.document.pageCount(), 1);
    const PreparedPage &page = doc.document.page(0);
    // Rows start at 73 + 14 mm; the amount column is GGGAMT.
    EXPECT_EQ(textsIn(page, QRectF(10, 87, 190, 6)), QStringLiteral("1|연필 1호|개| 1|5,000|5,000"));
    // The paper is 297 mm high and the footer takes the last 78 mm, so it starts at 219 mm.
    const qreal footer = 297 - 78;
    EXPECT_EQ(textsIn(page, QRectF(10, footer, 190, 7)),
              QStringLiteral("                               Page : 1 of 1|공급가합계   |30,000"));
    EXPECT_EQ(doc.baseName, QStringLiteral("거래명세서_가나문구"));
}

TEST_F(StatementTest, BarcodeColumnGivesFourteenRowsWithBarsAndNoConsumerPrice)
{
    // The consumer price is switched on first, so that the check after setPrtBar(true) shows the
    // barcode option switching it off again. In the opposite order the flag would simply be set.
    StatementOptions o = options();
    o.SBJAMTPrt = true;
    o.setPrtBar(true);
    EXPECT_FALSE(o.SBJAMTPrt);
    const VoucherDocument doc = compose({Bd}, o);
    const PreparedPage &page = doc.document.page(0);
    // 14 rows of 9.4 mm: the last filler row ends at the footer (297 - 78.4).
    int rows = 0;
    // A fill 9 mm wide at the left margin of 10 mm is the number cell, one for each row, so
    // counting these counts rows, blank ones included. The limit of 87 mm leaves out what lies
    // above the grid.
    for (const auto &fill : page.fills())
        rows += fill.rect.left() == 10 && fill.rect.width() == 9 && fill.rect.top() >= 87;
    EXPECT_EQ(rows, 14);
    EXPECT_NEAR(87 + 14 * 9.4, 297 - 78.4, 0.01);
    int barsInRow[3] = {};
    for (const auto &bar : page.bars()) {
        // The centre of a bar gives its row: a centre at 101.1 mm lies 14.1 mm below the grid's
        // top, and 14.1 / 9.4 = 1.5 is cut to row 1. Only the voucher's three lines are counted,
        // and only bars from 164 mm rightwards.
        const int row = int((bar.rect.center().y() - 87) / 9.4);
        if (bar.rect.left() >= 164 && row >= 0 && row < 3)
            ++barsInRow[row];
    }
    for (const int bars : barsInRow)
        EXPECT_GT(bars, 10);
    EXPECT_EQ(page.findText(QStringLiteral("6,000")), nullptr);
}

TEST_F(StatementTest, NoBalanceRowsPrintZeroReceivables)
{
    // This buyer has no balance rows at all. The block must then print zeros instead of blanks,
    // and the voucher's own 33,000 must not show up as a delivery.
    const VoucherDocument doc = compose({Bd}, options());
    const qreal footer = 297 - 78;
    EXPECT_EQ(textsIn(doc.document.page(0), QRectF(162, footer + 15, 38, 36)), QStringLiteral("0|0| 0|0|0|0"));
}

// A shop sees only its own vouchers and balances: shop 2 prints its own.
class OtherShopStatementTest : public StatementTest
{
protected:
    // Seeds the same rows as the base class but starts with shop2, so the helpers and the print
    // object work unchanged for the other shop.
    void SetUp() override { ASSERT_TRUE(m_shop.start(sales(), QStringLiteral("shop2"), QStringLiteral("Abc"))); }
};

TEST_F(OtherShopStatementTest, ReceivablesComeFromTheBalanceRows)
{
    // The expected column can be followed by hand: 120,000 + 15,000 = 135,000, and less 2,000 and
    // 3,000 that is 130,000. DWCGAMTPrt adds the month's deliveries, which come from the March
    // rows only.
    StatementOptions o = options();
    o.DWCGAMTPrt = true;
    const VoucherDocument doc = compose({Other}, o);
    ASSERT_EQ(doc.document.pageCount(), 1);
    const qreal footer = 297 - 78;
    // Previous day 120,000; the day: 15,000 out, 2,000 back, 3,000 paid; other balance kinds ignored.
    EXPECT_EQ(textsIn(doc.document.page(0), QRectF(162, footer + 15, 38, 36)),
              QStringLiteral("120,000|15,000| 135,000|2,000|3,000|130,000"));
    // The month's deliveries: 20,000 + 15,000.
    EXPECT_NE(doc.document.page(0).findText(QStringLiteral("(당월출고액:  35,000)")), nullptr);
}

TEST_F(StatementTest, PreviewingTwiceAdvancesTheCounterTwice)
{
    // Each run composes and then advances, as two separate steps. The first voucher goes from 4 to
    // 6, so composing must not count by itself; otherwise it would end at 8. The second starts at
    // 300 and ends at 256 instead of 302, so a large count does not simply grow by one each time.
    for (int run = 0; run < 2; ++run) {
        compose({Bd, Long}, options());
        m_print.advanceCounters({Bd, Long});
    }
    EXPECT_EQ(count(Bd), QStringLiteral("6"));
    EXPECT_EQ(count(Long), QStringLiteral("256"));
}

TEST_F(StatementTest, MessagesUseAPlainUpdateAndSeveralEmptyOnesKeepStoredMessages)
{
    // Two vouchers with empty messages: the old text of the first must survive, since empty input
    // for several vouchers means no change.
    m_print.storeMessages({Bd, Long}, QString(), QString());
    EXPECT_EQ(m_shop.scalar(QStringLiteral("SELECT GRMSSMSG1 FROM SAL_SALEMASTER WHERE JPNO = '%1'").arg(Bd)),
              QStringLiteral("예전"));
    // An unknown voucher number must change nothing. A statement that inserts missing rows would
    // leave a voucher here with a message and no sale.
    m_print.storeMessages({QStringLiteral("20990101-00000-00009")}, QStringLiteral("유령"), QString());
    EXPECT_EQ(m_shop.scalar(QStringLiteral("SELECT COUNT(*) FROM SAL_SALEMASTER WHERE JPNO = '20990101-00000-00009'")),
              QStringLiteral("0"));
    // The blanks around the first message are gone when it is read back, while the one inside
    // stays. Joining with || also proves that both columns are set, as a NULL in either would make
    // the whole result NULL.
    m_print.storeMessages({Bd}, QStringLiteral(" 새 메시지 "), QStringLiteral("둘째"));
    EXPECT_EQ(m_shop.scalar(QStringLiteral("SELECT GRMSSMSG1 || '|' || GRMSSMSG2 FROM SAL_SALEMASTER WHERE JPNO = '%1'").arg(Bd)),
              QStringLiteral("새 메시지|둘째"));
}

TEST_F(StatementTest, ThirteenLinesOnTheTwelveLineLayoutClearTheLowerGridOnThePageBreak)
{
    const VoucherDocument doc = compose({Long}, options(StatementLayout::Copies12));
    ASSERT_EQ(doc.document.pageCount(), 2);
    // The lower copy is part of the footer, which starts at 297 - 188.7 = 108.3 mm. Its grid
    // begins 88 mm further down, at 196.3 mm, with rows of 5 mm.
    const qreal footer = 297 - 188.7;
    const PreparedPage &second = doc.document.page(1);
    // Upper copy: line 13 and 11 blank rows; lower grid: only line 13.
    EXPECT_EQ(textsIn(second, QRectF(10, 48, 190, 5)), QStringLiteral("13|공책 13|권| 1|1,000|1,000"));
    EXPECT_EQ(textsIn(second, QRectF(10, 53, 190, 55)), QString());
    EXPECT_EQ(textsIn(second, QRectF(10, footer + 88, 190, 5)), QStringLiteral("13|공책 13|권| 1|1,000|1,000"));
    EXPECT_EQ(textsIn(second, QRectF(10, footer + 93, 190, 55)), QString());
    // Row 12 starts 11 x 5 = 55 mm below the grid's top. Checking it on page one shows that the
    // grid was full before the break and was not cleared too early.
    EXPECT_EQ(textsIn(doc.document.page(0), QRectF(10, footer + 88 + 55, 190, 5)),
              QStringLiteral("12|공책 12|권| 1|1,000|1,000"));
    for (const auto &text : second.textsOf(QStringLiteral("CopyMem10")))
        EXPECT_EQ(text.color, QColor(255, 0, 0));
    EXPECT_NE(second.findText(QStringLiteral("Page : 2 of 2")), nullptr);
}

TEST_F(StatementTest, PdfOfEachLayoutReadsBackWithKoreanTexts)
{
    struct Case
    {
        StatementLayout layout;
        QString name;
        QRectF title;
    };
    // Each layout has its title at another place, so the area to read goes with the case. The name
    // keeps the files of the layouts apart.
    const Case cases[] = {{StatementLayout::Plain, QStringLiteral("statement-plain"), QRectF(80, 20, 50, 9)},
                          {StatementLayout::Copies12, QStringLiteral("statement-12"), QRectF(85, 11, 40, 8)},
                          {StatementLayout::Copies18, QStringLiteral("statement-18"), QRectF(85, 3, 40, 8)}};
    for (const Case &c : cases) {
        StatementOptions o = options(c.layout);
        o.msg1 = QStringLiteral("오후 배송");
        const VoucherDocument doc = compose({Bd}, o);
        const QString pdf = test::pictureFolder() + u'/' + c.name + QStringLiteral(".pdf");
        ASSERT_TRUE(report::ExportFilters::writePdf(doc.document, pdf));
        EXPECT_EQ(test::pdfTextIn(pdf, 0, c.title), QStringLiteral("거래명세서")) << c.name.toStdString();
        // The picture is only for looking at; the checks use the PDF.
        report::ExportFilters::renderPage(doc.document.page(0), 100)
            .save(test::pictureFolder() + u'/' + c.name + QStringLiteral(".png"));
    }
}

TEST_F(StatementTest, NarrowTwoGlyphCaptionsPrintOnOneLineInsideTheirFrames)
{
    const VoucherDocument doc = compose({Bd}, options());
    const QString pdf = test::pictureFolder() + QStringLiteral("/statement-plain-captions.pdf");
    ASSERT_TRUE(report::ExportFilters::writePdf(doc.document, pdf));
    // The 8 mm cells of the shop's and the supplier's blocks.
    const QList<std::pair<QString, QRectF>> cells = {
        {QStringLiteral("성명"), QRectF(75, 46, 8, 10)},  {QStringLiteral("종목"), QRectF(59, 63, 8, 7)},
        {QStringLiteral("성명"), QRectF(170, 46, 8, 10)}, {QStringLiteral("종목"), QRectF(154, 63, 8, 7)},
    };
    for (const auto &[caption, cell] : cells) {
        EXPECT_EQ(test::pdfTextIn(pdf, 0, cell), caption);
        int found = 0;
        for (const report::PreparedText &text : doc.document.page(0).texts()) {
            if (text.text == caption && text.bounds == cell) {
                ++found;
                // A caption broken over two lines would be stored as more than one word, and one
                // too wide for its cell would be marked as clipped.
                EXPECT_EQ(text.words.size(), 1);
                EXPECT_FALSE(text.clipped);
            }
        }
        EXPECT_EQ(found, 1) << caption.toStdString();
    }
}

TEST_F(StatementTest, AmountInWordsReadsBackFromThePdfAsPrinted)
{
    // The total in words includes VAT although this voucher's grid lists supply amounts. Words and
    // digits must give the same sum, 33,000.
    StatementOptions o = options();
    o.PrtTotalAMT = true;
    const VoucherDocument doc = compose({Bd}, o);
    const QString pdf = test::pictureFolder() + QStringLiteral("/statement-plain-total.pdf");
    ASSERT_TRUE(report::ExportFilters::writePdf(doc.document, pdf));
    // 30,000 + 3,000 VAT.
    EXPECT_EQ(test::pdfTextIn(pdf, 0, QRectF(10, 70, 190, 10)),
              QStringLiteral("합계금액: 一金 삼만삼천원 整 (₩33,000)"));
    EXPECT_EQ(test::pdfFind(pdf, 0, QStringLiteral("一金")), 1);
}

TEST_F(OtherShopStatementTest, WorkbookOfEachLayoutHoldsEveryPrintedTextAndAmountsAsNumbers)
{
    struct Case
    {
        StatementLayout layout;
        QString name;
        QList<double> numbers; // row number, quantity, price, amount, receivables, and per layout
        QString pageCounter;
    };
    // Row number 1, quantity 3, price 5,000 and 3 x 5,000 = 15,000, as seeded for the one line of
    // this voucher.
    const QList<double> line = {1, 3, 5000, 15000};
    // The day before, that plus the 15,000 delivered, and what is left after 2,000 returned and
    // 3,000 paid.
    const QList<double> receivables = {120000, 135000, 130000};
    const Case cases[] = {
        {StatementLayout::Plain, QStringLiteral("statement-plain"), line + receivables + QList<double>{2000, 3000},
         QStringLiteral("                               Page : 1 of 1")},
        // Supply amount and VAT of the totals part, in both copies.
        {StatementLayout::Copies12, QStringLiteral("statement-12"), line + receivables + QList<double>{13636, 1364},
         QStringLiteral("Page : 1 of 1")},
        {StatementLayout::Copies18, QStringLiteral("statement-18"), line + receivables + QList<double>{13636, 1364},
         QStringLiteral("Page : 1 of 1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        StatementOptions o = options(c.layout);
        // These options put the sale time and the voucher number on the page; both are looked for
        // among the cell texts below.
        o.PrtTotalAMT = o.UIDTime = o.JPNOPrt = true;
        const VoucherDocument doc = compose({Other}, o);
        const QString file = test::pictureFolder() + u'/' + c.name + QStringLiteral(".xlsx");
        ASSERT_FALSE(report::ExportFilters().exportDocument(doc.document, report::ExportFormat::Spreadsheet, file).isEmpty());
        const QList<test::SheetCell> cells = test::readWorkbook(file);
        test::expectWorkbookMatchesPages(cells, doc.document, c.numbers);
        QStringList texts;
        for (const test::SheetCell &cell : cells) {
            texts.append(cell.value.toString());
            // Compared as a double, so only a cell that holds a real number matches, and a text
            // "120,000" does not. The thousands separator must then come from the number format.
            if (cell.value == QVariant(120000.0))
                EXPECT_EQ(cell.numberFormat, QStringLiteral("#,##0"));
        }
        // A layout may print the voucher number alone or behind its caption in the same cell, so
        // either form is accepted.
        for (const QString &known : {QStringLiteral("11:15:00"), c.pageCounter, Other})
            EXPECT_TRUE(texts.contains(known) || texts.contains(QStringLiteral("전표번호 : ") + known)) << known.toStdString();
    }
}

TEST_F(StatementTest, EveryBarcodeDecodesFromEachExportedPicture)
{
    StatementOptions o = options();
    o.setPrtBar(true);
    const VoucherDocument doc = compose({Bars}, o);
    ASSERT_EQ(doc.document.pageCount(), 1);
    report::ExportFilters filters;
    // The export below gets no file name, so the name must be set before the loop; each format
    // returns the files it wrote.
    filters.setBaseName(m_shop.programFolder() + QStringLiteral("statement-barcodes"));
    for (const report::ExportFormat format : {report::ExportFormat::Bmp, report::ExportFormat::Tiff,
                                              report::ExportFormat::Gif, report::ExportFormat::Jpeg}) {
        const QStringList files = filters.exportDocument(doc.document, format);
        ASSERT_EQ(files.size(), 1);
        // Loading the written file tests the encoder too: JPEG is lossy and GIF is limited to 256
        // colours, and narrow bars must survive both.
        const QImage picture(files.first());
        ASSERT_FALSE(picture.isNull()) << files.first().toStdString();
        // List equality demands all fourteen numbers, each once and in the list's order, so one
        // bar code that is missed or misread fails the format.
        EXPECT_EQ(test::decodeBarcodes(picture), BarcodeNumbers) << files.first().toStdString();
    }
}

TEST_F(StatementTest, PdfTextOfAClippedNameEndsWhereThePaperShowsIt)
{
    const VoucherDocument doc = compose({Wide}, options());
    const QString pdf = test::pictureFolder() + QStringLiteral("/statement-wide-name.pdf");
    ASSERT_TRUE(report::ExportFilters::writePdf(doc.document, pdf));
    // The 82 mm name column (19 to 101) shows 24 of the 28 characters of 3.53 mm, the last in part;
    // the following columns read as printed.
    EXPECT_EQ(test::pdfTextIn(pdf, 0, QRectF(10, 87, 190, 6)),
              QStringLiteral("1 ") + WideName.left(24) + QStringLiteral(" 개 1 1,000 1,000"));
    // The last 28 - 24 = 4 characters lie wholly outside the column and must not be found anywhere
    // in the PDF, not even as hidden text.
    EXPECT_EQ(test::pdfFind(pdf, 0, WideName.right(4)), 0);
}

// How many pixels of one picture column between two heights are red or reddish (the lower copy's rules,
// smoothed over neighbouring columns).
int redPixels(const QImage &image, int x, int top, int bottom)
{
    int red = 0;
    // The lower end is not counted, so the result is at most bottom - top, the same height the
    // caller measures against.
    for (int y = top; y < bottom; ++y) {
        const QColor c = image.pixelColor(x, y);
        // Red must be strong and lead both other channels by more than 60: a smoothed (255, 128,
        // 128) counts, while white, grey and black do not, as their channels are equal.
        red += c.red() > 180 && c.red() - c.green() > 60 && c.red() - c.blue() > 60;
    }
    return red;
}

TEST_F(StatementTest, LowerGridNameColumnHasNoRuleWithoutTheBarcodeNumber)
{
    struct Case
    {
        StatementLayout layout;
        QString name;
        qreal gridTop, gridBottom; // mm on the paper
        qreal nameLeft, nameRight; // the name column spanning the barcode and name columns
    };
    // 12 lines: footer at 297 - 188.7, rows at 88 + 5 r; 18 lines: footer at 297 - 185, rows at 80.3 + 3.7 r.
    const Case cases[] = {
        {StatementLayout::Copies12, QStringLiteral("statement-12-no-barcode"), 108.3 + 88, 108.3 + 148, 20, 100},
        {StatementLayout::Copies18, QStringLiteral("statement-18-no-barcode"), 112 + 80.3, 112 + 146.9, 28, 104.8},
    };
    constexpr int Dpi = 150;
    // Turns millimetres into the nearest pixel at 150 dpi: 196.3 mm is 1159.25, so pixel 1159.
    const auto px = [](qreal mm) { return qRound(mm * Dpi / 25.4); };
    for (const Case &c : cases) {
        StatementOptions o = options(c.layout);
        // Without the barcode number the name takes over that column's width, so a rule between
        // the two would cut through the name.
        o.PMCDPrt = false;
        const VoucherDocument doc = compose({Long}, o);
        ASSERT_FALSE(doc.document.isEmpty());
        const QImage page = report::ExportFilters::renderPage(doc.document.page(0), Dpi);
        page.save(test::pictureFolder() + u'/' + c.name + QStringLiteral(".png"));
        // Two pixels less at each end keep the frame's horizontal rules out of the count. For
        // twelve lines this gives 1161 to 1512, a height of 351, and a rule needs more than 315
        // red pixels.
        const int top = px(c.gridTop) + 2, bottom = px(c.gridBottom) - 2;
        const int height = bottom - top;
        // The column's own left rule is there, so a rule would be seen.
        int leftRule = 0;
        // Rounding can move a thin rule by a pixel, so the best of three neighbouring columns
        // counts.
        for (int x = px(c.nameLeft) - 1; x <= px(c.nameLeft) + 1; ++x)
            leftRule = qMax(leftRule, redPixels(page, x, top, bottom));
        EXPECT_GT(leftRule, height * 9 / 10) << c.name.toStdString();
        int ruled = 0;
        // Starts and ends three pixels inside the column, so that its own side rules are not taken
        // for a rule within it.
        for (int x = px(c.nameLeft) + 3; x < px(c.nameRight) - 3; ++x)
            ruled += redPixels(page, x, top, bottom) > height * 9 / 10; // texts fill far less
        EXPECT_EQ(ruled, 0) << c.name.toStdString();
    }
}

} // namespace
} // namespace kestrel::print
