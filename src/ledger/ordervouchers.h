#pragma once

#include "cart/cartmodel.h"
#include "ledger/period.h"

#include <QStringList>

namespace kestrel {

class ClientSession;
class ClientDataSet;

// The 21 values of a row of the order voucher list, by position.
namespace jprow {
enum Value {
    JPNO = 0,
    SIGAN = 1,
    BJCPOSNO = 2,
    JPNY = 3,
    BUYERCD = 4,
    BUYERNM = 5,
    DEPTNM = 6,
    TOTALAMT = 7,
    GGGAMT = 8,
    TAXAMT = 9,
    ILJA = 10,
    INFOMSG = 11,
    BJCJPNO = 12,
    BJCIP = 13,
    TAXGB = 14,
    TAXGBNM = 15,
    BJCSWNO = 16,
    SIGBNM = 17,
    OKGBNM = 18,
    SIGB = 19,
    OKGB = 20,
    Count = 21
};
const char16_t *caption(int value);
bool shown(int value);
} // namespace jprow

using VoucherRow = QStringList;

// The order vouchers the shop sent in a period, cancelled ones ('C') left out, ordered by day and
// time. An empty customer code leaves the customer condition out.
QString orderVoucherSearchSql(const QString &buyerCd, const Period &period);
QList<VoucherRow> searchOrderVouchers(ClientSession &session, const Period &period);

// A line of the line panel: the voucher's line as the cart reads it, with the picture as JPEG bytes
// in place of the barcode at position 1.
CartModel::Line panelLine(ClientDataSet &rows);
// The panel lines of a voucher; empty when it has none.
QList<CartModel::Line> loadPanelLines(ClientSession &session, const QString &jpno);

// The picture bytes of a stored picture as JPEG at its own size; empty when they do not load.
QByteArray pictureAsJpeg(const QByteArray &bytes);

} // namespace kestrel
