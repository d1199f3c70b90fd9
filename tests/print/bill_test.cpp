// The bill against a real gateway: paging with the summary on the last page only, the running
// balance, the customer box, the export name, and the PDF read back with poppler.
#include "printtesting.h"

#include "print/billprint.h"
#include "print/report/exportfilters.h"
#include "print/report/tabledataset.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kestrel::print {
namespace {

using report::PreparedPage;
using test::textsIn;

// In millimetres from the top of an A4 page: 297 - 69.7 = 227.3. The 26 rows of 5 mm from 97 end
// at 227, just above the footer, so these constants have to change together.
constexpr qreal FooterTop = 297 - 69.7;
constexpr qreal FirstRowTop = 97;
constexpr qreal RowHeight = 5;
// The six summary values, right of their labels.
const QRectF SummaryValues(160, FooterTop, 35, 42);
const QRectF BalanceColumn(175, FirstRowTop, 20, 26 * RowHeight);

// Adds to the shop's own data what the bill prints besides the lines: a course for customer C0001,
// the customer's business type and item, and the footer message. The UPDATE relies on C0001 being
// in the database already.
QStringList fixture()
{
    return {
        QStringLiteral("INSERT INTO BAS_COSINFO (MIMCGB, COSCD, COSNM) VALUES ('MC', 'K1', '수원코스');"),
        QStringLiteral(
            "UPDATE BAS_MCBUYER SET COSCD = 'K1', UPTAE = '소매', JONGMOK = '문구' WHERE BUYERCD = 'C0001';"),
        QStringLiteral("INSERT INTO SYS_CDMASTER (CDGRP, CDCD, CDNM, CDSEQ, USEGB) VALUES ('MG14', '01', "
                       "'입금계좌: 한빛은행 123-456', 1, 'Y');"),
        QStringLiteral("COMMIT;"),
    };
}

// One bill line as a test writes it. The texts are UTF-8 string literals, so the pointers stay
// valid.
struct Line
{
    const char *date;
    const char *description;
    qint64 sale, returned, discount, paid;
};

class BillTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_shop.start(fixture())); }
    // Builds a request for March 2024. The request holds a bare pointer to m_lines, which the next
    // call replaces, so compose one request before building another.
    BillRequest request(const QList<Line> &lines, qint64 previous)
    {
        m_lines = BillLines::create();
        for (const Line &l : lines) {
            // The rows carry no balance: the last value goes in as 0, and the balances the tests
            // read are worked out by compose() from the previous receivable and the amounts.
            m_lines->appendRow({QString::fromUtf8(l.date), QStringLiteral("20240301-02000-00001"),
                                QString::fromUtf8(l.description), l.sale, l.returned, l.discount, l.paid,
                                qint64(0)});
        }
        BillRequest r;
        r.buyerCd = QStringLiteral("C0001");
        r.firstDate = QStringLiteral("2024-03-01");
        r.lastDate = QStringLiteral("2024-03-31");
        r.previousReceivable = previous;
        r.lines = m_lines.get();
        return r;
    }
    QList<Line> sales(int count)
    {
        QList<Line> lines;
        for (int i = 0; i < count; ++i)
            lines.append({"2024-03-02", "판매", 1000, 0, 0, 0});
        return lines;
    }
    // The usual options: receivable column on and a printed date of 2024-04-01. Tests change
    // single fields of the copy.
    static BillOptions options()
    {
        BillOptions o;
        o.MISUPrt = true;
        o.GGJPrt = true;
        o.DatePrt = true;
        o.year = 2024;
        o.month = 4;
        o.day = 1;
        return o;
    }
    // Counts the texts in the number column, 15 to 24 mm from the left. Empty parts are skipped
    // because splitting an empty string would otherwise give one part, and a page without rows
    // would count as 1.
    static int rowNumbers(const PreparedPage &page)
    {
        return int(
            textsIn(page, QRectF(15, FirstRowTop, 9, 26 * RowHeight)).split(u'|', Qt::SkipEmptyParts).size());
    }

    test::ShopSession m_shop;
    // Built from the session of m_shop, so it has to be declared after it.
    BillPrint m_print{m_shop.session()};
    std::unique_ptr<report::TableDataSet> m_lines;
};

