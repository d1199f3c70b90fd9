// The quotation against a real gateway: the head sentence, the three column styles, sales vouchers
// and quotations as the source, the message rule, and the export read back with poppler.
#include "printtesting.h"

#include "print/quotationprint.h"
#include "print/report/exportfilters.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kestrel::print {
namespace {

using report::PreparedPage;
using test::textsIn;

// These keys tie the rows inserted by fixture() to the tests, so a number changed here changes the
// seeded rows and the queries together.
const QString Sale = QStringLiteral("20240305-02000-00001");  // VAT separate, 2 lines
const QString Mixed = QStringLiteral("20240305-02000-00002"); // VAT included, a tax-exempt line, D/H
const QString Quote = QStringLiteral("20240305-02001-00001"); // a quotation of its own, 1 line
const QString Empty = QStringLiteral("20240305-02000-00003"); // no lines

// SQL run when the shop starts, each statement taking its voucher number through arg(). The master
// amounts are chosen to prove sums: the two lines of Sale give 10,000 + 20,000 = 30,000 supply and
// 1,000 + 2,000 = 3,000 tax, which is the 33,000 in its master row. Mixed disagrees on purpose:
// 9,091 + 909 is 10,000 against a total of 9,500. COMMIT has to stay last so that it covers the
// rows before it.
QStringList fixture()
{
    return {
        QStringLiteral(
            "INSERT INTO SAL_SALEMASTER (JPNO, TAXGB, ILJA, SIGAN, BUYERCD, BUYERNM, GGGAMT, TAXAMT, "
            "TOTALAMT, GJMSG1, GJMSG2) VALUES ('%1', 'BD', '2024-03-05', '09:30:00', 'C0001', '가나문구', "
            "30000, 3000, 33000, '저장 1', '저장 2');")
            .arg(Sale),
        QStringLiteral(
            "INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, PRODNM, GYUKUK, BARCODE, DANWE, QTY, DANGA1, GGGAMT, "
            "TAXAMT, TOTALAMT, SBJAMT, TAXMJ) VALUES ('%1', 1, '연필', 'HB', '8801234500011', '개', 2, 5000, "
            "10000, 1000, 11000, 6000, 'N');")
            .arg(Sale),
        QStringLiteral(
            "INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, PRODNM, GYUKUK, BARCODE, DANWE, QTY, DANGA1, GGGAMT, "
            "TAXAMT, TOTALAMT, SBJAMT, TAXMJ) VALUES ('%1', 2, '공책', 'A4', '8801234500028', '권', 4, 5000, "
            "20000, 2000, 22000, 5500, 'N');")
            .arg(Sale),
        QStringLiteral(
            "INSERT INTO SAL_SALEMASTER (JPNO, TAXGB, ILJA, SIGAN, BUYERCD, BUYERNM, GGGAMT, TAXAMT, "
            "TOTALAMT, GJMSG1) VALUES ('%1', 'PO', '2024-03-05', '10:00:00', 'C0001', '가나문구', 9091, 909, "
            "9500, '혼합 메시지');")
            .arg(Mixed),
        QStringLiteral(
            "INSERT INTO SAL_SALEDETAIL (JPNO, JPSEQ, PRODNM, DANWE, QTY, DANGA1, TOTALAMT, SBJAMT, TAXMJ) "
            "VALUES ('%1', 1, '동화책', '권', 1, 10000, 10000, 12000, 'Y');")
            .arg(Mixed),
        QStringLiteral(
            "INSERT INTO SAL_GJINFO (JPNO, ILJA, SIGAN, BUYERCD, BUYERNM, TAXGB, GGGAMT, TAXAMT, TOTALAMT, "
            "GJMSG1) VALUES ('%1', '2024-03-05', '11:00:00', 'C0001', '가나문구', 'BD', 7000, 700, 7700, "
            "'견적 메시지');")
            .arg(Quote),
        QStringLiteral(
            "INSERT INTO SAL_GJDETAIL (JPNO, JPSEQ, JPGB, PRODNM, GYUKUK, BARCODE, DANWE, QTY, DANGA1, "
            "GGGAMT, TAXAMT, TOTALAMT) VALUES ('%1', 1, 'GJ', '지우개', '대', '8801234500035', '개', 7, "
            "1000, "
            "7000, 700, 7700);")
            .arg(Quote),
        QStringLiteral("INSERT INTO SAL_SALEMASTER (JPNO, TAXGB, ILJA, BUYERCD, BUYERNM) VALUES ('%1', 'BD', "
                       "'2024-03-05', 'C0001', '가나문구');")
            .arg(Empty),
        QStringLiteral("INSERT INTO SYS_CDMASTER (CDGRP, CDCD, CDNM, CDSEQ, USEGB) VALUES ('MG13', '01', "
                       "'견적 유효기간은 30일입니다', 1, 'Y');"),
        QStringLiteral("INSERT INTO SYS_CDMASTER (CDGRP, CDCD, CDNM, CDSEQ, USEGB) VALUES ('MG13', '02', "
                       "'쓰지 않는 문구', 2, 'N');"),
        QStringLiteral("COMMIT;"),
    };
}

// The first data row (77 to 84 mm) and its columns.
const QRectF FirstRow(10, 77, 190, 7);
// The last 25 mm of FirstRow: 10 + 190 and 175 + 25 both end at 200 mm. A change of the row height
// or position has to be made in both rectangles.
const QRectF Remarks(175, 77, 25, 7);
// 297 - 51.7 puts the footer 245.3 mm from the top of the A4 page; the footer checks below are
// offsets from it.
constexpr qreal FooterTop = 297 - 51.7;

// Holds a shop seeded with fixture(), a QuotationPrint on its session and the messages that
// composing reports. The framework builds a new object for each test, so rows changed by one test
// do not reach the next.
class QuotationTest : public ::testing::Test
{
protected:
    // A fatal failure here makes the framework skip the test body, so no test composes without a
    // started shop.
    void SetUp() override { ASSERT_TRUE(m_shop.start(fixture())); }
    // The two lists run in parallel: position i is one document, taken from the sale number, or
    // from the quotation number where the sale number is empty. Problems reach the callback as
    // text and are collected in m_errors, in the order reported.
    VoucherDocument compose(const QStringList &sales, const QStringList &quotes, const QuotationOptions &o)
    {
        return m_print.compose(sales, quotes, o, [this](const QString &text) { m_errors.append(text); });
    }
    // The common starting point, which tests adjust afterwards. The blanks around the buyer name
    // and inside the title are there to show that the name is trimmed on the page and the title
    // squeezed in the file name. Day 0 stands for a day left blank. The head sentence is worked
    // out from the title here, so a test that replaces the title later keeps the old sentence.
    static QuotationOptions options(QuotationStyle style = QuotationStyle::NameAndSpec)
    {
        QuotationOptions o;
        o.style = style;
        o.title = QStringLiteral("견 적 서");
        o.buyerName = QStringLiteral(" 가나문구 ");
        o.headSentence = quotationHeadSentence(o.title);
        o.year = 2024;
        o.month = 3;
        o.day = 0;
        o.DatePrt = o.GGJPrt = o.JpnoJPrt = true;
        return o;
    }
    // Returns both stored messages as "first/second". COALESCE is needed because joining with NULL
    // gives NULL and would lose the other message; it also means that NULL and an empty text look
    // the same in the result.
    QString stored(const QString &table, const QString &no)
    {
        return m_shop.scalar(
            QStringLiteral("SELECT COALESCE(GJMSG1, '') || '/' || COALESCE(GJMSG2, '') FROM %1 "
                           "WHERE JPNO = '%2'")
                .arg(table, no));
    }

