// Order voucher search, line panel and the way back into the cart, against a real gateway.
#include "ledgertesting.h"

#include "ledger/ordervouchers.h"
#include "ledger/vouchercart.h"
#include "print/printtesting.h"
#include "util/variants.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using namespace test::orders;

// A 4 x 3 red PNG as the stored picture of P0001 variant 1.
QString pictureSql()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    // QBuffer writes straight into png through the pointer, so the array has to outlive the
    // buffer. QImage::save also needs a device that is already open for writing.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The PNG bytes travel as a hexadecimal literal, so binary data can stand inside the statement
    // text without escaping.
    return QStringLiteral("INSERT INTO BAS_PRODPIC (PDCODE, SEQNO, TURN, IMGFN, IMGNY) VALUES "
                          "('P0001', 1, 0, 'pen.png', x'%1');")
        .arg(QString::fromLatin1(png.toHex()));
}

// Gives every test a logged-in shop session and a cart that has already read its five stored
// lines. The tests pass that cart to a VoucherCart and then compare its grid with the rows stored
// in the database.
class OrderVoucherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QStringList sql = test::orderFixtureSql();
        sql.insert(0, pictureSql());
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use m_cart
        // without checking it for null.
        ASSERT_TRUE(m_shop.start(sql));
        ASSERT_TRUE(QDir().mkpath(m_shop.programFolder() + QStringLiteral("temp")));
        m_cart = std::make_unique<CartController>(m_shop.session(), m_prompts,
                                                  test::fixedCartClock(QDate(2024, 3, 15)));
        m_cart->startUp(1);
        m_cart->loadFirstCart();
        // Five lines is the baseline of the later numbers: an untouched cart still has 5, the
        // first added line gets number 6, and three added lines make 8 stored rows.
        ASSERT_EQ(m_cart->grid().lineCount(), 5);
    }

    // Keeps the order of the rows, so comparing the result checks the sorting as well as the
    // selection.
    QStringList numbers(const QList<VoucherRow> &rows)
    {
        QStringList result;
        for (const VoucherRow &row : rows)
            result.append(row.value(jprow::JPNO));
        return result;
    }

    // Counts in the database and not in the grid, so it shows whether a change was really saved.
    // The count comes back as text, hence the string comparisons.
    QString storedCartLines()
    {
        return m_shop.scalar(QStringLiteral("SELECT COUNT(*) FROM SAL_SJDETAIL WHERE JPNO = '") + Cart1 +
                             QStringLiteral("'"));
    }

    QStringList cartColumn(int position)
    {
        QStringList values;
        for (int line = 0; line < m_cart->grid().lineCount(); ++line)
            values.append(m_cart->grid().text(line, position));
        return values;
    }

    // Members are destroyed in reverse order, so the cart goes before the prompts and the session
    // it was built with. Keep m_cart last.
    test::ShopSession m_shop;
    test::ScriptedPrompts m_prompts;
    std::unique_ptr<CartController> m_cart;
};

