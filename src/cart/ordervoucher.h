#pragma once

#include "cart/carttotals.h"

#include <QString>
#include <QStringList>

namespace kestrel {

class CartModel;

// The values a voucher's header and lines share.
struct VoucherHead
{
    QString jpno;
    QString ilja;
    QString sigan;
    QString sjgb;
    QString buyerCd;
    QString buyerNm;
    QString posNo;
    QString infoMsg;
    QString crtId;
    QString crtDt;
    QString modId;
    QString modDt;
    CartTaxMode taxMode = CartTaxMode::None;
    CartTotals totals;
};

// How the rows reach the table: a cart or a voucher under modification replaces its own rows; a new
// order only ever adds rows, so a number someone else holds fails instead of overwriting.
enum class RowWrite { UpdateOrInsert, Insert };

struct LineAmounts
{
    qint64 ggg = 0;
    qint64 tax = 0;
    qint64 total = 0;
    qint64 ms = 0;
};

// "NO", "BD" (VAT added) or "PO" (VAT included).
QString taxCode(CartTaxMode mode);
// JPNY: the first line's name, cut to 50 bytes alone or to 40 bytes with " 외 n건".
QString voucherSummary(const CartModel &grid);
LineAmounts lineAmounts(const CartModel &grid, int line, CartTaxMode mode);

// The two deletes of a voucher, limited to the shop's own rows.
QStringList voucherDeletes(const QString &jpno, const QString &buyerCd);
QString headerStatement(const VoucherHead &head, const CartModel &grid, RowWrite write);
QString lineStatement(const VoucherHead &head, const CartModel &grid, int line, RowWrite write);
// The header and every line, in grid order.
QStringList voucherRows(const VoucherHead &head, const CartModel &grid, RowWrite write);

} // namespace kestrel
