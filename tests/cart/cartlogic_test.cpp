// Cart arithmetic and the order rows without a server: totals, voucher summary, line amounts, the
// statements as written, cart numbers and picture file names.
#include "cart/cartcontroller.h"
#include "cart/cartmodel.h"
#include "cart/cartpicture.h"
#include "cart/carttotals.h"
#include "cart/ordervoucher.h"
#include "catalogue/cataloguerow.h"
#include "config/programfolder.h"
#include "connection/clientsession.h"
#include "connection/sqlgateway.h"
#include "support/filesizelimit.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// The quantity is a QVariant so that a line can have none at all, which is not the same as 0. The
// price is text, so that decimals such as 12.50 reach the grid unchanged.
struct TestLine
{
    QString name;
    QVariant quantity;
    QString unitPrice;
    bool exempt = false;
};

// Appends to what the grid already holds, so repeated calls build up one cart. Columns not named
// here stay unset.
void fill(CartModel &grid, const QList<TestLine> &lines)
{
    for (const TestLine &spec : lines) {
        const int line = grid.appendLine();
        grid.setValue(line, cartpos::ProdNm, spec.name);
        grid.setValue(line, cartpos::Qty, spec.quantity);
        grid.setValue(line, cartpos::UnitPrice, spec.unitPrice);
        grid.setValue(line, cartpos::TaxExempt, spec.exempt);
    }
}

// One cart with its expected totals. The amounts are whole won, as CartTotals::won gives them,
// because the totals themselves are kept in a finer unit.
struct TotalsCase
{
    const char *name;
    CartTaxMode mode;
    QList<TestLine> lines;
    qint64 quantity;
    qint64 total;
    qint64 exempt;
    qint64 vat;
    qint64 supply;
};

TEST(CartTotalsTest, KnownAnswersPerTaxMode)
{
    // VAT included: 11000 + 5500 + 3000 = 19500, and only the taxable 16500 contains VAT, 16500 /
    // 11 = 1500, which leaves a supply of 18000. VAT added: 10 percent of 10005 is 1000.5, a half
    // that goes to the even 1000, so the total is 11005. Rounding halves up would give 1001 and
    // 11006.
    const QList<TotalsCase> cases{
        {"vat included with a tax-exempt line",
         CartTaxMode::Included,
         {{QStringLiteral("a"), 1, QStringLiteral("11000")},
          {QStringLiteral("b"), 1, QStringLiteral("5500")},
          {QStringLiteral("c"), 1, QStringLiteral("3000"), true}},
         3,
         19500,
         3000,
         1500,
         18000},
        {"vat added, line vat halves to even",
         CartTaxMode::Added,
         {{QStringLiteral("a"), 1, QStringLiteral("10005")}},
         1,
         11005,
         0,
         1000,
         10005},
        {"no vat",
         CartTaxMode::None,
         {{QStringLiteral("a"), 2, QStringLiteral("1000")},
          {QStringLiteral("b"), 1, QStringLiteral("500"), true}},
         3,
         2500,
         500,
         0,
         2500},
        {"prices with decimals stay exact",
         CartTaxMode::None,
         {{QStringLiteral("a"), 3, QStringLiteral("12.50")},
          {QStringLiteral("b"), 1, QStringLiteral("0.25")}},
         4,
         38,
         0,
         0,
         38},
        {"a return line lowers the total",
         CartTaxMode::Included,
         {{QStringLiteral("a"), 2, QStringLiteral("1100")},
          {QStringLiteral("b"), -1, QStringLiteral("1100")}},
         1,
         1100,
         0,
         100,
         1000},
    };
    // In the remaining cases, no VAT leaves the supply equal to the total of 2500, exempt line
    // included. The decimals add up to 37.50 + 0.25 = 37.75, shown as 38. The return line gives
    // 2200 - 1100 = 1100 with 100 VAT, and lowers the quantity to 2 - 1 = 1.
    for (const TotalsCase &c : cases) {
        CartModel grid;
        fill(grid, c.lines);
        const std::optional<CartTotals> totals = computeCartTotals(grid, c.mode);
        ASSERT_TRUE(totals) << c.name;
        EXPECT_EQ(totals->quantity, c.quantity) << c.name;
        EXPECT_EQ(CartTotals::won(totals->total), c.total) << c.name;
        EXPECT_EQ(CartTotals::won(totals->exempt), c.exempt) << c.name;
        EXPECT_EQ(CartTotals::won(totals->vat), c.vat) << c.name;
        EXPECT_EQ(CartTotals::won(totals->supply), c.supply) << c.name;
    }
}

