#pragma once

#include "protocol/decimal.h"

#include <QString>
#include <QVariant>

namespace kestrel {

// The 39 positions of a cart line. Cards, the detail window, the cart window, order placement and
// the voucher screens fill or read lines by these numbers.
namespace cartpos {
enum Position {
    No = 0,
    Barcode = 1,
    ProdNm = 2,
    Danwe = 3,
    Qty = 4,
    UnitPrice = 5,
    Amount = 6,
    PurchaseRate = 7,
    ItemDiscount = 8,
    ListPrice = 9,
    PublisherCd = 10,
    PublisherNm = 11,
    AuthorCd = 12,
    Author = 13,
    PublicationDate = 14,
    DbrCd = 15,
    DbrNm = 16,
    JbrCd = 17,
    JbrNm = 18,
    SalesPrice = 19,
    ReceivingPrice = 20,
    RealCost = 21,
    MinConsumerPrice = 22,
    TaxExempt = 23,
    NoBp = 24,
    Points = 25,
    DbCol = 26,
    PdCode = 27,
    SeqNo = 28,
    Spec = 29,
    Vendor = 30,
    Remark = 31,
    LimitStock = 32,
    CurrentStock = 33,
    PriceBeforeDiscount = 34,
    PictureFile = 35,
    MinUnitQty = 36,
    BundleQty = 37,
    Stock = 38,
    Count = 39
};
} // namespace cartpos

// How a position holds its value: texts as QString, integers as qint64, amounts as Decimal, flags
// as bool. An invalid QVariant is a null cell (a cleared quantity).
enum class CartColumnKind { Text, Integer, Currency, Percent, Boolean };

struct CartColumn
{
    const char16_t *caption;
    CartColumnKind kind;
    int width; // 0: hidden
    bool editable;
};

const CartColumn &cartColumn(int position);

// Conversions shared by the cart code: a dataset or catalogue value as the kind a position holds.
// Empty text and values that are no number read as 0.
Decimal decimalOf(const QVariant &value);
qint64 integerOf(const QVariant &value);
// A decimal in hundredths, the unit of the cart's exact arithmetic (prices carry at most two
// decimals; a third one is rounded halves to even).
qint64 hundredths(const Decimal &value);
Decimal fromHundredths(qint64 value);

// The purchase rate of a line: the unit price as whole percent of the list price (halves to even),
// 0 without a list price.
Decimal purchaseRate(const Decimal &unitPrice, const Decimal &listPrice);

} // namespace kestrel
