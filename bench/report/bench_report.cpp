// Times the report engine on the sizes the documents print: a 22-line voucher from composing to a
// ready preview, and a 50-voucher document of 40 lines each from composing to a PDF file. Once with
// the engine's sample layout, once with the transaction statement's own layout over in-memory rows
// shaped as the gateway returns them (no server needed). Then the detail ledger print of a busy
// shop's year, 2,000 grid rows, from the grid rows to a PDF file.
#include "samplelayout.h"

#include "connection/loginstate.h"
#include "ledger/detailledger.h"
#include "print/ledgerprint.h"
#include "print/report/exportfilters.h"
#include "print/report/prepareddocument.h"
#include "print/report/report.h"
#include "print/report/reportpreview.h"
#include "print/report/tabledataset.h"
#include "print/statement.h"
#include "protocol/decimal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace kestrel::report;
using kestrel::Decimal;
namespace print = kestrel::print;

namespace {

using Composer = void (*)(PreparedDocument &document, int vouchers, int lines);

// Each voucher is a report of its own, and all go into one document: the first clears it, the
// others append their pages. Voucher 7 gets the number 20240105-01000-00007.
void composeSample(PreparedDocument &document, int vouchers, int lines)
{
    for (int v = 1; v <= vouchers; ++v) {
        // Owns the lines that the report reads through a bare pointer, so it has to live until
        // prepare is done.
        const auto data = sample::sampleLines(lines);
        Report report;
        sample::buildSampleOrder(report, data.get(),
                                 {QStringLiteral("20240105-01000-%1").arg(v, 5, 10, QChar(u'0'))});
        report.prepare(document, v == 1 ? PrepareMode::ClearPages : PrepareMode::AppendPages);
    }
}

// Fixed supplier details, so that every run lays out the same texts.
kestrel::LoginState supplier()
{
    kestrel::LoginState s;
    s.SujNm = QStringLiteral("한빛도서유통(주)");
    s.SujDpjNm = QStringLiteral("김한빛");
    s.SujDrNo = QStringLiteral("1238612345");
    s.SujUptae = QStringLiteral("도소매");
    s.SujJongmok = QStringLiteral("서적,문구");
    s.SujTelNo = QStringLiteral("02-555-0100");
    s.SujFaxNo = QStringLiteral("02-555-0101");
    s.SujAddr = QStringLiteral("서울특별시 마포구 월드컵북로 12길 34");
    return s;
}

QImage stamp()
{
    QImage image(120, 120, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before the painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::red, 6));
    // The inset of 6 leaves room for the pen, which is 6 wide and reaches 3 beyond the line on
    // either side.
    painter.drawEllipse(image.rect().adjusted(6, 6, -6, -6));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("한빛"));
    return image;
}

// Lines as the statement's line query returns them: NUMERIC(15,2) quantities and prices,
// NUMERIC(18,0) amounts, texts.
std::unique_ptr<TableDataSet> statementLines(int count)
{
    // The values appended below must keep the order of these column names.
    auto table = std::make_unique<TableDataSet>(
        QStringLiteral("frxDBDataSet1"),
        QStringList{QStringLiteral("JPSEQ"), QStringLiteral("DANWE"), QStringLiteral("QTY"),
                    QStringLiteral("DANGA1"), QStringLiteral("GGGAMT"), QStringLiteral("TAXAMT"),
                    QStringLiteral("TOTALAMT"), QStringLiteral("TAXGB"), QStringLiteral("TAXMJ"),
                    QStringLiteral("BARCODE"), QStringLiteral("SBJAMT"), QStringLiteral("ProdGG")});
    for (int i = 1; i <= count; ++i) {
        const qint64 qty = 1 + i % 7, price = 1000 + 250 * (i % 13), total = qty * price;
        // Decimal takes the digits and the number of decimals, so quantity 2 is passed as 200 with
        // 2 decimals.
        table->appendRow({i, QStringLiteral("권"), QVariant::fromValue(Decimal(qty * 100, 2)),
                          QVariant::fromValue(Decimal(price * 100, 2)),
                          QVariant::fromValue(Decimal(total * 10 / 11, 0)),
                          QVariant::fromValue(Decimal(total - total * 10 / 11, 0)),
                          QVariant::fromValue(Decimal(total, 0)), QStringLiteral("PO"), QStringLiteral("N"),
                          QStringLiteral("88012345%1").arg(i, 5, 10, QChar(u'0')),
                          QVariant::fromValue(Decimal((price + 500) * 100, 2)),
                          QStringLiteral("초등 국어 문제집 %1학년/B5").arg(1 + i % 6)});
    }
    return table;
}

