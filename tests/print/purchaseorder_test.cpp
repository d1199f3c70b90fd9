// The purchase order against a real gateway: messages, statements, the layout cell by cell, the PDF.
#include "printtesting.h"

#include "config/programfolder.h"
#include "config/settings.h"
#include "print/purchaseorderprint.h"
#include "print/report/exportfilters.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace kestrel::print {
namespace {

using report::PreparedPage;
using test::textsIn;

// Keys of the two vouchers inserted by orders(). V1 has two item lines and V2 has one.
const QString V1 = QStringLiteral("20240305-01000-00001");
const QString V2 = QStringLiteral("20240305-01000-00002");

// Derives the amounts from the price: 10 pieces at 1,200 give a TOTALAMT of 12,000 and an SBJAMT
// of 1,700. The arg() calls must stay in placeholder order, because each fills the lowest number
// still left. Texts go between the quotes unescaped, so they must contain neither an apostrophe
// nor a placeholder such as %5.
QString line(const QString &jpno, int seq, const QString &name, const QString &spec, int qty, int price,
             const QString &taxmj)
{
    return QStringLiteral("INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, PRODNM, GYUKUK, DANWE, QTY, DANGA1, TOTALAMT, "
                          "SBJAMT, TAXMJ) VALUES ('%1', %2, '%3', '%4', '개', %5, %6, %7, %8, '%9');")
        .arg(jpno)
        .arg(seq)
        .arg(name, spec)
        .arg(qty)
        .arg(price)
        .arg(qty * price)
        .arg(price + 500)
        .arg(taxmj);
}

// The item lines of V1 add up to 12,000 + 6,000 = 18,000, while its voucher row says 20,000. A
// test can therefore tell a sum over the lines from the stored amount. Its second line is the one
// marked 'Y' in TAXMJ, which the remark tests depend on.
QStringList orders()
{
    QStringList sql = {
        QStringLiteral("INSERT INTO SAL_SJINFO (JPNO, ILJA, SIGAN, SJGB, BUYERCD, BUYERNM, GGGAMT, TAXAMT, TOTALAMT, "
                       "INFOMSG) VALUES ('%1', '2024-03-05', '10:15:20', 'ON', 'C0001', '가나문구', 20000, 2000, "
                       "22000, '예전 메시지');")
            .arg(V1),
        QStringLiteral("INSERT INTO SAL_SJINFO (JPNO, ILJA, SIGAN, SJGB, BUYERCD, BUYERNM, GGGAMT, TAXAMT, TOTALAMT, "
                       "INFOMSG) VALUES ('%1', '2024-03-05', '11:00:00', 'ON', 'C0001', '가나문구', 5000, 500, "
                       "5500, '둘째 메시지');")
            .arg(V2),
        line(V1, 1, QStringLiteral("볼펜 세트"), QStringLiteral("0.5mm 검정"), 10, 1200, QStringLiteral("N")),
        line(V1, 2, QStringLiteral("그림책 하늘"), QStringLiteral("양장"), 2, 3000, QStringLiteral("Y")),
        line(V2, 1, QStringLiteral("공책"), QString(), 5, 1000, QStringLiteral("N")),
    };
    // Ends the transaction, since other connections would not see uncommitted rows.
    sql.append(QStringLiteral("COMMIT;"));
    return sql;
}

// GoogleTest builds a new fixture for each TEST_F, so every test starts its own ShopSession and
// begins with an empty m_errors.
class PurchaseOrderTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a session that
    // did not start.
    void SetUp() override { ASSERT_TRUE(m_shop.start(orders())); }
    // The print object lives just for this call, and the tests go on using the returned document
    // after it is gone. Messages are appended to m_errors, so they add up if a test composes more
    // than once.
    VoucherDocument compose(const QStringList &nos, const PurchaseOrderOptions &options)
    {
        return PurchaseOrderPrint(m_shop.session()).compose(nos, options, [this](const QString &text) {
            m_errors.append(text);
        });
    }
    // A common starting point with a fixed date, so expected texts do not depend on the day of the
    // run. Tests change their own copy; members not set here keep their defaults.
    static PurchaseOrderOptions options()
    {
        PurchaseOrderOptions o;
        o.year = 2024;
        o.month = 3;
        o.day = 5;
        o.DatePrt = true;
        o.JpnoJPrt = true;
        return o;
    }

    test::ShopSession m_shop;
    QStringList m_errors;
};

