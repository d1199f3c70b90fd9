#pragma once

#include "print/report/prepareddocument.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace kestrel::report {
class TableDataSet;
}

namespace kestrel::print {

// The prints of the two purchase ledgers: what the grid shows, one row per grid row, a heading row
// on every page and one totals line after the last row.
enum class LedgerPrintLayout {
    VoucherPortraitPayments,
    VoucherLandscapePayments,
    VoucherPortrait,
    VoucherLandscape,
    DetailPortrait,
    DetailLandscape,
};

// The entries of the ledgers' orientation boxes (cbPrtGB), in the order of the layouts they give.
QStringList voucherLedgerOrientations();
QStringList detailLedgerOrientations();
// The layout of an entry of those boxes; an unknown entry gives the first.
LedgerPrintLayout voucherLedgerLayout(int entry);
LedgerPrintLayout detailLedgerLayout(int entry);

bool isDetailLayout(LedgerPrintLayout layout);
bool isLandscape(LedgerPrintLayout layout);
// Data rows on one page.
int ledgerPageMaxRow(LedgerPrintLayout layout);
// Pages the rows take by that count; the totals line may still need a page of its own.
int ledgerRowPages(LedgerPrintLayout layout, int rows);

// What the page header shows besides the rows, and the supplier's name under the totals.
struct LedgerPrintHead
{
    QString customerCode;
    QString customerName;
    QDate from;
    QDate to;
    QString supplierName;
    QDateTime printed;
};

using LedgerGridRow = QList<QVariant>;

// The grid rows as the print reads them, every field text: the voucher ledger's rows give JPNO,
// JPNY, SALE, BP, CASH, CASHYSJ, CARD, DC, IG, MSG, TAX; the detail ledger's ILJA, JPNO, PRODNM,
// DANWE, QTY, DANGA, PRICE, GB, MC, IG, DC, BP, MSG. Amounts read "#,##0", zero as empty.
std::unique_ptr<report::TableDataSet> voucherLedgerPrintTable(const QList<LedgerGridRow> &rows);
std::unique_ptr<report::TableDataSet> detailLedgerPrintTable(const QList<LedgerGridRow> &rows);

// The ledger print of the grid rows, laid out into pages. finalBalance is the ledger's last balance.
report::PreparedDocument prepareLedgerPrint(LedgerPrintLayout layout, const QList<LedgerGridRow> &rows,
                                            qint64 finalBalance, const LedgerPrintHead &head);

// "Printed : " time: "2024-03-15 오후 02:05:09".
QString ledgerPrintedStamp(const QDateTime &time);
// The export base name: the Excel folder + customer name + "_구매원장_" or "_구매상세내역_" + time; the
// name reduced to one safe file-name component.
QString ledgerPrintBaseName(LedgerPrintLayout layout, const QString &customerName,
                            const QDateTime &time = QDateTime::currentDateTime());

} // namespace kestrel::print
