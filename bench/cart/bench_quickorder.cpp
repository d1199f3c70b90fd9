// The quick-order pad resolving a pasted list: whole barcodes, the last six digits of barcodes and
// item numbers, against a catalogue of many variants, through the client's own resolver on loopback
// and over a 30 ms round trip.
#include "cart/quickorder.h"
#include "config/programfolder.h"
#include "delayproxy.h"
#include "connection/clientsession.h"
#include "support/shoplogin.h"
#include "support/testgateway.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <iostream>

using namespace kestrel;

namespace {
// Variants P0006 ... with barcodes 880 + ten digits and item numbers Q-n.
QString productsSql(int products)
{
    // Numbers run from 6 up to one below the product count: 20000 gives Q-6 to Q-19999. The
    // barcode is 880 plus the number padded to ten digits, a form pastedList builds again on its
    // side, so the two must change together.
    return QStringLiteral(
               "SET TERM ^ ;\n"
               "EXECUTE BLOCK AS DECLARE n INTEGER = 6; DECLARE c VARCHAR(20); BEGIN\n"
               "  WHILE (n < %1) DO BEGIN\n"
               "    c = 'P' || LPAD(:n, 5, '0');\n"
               "    INSERT INTO BAS_PRODUCT (PDCODE, SEQNO, DBRCD, JBRCD) VALUES (:c, 1, '001', '001001');\n"
               "    INSERT INTO BAS_PRODDETAIL (PDCODE, SEQNO, BARCODE, PRODNM, QTY, DANWE, SBJAMT, PMDG01, "
               "INDANGA, TAXMJ, MEQTY, PUMBUN1) VALUES (:c, 1, '880' || LPAD(:n, 10, '0'), '벤치 상품 ' || :n, 1, "
               "'개', 1500, 1200, 900, 'N', 1, 'Q-' || :n);\n"
               "    n = :n + 1;\n"
               "  END\n"
               "END^\nSET TERM ; ^\nCOMMIT;\n")
        .arg(products);
}

// A third of the lines by whole barcode, a third by the last six digits, a third by item number,
// spread over the catalogue.
QString pastedList(int lines, int products)
{
    QString text;
    for (int i = 0; i < lines; ++i) {
        const int n = 6 + int((qint64(i) * 7919) % (products - 6));
        const QString barcode = QStringLiteral("880%1").arg(n, 10, 10, QLatin1Char('0'));
        const QString code = i % 3 == 0   ? barcode
                             : i % 3 == 1 ? barcode.right(6)
                                          : QStringLiteral("Q-%1").arg(n);
        text += code + u'\t' + QString::number(1 + i % 5) + u'\n';
    }
    return text;
}

// Sorts its own copy and returns the middle value, the upper one for an even count. It needs at
// least one run.
qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct Figures
{
    qint64 resolveMs;
    int resolved;
};

// Logs in once and times only the resolving; reading the pasted text into the model happens before
// the timer starts.
Figures measure(quint16 port, const QString &text, int runs)
{
    ClientSession session;
    const QString refused = test::logInThroughClient(session, port, QStringLiteral("shop1"), QStringLiteral("pass1"));
    if (!refused.isEmpty())
        throw std::runtime_error("login failed: " + refused.toStdString());
    // Built once for all runs, so the cost of making the resolver isn't part of the figures.
    const QuickOrderResolver resolver = QuickOrderResolver::forSession(session, QDate::currentDate());
    QList<qint64> times;
    int resolved = 0;
    for (int run = 0; run < runs; ++run) {
        // A new model for each run, because one that had been through resolve would no longer hold
        // the list in its pasted state.
        QuickOrderModel model;
        model.appendText(text);
        QElapsedTimer timer;
        timer.start();
        model.resolve(resolver);
        times.append(timer.elapsed());
        // Rows no longer open count as resolved. The value of the last run is reported, beside the
        // time, so that a fast figure with few matches is noticed.
        resolved = model.rowCount() - model.openCount();
    }
    return {median(times), resolved};
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption linesOption(QStringLiteral("lines"), QStringLiteral("Pasted lines."),
                                         QStringLiteral("n"), QStringLiteral("500"));
    const QCommandLineOption productsOption(QStringLiteral("products"), QStringLiteral("Variants in the catalogue."),
                                            QStringLiteral("n"), QStringLiteral("20000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per figure."),
                                        QStringLiteral("n"), QStringLiteral("5"));
    parser.addOptions({linesOption, productsOption, runsOption});
    parser.process(app);
    const int lines = parser.value(linesOption).toInt();
    const int products = parser.value(productsOption).toInt();
    const int runs = parser.value(runsOption).toInt();

    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("temp"));
    ProgramFolder::setPath(folder.path());
    test::TestGateway gateway;
    // The gateway has to be up with the whole catalogue loaded before the first login, and a
    // failed start ends the program with code 1 before anything is measured.
    if (!gateway.start({{}, {productsSql(products)}})) {
        std::cerr << gateway.errorString().toStdString() << '\n';
        return 1;
    }
    try {
        // Both links get the identical text, so the two rows differ only by the link.
        const QString text = pastedList(lines, products);
        const Figures loopback = measure(gateway.port(), text, runs);
        // 15 ms each way; a resolver that needed one request per line would show it here, as 500
        // lines would wait for 500 round trips, or 15 seconds.
        DelayProxy relay(gateway.port(), 15);
        const Figures delayed = measure(relay.port(), text, runs);
        QTextStream out(stdout);
        out << "| link | " << lines << " pasted lines resolved, ms | lines resolved |\n";
        out << "|---|---:|---:|\n";
        out << "| loopback | " << loopback.resolveMs << " | " << loopback.resolved << " |\n";
        out << "| 30 ms round trip | " << delayed.resolveMs << " | " << delayed.resolved << " |\n";
        out << "\n" << products << " variants; a third of the lines by barcode, a third by its last six digits, a "
            << "third by item number; " << runs << " runs per figure.\n";
        // Prints the last 6000 characters of the gateway's log on the error stream, apart from the
        // table.
        if (qEnvironmentVariableIsSet("BENCH_QUICKORDER_LOG"))
            std::cerr << gateway.log().right(6000).toStdString();
    } catch (const std::exception &error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
