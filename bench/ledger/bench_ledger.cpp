// Both purchase ledgers of one shop for one period, from F1 (the search button) to the filled and
// painted grid, through the client's own windows over a real gateway, on loopback and over a
// delayed link; with the resident memory after the search, beside the database engine's own time for
// the window's statement.
#include "../gateway/delayproxy.h"
#include "config/programfolder.h"
#include "connection/clientsession.h"
#include "gateway/firebird.h"
#include "ledger/detailledger.h"
#include "ledger/tmcwjjform.h"
#include "ledger/tmcwjssform.h"
#include "ledger/voucherledger.h"
#include "support/shoplogin.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <unistd.h>

using namespace kestrel;
namespace fb = kestrel::gateway::fb;

namespace {
struct Settings
{
    quint16 gatewayPort = 0;
    QString login;
    QString password;
    QString buyerCd;
    QString database; // a copy of the gateway's data for the engine's own timing
    Period period;
    int runs = 3;
    // Milliseconds in one direction, so a round trip costs twice this: 15 gives the 30 printed in
    // the table heading.
    int delay = 15;
};

// The second field of statm counts resident pages of this process, the client: 25000 pages of 4096
// bytes are 100000 KiB. Gives 0 when the file cannot be opened.
qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values: 10, 20, 30, 40 gives 30.
qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The engine's own time for a statement: prepare, run and fetch every row, in this process on the
// embedded engine (SYSDBA, base tables).
qint64 runOnce(fb::Attachment &attachment, const QString &sql)
{
    QElapsedTimer timer;
    timer.start();
    fb::Transaction transaction(attachment, fb::Transaction::Kind::ReadSnapshot);
    fb::Statement statement(attachment, transaction, sql);
    const fb::Metadata output = statement.outputMetadata();
    Firebird::IMessageMetadata *meta = output.get();
    const unsigned length =
        fb::call([&](Firebird::ThrowStatusWrapper *status) { return meta->getMessageLength(status); });
    QByteArray buffer(qsizetype(length), 0);
    fb::ResultSet cursor(statement, transaction, nullptr, nullptr, meta);
    while (cursor.fetchNext(buffer.data())) {
        // every row fetched, as the client's dataset fetches them; none kept
    }
    return timer.elapsed();
}

// With a warm cache, as the gateway's engine has it: the median of `runs` runs after one that fills it.
qint64 engineMs(const Settings &s, const QString &sql)
{
    fb::Attachment attachment({s.database, QStringLiteral("SYSDBA"), QString(), QString()});
    runOnce(attachment, sql);
    QList<qint64> times;
    for (int run = 0; run < s.runs; ++run)
        times.append(runOnce(attachment, sql));
    return median(times);
}

struct Run
{
    qint64 ms = 0;
    qint64 memoryKiB = 0;
    int rows = 0;
};

// One search in a fresh window of a fresh session: F1 to the grid filled and painted.
template <class Form> Run measure(const Settings &s, quint16 port)
{
    ClientSession session;
    const QString refused = test::logInThroughClient(session, port, s.login, s.password);
    if (!refused.isEmpty())
        throw std::runtime_error("login failed: " + refused.toStdString());
    Form form(session, s.period.to);
    form.resize(1400, 800);
    form.show();
    QApplication::processEvents();
    form.setPeriod(s.period);
    QElapsedTimer timer;
    timer.start();
    form.button(QStringLiteral("btnMarginFind"))->click();
    form.repaint();
    Run run;
    run.ms = timer.elapsed();
    run.memoryKiB = residentKiB();
    run.rows = form.model()->rowCount();
    return run;
}

template <class Form>
QString row(const QString &name, const QString &sql, const Settings &s, quint16 loopback, quint16 delayed)
{
    QList<qint64> near;
    QList<qint64> far;
    Run last;
    for (int run = 0; run < s.runs; ++run) {
        last = measure<Form>(s, loopback);
        near.append(last.ms);
        far.append(measure<Form>(s, delayed).ms);
    }
    const qint64 engine = engineMs(s, sql);
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
        .arg(name)
        .arg(last.rows)
        .arg(engine)
        .arg(median(near))
        .arg(median(far))
        .arg(double(median(near)) / double(std::max<qint64>(1, engine)), 0, 'f', 2)
        .arg(last.memoryKiB / 1024);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    for (const char *name :
         {"gateway-port", "login", "password", "buyer", "database", "from", "to", "runs", "delay", "out"})
        parser.addOption({QLatin1StringView(name), QLatin1StringView(name), QStringLiteral("value")});
    parser.process(app);
    const auto v = [&](const char *name) { return parser.value(QLatin1StringView(name)); };
    Settings s;
    s.gatewayPort = quint16(v("gateway-port").toUInt());
    s.login = v("login");
    s.password = v("password");
    s.buyerCd = v("buyer");
    s.database = v("database");
    s.period = {QDate::fromString(v("from"), Qt::ISODate), QDate::fromString(v("to"), Qt::ISODate)};
    s.runs = std::max(1, v("runs").toInt());
    s.delay = v("delay").isEmpty() ? 15 : v("delay").toInt();
    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path() + u'/');
    QString report;
    QTextStream out(&report);
    try {
        DelayProxy delayed(s.gatewayPort, s.delay);
        out << "| window | rows | engine: statement ms | F1 to filled grid, loopback ms | over "
            << 2 * s.delay
            << " ms ms | client / engine (loopback) | resident memory after the search MiB |\n"
               "|---|---:|---:|---:|---:|---:|---:|\n";
        out << row<TMCWJJForm>(QStringLiteral("구매원장(전표), goal < 1000 ms"),
                               voucherLedgerSql(s.buyerCd, s.period), s, s.gatewayPort, delayed.port());
        out << row<TMCWJSSForm>(QStringLiteral("구매원장(상세), goal < 500 ms"),
                                detailLedgerSql(s.buyerCd, s.period), s, s.gatewayPort, delayed.port());
    } catch (const fb::Error &error) {
        QTextStream(stderr) << "bench failed: " << error.message() << '\n';
        return 1;
    } catch (const std::exception &error) {
        QTextStream(stderr) << "bench failed: " << error.what() << '\n';
        return 1;
    }
    QTextStream(stdout) << report;
    if (!v("out").isEmpty()) {
        QFile file(v("out"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(report.toUtf8());
    }
    fb::shutdownEngine();
    return 0;
}
