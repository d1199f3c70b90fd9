// Login attacks against a real kestrel-gateway on loopback: 100 parallel connections guessing one
// login ID's password (or a new made-up ID per attempt), with a shop logging in from the same address every 2
// s meanwhile. Prints the password checks the attack achieved per second, the attempts turned away, and the
// shop's login times, as Markdown table rows. Each run lasts a fixed window, so the tool is bounded.
//
// Usage: bench_login_attack GATEWAY-BINARY DATABASE.fdb LOCK-DIR [SECONDS]
#include "protocol/gatewayclient.h"
#include "support/loginflood.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace kestrel;

namespace {
struct Scenario
{
    const char *name;
    const char *loginId;
    QStringList options;
};

// Starts the gateway on a free loopback port; 0 when it does not come up.
quint16 startGateway(QProcess &gateway, const QString &binary, const QString &database,
                     const QString &lockDir, const QStringList &options)
{
    gateway.setStandardErrorFile(lockDir + QStringLiteral("/gateway.log"));
    gateway.start(binary, QStringList{QStringLiteral("--database"), database, QStringLiteral("--lock-dir"),
                                      lockDir, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")} +
                              options);
    static const QRegularExpression listening(QStringLiteral("listening on [^\\s]+:(\\d+)"));
    QByteArray out;
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && gateway.state() != QProcess::NotRunning) {
        gateway.waitForReadyRead(100);
        out += gateway.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(out));
        if (match.hasMatch())
            return quint16(match.captured(1).toUInt());
    }
    return 0;
}

qint64 shopLoginMs(quint16 port, bool *ok)
{
    QElapsedTimer timer;
    timer.start();
    protocol::GatewayClient client;
    *ok = client.connectTo(QStringLiteral("127.0.0.1"), port) &&
          client.login(QStringLiteral("shop2"), QStringLiteral("Abc")).ok;
    return timer.elapsed();
}

void run(const Scenario &scenario, const QStringList &arguments, int seconds)
{
    QProcess gateway;
    const quint16 port =
        startGateway(gateway, arguments.at(1), arguments.at(2), arguments.at(3), scenario.options);
    if (port == 0) {
        std::fprintf(stderr, "the gateway did not start\n");
        return;
    }
    bool ok = false;
    shopLoginMs(port, &ok); // starts the database engine outside the measurement
    test::LoginFlood flood(port, 100, QString::fromUtf8(scenario.loginId), QStringLiteral("guess"));
    QElapsedTimer clock;
    clock.start();
    flood.start();
    QList<qint64> shopMs;
    int shopFailures = 0;
    while (clock.elapsed() < qint64(seconds) * 1000) {
        QThread::msleep(2000);
        shopMs.append(shopLoginMs(port, &ok));
        shopFailures += ok ? 0 : 1;
    }
    flood.stop();
    const qint64 elapsed = clock.elapsed();
    const test::LoginFlood::Counts counts = flood.counts();
    std::sort(shopMs.begin(), shopMs.end());
    std::printf("| %s | %d s | %d | %.2f | %d | %.0f | %lld | %lld | %d of %lld |\n", scenario.name, seconds,
                counts.checked, counts.checked * 1000.0 / double(elapsed), counts.turnedAway,
                counts.turnedAway * 1000.0 / double(elapsed), shopMs.at(shopMs.size() / 2), shopMs.last(),
                shopFailures, qlonglong(shopMs.size()));
    std::fflush(stdout);
    gateway.terminate();
    gateway.waitForFinished(15000);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: bench_login_attack GATEWAY-BINARY DATABASE.fdb LOCK-DIR [SECONDS]\n");
        return 2;
    }
    const int seconds = arguments.size() > 4 ? std::clamp(arguments.at(4).toInt(), 4, 300) : 30;
    // 100 connections from one address: the per-address connection cap is raised so that the login
    // limits, not the connection cap, have to hold them.
    const QStringList admitAll{QStringLiteral("--max-connections-per-address"), QStringLiteral("128")};
    const QStringList noLock{QStringLiteral("--login-lock-after"), QStringLiteral("1000000")};
    const Scenario scenarios[] = {
        {"shop ID, default limits", "shop1", admitAll},
        {"shop ID, no lock (back-off only)", "shop1", admitAll + noLock},
        {"maintenance ID, default limits", "sys", admitAll},
        {"maintenance ID, no lock (back-off only)", "sys", admitAll + noLock},
        {"a new made-up ID per attempt, default limits", "guess%1", admitAll},
    };
    std::printf("| attack (100 connections) | window | password checks | checks/s | turned away | "
                "turned away/s | shop login median ms | shop login max ms | shop logins failed |\n"
                "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Scenario &scenario : scenarios)
        run(scenario, arguments, seconds);
    return 0;
}