TEST_F(OrderVoucherTest, TwoDayPeriodListsByDayThenTimeWithoutCancelledOrOtherShops)
{
    // Both ends of the period count: A lies on the first day, Y and B on the last.
    const QList<VoucherRow> rows =
        searchOrderVouchers(m_shop.session(), {QDate(2024, 1, 31), QDate(2024, 2, 1)});
    EXPECT_EQ(numbers(rows), (QStringList{A, Y, B}));
    ASSERT_EQ(rows.size(), 3);
    const VoucherRow &a = rows.first();
    ASSERT_EQ(a.size(), jprow::Count);
    EXPECT_EQ(a.value(jprow::SIGAN), QStringLiteral("15:00:00"));
    EXPECT_EQ(a.value(jprow::JPNY), QStringLiteral("첫 주문 내역"));
    // The three amounts belong together: 10,000 plus 1,000 tax makes the total of 11,000.
    EXPECT_EQ(a.value(jprow::TOTALAMT), QStringLiteral("11000"));
    EXPECT_EQ(a.value(jprow::GGGAMT), QStringLiteral("10000"));
    EXPECT_EQ(a.value(jprow::TAXAMT), QStringLiteral("1000"));
    EXPECT_EQ(a.value(jprow::ILJA), QStringLiteral("2024-01-31"));
    EXPECT_EQ(a.value(jprow::INFOMSG), QStringLiteral("첫 주문"));
    EXPECT_EQ(a.value(jprow::TAXGB), QStringLiteral("BD"));
    EXPECT_EQ(a.value(jprow::TAXGBNM), QStringLiteral("별도"));
    EXPECT_EQ(a.value(jprow::OKGB), QStringLiteral("N"));
    EXPECT_EQ(a.value(jprow::OKGBNM), QStringLiteral("접수"));
    EXPECT_EQ(rows.at(2).value(jprow::OKGB), QStringLiteral("B"));
    EXPECT_EQ(rows.at(2).value(jprow::OKGBNM), QStringLiteral("배송"));
}

TEST_F(OrderVoucherTest, SingleDaysAndEmptyDays)
{
    // The same date at both ends means that one whole day, not an empty period.
    EXPECT_EQ(numbers(searchOrderVouchers(m_shop.session(), {QDate(2024, 2, 1), QDate(2024, 2, 1)})),
              (QStringList{Y, B}));
    EXPECT_EQ(numbers(searchOrderVouchers(m_shop.session(), {QDate(2024, 1, 31), QDate(2024, 1, 31)})),
              (QStringList{A}));
    // The cart record's date part lies before any period.
    EXPECT_TRUE(searchOrderVouchers(m_shop.session(), {QDate(2000, 1, 1), QDate(2024, 1, 30)}).isEmpty());
}

TEST_F(OrderVoucherTest, PanelLinesCarryJpegPicturesAndProductValues)
{
    const QList<CartModel::Line> lines = loadPanelLines(m_shop.session(), A);
    ASSERT_EQ(lines.size(), 3);
    const QByteArray jpeg = lines.at(0).at(cartpos::Barcode).toByteArray();
    // FF D8 is the marker that opens a JPEG stream. The fixture stored a PNG, so the picture must
    // have been converted while the panel lines were loaded.
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8")) << "position 1 holds JPEG data";
    const QImage picture = QImage::fromData(jpeg, "JPEG");
    // The size survives the lossy JPEG step, whereas exact pixel colours need not.
    EXPECT_EQ(picture.size(), QSize(4, 3));
    EXPECT_FALSE(lines.at(1).at(cartpos::Barcode).isValid()) << "no picture, empty cell";
    EXPECT_EQ(variantText(lines.at(1).at(cartpos::ProdNm)), QStringLiteral("무지개 색연필"));
    EXPECT_EQ(variantText(lines.at(2).at(cartpos::PdCode)), QStringLiteral("P0005"));
    // Decimals are compared as whole hundredths, so 3 pieces read 300 and a stock of 240 reads
    // 24000.
    EXPECT_EQ(hundredths(decimalOf(lines.at(2).at(cartpos::Qty))), 300);
    // In Qt a null string equals an empty one, so either passes here.
    EXPECT_EQ(variantText(lines.at(2).at(cartpos::Spec)), QString());
    EXPECT_EQ(hundredths(decimalOf(lines.at(0).at(cartpos::CurrentStock))), 24000);
    // The line's own tax mark, as the cart reads the same line back, though the book is tax-exempt today.
    EXPECT_EQ(lines.at(2).at(cartpos::TaxExempt).toBool(), false);
}