    // Has to be declared before m_print, whose initialiser asks it for the session; members are
    // built in declaration order and destroyed in reverse.
    test::ShopSession m_shop;
    QuotationPrint m_print{m_shop.session()};
    // Grows with each compose() call within a test, as nothing here clears it.
    QStringList m_errors;
};

// The sentence depends on the kind of document in the title, and blanks inside the title make no
// difference: "견 적 서" is still recognised as a quotation. A title that is empty or only blanks
// gives an empty sentence.
TEST(QuotationHeadSentence, FollowsTheTitle)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"거래명세서", u"아래와 같이 거래합니다"},
        {u"거래 명세표", u"아래와 같이 거래합니다"},
        {u"견 적 서", u"아래와 같이 견적합니다"},
        {u"납품서", u"아래와 같이 납품합니다"},
        {u"  ", u""},
        {u"", u""},
    };
    for (const auto &[title, sentence] : cases) {
        EXPECT_EQ(quotationHeadSentence(QString::fromUtf16(title)), QString::fromUtf16(sentence))
            << QString::fromUtf16(title).toStdString();
    }
}

TEST_F(QuotationTest, StyleZeroPrintsNameWithSpecificationAndSupplyAmounts)
{
    // The quotation number at this position is empty, so the document comes from the sale.
    const VoucherDocument doc = compose({Sale}, {QString()}, options());
    // Fatal, because page(0) below needs a page to exist.
    ASSERT_EQ(doc.document.pageCount(), 1);
    const PreparedPage &page = doc.document.page(0);
    // textsIn joins the texts found in the rectangle with "|". Quantity 2 at 5,000 gives 10,000,
    // the supply amount without its 1,000 tax. The row ends there because the remarks cell is
    // empty.
    EXPECT_EQ(textsIn(page, FirstRow), QStringLiteral("1|연필/HB|개| 2|5,000|10,000"));
    EXPECT_EQ(textsIn(page, QRectF(10, 70, 190, 7)),
              QStringLiteral("번호|품 명 및 규 격|단위|수량|단가|공급가액|비고"));
    EXPECT_EQ(textsIn(page, QRectF(80, 18, 50, 8)), QStringLiteral("견 적 서"));
    EXPECT_EQ(textsIn(page, QRectF(10, 44, 91, 7)), QStringLiteral("가나문구|貴下"));
    EXPECT_EQ(textsIn(page, QRectF(10, 55, 90, 5)), QStringLiteral("아래와 같이 견적합니다"));
    // The month is padded to two digits, while day 0 leaves a gap before 일 to be filled in by
    // hand.
    EXPECT_EQ(textsIn(page, QRectF(10, 32, 50, 5)), QStringLiteral("2024 년  03 월     일"));
    EXPECT_EQ(textsIn(page, QRectF(140, 21, 60, 6)), QStringLiteral("전표번호 : ") + Sale);
    // The total with tax, 30,000 + 3,000, is written once in Korean words and once in digits after
    // the won sign.
    EXPECT_EQ(textsIn(page, QRectF(10, 61, 190, 9)),
              QString::fromUtf16(u" 합계금액 : 一金 삼만삼천원 整 (\u20A933,000)"));
    // The supplier, with its registration number in 3-2-5 digits.
    EXPECT_NE(page.findText(QStringLiteral("123-45-67890")), nullptr);
    EXPECT_NE(page.findText(QStringLiteral("한빛문구유통")), nullptr);
    // Footer: the page sum of the supply amounts, no D/H, the basic message and the amount grid.
    EXPECT_EQ(textsIn(page, QRectF(10, FooterTop, 190, 7)), QStringLiteral("합  계  |30,000"));
    // The exact comparison also proves that the second MG13 row, marked 'N', is left out.
    EXPECT_EQ(textsIn(page, QRectF(10, FooterTop + 7, 130, 18)),
              QStringLiteral("견적 유효기간은 30일입니다"));
    EXPECT_EQ(textsIn(page, QRectF(140, FooterTop + 7, 60, 18)),
              QStringLiteral("공급가|30,000|부가세|3,000|합계금액|33,000"));
    // The file name uses the title without its inner blanks and the trimmed buyer name.
    EXPECT_EQ(doc.baseName, QStringLiteral("견적서_가나문구"));
}

