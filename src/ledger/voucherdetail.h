#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace kestrel {

class ClientSession;

// The line values of the voucher detail window; the first seven are shown.
namespace jpnyline {
enum Value {
    JPSEQ = 0,
    BARCODE = 1,
    PRODNM = 2,
    DANWE = 3,
    QTY = 4,
    DANGA1 = 5,
    TOTALAMT = 6,
    HALINY = 7,
    SBJAMT = 8,
    PriceLevel1 = 9, // 9 to 18: the ten price levels, 0 here
    PriceLevel10 = 18,
    INDANGA = 19,
    RealCost = 20,
    MinConsumerPrice = 21,
    TaxExempt = 22,
    NoReturn = 23,
    Points = 24,
    PDCODE = 25,
    SEQNO = 26,
    GYUKUK = 27,
    MIBUYER = 28,
    PublisherCd = 29,
    LimitStock = 30,
    CurrentStock = 31,
    Count = 32,
    Shown = 7
};
const char16_t *caption(int value);
} // namespace jpnyline

// One amount box of the voucher detail window: its caption and the voucher column it shows.
struct VoucherTotalField
{
    const char16_t *caption;
    const char16_t *column;
};
const QList<VoucherTotalField> &voucherTotalFields();

// A sales voucher of the shop as the voucher detail window shows it: the head's amounts (none when
// the voucher is not the shop's, still waiting, or no sale) and its lines.
struct VoucherDetail
{
    bool headFound = false;
    QHash<QString, qint64> totals; // by column name
    QList<QList<QVariant>> lines;
};

QString voucherTotalsSql(const QString &jpno, const QString &buyerCd);
QString voucherLinesSql(const QString &jpno);
VoucherDetail readVoucherDetail(ClientSession &session, const QString &jpno, const QString &buyerCd);

// The amount boxes' " ,0;- ,0": grouped whole numbers after a space, or after "- " when negative.
QString voucherTotalText(qint64 value);

// Rows of the ledger by voucher that have no voucher behind them: the opening balance and payments
// without a remark.
bool isWithoutVoucher(const QString &description);

} // namespace kestrel
