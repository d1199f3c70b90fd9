// Times the report engine on the sizes the documents print: a 22-line voucher from composing to a
// ready preview, and a 50-voucher document of 40 lines each from composing to a PDF file.
#include "samplelayout.h"

#include "print/report/exportfilters.h"
#include "print/report/prepareddocument.h"
#include "print/report/reportpreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace kestrel::report;

namespace {

void compose(PreparedDocument &document, int vouchers, int lines)
{
    for (int v = 1; v <= vouchers; ++v) {
        const auto data = sample::sampleLines(lines);
        Report report;
        sample::buildSampleOrder(report, data.get(),
                                 {QStringLiteral("20240105-01000-%1").arg(v, 5, 10, QChar(u'0'))});
        report.prepare(document, v == 1 ? PrepareMode::ClearPages : PrepareMode::AppendPages);
    }
}

struct Run
{
    qint64 prepareMs = 0;
    qint64 outputMs = 0;
    qint64 pdfBytes = 0;
    int pages = 0;
};

Run previewRun(const QString &pdf)
{
    Run run;
    QElapsedTimer timer;
    timer.start();
    PreparedDocument document;
    compose(document, 1, 22);
    run.prepareMs = timer.elapsed();
    {
        ReportPreview preview(document);
        preview.findChild<QScrollArea *>()->widget()->grab(); // the first page painted
    }
    run.outputMs = timer.elapsed();
    ExportFilters::writePdf(document, pdf);
    run.pdfBytes = QFileInfo(pdf).size();
    run.pages = document.pageCount();
    return run;
}

Run pdfRun(const QString &pdf)
{
    Run run;
    QElapsedTimer timer;
    timer.start();
    PreparedDocument document;
    compose(document, 50, 40);
    run.prepareMs = timer.elapsed();
    ExportFilters::writePdf(document, pdf);
    run.outputMs = timer.elapsed();
    run.pdfBytes = QFileInfo(pdf).size();
    run.pages = document.pageCount();
    return run;
}

void report(QTextStream &out, const QString &name, QList<Run> runs, qint64 goalMs)
{
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.outputMs < b.outputMs; });
    const Run &median = runs.at(runs.size() / 2);
    out << name << ": pages " << median.pages << ", prepared in " << median.prepareMs << " ms, done in "
        << median.outputMs << " ms (median of " << runs.size() << ", best " << runs.front().outputMs
        << " ms, goal " << goalMs << " ms: " << (median.outputMs <= goalMs ? "met" : "MISSED") << "), PDF "
        << median.pdfBytes / 1024 << " KiB\n";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QTextStream out(stdout);
    QList<Run> previews;
    for (int i = 0; i < 7; ++i)
        previews.append(previewRun(dir.filePath(QStringLiteral("22.pdf"))));
    report(out, QStringLiteral("22-line voucher to preview"), previews, 300);
    QList<Run> documents;
    for (int i = 0; i < 3; ++i)
        documents.append(pdfRun(dir.filePath(QStringLiteral("50x40.pdf"))));
    report(out, QStringLiteral("50 vouchers x 40 lines to PDF"), documents, 5000);
    return 0;
}