TEST(RegistrationNumber, PrintsAsThreeTwoFiveWhateverDashesItWasStoredWith)
{
    // The third case has its dashes in the wrong places, so it passes only if they are dropped
    // before the digits are grouped: 12-345-678-90 is 1234567890, then 123-45-67890.
    const struct
    {
        const char *stored;
        const char *printed;
    } cases[] = {{"1234567890", "123-45-67890"}, {"123-45-67890", "123-45-67890"}, {"12-345-678-90", "123-45-67890"}};
    for (const auto &c : cases)
        EXPECT_EQ(registrationNo(QString::fromLatin1(c.stored)), QString::fromLatin1(c.printed)) << c.stored;
}

TEST_F(PurchaseOrderTest, OneMessageIsStoredInBothVouchersAndPrintedInBothFooters)
{
    PurchaseOrderPrint print(m_shop.session());
    // The empty number between the two vouchers must not keep V2 from being written, and the
    // spaces around the message must be gone when it is read back.
    print.storeMessage({V1, QString(), V2}, QStringLiteral("  오전 배송 부탁합니다  "));
    EXPECT_EQ(m_shop.scalar(QStringLiteral("SELECT INFOMSG FROM SAL_SJINFO WHERE JPNO = '%1'").arg(V1)),
              QStringLiteral("오전 배송 부탁합니다"));
    EXPECT_EQ(m_shop.scalar(QStringLiteral("SELECT INFOMSG FROM SAL_SJINFO WHERE JPNO = '%1'").arg(V2)),
              QStringLiteral("오전 배송 부탁합니다"));

    // Composing after the message is stored shows that the footer prints the new text and not the
    // one from orders().
    const VoucherDocument doc = compose({V1, V2}, options());
    ASSERT_EQ(doc.document.pageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const PreparedPage &page = doc.document.page(i);
        // The footer sits at the bottom of the paper: 297 - 51.7.
        const auto *message = page.findText(QStringLiteral("오전 배송 부탁합니다"));
        ASSERT_NE(message, nullptr);
        EXPECT_NEAR(message->bounds.left(), 16, 0.01);
        // 297 - 51.7 + 9 is 254.3 mm on both pages, although V1 has two rows and V2 one, so the
        // footer does not move with the number of rows.
        EXPECT_NEAR(message->bounds.top(), 297 - 51.7 + 9, 0.01);
    }
    EXPECT_NE(doc.document.page(0).findText(QStringLiteral("전표번호 : ") + V1), nullptr);
    EXPECT_NE(doc.document.page(1).findText(QStringLiteral("전표번호 : ") + V2), nullptr);
    EXPECT_TRUE(m_errors.isEmpty());
}

// The first case is the only one of the four that writes nothing: two vouchers, a blank message
// and a false third argument. Each of the others changes one of these conditions and is written.
// Spaces alone count as blank.
TEST_F(PurchaseOrderTest, UntouchedEmptyMessageLeavesSeveralVouchersAlone)
{
    EXPECT_FALSE(writesOrderMessage(2, QStringLiteral("  "), false));
    EXPECT_TRUE(writesOrderMessage(2, QString(), true));
    EXPECT_TRUE(writesOrderMessage(1, QString(), false));
    EXPECT_TRUE(writesOrderMessage(2, QStringLiteral("메시지"), false));
}

TEST_F(PurchaseOrderTest, NoPricesLeavesRuledEmptyCellsButKeepsTotals)
{
    PurchaseOrderOptions o = options();
    o.NoDG = true;
    const VoucherDocument doc = compose({V1}, o);
        const PreparedPage &page = doc.document.page(0);
    // Rows start at 77 mm, 7 mm each; unit price 127..148, amount 148..175.
    EXPECT_EQ(textsIn(page, QRectF(127, 77, 48, 14)), QString());
    // Counts vertical lines at x within the table body, which ends at 77 + 24 * 7 = 245 mm, just
    // above the footer at 245.3. The extra 0.01 absorbs rounding at the lower edge.
    const auto ruledAt = [&](qreal x) {
        int count = 0;
        for (const auto &l : page.lines())
            count += qFuzzyCompare(l.line.x1(), x) && qFuzzyCompare(l.line.x2(), x) && l.line.y1() >= 77 &&
                     l.line.y2() <= 77 + 24 * 7 + 0.01;
        return count;
    };
    // One line per row is the minimum, including the 22 rows without an item. An exact count would
    // fail if neighbouring cells both drew their shared border.
    EXPECT_GE(ruledAt(127), 24);
    EXPECT_GE(ruledAt(148), 24);
    // Footer totals: the page sum is the voucher's 18,000 (no prices shown, still summed), and the
    // voucher's own amounts.
    const qreal footer = 297 - 51.7;
    EXPECT_EQ(textsIn(page, QRectF(148, footer, 27, 7)), QStringLiteral("18,000"));
    EXPECT_EQ(textsIn(page, QRectF(162, footer + 7, 38, 18)), QStringLiteral("20,000|2,000|22,000"));
}