TEST_F(BillTest, NoCustomerCodeGivesNothing)
{
    BillRequest r = request(sales(3), 0);
    // Two spaces count as no code, and the document stays empty although there are lines to print.
    r.buyerCd = QStringLiteral("  ");
    EXPECT_TRUE(m_print.compose(r, options()).document.isEmpty());
}

TEST_F(BillTest, TwentySevenLinesTakeTwoPagesWithTheSummaryOnTheLastOnly)
{
    const VoucherDocument doc = m_print.compose(request(sales(27), 5000), options());
    // Stops here on a wrong page count, since page(1) below needs a second page.
    ASSERT_EQ(doc.document.pageCount(), 2);
    const PreparedPage &first = doc.document.page(0);
    const PreparedPage &second = doc.document.page(1);
    EXPECT_EQ(rowNumbers(first), 26);
    EXPECT_EQ(rowNumbers(second), 1);
    // The first page already names the total of 2, so the page count must be known when its header
    // text is made.
    EXPECT_EQ(textsIn(first, QRectF(132, 30, 70, 4)), QStringLiteral("P a g e : 1 of 2"));
    EXPECT_EQ(textsIn(second, QRectF(132, 30, 70, 4)), QStringLiteral("P a g e : 2 of 2"));
    EXPECT_EQ(textsIn(first, SummaryValues), QString());
    // The order is previous receivable, sales, payments, returns, discounts and amount due: 5,000
    // + 27,000 = 32,000.
    EXPECT_EQ(textsIn(second, SummaryValues), QStringLiteral("5,000 |27,000 |0 |0 |0 |32,000 "));
    // The balance runs on across the page break: 5,000 + 26 x 1,000, then 1,000 more.
    EXPECT_EQ(textsIn(first, QRectF(175, FirstRowTop + 25 * RowHeight, 20, RowHeight)),
              QStringLiteral("31,000"));
    EXPECT_EQ(textsIn(second, QRectF(175, FirstRowTop, 20, RowHeight)), QStringLiteral("32,000"));
}

TEST_F(BillTest, TwentySixLinesFillOnePageAndStillSumUp)
{
    const VoucherDocument doc = m_print.compose(request(sales(26), 0), options());
    ASSERT_EQ(doc.document.pageCount(), 1);
    const PreparedPage &page = doc.document.page(0);
    EXPECT_EQ(rowNumbers(page), 26);
    // No filler rows: shaded cells only in the 26 data rows of the number column.
    int numberCells = 0;
    // Picks the fills that match the number column exactly, with left edge 15 and width 9, from
    // the first row down. The limit is an upper bound, because a data row need not be shaded.
    for (const auto &fill : page.fills())
        numberCells += fill.rect.left() == 15 && fill.rect.width() == 9 && fill.rect.top() >= FirstRowTop;
    EXPECT_LE(numberCells, 26);
    // A previous receivable of 0 prints a blank.
    EXPECT_EQ(textsIn(page, SummaryValues), QStringLiteral(" |26,000 |0 |0 |0 |26,000 "));
}