TEST(CartTotalsTest, LinesAreNumberedAndANullQuantityStopsTheWalk)
{
    CartModel grid;
    fill(grid, {{QStringLiteral("a"), 1, QStringLiteral("100")},
                {QStringLiteral("b"), QVariant(), QStringLiteral("100")},
                {QStringLiteral("c"), 1, QStringLiteral("100")}});
    EXPECT_FALSE(computeCartTotals(grid, CartTaxMode::None));
    EXPECT_EQ(grid.text(0, cartpos::No), u"1");
    EXPECT_EQ(grid.text(2, cartpos::No), u"");
    // With a quantity filled in, the walk reaches the end: 1 + 2 + 1 = 4 pieces at 100 make 400,
    // and the last line gets number 3.
    grid.setValue(1, cartpos::Qty, 2);
    const std::optional<CartTotals> totals = computeCartTotals(grid, CartTaxMode::None);
    ASSERT_TRUE(totals);
    EXPECT_EQ(CartTotals::won(totals->total), 400);
    EXPECT_EQ(grid.text(2, cartpos::No), u"3");
    EXPECT_EQ(totals->caption(), u"장바구니 (수량: 4)");
    EXPECT_EQ(CartTotals().caption(), u"장바구니 (수량: 0)");
    // A negative amount has its sign set apart from the digits by a blank; zero keeps the blank
    // but has no sign.
    EXPECT_EQ(formatBoxAmount(-12345), u"- 12,345");
    EXPECT_EQ(formatBoxAmount(0), u" 0");
}