TEST_F(PurchaseOrderTest, BothColumnLayouts)
{
    struct Case
    {
        QString layout;
        QString headings;
        QString firstRow;
    };
    // Each row has one value fewer than there are headings, because the first item has no remark
    // in these options. An empty remark must not print even an empty text, which would show as a
    // trailing separator.
    const Case cases[] = {
        {PurchaseOrderOptions::SeparateLayout, QStringLiteral("번호|품 명|규 격|단위|수량|단가|금액|비고"),
         QStringLiteral("1|볼펜 세트|0.5mm 검정|개|10|1,200|12,000")},
        {PurchaseOrderOptions::JoinedLayout, QStringLiteral("번호|품 명 및 규 격|단위|수량|단가|금액|비고"),
         QStringLiteral("1|볼펜 세트|개|10|1,200|12,000")},
    };
    for (const Case &c : cases) {
        PurchaseOrderOptions o = options();
        o.columnLayout = c.layout;
        const VoucherDocument doc = compose({V1}, o);
        const PreparedPage &page = doc.document.page(0);
        EXPECT_EQ(textsIn(page, QRectF(10, 70, 190, 7)), c.headings) << c.layout.toStdString();
        EXPECT_EQ(textsIn(page, QRectF(10, 77, 190, 7)), c.firstRow) << c.layout.toStdString();
        const auto *name = page.findText(QStringLiteral("볼펜 세트"));
        ASSERT_NE(name, nullptr);
        // The name column is 52 mm wide next to its own specification column and 80 mm wide in the
        // joined layout.
        EXPECT_NEAR(name->bounds.width(), c.layout == PurchaseOrderOptions::SeparateLayout ? 52 : 80, 0.01);
    }
}

