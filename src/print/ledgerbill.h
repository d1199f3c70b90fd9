#pragma once

#include "print/bill.h"

#include <QList>
#include <QVariant>

#include <memory>

namespace kestrel::report {
class TableDataSet;
}

namespace kestrel::print {

// The bill lines of the purchase ledger by voucher: one record per ticked row after the first; a
// ticked first row (the opening balance) opens the balance with its receivable, an unticked one
// leaves it at 0. HMSAMT carries the running balance when the receivable column is on, else 0.
struct LedgerBill
{
    std::unique_ptr<report::TableDataSet> lines;
    qint64 openingBalance = 0;
    qint64 finalBalance = 0;
};
LedgerBill ledgerBillLines(const QList<QList<QVariant>> &rows, const QList<bool> &ticked, bool receivable);

} // namespace kestrel::print
