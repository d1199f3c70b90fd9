#pragma once

#include "protocol/gatewayclient.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace kestrel::test {

class TestFirebirdServer;

// A real kestrel-gateway on a free loopback port, over its own copy of the template database
// (schema plus fixture) with its own lock directory, so tests can run in parallel.
class TestGateway
{
public:
    struct Options
    {
        QStringList extraArguments;
        // isql scripts run on the database copy before the gateway opens it.
        QStringList setupSql;
    };

    TestGateway() = default;
    ~TestGateway();
    TestGateway(const TestGateway &) = delete;
    TestGateway &operator=(const TestGateway &) = delete;

    // Returns false (with errorString()) when the gateway does not come up.
    bool start(const Options &options = {});
    // Starts the gateway in front of the server's database instead of a copy of the template
    // database, with the server's user and password and `extraArguments`.
    bool startInFrontOf(const TestFirebirdServer &server, const QStringList &extraArguments = {});
    // Stops the gateway with SIGTERM. True when it ended by itself with exit status 0; otherwise
    // errorString() says how it ended.
    bool stop();
    // Starts the stopped gateway again on the same port and database.
    bool restart();
    // Ends the gateway with SIGKILL, as a machine losing its power would: no shutdown of its own.
    void kill();

    quint16 port() const { return m_port; }
    // The running gateway's process id, for a signal sent from another thread.
    qint64 processId() const { return m_process.processId(); }
    QString databasePath() const;
    QString lockDir() const;
    QString errorString() const { return m_error; }
    // Everything the gateway logged so far.
    QString log();

    // The running gateway process as the system sees it (Linux /proc): threads, resident memory
    // and CPU time used (user and system, in clock ticks); -1 when it cannot be read.
    int threadCount() const;
    qint64 residentKiB() const;
    qint64 cpuTicks() const;

    // A connected client after hello and login; null (with a test failure) when either fails.
    std::unique_ptr<protocol::GatewayClient> connect(const QString &login, const QString &password);

    // Runs an isql script on a database file with a private lock directory.
    static bool runIsql(const QString &database, const QString &lockDir, const QString &sql, QString *output);

    // A setup script adding `count` pictures of `bytes` random (incompressible) bytes each, to
    // products 'P0000', 'P0001', ... (variant 1, main picture).
    static QString randomPicturesSql(int count, int bytes);
    // Writes cert.pem and key.pem, a self-signed certificate for `hostName`, into `folder`.
    static bool makeSelfSignedCertificate(const QString &folder, const QString &hostName);

private:
    bool launch(const QString &listen);

    QTemporaryDir m_dir;
    QStringList m_extraArguments;
    QString m_database; // empty: the copy of the template database
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
    QByteArray m_log;
};

} // namespace kestrel::test