print::RowValues statementHeader(qint64 total)
{
    print::RowValues h;
    // Rounded once on the whole total, not summed from the lines. Lines of 2500 and 4500 have
    // supply amounts 2272 and 4090, together 6362, while the header gets 7000 * 10 / 11 = 6363.
    const qint64 supply = total * 10 / 11;
    for (const auto &[field, value] :
         {std::pair{QStringLiteral("TAXGB"), QVariant(QStringLiteral("PO"))},
          std::pair{QStringLiteral("BUYERCD"), QVariant(QStringLiteral("C0001"))},
          std::pair{QStringLiteral("ILJA"), QVariant(QStringLiteral("2024-03-05"))},
          std::pair{QStringLiteral("SIGAN"), QVariant(QStringLiteral("09:30:00"))},
          std::pair{QStringLiteral("PRTCNT"), QVariant(0)},
          std::pair{QStringLiteral("GGGAMT"), QVariant::fromValue(Decimal(supply, 0))},
          std::pair{QStringLiteral("TaxAMT"), QVariant::fromValue(Decimal(total - supply, 0))},
          std::pair{QStringLiteral("DCAMT"), QVariant::fromValue(Decimal(0, 0))},
          std::pair{QStringLiteral("CUTAMT"), QVariant::fromValue(Decimal(0, 0))}})
        h.set(field, value);
    return h;
}

// Uses the same customer code as statementHeader.
print::RowValues statementCustomer()
{
    print::RowValues c;
    for (const auto &[field, value] : {std::pair{QStringLiteral("BUYERCD"), QStringLiteral("C0001")},
                                       std::pair{QStringLiteral("BUYERNM"), QStringLiteral("가나문구")},
                                       std::pair{QStringLiteral("SUJDRNO"), QStringLiteral("211-86-00001")},
                                       std::pair{QStringLiteral("DPJNM"), QStringLiteral("이가나")},
                                       std::pair{QStringLiteral("TELNO"), QStringLiteral("031-222-0001")},
                                       std::pair{QStringLiteral("UPTAE"), QStringLiteral("소매")},
                                       std::pair{QStringLiteral("JONGMOK"), QStringLiteral("문구")},
                                       std::pair{QStringLiteral("ADDRUP"), QStringLiteral("경기도 수원시")},
                                       std::pair{QStringLiteral("COSCDNM"), QStringLiteral("수원 1코스")}})
        c.set(field, value);
    // All the balance fields get the same amount, so that each has a figure to print.
    for (const QString &amount :
         {QStringLiteral("JIMSAMT"), QStringLiteral("DIMCAMT"), QStringLiteral("DIBPAMT"),
          QStringLiteral("DIIGAMT"), QStringLiteral("DIHIAMT"), QStringLiteral("DWMCAMT")})
        c.set(amount, QVariant::fromValue(Decimal(125000, 0)));
    return c;
}