// Barcode and consumer price compete for the remarks column. With NameAndSpec the barcode has a
// column of its own after the line number, so the remarks show the price of 6,000. In the other
// two styles the barcode takes the remarks when SPCD is set, even if the price is wanted too; the
// price appears once SPCD is off, and with both off the cell stays empty.
TEST_F(QuotationTest, RemarksColumnPerStyleAndOption)
{
    struct Case
    {
        QuotationStyle style;
        bool spcd;
        bool consumer;
        QString row;
        QString remarks;
    };
    const Case cases[] = {
        {QuotationStyle::NameAndSpec, true, true,
         QStringLiteral("1|8801234500011|연필/HB|개| 2|5,000|10,000|6,000"), QStringLiteral("6,000")},
        {QuotationStyle::SeparateSpec, true, true,
         QStringLiteral("1|연필|HB|개| 2|5,000|10,000|8801234500011"), QStringLiteral("8801234500011")},
        {QuotationStyle::SeparateSpec, false, true, QStringLiteral("1|연필|HB|개| 2|5,000|10,000|6,000"),
         QStringLiteral("6,000")},
        {QuotationStyle::NameOnly, true, false, QStringLiteral("1|연필|개| 2|5,000|10,000|8801234500011"),
         QStringLiteral("8801234500011")},
        {QuotationStyle::NameOnly, false, false, QStringLiteral("1|연필|개| 2|5,000|10,000"), QString()},
    };
    for (const Case &c : cases) {
        QuotationOptions o = options(c.style);
        o.SPCD = c.spcd;
        o.SBJAMTPrt = c.consumer;
        const VoucherDocument doc = compose({Sale}, {QString()}, o);
        ASSERT_EQ(doc.document.pageCount(), 1);
        const PreparedPage &page = doc.document.page(0);
        EXPECT_EQ(textsIn(page, FirstRow), c.row) << int(c.style) << c.spcd;
        // Checked apart from the whole row, since the joined row text tells the order of the
        // values but not that the last one lies in the remarks column.
        EXPECT_EQ(textsIn(page, Remarks), c.remarks) << int(c.style) << c.spcd;
    }
}

