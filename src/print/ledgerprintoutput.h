#pragma once

#include "print/ledgerprint.h"
#include "print/printoptionform.h"

class QWidget;

namespace kestrel::report {
class ReportPreview;
}

namespace kestrel::print {

// What a ledger window hands to its print: the layout of its orientation box, the grid rows as
// shown, the final balance, the header texts and its preview box.
struct LedgerPrintRequest
{
    LedgerPrintLayout layout = LedgerPrintLayout::VoucherPortraitPayments;
    QList<LedgerGridRow> rows;
    qint64 finalBalance = 0;
    LedgerPrintHead head;
    bool preview = false;
};

// The printer of the ledger prints: Environment.ini, SYSSETUP, MCBasePrt.
QString ledgerPrinter();

// Prepares the print and shows it in a preview window beside the ledger (returned; the parent owns
// it and it frees itself when closed), or prints it at once on the ledger printer without a print
// dialog (nullptr).
report::ReportPreview *printLedger(const LedgerPrintRequest &request, const PrinterPort &port,
                                   QWidget *parent);

} // namespace kestrel::print