// The statement through its own layout code, as the print dialog composes it.
void composeStatement(PreparedDocument &document, int vouchers, int lines)
{
    // Built on the first call only, so the first run alone pays for it. The seal draws text and
    // therefore needs the application object, which main has created by then.
    static const kestrel::LoginState state = supplier();
    static const QImage seal = stamp();
    print::StatementOptions o;
    o.year = 2024;
    o.month = 3;
    o.day = 5;
    o.DG = o.DatePrt = o.GGJPrt = o.DJPrt = o.MSGPrt = o.PrtA4DGMSAMT = o.PrtHMSAMT = o.PrtAmtTax =
        o.PrtTotalAMT = true;
    for (int v = 1; v <= vouchers; ++v) {
        const auto table = statementLines(lines);
        qint64 total = 0;
        // The totals are made with no decimals, so the mantissa is the amount itself.
        for (int r = 0; r < table->recordCount(); ++r)
            total += table->value(r, QStringLiteral("TOTALAMT")).value<Decimal>().mantissa();
        print::StatementData data;
        data.voucherNo = QStringLiteral("20240305-02000-%1").arg(v, 5, 10, QChar(u'0'));
        data.header = statementHeader(total);
        data.customer = statementCustomer();
        // A bare pointer, like the one to state: table stays in scope until prepare has returned,
        // and state is static.
        data.lines = table.get();
        data.state = &state;
        data.stamp = seal;
        data.footerLines = {QStringLiteral("입금계좌: 국민은행 123-45-6789 한빛도서유통"),
                            QStringLiteral("감사합니다")};
        Report report;
        print::buildPlainStatement(report, data, o);
        report.prepare(document, v == 1 ? PrepareMode::ClearPages : PrepareMode::AppendPages);
    }
}

// Both times count from the same start, so outputMs includes prepareMs and is the finishing time
// of the run.
struct Run
{
    qint64 prepareMs = 0;
    qint64 outputMs = 0;
    qint64 pdfBytes = 0;
    int pages = 0;
};

Run previewRun(Composer compose, const QString &pdf)
{
    Run run;
    QElapsedTimer timer;
    timer.start();
    // A fresh document for each run, so no run profits from the pages of the one before.
    PreparedDocument document;
    compose(document, 1, 22);
    run.prepareMs = timer.elapsed();
    {
        ReportPreview preview(document);
        preview.findChild<QScrollArea *>()->widget()->grab(); // the first page painted
    }
    // Read before the PDF is written: in this case the file only supplies the size column and is
    // not part of the time. The closing of the preview is.
    run.outputMs = timer.elapsed();
    ExportFilters::writePdf(document, pdf);
    run.pdfBytes = QFileInfo(pdf).size();
    run.pages = document.pageCount();
    return run;
}

Run pdfRun(Composer compose, const QString &pdf)
{
    Run run;
    QElapsedTimer timer;
    timer.start();
    PreparedDocument document;
    compose(document, 50, 40);
    run.prepareMs = timer.elapsed();
    ExportFilters::writePdf(document, pdf);
    // Here the PDF is the goal, so the time is read after it has been written.
    run.outputMs = timer.elapsed();
    run.pdfBytes = QFileInfo(pdf).size();
    run.pages = document.pageCount();
    return run;
}

// Detail ledger rows as the grid holds them: a voucher of four lines, its amounts on the first.
QList<print::LedgerGridRow> detailLedgerRows(int count)
{
    QList<print::LedgerGridRow> rows;
    for (int i = 0; i < count; ++i) {
        // Every column starts as an empty text; those not set below print blank.
        print::LedgerGridRow row(kestrel::ssrow::Count, QString());
        const int voucher = i / 4;
        // Two vouchers a day: 2,000 rows make 500 vouchers over 250 days, from 2024-01-01 to
        // 2024-09-06, which stays inside the period ledgerRun prints in the head.
        row[kestrel::ssrow::ILJA] =
            QDate(2024, 1, 1).addDays(voucher / 2).toString(QStringLiteral("yyyy-MM-dd"));
        row[kestrel::ssrow::SJPNO] = QStringLiteral("01000-%1").arg(voucher, 5, 10, QChar(u'0'));
        row[kestrel::ssrow::PRODNM] = QStringLiteral("초등 국어 문제집 %1학년").arg(1 + i % 6);
        row[kestrel::ssrow::GYUKUK] = QStringLiteral("B5");
        row[kestrel::ssrow::DANWE] = QStringLiteral("권");
        row[kestrel::ssrow::QTY] = QString::number(1 + i % 7);
        row[kestrel::ssrow::DANGA1] = QString::number(1000 + 250 * (i % 13));
        // Quantity times price with the same formulas as the two columns above, so the line
        // amounts are consistent.
        row[kestrel::ssrow::DTOTALAMT] = QString::number((1 + i % 7) * (1000 + 250 * (i % 13)));
        // Rows 0, 4, 8 and so on open a voucher and carry its amounts; the other three rows leave
        // them blank.
        if (i % 4 == 0) {
            row[kestrel::ssrow::SALEAMT] = QStringLiteral("45000");
            row[kestrel::ssrow::IGCASH] = QStringLiteral("20000");
            row[kestrel::ssrow::Balance] = QStringLiteral("1,250,000");
        }
        rows.append(row);
    }
    return rows;
}

