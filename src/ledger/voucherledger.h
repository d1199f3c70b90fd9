#pragma once

#include "ledger/period.h"

#include <QList>
#include <QVariant>

namespace kestrel {

class ClientSession;

// The 35 values of a row of the purchase ledger by voucher.
namespace mcrow {
enum Value {
    JPNO = 0,
    JPNY = 1,
    GB = 2,
    SALEAMT = 3,
    BPAMT = 4,
    IGCASH = 5,
    IGCARD = 6,
    IGBANK = 7,
    IGEE = 8,
    DCAMT = 9,
    CUTAMT = 10,
    IGSPG = 11,
    IGJRG = 12,
    IGCP1 = 13,
    Balance = 14,
    Selected = 15,
    CashReceipt = 16,
    TaxInvoice = 17,
    MIAMT = 18, // 18 to 25: the purchase side, always 0 in a shop's ledger
    ICUTAMT = 25,
    ILJA = 26,
    BUYERCD = 27,
    MBRCD = 28,
    TOTALAMT = 29,
    GGGAMT = 30,
    TAXAMT = 31,
    TAXGB = 32,
    GJJPNO = 33,
    SIGAN = 34,
    Count = 35
};
const char16_t *caption(int value);
} // namespace mcrow

// The description of the opening row and of payments without a remark.
QString openingDescription();
QString collectionDescription();

struct VoucherLedger
{
    QList<QList<QVariant>> rows; // amounts as qint64 whole won
    qint64 openingBalance = 0;
    qint64 finalBalance = 0;
};

// The sales vouchers and payments of a shop in a period, after one opening row "전미수" holding the
// balance before the period (the current receivable minus everything since the period start).
// Unconfirmed vouchers ('WAIT') are neither listed nor counted; returns count by their magnitude.
QString voucherLedgerSql(const QString &buyerCd, const Period &period);
VoucherLedger readVoucherLedger(ClientSession &session, const QString &buyerCd, const Period &period);

// The movements of a shop from the period start on, as the opening balance subtracts them; shared by
// both ledgers so they agree.
QString movementsSinceSql(const QString &buyerCd, const QString &lowerBound);
// The receivable before the period: today's balance less every movement since its first day
// (returns counted by their magnitude).
QString openingBalanceSql(const QString &buyerCd, const QDate &from);

} // namespace kestrel
