#pragma once

#include "ledger/period.h"

#include <QList>
#include <QVariant>

namespace kestrel {

class ClientSession;

// The values of a row of the purchase ledger detail: the 30 of its grid, then the product code kept
// hidden for putting a line into the cart.
namespace ssrow {
enum Value {
    ILJA = 0,
    SJPNO = 1,
    PRODNM = 2,
    DANWE = 3,
    QTY = 4,
    DANGA1 = 5,
    DTOTALAMT = 6,
    SALEAMT = 7,
    BPAMT = 8,
    IGCASH = 9,
    IGCARD = 10,
    IGBANK = 11,
    IGEE = 12,
    DCAMT = 13,
    CUTAMT = 14,
    IGSPG = 15,
    IGJRG = 16,
    IGCP1 = 17,
    Balance = 18,
    PurchaseFirst = 19, // 19 to 26: the purchase side, empty in a shop's ledger
    PurchaseLast = 26,
    BARCODE = 27,
    GYUKUK = 28,
    SEQNO = 29,
    PDCODE = 30,
    Count = 31
};
const char16_t *caption(int value);
} // namespace ssrow

struct DetailLedger
{
    QList<QList<QVariant>> rows; // amounts as whole-number texts, empty for zero
    qint64 openingBalance = 0;
    qint64 finalBalance = 0;
};

// Every line of every sales voucher of a shop in a period plus the payments, after an opening row
// holding the balance before the period. Voucher amounts stand on a voucher's first line only.
QString detailLedgerSql(const QString &buyerCd, const Period &period);
DetailLedger readDetailLedger(ClientSession &session, const QString &buyerCd, const Period &period);

} // namespace kestrel
