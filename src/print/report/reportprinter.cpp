/*
 * Prints a prepared document on A4 paper, one printer page for each page in the chosen range. The
 * first print() sets up the printer from the options, may show the dialog and tells the user about
 * a failure; it leaves the drawing to the second, which only returns success or failure.
 */
#include "print/report/reportprinter.h"

#include "print/report/pagerenderer.h"
#include "print/report/prepareddocument.h"

#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace kestrel::report {

namespace {
QPageLayout a4(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
} // namespace

bool ReportPrinter::print(const PreparedDocument &document, const PrintOptions &options,
                          QWidget *dialogParent)
{
    QPrinter printer(QPrinter::HighResolution);
    // A name that is not installed is passed on unchanged; Qt then uses the default printer.
    if (!options.printerName.isEmpty())
        printer.setPrinterName(options.printerName);
    printer.setCopyCount(qMax(1, options.copies));
    if (options.showDialog) {
        QPrintDialog dialog(&printer, dialogParent);
        dialog.setMinMax(1, qMax(1, document.pageCount()));
        // Cancelling also returns false, but without a message.
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    if (print(document, printer))
        return true;
    // Without this the user would wait for paper that never comes.
    if (!document.isEmpty())
        QMessageBox::warning(
            dialogParent, QStringLiteral("인쇄"),
            printFailedText(options.printerName.isEmpty() ? printer.printerName() : options.printerName));
    return false;
}

QString ReportPrinter::printFailedText(const QString &printerName)
{
    return printerName.isEmpty()
               ? QStringLiteral("인쇄하지 못했습니다: 사용할 수 있는 프린터가 없습니다.")
               : QStringLiteral("인쇄하지 못했습니다: 프린터 \"%1\"을(를) 열 수 없습니다.").arg(printerName);
}

bool ReportPrinter::print(const PreparedDocument &document, QPrinter &printer)
{
    if (document.isEmpty())
        return false;
    // A page range chosen in the print dialog limits the pages.
    const int first = printer.fromPage() > 0 ? qMin(printer.fromPage(), document.pageCount()) - 1 : 0;
    // The printer counts pages from 1 and uses 0 for no range. In a 10-page document, 3 to 5 gives
    // indexes 2 to 4, and 0 to 0 gives 0 to 9.
    const int last =
        printer.toPage() > 0 ? qMin(printer.toPage(), document.pageCount()) - 1 : document.pageCount() - 1;
    // Page positions are measured from the paper's corner, so the origin must be there and not at
    // the printable area.
    printer.setFullPage(true);
    printer.setPageLayout(a4(document.page(first).orientation()));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            // Set before newPage(), because a new layout takes effect with the next page started;
            // this lets portrait and landscape pages mix.
            printer.setPageLayout(a4(document.page(i).orientation()));
            printer.newPage();
        }
        PageRenderer::render(painter, document.page(i), PageRenderer::dotsPerMm(painter));
    }
    return painter.end();
}

} // namespace kestrel::report