// A line with TAXMJ 'Y' prints the exemption note in the remarks. Its TOTALAMT of 10,000 feeds the
// page sum, as the line carries no supply amount.
TEST_F(QuotationTest, TaxExemptLineAndRoundingDifference)
{
    QuotationOptions o = options(QuotationStyle::NameOnly);
    const VoucherDocument doc = compose({Mixed}, {QString()}, o);
    ASSERT_EQ(doc.document.pageCount(), 1);
    const PreparedPage &page = doc.document.page(0);
    EXPECT_EQ(textsIn(page, Remarks), QStringLiteral("면세품임"));
    // VAT included: the amount column is the total; 9,500 - (9,091 + 909) = -500.
    EXPECT_EQ(textsIn(page, QRectF(148, 70, 27, 7)), QStringLiteral("금액"));
    EXPECT_EQ(textsIn(page, QRectF(10, FooterTop, 190, 7)), QStringLiteral("합  계  |10,000|(D,H)-500"));
}

// Three positions meet three outcomes: a quotation that prints, a voucher without lines and a
// number that does not exist. The last two are reported with different messages and add no page,
// and they do not stop the first from being composed.
TEST_F(QuotationTest, AnEmptyVoucherNumberReadsTheQuotation)
{
    const VoucherDocument doc = compose({QString(), Empty, QStringLiteral("20990101-00000-00000")},
                                        {Quote, QString(), QString()}, options(QuotationStyle::SeparateSpec));
    ASSERT_EQ(doc.document.pageCount(), 1);
    EXPECT_EQ(textsIn(doc.document.page(0), FirstRow), QStringLiteral("1|지우개|대|개| 7|1,000|7,000"));
    EXPECT_EQ(m_errors, QStringList({QStringLiteral("전표번호: ") + Empty +
                                         QStringLiteral("의 상세내역이 존재하지 않습니다"),
                                     QStringLiteral("전표번호: 20990101-00000-00000가 존재하지 않습니다")}));
}