TEST_F(BillTest, RunningBalanceAndSummaryMatchTheLines)
{
    // Each kind of movement occurs, and the last line has a sale and a payment together, so its
    // balance must take both into account.
    const QList<Line> lines = {
        {"2024-03-02", "판매", 50000, 0, 0, 0},     {"2024-03-05", "반품", 0, 12000, 0, 0},
        {"2024-03-08", "할인", 0, 0, 1500, 0},      {"2024-03-10", "외상수금", 0, 0, 0, 30000},
        {"2024-03-20", "판매", 40000, 0, 0, 17000},
    };
    const VoucherDocument doc = m_print.compose(request(lines, 100000), options());
    ASSERT_EQ(doc.document.pageCount(), 1);
    const PreparedPage &page = doc.document.page(0);
    // 100,000 + 50,000 = 150,000; - 12,000 = 138,000; - 1,500 = 136,500; - 30,000 = 106,500;
    // + 40,000 - 17,000 = 129,500.
    EXPECT_EQ(textsIn(page, BalanceColumn), QStringLiteral("150,000|138,000|136,500|106,500|129,500"));
    // Sales are 50,000 + 40,000 = 90,000 and payments 30,000 + 17,000 = 47,000. The amount due,
    // 129,500, equals the last running balance.
    EXPECT_EQ(textsIn(page, SummaryValues),
              QStringLiteral("100,000 |90,000 |47,000 |12,000 |1,500 |129,500 "));
    // The fifth row starts at 97 + 4 x 5 = 117 mm. Zero returns and discounts print as " 0", with
    // a leading space.
    EXPECT_EQ(textsIn(page, QRectF(15, FirstRowTop + 4 * RowHeight, 180, RowHeight)),
              QStringLiteral("5|2024-03-20|판매|40,000| 0| 0|17,000|129,500"));
    // The customer box, the course and the period; the footer message.
    EXPECT_EQ(textsIn(page, QRectF(16, 30, 70, 4)), QStringLiteral("코스구분 : 수원코스"));
    EXPECT_EQ(textsIn(page, QRectF(16, 34, 98, 5)), QStringLiteral("청구기간 : 2024-03-01 ~ 2024-03-31"));
    EXPECT_EQ(textsIn(page, QRectF(114, 34, 80, 4)), QStringLiteral("2024-04-01"));
    EXPECT_EQ(textsIn(page, QRectF(35, 39, 35, 10)), QStringLiteral("211-86-00001"));
    EXPECT_EQ(textsIn(page, QRectF(35, 49, 70, 7)), QStringLiteral("성명|가나문구|이가나"));
    EXPECT_EQ(textsIn(page, QRectF(125, 39, 35, 10)), QStringLiteral("123-45-67890"));
    EXPECT_EQ(textsIn(page, QRectF(15, FooterTop + 14, 126, 28)),
              QStringLiteral("입금계좌: 한빛은행 123-456"));
    EXPECT_EQ(doc.baseName, QStringLiteral("청구서_가나문구"));
}

TEST_F(BillTest, WithoutTheReceivableOptionTheLastColumnStaysEmpty)
{
    BillOptions o = options();
    // Turning the option off empties the balance column, yet the summary still adds the previous
    // receivable: 100 + 3,000 = 3,100.
    o.MISUPrt = false;
    // Puts the customer code in brackets before the name.
    o.PrtBuyerCD = true;
    const VoucherDocument doc = m_print.compose(request(sales(3), 100), o);
    const PreparedPage &page = doc.document.page(0);
    EXPECT_EQ(textsIn(page, BalanceColumn), QString());
    EXPECT_EQ(textsIn(page, QRectF(35, 49, 41, 7)), QStringLiteral("(C0001)가나문구"));
    EXPECT_EQ(textsIn(page, SummaryValues), QStringLiteral("100 |3,000 |0 |0 |0 |3,100 "));
}

TEST_F(BillTest, PdfReadsBackAndLeavesAPicture)
{
    const VoucherDocument doc = m_print.compose(request(sales(27), 5000), options());
    const QString file = m_shop.programFolder() + QStringLiteral("bill.pdf");
    ASSERT_TRUE(report::ExportFilters::writePdf(doc.document, file));
    ASSERT_EQ(test::pdfPageCount(file), 2);
    // Pages are counted from 0, so 1 is the last page. The label stands on both pages but the
    // amount on the last one alone.
    EXPECT_EQ(test::pdfTextIn(file, 1, QRectF(141, FooterTop + 35, 54, 7)), QStringLiteral("청구액 32,000"));
    EXPECT_EQ(test::pdfTextIn(file, 0, QRectF(141, FooterTop + 35, 54, 7)), QStringLiteral("청구액"));
    EXPECT_EQ(test::pdfTextIn(file, 0, QRectF(78.5, 20, 53, 8)), QStringLiteral("청 구 서"));
    const QImage picture = report::ExportFilters::renderPage(doc.document.page(1), 100);
    ASSERT_TRUE(picture.save(test::pictureFolder() + QStringLiteral("/bill.png")));
}

} // namespace
} // namespace kestrel::print