TEST_F(OrderVoucherTest, CopyReplacesTheCartAndEndsAModification)
{
    // The cart is first put into a modification of B. Without that, the checks that the mode and
    // the number are cleared would pass even if the copy did nothing about them.
    m_cart->setModifyMode(true);
    m_cart->setModifyJpNo(B);
    VoucherCart voucherCart(m_shop.session(), *m_cart, m_prompts);
    ASSERT_TRUE(voucherCart.copyVoucher(A));
    // Numbers 1 to 3 show that the five old lines were replaced; appending would have left eight.
    EXPECT_EQ(cartColumn(cartpos::No),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(cartColumn(cartpos::PdCode),
              (QStringList{QStringLiteral("P0001"), QStringLiteral("P0002"), QStringLiteral("P0005")}));
    EXPECT_FALSE(m_cart->ModifyMode());
    EXPECT_EQ(m_cart->ModifyJpNo(), QString());
    EXPECT_EQ(storedCartLines(), QStringLiteral("3"));
    EXPECT_EQ(m_cart->totals().quantity, 6) << "2 + 1 + 3 pieces";
}

TEST_F(OrderVoucherTest, CopyOfAVoucherWithoutLinesLeavesTheCart)
{
    VoucherCart voucherCart(m_shop.session(), *m_cart, m_prompts);
    // The false return has to leave both sides alone, so the grid and the stored rows are each
    // checked for the original five lines.
    EXPECT_FALSE(voucherCart.copyVoucher(Cancelled));
    EXPECT_EQ(m_cart->grid().lineCount(), 5);
    EXPECT_EQ(storedCartLines(), QStringLiteral("5"));
}

TEST_F(OrderVoucherTest, ModifyIsRefusedAfterShippingAndCopyStillWorks)
{
    VoucherCart voucherCart(m_shop.session(), *m_cart, m_prompts);
    const QList<VoucherRow> rows =
        searchOrderVouchers(m_shop.session(), {QDate(2024, 2, 1), QDate(2024, 2, 1)});
    ASSERT_EQ(rows.size(), 2);
    // Both vouchers of 1 February go through the same refusal, and each must show its own box,
    // which makes two in all. Reading the boxes by index relies on that count.
    for (const VoucherRow &row : rows) {
        EXPECT_EQ(voucherCart.modifyVoucher(row), VoucherCart::ModifyResult::Refused)
            << row.value(jprow::OKGB).toStdString();
    }
    ASSERT_EQ(m_prompts.boxes.size(), 2);
    EXPECT_EQ(m_prompts.boxes.at(0).text,
              QStringLiteral("배송이후에는 수정할 수 없습니다.\r\n재주문하시기 바랍니다"));
    EXPECT_EQ(m_prompts.boxes.at(0).caption, QStringLiteral("수정불가"));
    EXPECT_EQ(m_prompts.boxes.at(0).icon, CartPrompts::Icon::Information);
    EXPECT_EQ(m_cart->grid().lineCount(), 5);
    EXPECT_FALSE(m_cart->ModifyMode());
    // Copying does not depend on the shipping state: B was just refused for modification, yet its
    // single line replaces the five in the cart.
    EXPECT_TRUE(voucherCart.copyVoucher(B));
    EXPECT_EQ(m_cart->grid().lineCount(), 1);
}

TEST_F(OrderVoucherTest, ModifyLoadsTheVoucherAndMarksIt)
{
    VoucherCart voucherCart(m_shop.session(), *m_cart, m_prompts);
    const QList<VoucherRow> rows =
        searchOrderVouchers(m_shop.session(), {QDate(2024, 1, 31), QDate(2024, 1, 31)});
    ASSERT_EQ(rows.size(), 1);
    // Loading replaces the cart as a copy does, but leaves the mode on and remembers the voucher
    // number. Ordering in that state rewrites the same voucher instead of adding another.
    EXPECT_EQ(voucherCart.modifyVoucher(rows.first()), VoucherCart::ModifyResult::Loaded);
    EXPECT_TRUE(m_cart->ModifyMode());
    EXPECT_EQ(m_cart->ModifyJpNo(), A);
    EXPECT_EQ(m_cart->grid().lineCount(), 3);
    EXPECT_EQ(storedCartLines(), QStringLiteral("3"));
}

TEST_F(OrderVoucherTest, PutIntoCartUsesTodaysPriceAndRaisesTheQuantityAfterYes)
{
    VoucherCart voucherCart(m_shop.session(), *m_cart, m_prompts);
    const QList<CartModel::Line> lines = loadPanelLines(m_shop.session(), A);
    ASSERT_EQ(lines.size(), 3);
    const QDate today(2024, 3, 15);
    EXPECT_EQ(voucherCart.putIntoCart(lines.at(0), today), VoucherCart::PutResult::Added);
    // A new line goes to the end, so its index is the line count less one, here 5. The index stays
    // valid below because raising a quantity adds no line.
    const int pen = m_cart->grid().lineCount() - 1;
    // Voucher A holds two of this product, but putting its line into the cart adds one piece.
    EXPECT_EQ(m_cart->grid().text(pen, cartpos::Qty), QStringLiteral("1"));
    // Level 11: the receiving price per minimum unit times the pack, 900, not the voucher's 1,000.
    EXPECT_EQ(hundredths(decimalOf(m_cart->grid().value(pen, cartpos::UnitPrice))), 90000);
    EXPECT_EQ(m_cart->grid().text(pen, cartpos::No), QStringLiteral("6"));
    EXPECT_EQ(m_cart->grid().text(pen, cartpos::PictureFile), QStringLiteral("P0001_1.png"));
    EXPECT_TRUE(QImage(m_shop.programFolder() + QStringLiteral("temp/P0001_1.png")).size() == QSize(4, 3));

    // The scripted answer must be set before the call that asks. Declining leaves the quantity at
    // 1.
    m_prompts.answers = {false};
    EXPECT_EQ(voucherCart.putIntoCart(lines.at(0), today), VoucherCart::PutResult::Declined);
    EXPECT_EQ(m_cart->grid().text(pen, cartpos::Qty), QStringLiteral("1"));
    m_prompts.answers = {true};
    EXPECT_EQ(voucherCart.putIntoCart(lines.at(0), today), VoucherCart::PutResult::Raised);
    EXPECT_EQ(m_cart->grid().text(pen, cartpos::Qty), QStringLiteral("2"));
    // Raising the quantity also refreshes the amount: 2 times 900 is 1,800, or 180000 hundredths.
    EXPECT_EQ(hundredths(decimalOf(m_cart->grid().value(pen, cartpos::Amount))), 180000);
    // Three calls for the pen gave two boxes, as the first one found no such line and asked
    // nothing. The second box still speaks of one piece because the declined call changed nothing.
    ASSERT_EQ(m_prompts.boxes.size(), 2);
    EXPECT_EQ(m_prompts.boxes.at(1).text,
              QStringLiteral("젤러펜 볼펜는 이미 장바구니에 1개 담겨져 있습니다\r\n추가하시겠습니까?"));
    EXPECT_EQ(m_prompts.boxes.at(1).caption, QStringLiteral("중복상품"));

    EXPECT_EQ(voucherCart.putIntoCart(lines.at(1), today), VoucherCart::PutResult::Added);
    EXPECT_EQ(hundredths(decimalOf(m_cart->grid().value(pen + 1, cartpos::UnitPrice))), 432100)
        << "the shop's last sale price";
    EXPECT_EQ(voucherCart.putIntoCart(lines.at(2), today), VoucherCart::PutResult::Added);
    // The event price also drives the purchase rate checked next: 7,000 of 12,000 is 58.33
    // percent, expected as 58.00, so the fraction is dropped.
    EXPECT_EQ(hundredths(decimalOf(m_cart->grid().value(pen + 2, cartpos::UnitPrice))), 700000)
        << "the running event price";
    // 7,000 of a 12,000 list price.
    EXPECT_EQ(hundredths(decimalOf(m_cart->grid().value(pen + 2, cartpos::PurchaseRate))), 5800);
    // Five original lines plus three new ones; the raised quantity changed a row without adding
    // one.
    EXPECT_EQ(storedCartLines(), QStringLiteral("8"));
}

} // namespace
} // namespace kestrel