TEST_F(PurchaseOrderTest, IssueDateLeavesMonthAndDayZeroBlank)
{
    // Zero leaves spaces in place of the number, and other values are padded to two digits, so 3
    // prints as 03. Month and day are handled separately, as the case with month 11 and day 0
    // shows.
    EXPECT_EQ(orderIssueDate(2024, 0, 0), QStringLiteral("2024 년     월     일"));
    EXPECT_EQ(orderIssueDate(2024, 3, 5), QStringLiteral("2024 년  03 월  05 일"));
    EXPECT_EQ(orderIssueDate(2024, 11, 0), QStringLiteral("2024 년  11 월     일"));
    PurchaseOrderOptions o = options();
    o.month = 0;
    o.day = 0;
    const VoucherDocument doc = compose({V1}, o);
        const PreparedPage &page = doc.document.page(0);
    const auto *date = page.findText(QStringLiteral("2024 년     월     일"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->bounds, QRectF(10, 32, 100, 5));
}

TEST_F(PurchaseOrderTest, TaxExemptLineShowsTheTextLeftAlignedEvenWithConsumerPrices)
{
    // Runs with both settings because the remark column is shared: it holds the consumer price or
    // the tax-exempt text.
    for (const bool consumerPrices : {false, true}) {
        PurchaseOrderOptions o = options();
        o.SBJAMTPrt = consumerPrices;
        const VoucherDocument doc = compose({V1}, o);
        const PreparedPage &page = doc.document.page(0);
        const QList<report::PreparedText> remarks = page.textsOf(QStringLiteral("BG"));
        // The first item has a remark only with consumer prices on, 1,200 + 500 = 1,700. The
        // second is tax-exempt and shows its text in both runs, never its own 3,500. The size is
        // asserted because first() and last() need a non-empty list.
        ASSERT_EQ(remarks.size(), consumerPrices ? 2 : 1);
        EXPECT_EQ(remarks.last().text, QStringLiteral("면세품임"));
        EXPECT_EQ(remarks.last().hAlign, report::HAlign::Left);
        EXPECT_NEAR(remarks.last().bounds.top(), 77 + 7, 0.01);
        if (consumerPrices) {
            EXPECT_EQ(remarks.first().text, QStringLiteral("1,700"));
            EXPECT_EQ(remarks.first().hAlign, report::HAlign::Right);
        }
    }
}

// The missing number comes first, so the test also shows that composing carries on to the voucher
// after it.
TEST_F(PurchaseOrderTest, MissingVoucherIsReportedAndLeftOut)
{
    const VoucherDocument doc = compose({QStringLiteral("20240101-01000-09999"), V2}, options());
    EXPECT_EQ(doc.vouchers, 1);
    EXPECT_EQ(m_errors, QStringList{QStringLiteral("전표번호: 20240101-01000-09999가 존재하지 않습니다")});
}

TEST_F(PurchaseOrderTest, PdfInTheExcelFolderReadsBackWithKoreanTextsAndSpaces)
{
    PurchaseOrderOptions o = options();
    o.columnLayout = PurchaseOrderOptions::SeparateLayout;
    o.UIDTime = true;
    const VoucherDocument doc = compose({V1}, o);
    report::ExportFilters filters;
    filters.setBaseName(report::ExportFilters::documentBaseName(doc.baseName));
    // No file name is given, so the export picks its own folder and builds the name from the base
    // name set above.
    const QStringList files = filters.exportDocument(doc.document, report::ExportFormat::Pdf);
    ASSERT_EQ(files.size(), 1);
    // The slash after Excel matters: absolutePath() drops the last path component, and without the
    // slash that would be the Excel folder itself.
    EXPECT_EQ(QFileInfo(files.first()).absolutePath() + u'/',
              QFileInfo(m_shop.programFolder() + QStringLiteral("Excel/")).absolutePath() + u'/');
    EXPECT_TRUE(QFileInfo(files.first()).fileName().startsWith(QStringLiteral("발주서_")));
    const QString pdf = files.first();
    // pdfTextIn joins the words it finds with single spaces, so the expected strings check word
    // boundaries as well as the Korean characters.
    EXPECT_EQ(test::pdfTextIn(pdf, 0, QRectF(70, 17, 65, 10)), QStringLiteral("발 주 서"));
    EXPECT_EQ(test::pdfTextIn(pdf, 0, QRectF(10, 54, 90, 7)), QStringLiteral("아래와 같이 발주합니다."));
    EXPECT_EQ(test::pdfTextIn(pdf, 0, QRectF(10, 77, 190, 7)), QStringLiteral("1 볼펜 세트 0.5mm 검정 개 10 1,200 12,000"));
    EXPECT_EQ(test::pdfTextIn(pdf, 0, QRectF(175, 84, 25, 7)), QStringLiteral("면세품임"));
    EXPECT_EQ(test::pdfTextIn(pdf, 0, QRectF(16, 297 - 51.7 + 26, 130, 8)),
              QStringLiteral("* 이 발주서를 팩스로 보낼 필요는 없습니다"));
    // This is the SIGAN value of V1 from orders(), looked for with UIDTime switched on.
    EXPECT_EQ(test::pdfTextIn(pdf, 0, QRectF(140, 297 - 51.7 + 25, 60, 7)), QStringLiteral("10:15:20"));
    // The picture is for people to look at; no expectation depends on it.
    report::ExportFilters::renderPage(doc.document.page(0), 100)
        .save(test::pictureFolder() + QStringLiteral("/purchaseorder.png"));
}

TEST_F(PurchaseOrderTest, WorkbookHoldsEveryPrintedTextAndAmountsAsNumbers)
{
    PurchaseOrderOptions o = options();
    o.UIDTime = true;
    const VoucherDocument doc = compose({V1}, o);
    const QString file = test::pictureFolder() + QStringLiteral("/purchaseorder.xlsx");
    // Asserted so that the Python reader is not started on a workbook that was never written.
    ASSERT_FALSE(report::ExportFilters().exportDocument(doc.document, report::ExportFormat::Spreadsheet, file).isEmpty());
    const QList<test::SheetCell> cells = test::readWorkbook(file);
    // Rows 1 and 2 (number, quantity, price, amount), the page total and the footer amounts.
    test::expectWorkbookMatchesPages(cells, doc.document, {1, 10, 1200, 12000, 2, 2, 3000, 6000, 18000, 20000, 2000, 22000});
    // The comparison above cannot notice a text missing from both the pages and the sheet, so
    // these two are looked up by their expected values.
    QStringList texts;
    for (const test::SheetCell &cell : cells)
        texts.append(cell.value.toString());
    // Both overlap the TEL line or the message box on paper.
    EXPECT_TRUE(texts.contains(QStringLiteral("FAX : ") + m_shop.session().state().SujFaxNo));
    EXPECT_TRUE(texts.contains(QStringLiteral("10:15:20")));
}

} // namespace
} // namespace kestrel::print
