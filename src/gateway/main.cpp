// kestrel-gateway: the supplier's middle tier. Prints "listening on ADDRESS:PORT" once it accepts
// connections, and stops cleanly on SIGTERM or SIGINT.
#include "gateway/firebird.h"
#include "gateway/gatewayconfig.h"
#include "gateway/gatewayserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// Element 0 is watched by the event loop, element 1 is written by the signal handler.
int signalPipe[2];

// Only a few calls are allowed inside a signal handler; write() is one of them, so the handler
// does no more than send a byte.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Signals arrive on a pipe so that the shutdown itself runs in the event loop.
void quitOnTermination(QCoreApplication &app)
{
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe);
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// A database server that stops answering leaves session threads inside its client library, where no
// cancel reaches them: once the stop time is up the process ends without them (the server rolls their
// transactions back when the connections drop).
void endAfterStopTime(int seconds)
{
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        std::fprintf(
            stderr,
            "kestrel-gateway: sessions waiting for the database did not end within %d s of the stop; "
            "ending without them\n",
            seconds);
        std::fflush(stderr);
        std::_Exit(0);
    }).detach();
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrel-gateway"));
    kestrel::gateway::GatewayConfig config;
    QString error;
    if (!kestrel::gateway::parseGatewayConfig(QCoreApplication::arguments(), &config, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    if (!config.lockDir.isEmpty()) {
        QDir().mkpath(config.lockDir);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(config.lockDir));
    }
    kestrel::gateway::fb::keepSignalsFromTheEngine();
    quitOnTermination(app);
    int status = 0;
    {
        kestrel::gateway::GatewayServer server(config);
        if (!server.start(&error)) {
            std::fprintf(stderr, "kestrel-gateway: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("listening on %s:%u\n", qPrintable(server.serverAddress().toString()),
                    server.serverPort());
        std::fflush(stdout);
        status = QCoreApplication::exec();
        endAfterStopTime(config.stopSeconds);
    }
    kestrel::gateway::fb::shutdownEngine();
    return status;
}
