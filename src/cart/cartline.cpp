/*
 * Holds the fixed layout of a cart line and the number conversions the cart's arithmetic rests on.
 * Cell values of varying type become Decimal through decimalOf; sums and ratios are then done in
 * integer hundredths, so no binary floating point enters a price.
 */
#include "cart/cartline.h"

#include "util/variants.h"

#include <array>

namespace kestrel {

namespace {
using K = CartColumnKind;
// Indexed by cartpos::Position, so the rows must keep the order of that enum; a row inserted or
// moved on one side alone shifts the captions and kinds after it. Captions are no key: positions
// 33 and 38 share one.
constexpr std::array<CartColumn, cartpos::Count> columns{{
    {u"NO", K::Text, 26, false},
    {u"바코드", K::Text, 111, false},
    {u"상품명", K::Text, 189, true},
    {u"단위", K::Text, 33, false},
    {u"수량", K::Integer, 43, false},
    {u"단가", K::Currency, 67, false},
    {u"금액", K::Currency, 66, false},
    {u"사입율", K::Percent, 37, false},
    {u"품목할인", K::Currency, 0, false},
    {u"정가", K::Currency, 46, false},
    {u"출판사코드", K::Text, 0, false},
    {u"출판사명", K::Text, 0, false},
    {u"저자코드", K::Text, 0, false},
    {u"저자", K::Text, 0, false},
    {u"발행일", K::Text, 0, false},
    {u"대분류코드", K::Text, 0, false},
    {u"대분류명", K::Text, 0, false},
    {u"중분류코드", K::Text, 0, false},
    {u"중분류명", K::Text, 0, false},
    {u"판가10", K::Currency, 0, false},
    {u"입고단가", K::Currency, 0, false},
    {u"실원가", K::Currency, 0, false},
    {u"최소소비자", K::Currency, 0, false},
    {u"면세", K::Boolean, 0, false},
    {u"NOBP", K::Boolean, 0, false},
    {u"적립", K::Boolean, 0, false},
    {u"DBCOL", K::Integer, 0, false},
    {u"PDCODE", K::Text, 0, false},
    {u"SEQNO", K::Integer, 0, false},
    {u"규격", K::Text, 75, false},
    {u"매입처코드", K::Text, 50, false},
    {u"비고", K::Text, 0, false},
    {u"한계재고", K::Integer, 0, false},
    {u"현재고", K::Integer, 0, false},
    {u"할인전단가", K::Currency, 0, false},
    {u"확장자", K::Text, 0, false},
    {u"최소단위수량", K::Integer, 0, false},
    {u"묶음수량", K::Integer, 0, false},
    {u"현재고", K::Integer, 0, false},
}};
} // namespace

const CartColumn &cartColumn(int position)
{
    // at() throws std::out_of_range outside 0 to 38; a negative position turns into a huge index
    // and is caught as well.
    return columns.at(std::size_t(position));
}

Decimal decimalOf(const QVariant &value)
{
    // A cell that already holds a Decimal is taken as it is, without the detour through text.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    return Decimal::fromString(variantText(value).trimmed()).value_or(Decimal());
}

qint64 integerOf(const QVariant &value)
{
    return decimalOf(value).roundedToInteger();
}

qint64 hundredths(const Decimal &value)
{
    return value.rescaled(2).mantissa();
}

Decimal fromHundredths(qint64 value)
{
    // Whole amounts stay whole ("18000", not "18000.00") in texts and SQL numerals.
    if (value % 100 == 0)
        return Decimal::fromInteger(value / 100);
    // Drops one trailing zero: 1250 becomes 125 with one decimal (12.5), while 1234 keeps two
    // (12.34).
    return value % 10 == 0 ? Decimal(value / 10, 1) : Decimal(value, 2);
}

Decimal purchaseRate(const Decimal &unitPrice, const Decimal &listPrice)
{
    if (listPrice.isZero())
        return Decimal();
    // The factor 100 makes the quotient a percentage: 12600 on a list price of 18000 is 1260000 *
    // 100 / 1800000 = 70.
    return Decimal::fromInteger(divideRounded(hundredths(unitPrice) * 100, hundredths(listPrice)));
}

} // namespace kestrel
