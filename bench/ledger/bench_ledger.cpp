// Both purchase ledgers of one shop for one period, from F1 (the search button) to the filled and
// painted grid, through the client's own windows over a real gateway, on loopback and over a
// delayed link; with the resident memory after the search.
#include "../gateway/delayproxy.h"
#include "config/programfolder.h"
#include "ledger/tmcwjjform.h"
#include "ledger/tmcwjssform.h"
#include "connection/clientsession.h"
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

namespace {
struct Settings
{
    quint16 gatewayPort = 0;
    QString login;
    QString password;
    Period period;
    int runs = 3;
    int delay = 15;
};

qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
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

template <class Form> QString row(const QString &name, const Settings &s, quint16 loopback, quint16 delayed)
{
    QList<qint64> near;
    QList<qint64> far;
    Run last;
    for (int run = 0; run < s.runs; ++run) {
        last = measure<Form>(s, loopback);
        near.append(last.ms);
        far.append(measure<Form>(s, delayed).ms);
    }
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
        .arg(name)
        .arg(last.rows)
        .arg(median(near))
        .arg(median(far))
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
    for (const char *name : {"gateway-port", "login", "password", "from", "to", "runs", "delay", "out"})
        parser.addOption({QLatin1StringView(name), QLatin1StringView(name), QStringLiteral("value")});
    parser.process(app);
    const auto v = [&](const char *name) { return parser.value(QLatin1StringView(name)); };
    Settings s;
    s.gatewayPort = quint16(v("gateway-port").toUInt());
    s.login = v("login");
    s.password = v("password");
    s.period = {QDate::fromString(v("from"), Qt::ISODate), QDate::fromString(v("to"), Qt::ISODate)};
    s.runs = std::max(1, v("runs").toInt());
    s.delay = v("delay").isEmpty() ? 15 : v("delay").toInt();
    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path() + u'/');
    QString report;
    QTextStream out(&report);
    try {
        DelayProxy delayed(s.gatewayPort, s.delay);
        out << "| window | rows | F1 to filled grid, loopback ms | over " << 2 * s.delay
            << " ms ms | resident memory after the search MiB |\n|---|---:|---:|---:|---:|\n";
        out << row<TMCWJJForm>(QStringLiteral("구매원장(전표), goal < 1000 ms"), s, s.gatewayPort, delayed.port());
        out << row<TMCWJSSForm>(QStringLiteral("구매원장(상세), goal < 2000 ms"), s, s.gatewayPort, delayed.port());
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
    return 0;
}