Run ledgerRun(const QString &pdf)
{
    // Made once and before the timer starts, so building the rows is not measured, unlike the
    // composing of rows in the voucher cases.
    static const QList<print::LedgerGridRow> rows = detailLedgerRows(2000);
    const print::LedgerPrintHead head{
        QStringLiteral("C0001"), QStringLiteral("가나문구"),         QDate(2024, 1, 1),
        QDate(2024, 12, 31),     QStringLiteral("한빛도서유통(주)"), QDateTime::currentDateTime()};
    Run run;
    QElapsedTimer timer;
    timer.start();
    // 1250000 is the balance the rows show as text.
    const PreparedDocument document =
        print::prepareLedgerPrint(print::LedgerPrintLayout::DetailLandscape, rows, 1250000, head);
    run.prepareMs = timer.elapsed();
    ExportFilters::writePdf(document, pdf);
    run.outputMs = timer.elapsed();
    run.pdfBytes = QFileInfo(pdf).size();
    run.pages = document.pageCount();
    return run;
}

// One table row: the run with the median finishing time of the case's runs.
void report(QTextStream &out, const QString &name, QList<Run> runs, qint64 goalMs)
{
    // Sorts its own copy of the list by finishing time.
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.outputMs < b.outputMs; });
    // With 7 runs this is the fourth, with 3 the second. Pages, prepare time and size come from
    // this same run and are not medians of their own.
    const Run &median = runs.at(runs.size() / 2);
    // A run that takes exactly the goal time counts as met.
    out << "| " << name << " | " << median.pages << " | " << median.prepareMs << " | " << median.outputMs
        << " | " << runs.size() << " | " << goalMs << (median.outputMs <= goalMs ? " (met)" : " (missed)")
        << " | " << median.pdfBytes / 1024 << " |\n";
}

} // namespace

int main(int argc, char **argv)
{
    // A full widget application, because the preview is a widget that is painted.
    QApplication app(argc, argv);
    // Removed with its files when main ends. Each run of a case writes over the same file name in
    // it.
    QTemporaryDir dir;
    QTextStream out(stdout);
    out << "| case | pages | prepared ms | done ms | runs (median shown) | goal ms | PDF KiB |\n"
           "|---|---:|---:|---:|---:|---:|---:|\n";
    // Both layouts go through the same two cases, so their rows can be compared directly.
    for (const auto &[title, compose] :
         {std::pair{QStringLiteral("sample layout"), &composeSample},
          std::pair{QStringLiteral("transaction statement"), &composeStatement}}) {
        QList<Run> previews;
        for (int i = 0; i < 7; ++i)
            previews.append(previewRun(compose, dir.filePath(QStringLiteral("22.pdf"))));
        report(out, title + QStringLiteral(", 22-line voucher to preview"), previews, 300);
        QList<Run> documents;
        for (int i = 0; i < 3; ++i)
            documents.append(pdfRun(compose, dir.filePath(QStringLiteral("50x40.pdf"))));
        report(out, title + QStringLiteral(", 50 vouchers x 40 lines to PDF"), documents, 5000);
    }
    QList<Run> ledgers;
    for (int i = 0; i < 3; ++i)
        ledgers.append(ledgerRun(dir.filePath(QStringLiteral("ledger.pdf"))));
    report(out, QStringLiteral("detail ledger print, 2,000 rows landscape to PDF"), ledgers, 5000);
    // A missed goal shows only in the table; the exit code stays 0.
    return 0;
}
