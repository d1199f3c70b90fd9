#pragma once

#include "print/printoptionform.h"
#include "print/report/reportprinter.h"

#include <QPrinter>
#include <QStringList>

namespace kestrel::test {

inline const QString Office = QStringLiteral("사무실 레이저");
inline const QString Store = QStringLiteral("창고 프린터");

// The printer boundary: two installed printers, and a print that records what it was asked and
// writes the pages to a PDF file instead of paper.
struct FakePrinter
{
    struct Job
    {
        QString printer;
        int copies;
        bool dialog;
        QString file;
    };
    QString folder;
    QList<Job> jobs;
    bool cancelDialog = false; // the user cancels the print dialog: nothing is printed

    print::PrinterPort port()
    {
        return {
            [] {
                return QStringList{Office, Store};
            },
            [this](const report::PreparedDocument &document, const report::PrintOptions &options, QWidget *) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                const QString file = folder + QStringLiteral("job%1.pdf").arg(jobs.size());
                printer.setOutputFileName(file);
                jobs.append({options.printerName, options.copies, options.showDialog, file});
                return !cancelDialog && report::ReportPrinter::print(document, printer);
            }};
    }
};

} // namespace kestrel::test
