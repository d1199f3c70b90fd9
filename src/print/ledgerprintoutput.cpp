/*
 * Turns a ledger print request into a prepared document and sends it either straight to the
 * configured printer or into a modeless preview window, with the same print options on both paths.
 */
#include "print/ledgerprintoutput.h"

#include "config/settings.h"
#include "config/settingskeys.h"
#include "print/report/exportfilters.h"
#include "print/report/reportpreview.h"

namespace kestrel::print {

QString ledgerPrinter()
{
    return ReadIni(ini::EnvironmentIni, ini::section::SYSSETUP, ini::key::MCBasePrt);
}

report::ReportPreview *printLedger(const LedgerPrintRequest &request, const PrinterPort &port,
                                   QWidget *parent)
{
    const report::PreparedDocument document =
        prepareLedgerPrint(request.layout, request.rows, request.finalBalance, request.head);
    const report::PrintOptions options{ledgerPrinter(), 1, false};
    if (!request.preview) {
        port.print(document, options, parent);
        return nullptr;
    }
    report::ExportFilters filters;
    // The head's print time is passed on, so the export file name carries that moment instead of
    // the default current time.
    filters.setBaseName(ledgerPrintBaseName(request.layout, request.head.customerName, request.head.printed));
    auto *preview = new report::ReportPreview(document, parent);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setPrintOptions(options);
    preview->setExportFilters(filters);
    preview->show();
    return preview;
}

} // namespace kestrel::print