TEST_F(QuotationTest, MessagesGoToVouchersAndQuotationsButSeveralEmptyOnesKeepThem)
{
    // Both messages count as empty, the second being only blanks, so with several vouchers the
    // stored texts survive.
    m_print.storeMessages({Sale, Mixed}, {QString(), Quote}, QString(), QStringLiteral("  "));
    EXPECT_EQ(stored(QStringLiteral("SAL_SALEMASTER"), Sale), QStringLiteral("저장 1/저장 2"));
    EXPECT_EQ(stored(QStringLiteral("SAL_GJINFO"), Quote), QStringLiteral("견적 메시지/"));
    // The second position names a sale and a quotation, and both receive the texts, with outer
    // blanks removed.
    m_print.storeMessages({Sale, Mixed}, {QString(), Quote}, QStringLiteral(" 새 1 "),
                          QStringLiteral("새 2"));
    EXPECT_EQ(stored(QStringLiteral("SAL_SALEMASTER"), Sale), QStringLiteral("새 1/새 2"));
    EXPECT_EQ(stored(QStringLiteral("SAL_SALEMASTER"), Mixed), QStringLiteral("새 1/새 2"));
    EXPECT_EQ(stored(QStringLiteral("SAL_GJINFO"), Quote), QStringLiteral("새 1/새 2"));
    // One voucher: its (empty) messages are what the user left in the boxes.
    m_print.storeMessages({Sale}, {QString()}, QString(), QString());
    EXPECT_EQ(stored(QStringLiteral("SAL_SALEMASTER"), Sale), QStringLiteral("/"));
}

// Slash and colon each become an underscore and the leading dots disappear, so "../가나:문구" turns
// into "_가나_문구". The underscore that joins title and buyer explains the double one in the result.
TEST_F(QuotationTest, ExportNameIsOneSafeComponent)
{
    QuotationOptions o = options();
    o.title = QStringLiteral("견적/서");
    o.buyerName = QStringLiteral("../가나:문구");
    EXPECT_EQ(QuotationPrint::exportName(o), QStringLiteral("견적_서__가나_문구"));
}

TEST_F(QuotationTest, PdfReadsBackAndEachStyleLeavesAPicture)
{
    // Indexed by the numeric style value below, so the order has to match the styles 0 to 2.
    const QStringList names = {QStringLiteral("quotation-style0"), QStringLiteral("quotation-style1"),
                               QStringLiteral("quotation-style2")};
    for (int style = 0; style < 3; ++style) {
        QuotationOptions o = options(QuotationStyle(style));
        o.SPCD = true;
        o.UIDTime = true;
        o.msg1 = QStringLiteral("첫 줄");
        o.msg2 = QStringLiteral("둘째 줄");
        // The sale becomes the first page and the quotation the second, within one document.
        const VoucherDocument doc = compose({Sale, QString()}, {QString(), Quote}, o);
        ASSERT_EQ(doc.document.pageCount(), 2);
        const QString file = m_shop.programFolder() + names[style] + QStringLiteral(".pdf");
        ASSERT_TRUE(report::ExportFilters::writePdf(doc.document, file));
        EXPECT_EQ(test::pdfPageCount(file), 2);
        // Style 0 leaves the remarks empty because its barcode is printed in the separate column;
        // the other two put the barcode here.
        EXPECT_EQ(test::pdfTextIn(file, 0, QRectF(175, 77, 25, 7)),
                  style == 0 ? QString() : QStringLiteral("8801234500011"));
        // The rectangle stops at 84 mm, short of the 貴下 that follows the name.
        EXPECT_EQ(test::pdfTextIn(file, 1, QRectF(10, 44, 74, 7)), QStringLiteral("가나문구"));
        // The two message lines come back as one text with a blank between them.
        EXPECT_EQ(test::pdfTextIn(file, 0, QRectF(16, FooterTop + 26, 130, 20)),
                  QStringLiteral("첫 줄 둘째 줄"));
        // The picture is saved for viewing and not compared with anything; the test only requires
        // that saving works.
        const QImage picture = report::ExportFilters::renderPage(doc.document.page(0), 100);
        ASSERT_TRUE(picture.save(test::pictureFolder() + u'/' + names[style] + QStringLiteral(".png")));
    }
}

} // namespace
} // namespace kestrel::print
