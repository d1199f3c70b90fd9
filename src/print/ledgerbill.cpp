/*
 * Converts ticked ledger rows into bill records while carrying a running balance from row to row,
 * and returns the records with the opening and final balance.
 */
#include "print/ledgerbill.h"

#include "ledger/voucherledger.h"
#include "print/report/tabledataset.h"

namespace kestrel::print {

LedgerBill ledgerBillLines(const QList<QList<QVariant>> &rows, const QList<bool> &ticked, bool receivable)
{
    LedgerBill bill;
    bill.lines = BillLines::create();
    qint64 balance = 0;
    for (int i = 0; i < rows.size(); ++i) {
        // value() yields false past the end, so a tick list shorter than the rows leaves the
        // remainder out, both as records and in the balance.
        if (!ticked.value(i))
            continue;
        const QList<QVariant> &row = rows.at(i);
        const auto at = [&row](int position) { return row.at(position).toLongLong(); };
        if (i == 0) {
            balance = at(mcrow::Balance);
            bill.openingBalance = balance;
            continue;
        }
        const qint64 sale = at(mcrow::SALEAMT);
        const qint64 returned = at(mcrow::BPAMT);
        const qint64 discount = at(mcrow::DCAMT) + at(mcrow::CUTAMT);
        const qint64 paid = at(mcrow::IGCASH) + at(mcrow::IGCARD) + at(mcrow::IGBANK) + at(mcrow::IGEE) +
                            at(mcrow::IGSPG) + at(mcrow::IGJRG) + at(mcrow::IGCP1);
        // With a balance of 1000, sale 500, return 100, paid 200 and discount 50, the new balance
        // is 1150.
        balance += sale - returned - (paid + discount);
        bill.lines->appendRow({row.at(mcrow::ILJA).toString(), row.at(mcrow::JPNO).toString(),
                               row.at(mcrow::JPNY).toString(), sale, returned, discount, paid,
                               receivable ? balance : qint64(0)});
    }
    bill.finalBalance = balance;
    return bill;
}

} // namespace kestrel::print