TEST(CartModelTest, KeepsKindsAndPassesTheModelTester)
{
    CartModel grid;
    // Attached before the first line is added, so it checks each later insert, edit and removal.
    // In Fatal mode a broken model rule aborts the test program instead of failing one check.
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill(grid, {{QStringLiteral("볼펜"), 3, QStringLiteral("1200")},
                {QStringLiteral("노트"), 1, QStringLiteral("12.50")}});
    EXPECT_EQ(grid.columnCount(), 39);
    EXPECT_EQ(grid.headerData(2, Qt::Horizontal).toString(), u"상품명");
    EXPECT_EQ(grid.headerData(37, Qt::Horizontal).toString(), u"묶음수량");
    // Prices are shown with a thousands separator, and decimals appear only where the price has
    // them.
    EXPECT_EQ(grid.data(grid.index(0, cartpos::UnitPrice)).toString(), u"1,200");
    EXPECT_EQ(grid.data(grid.index(1, cartpos::UnitPrice)).toString(), u"12.50");
    // The flags limit editing through a view: the name can be changed there, the quantity cannot.
    // Code still sets any column with setValue, as fill does.
    EXPECT_TRUE(grid.flags(grid.index(0, cartpos::ProdNm)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.flags(grid.index(0, cartpos::Qty)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.setData(grid.index(0, cartpos::ProdNm), QStringLiteral("젤펜")));
    EXPECT_EQ(grid.text(0, cartpos::ProdNm), u"젤펜");
    // The copy is independent of the grid, so it still has both lines after the removal and can
    // restore them.
    const QList<CartModel::Line> copy = grid.lines();
    EXPECT_TRUE(grid.removeRows(0, 1));
    EXPECT_EQ(grid.text(0, cartpos::ProdNm), u"노트");
    grid.setLines(copy);
    EXPECT_EQ(grid.lineCount(), 2);
    EXPECT_EQ(grid.value(0, cartpos::Qty).toLongLong(), 3);
    grid.clear();
    EXPECT_EQ(grid.rowCount(), 0);
}

TEST(VoucherSummaryTest, CutsByBytesWithoutSplittingACharacter)
{
    struct Case
    {
        QString first;
        int lines;
        QString expected;
    };
    // The summary holds 50 bytes. Sixty letters are cut to 50. With more lines, the name is cut to
    // 40 bytes to leave room for the suffix, which counts the other lines: 3 lines give 2. After
    // 49 letters one byte is left, too little for a Korean character, so it is dropped whole
    // instead of being split.
    const QList<Case> cases{
        {QString(60, u'A'), 1, QString(50, u'A')},
        {QString(45, u'B'), 3, QString(40, u'B') + QStringLiteral(" 외 2건")},
        {QString(49, u'C') + QStringLiteral("가나"), 1, QString(49, u'C')},
        {QStringLiteral("볼펜"), 2, QStringLiteral("볼펜 외 1건")},
    };
    for (const Case &c : cases) {
        CartModel grid;
        for (int i = 0; i < c.lines; ++i)
            fill(grid, {{i == 0 ? c.first : QStringLiteral("x"), 1, QStringLiteral("1")}});
        EXPECT_EQ(voucherSummary(grid), c.expected) << c.first.toStdString();
    }
}

struct AmountCase
{
    qint64 qty;
    QString price;
    bool exempt;
    CartTaxMode mode;
    LineAmounts expected;
};

TEST(LineAmountsTest, KnownAnswers)
{
    // The expected values are in the order ggg, tax, total, ms. Added: 3 x 1005 = 3015, its tax of
    // 301.5 becomes 302, together 3317. An exempt line has no tax and repeats its amount in ms.
    // With VAT included the line states no separate tax. Without VAT, 3 x 12.50 = 37.5 is written
    // as 38.
    const QList<AmountCase> cases{
        {3, QStringLiteral("1005"), false, CartTaxMode::Added, {3015, 302, 3317, 0}},
        {2, QStringLiteral("500"), true, CartTaxMode::Added, {1000, 0, 1000, 1000}},
        {2, QStringLiteral("500"), false, CartTaxMode::Included, {1000, 0, 1000, 0}},
        {3, QStringLiteral("12.50"), false, CartTaxMode::None, {38, 0, 38, 0}},
    };
    for (const AmountCase &c : cases) {
        CartModel grid;
        fill(grid, {{QStringLiteral("x"), c.qty, c.price, c.exempt}});
        const LineAmounts a = lineAmounts(grid, 0, c.mode);
        EXPECT_EQ(a.ggg, c.expected.ggg) << c.price.toStdString();
        EXPECT_EQ(a.tax, c.expected.tax) << c.price.toStdString();
        EXPECT_EQ(a.total, c.expected.total) << c.price.toStdString();
        EXPECT_EQ(a.ms, c.expected.ms) << c.price.toStdString();
    }
}

// Shared head for the statement tests. The buyer's name contains an apostrophe, so the statements
// show whether text is quoted properly.
VoucherHead sampleHead()
{
    VoucherHead head;
    head.jpno = QStringLiteral("20240315-01000-00008");
    head.ilja = QStringLiteral("2024-03-15");
    head.sigan = QStringLiteral("10:20:30");
    head.sjgb = QStringLiteral("ON");
    head.buyerCd = QStringLiteral("C0001");
    head.buyerNm = QStringLiteral("가나'문구");
    head.posNo = QStringLiteral("01");
    head.infoMsg = QStringLiteral("빨리 주세요");
    head.crtId = head.modId = QStringLiteral("C0001");
    head.crtDt = head.modDt = QStringLiteral("2024-03-15 10:20:30");
    head.taxMode = CartTaxMode::Added;
    // Totals are in hundredths of a won: 331700 is written as 3317, and supply 301500 plus VAT
    // 30200 add up to it.
    head.totals.total = 331700;
    head.totals.vat = 30200;
    head.totals.supply = 301500;
    return head;
}

TEST(OrderRowsTest, HeaderAndLineAsWritten)
{
    CartModel grid;
    fill(grid, {{QStringLiteral("젤러펜 볼펜"), 3, QStringLiteral("1005")}});
    grid.setValue(0, cartpos::Barcode, QStringLiteral("8801234500011"));
    grid.setValue(0, cartpos::PdCode, QStringLiteral("P0001"));
    grid.setValue(0, cartpos::SeqNo, 1);
    grid.setValue(0, cartpos::Spec, QStringLiteral("0.5mm 검정"));
    grid.setValue(0, cartpos::BundleQty, 12);
    // Too long for its column on purpose: the line statement below writes only the first three
    // characters.
    grid.setValue(0, cartpos::Danwe, QStringLiteral("다스다스다스다스"));
    grid.setValue(0, cartpos::Points, true);
    grid.setValue(0, cartpos::RealCost, QStringLiteral("950.50"));
    grid.setValue(0, cartpos::ListPrice, QStringLiteral("1500"));
    // Differs from the unit price of 1005, so the line is marked 'Y' in PMHIGB and 1200 goes into
    // PMHIJDG.
    grid.setValue(0, cartpos::PriceBeforeDiscount, QStringLiteral("1200"));
    const VoucherHead head = sampleHead();
    // The apostrophe has to come out doubled, or it would end the SQL text early. JPNY is the
    // voucher summary, here just the name of the single line, and the added tax mode is written as
    // 'BD'.
    EXPECT_EQ(
        headerStatement(head, grid, RowWrite::Insert).toStdString(),
        QStringLiteral(
            "INSERT INTO SAL_SJINFO (JPNO, ILJA, SIGAN, SJGB, SIGB, OKGB, COSCD, BJCJPNO, BJCIP, BJCPOSNO, "
            "BJCSWNO, BUYERCD, BUYERNM, DEPTNM, TAXGB, GGGAMT, TAXAMT, TOTALAMT, JPNY, INFOMSG, CRTID, "
            "MODID, "
            "CRTDT, MODDT) VALUES ('20240315-01000-00008', '2024-03-15', '10:20:30', 'ON', 'N', 'N', '', '', "
            "'', '', '', 'C0001', '가나''문구', '', 'BD', 3015, 302, 3317, '젤러펜 볼펜', '빨리 주세요', "
            "'C0001', 'C0001', '2024-03-15 10:20:30', '2024-03-15 10:20:30')")
            .toStdString());
    // MATCHING names voucher and line number, so saving the same line again overwrites its row
    // instead of adding a second one. Row 0 of the grid is written as JPSEQ '1', and the Points
    // flag as 'Y' in JRGJY.
    EXPECT_EQ(
        lineStatement(head, grid, 0, RowWrite::UpdateOrInsert).toStdString(),
        QStringLiteral(
            "UPDATE OR INSERT INTO SAL_SJDETAIL (JPNO, JPSEQ, SJGB, JPGB, ILJA, SIGAN, CGJPNO, CGDT, POSNO, "
            "BUYERCD, BUYERNM, PDCODE, SEQNO, BARCODE, PRODNM, GYUKUK, MEQTY, DANWE, TAXMJ, JRGJY, INDANGA, "
            "SBJAMT, QTY, DANGA1, PMHIGB, PMHIJDG, HALINY, DCAMT, TAXGB, GGGAMT, TAXAMT, TOTALAMT, MSAMT, "
            "JRJYY, JRAMT, BPAMT, BIGO01, CRTID, CRTDT, MODID, MODDT) VALUES ('20240315-01000-00008', '1', "
            "'ON', 'SJ', '2024-03-15', '10:20:30', '', '', '01', 'C0001', '가나''문구', 'P0001', 1, "
            "'8801234500011', '젤러펜 볼펜', '0.5mm 검정', 12, '다스다', 'N', 'Y', 950.5, 1500, 3, 1005, "
            "'Y', 1200, 0, 0, 'BD', 3015, 302, 3317, 0, 0, 0, 0, '', 'C0001', '2024-03-15 10:20:30', "
            "'C0001', '2024-03-15 10:20:30') MATCHING (JPNO, JPSEQ)")
            .toStdString());
}

TEST(OrderRowsTest, PriceBeforeDiscountAboveTheLimitIsWrittenAsTheUnitPrice)
{
    CartModel grid;
    fill(grid, {{QStringLiteral("x"), 1, QStringLiteral("9000")},
                {QStringLiteral("y"), 1, QStringLiteral("9000")}});
    // The first price is above the limit, so the unit price 9000 is written in its place, yet the
    // mark stays 'Y' because the price in the grid differed. The second has the same magnitude as
    // the unit price, so it is marked 'N', but keeps its minus sign in the row.
    grid.setValue(0, cartpos::PriceBeforeDiscount, QStringLiteral("150000000"));
    grid.setValue(1, cartpos::PriceBeforeDiscount, QStringLiteral("-9000"));
    const QString over = lineStatement(sampleHead(), grid, 0, RowWrite::Insert);
    // The fragment begins at QTY, followed by the unit price, PMHIGB and PMHIJDG.
    EXPECT_TRUE(over.contains(QStringLiteral(", 1, 9000, 'Y', 9000, 0, 0, 'BD',"))) << over.toStdString();
    // Same magnitude: no discount.
    const QString same = lineStatement(sampleHead(), grid, 1, RowWrite::Insert);
    EXPECT_TRUE(same.contains(QStringLiteral(", 1, 9000, 'N', -9000, 0, 0, 'BD',"))) << same.toStdString();
}

TEST(OrderRowsTest, DeletesAreLimitedToTheShop)
{
    // Both statements also name the buyer, so a voucher number belonging to another shop deletes
    // nothing. The header goes first, then its lines.
    EXPECT_EQ(
        voucherDeletes(QStringLiteral("00000000-C0001-03"), QStringLiteral("C0001")),
        (QStringList{
            QStringLiteral("Delete From SAL_SJINFO Where JPNO = '00000000-C0001-03' And BUYERCD = 'C0001'"),
            QStringLiteral("Delete From SAL_SJDETAIL Where JPNO = '00000000-C0001-03' And BUYERCD = "
                           "'C0001'")}));
}

// Lets a CartController run without a user: each question is answered with no, messages are
// dropped and the order message is empty.
class SilentPrompts : public CartPrompts
{
public:
    bool ask(const QString &, const QString &, Icon) override { return false; }
    void tell(const QString &, const QString &, Icon) override {}
    QString orderMessage() override { return {}; }
};

TEST(CartNumberTest, PerShopAndCartWithinTheVoucherColumn)
{
    ClientSession session;
    SilentPrompts prompts;
    CartController cart(session, prompts, {});
    // Set after the controller was made, and changed again below: the controller reads the buyer
    // code at each call and keeps no copy.
    session.state().BuyerCd = QStringLiteral("C0001");
    EXPECT_EQ(cart.cartVoucherNo(1), u"00000000-C0001-01");
    EXPECT_EQ(cart.cartVoucherNo(10), u"00000000-C0001-10");
    // Eight zeros, a dash, 18 characters, a dash and two digits make 8 + 1 + 18 + 1 + 2 = 30. One
    // character more would give 31, and the call throws instead of shortening the number, which
    // could make two shops share a cart.
    session.state().BuyerCd = QString(18, u'K');
    EXPECT_EQ(cart.cartVoucherNo(15).size(), 30);
    session.state().BuyerCd = QString(19, u'K');
    EXPECT_THROW(cart.cartVoucherNo(1), ServerError);
}

// A card's line takes the first price that is a number other than zero, whatever its form.
TEST(CardLineTest, UnitPriceIsTheFirstNonZeroOfEventSaleAndLevelPrice)
{
    struct Case
    {
        QString event, sale, level;
        qint64 unitPriceHundredths, amount;
    };
    // The prices are tried in the order event, sale, level. "0", "0.00" and an empty text are all
    // passed over, so "0.00" must not win just because it is not empty. With a sale price of 12.50
    // the unit price is 1250 hundredths and the amount for two pieces is 25. If no price is left,
    // the line gets 0.
    const QList<Case> cases{
        {QStringLiteral("7000.00"), QStringLiteral("4321.00"), QStringLiteral("900.00"), 700000, 14000},
        {QStringLiteral("0"), QStringLiteral("4321.00"), QStringLiteral("900"), 432100, 8642},
        {QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("900.00"), 90000, 1800},
        {QStringLiteral("0.00"), QStringLiteral("12.50"), QStringLiteral("900.00"), 1250, 25},
        {QString(), QString(), QStringLiteral("900"), 90000, 1800},
        {QStringLiteral("0.00"), QStringLiteral("0"), QStringLiteral("0.00"), 0, 0},
        {QString(), QString(), QString(), 0, 0},
    };
    ClientSession session;
    SilentPrompts prompts;
    CartController cart(session, prompts, {});
    for (const Case &c : cases) {
        CatalogueRow row;
        // All columns exist but are empty, so the result depends on the three prices alone.
        row.values = QStringList(CatalogueRow::ColumnCount, QString());
        row.values[CatalogueRow::EVENTDG] = c.event;
        row.values[CatalogueRow::SALEDG] = c.sale;
        row.values[CatalogueRow::DG] = c.level;
        // The controller is shared by all cases, so the line of the previous one is removed first.
        cart.grid().clear();
        const int line = cart.grid().appendLine();
        // The quantity has to be there before setLineFromCard, which works out the amount from it.
        cart.grid().setValue(line, cartpos::Qty, 2);
        cart.setLineFromCard(line, row);
        EXPECT_EQ(hundredths(decimalOf(cart.grid().value(line, cartpos::UnitPrice))), c.unitPriceHundredths)
            << c.event.toStdString() << " " << c.sale.toStdString() << " " << c.level.toStdString();
        EXPECT_EQ(decimalOf(cart.grid().value(line, cartpos::Amount)).roundedToInteger(), c.amount);
    }
}

TEST(CartPictureNameTest, OneSafeComponent)
{
    struct Case
    {
        QString pdcode, seqno, imgfn, expected;
    };
    // The name is the trimmed code, a '_' and the trimmed number, with the extension taken from
    // the last part of the picture path. Without an extension there the result is empty: the dot
    // in "dir.d/noext" belongs to a folder. Separators and characters such as '*' become '_', and
    // leading dots are dropped: "../../etc" turns into ".._.._etc" and then "_.._etc".
    const QList<Case> cases{
        {QStringLiteral("P0001"), QStringLiteral("1"), QStringLiteral("x.jpg"),
         QStringLiteral("P0001_1.jpg")},
        {QStringLiteral(" P0001 "), QStringLiteral(" 2 "), QStringLiteral("dir/pic.PNG"),
         QStringLiteral("P0001_2.PNG")},
        {QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("noext"), QString()},
        {QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("dir.d/noext"), QString()},
        {QStringLiteral("../../etc"), QStringLiteral("1"), QStringLiteral("a.png"),
         QStringLiteral("_.._etc_1.png")},
        {QStringLiteral("..\\..\\x"), QStringLiteral("1"), QStringLiteral("C:\\d\\..\\e.bmp"),
         QStringLiteral("_.._x_1.bmp")},
        {QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("x./../../y"), QString()},
        {QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("a.b/c:d.j*g"),
         QStringLiteral("P1_1.j_g")},
        {QStringLiteral("/abs"), QStringLiteral("1"), QStringLiteral("a.gif"), QStringLiteral("_abs_1.gif")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cartPictureName(c.pdcode, c.seqno, c.imgfn), c.expected) << c.pdcode.toStdString();
}

TEST(CartPictureTest, AFullDiskLeavesNoPartOfAPictureInTempAndSaysNothingWasWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("temp")));
    // The program folder applies to the whole process, so it is reset at the end, before the
    // temporary folder disappears.
    ProgramFolder::setPath(folder.path());
    const QByteArray picture(10000, 'p');
    for (const PictureWrite mode : {PictureWrite::Replace, PictureWrite::KeepExisting}) {
        SCOPED_TRACE(int(mode));
        {
            // The limit of 4096 bytes makes writing the 10000 bytes fail partway, as a full disk
            // would. It ends with the inner scope, before the folder is listed.
            const test::FileSizeLimit full(4096);
            ASSERT_TRUE(full.active());
            EXPECT_EQ(writeCartPicture(QStringLiteral("P0001_1.jpg"), picture, mode), QString());
        }
        // Hidden files are listed too, so a leftover under a temporary name would also be found.
        EXPECT_EQ(QDir(folder.filePath(QStringLiteral("temp"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList());
    }
    // With room again the picture is written whole.
    EXPECT_EQ(writeCartPicture(QStringLiteral("P0001_1.jpg"), picture, PictureWrite::KeepExisting),
              QStringLiteral("P0001_1.jpg"));
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("temp/P0001_1.jpg"))).size(), 10000);
    ProgramFolder::reset();
}

} // namespace
} // namespace kestrel
