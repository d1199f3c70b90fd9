#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace kestrel::test {

// A private Firebird 3 server (the Debian package's /usr/sbin/firebird, Super mode) on a free loopback
// port, never the machine's own service: its configuration root, lock and temp folders, its security
// database (users SYSDBA and the gateway's KESTREL_GW) and a copy of the template database all live in
// a temporary folder of its own. The server is killed with the object, and with the test process.
class TestFirebirdServer
{
public:
    TestFirebirdServer() = default;
    ~TestFirebirdServer();
    TestFirebirdServer(const TestFirebirdServer &) = delete;
    TestFirebirdServer &operator=(const TestFirebirdServer &) = delete;

    // Whether the server program is installed (Debian package firebird3.0-server).
    static bool installed();
    static QString gatewayUser() { return QStringLiteral("KESTREL_GW"); }
    static QString gatewayPassword() { return QStringLiteral("gw-secret-1"); }
    static QString sysdbaPassword() { return QStringLiteral("sysdba-secret-1"); }

    // Returns false (with errorString()) when the server does not come up.
    bool start();
    // Ends the server with SIGKILL: no shutdown of its own, its attachments simply vanish.
    void kill();
    // Starts the stopped or killed server again on the same port, folders and database.
    bool restart();
    // Stops the server with SIGTERM (SIGKILL after 15 s). True when it ended by itself.
    bool stop();

    quint16 port() const { return m_port; }
    // The running server's process id, for a signal sent from another thread.
    qint64 processId() const { return m_process.processId(); }
    // The database file and its name through the server (host/port:path).
    QString databasePath() const;
    QString remoteDatabase() const;
    // A further database name through the server, for files made during a test (a restore).
    QString remoteName(const QString &path) const;
    QString folder() const { return m_dir.path(); }
    // What the gateway needs to attach through this server.
    QStringList gatewayArguments() const;
    // The environment Firebird's tools (isql-fb, gbak) run in: no user or password taken from the
    // caller's.
    static QProcessEnvironment toolEnvironment();
    // Runs an isql script through the server as SYSDBA on `database` (remoteDatabase() when empty).
    bool runIsql(const QString &sql, QString *output, const QString &database = {}) const;
    QString errorString() const { return m_error; }

private:
    bool writeConfiguration();
    bool createSecurityDatabase();
    bool launch();
    QProcessEnvironment serverEnvironment() const;

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace kestrel::test
