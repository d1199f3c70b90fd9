#include "support/testfirebirdserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <sys/prctl.h>

namespace kestrel::test {

namespace {
const QString serverProgram = QStringLiteral("/usr/sbin/firebird");
constexpr int startTimeoutMs = 20000;
constexpr int portAttempts = 3;

// The package's own root (messages, character sets), whose path holds the machine's architecture.
QString packageRoot()
{
    const QDir lib(QStringLiteral("/usr/lib"));
    for (const QString &arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString root = lib.filePath(arch + QStringLiteral("/firebird/3.0"));
        if (QFile::exists(root + QStringLiteral("/firebird.msg")))
            return root;
    }
    return {};
}

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool runTool(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
             const QString &input, QString *output)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    tool.write(input.toUtf8());
    tool.closeWriteChannel();
    tool.waitForFinished(120000);
    *output = QString::fromUtf8(tool.readAll());
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}
} // namespace

TestFirebirdServer::~TestFirebirdServer()
{
    // Its files go with the test: nothing to shut down in order, and a server asked to stop may take
    // its time (seen: 15 s after a restore).
    kill();
}

bool TestFirebirdServer::installed()
{
    return QFile::exists(serverProgram);
}

QString TestFirebirdServer::databasePath() const
{
    return m_dir.filePath(QStringLiteral("kestrel.fdb"));
}

QString TestFirebirdServer::remoteName(const QString &path) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path);
}

QString TestFirebirdServer::remoteDatabase() const
{
    return remoteName(databasePath());
}

QStringList TestFirebirdServer::gatewayArguments() const
{
    return {QStringLiteral("--database"),    remoteDatabase(), QStringLiteral("--db-user"), gatewayUser(),
            QStringLiteral("--db-password"), gatewayPassword()};
}

QProcessEnvironment TestFirebirdServer::toolEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"ISC_USER", "ISC_PASSWORD", "FIREBIRD", "FIREBIRD_LOCK", "FIREBIRD_TMP"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

QProcessEnvironment TestFirebirdServer::serverEnvironment() const
{
    QProcessEnvironment environment = toolEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), m_dir.path());
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), m_dir.filePath(QStringLiteral("lock")));
    environment.insert(QStringLiteral("FIREBIRD_TMP"), m_dir.filePath(QStringLiteral("tmp")));
    return environment;
}

bool TestFirebirdServer::runIsql(const QString &sql, QString *output, const QString &database) const
{
    return runTool(QStringLiteral("isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                    QStringLiteral("SYSDBA"), QStringLiteral("-password"), sysdbaPassword(),
                    database.isEmpty() ? remoteDatabase() : database},
                   toolEnvironment(), sql, output);
}

bool TestFirebirdServer::start()
{
    if (!installed()) {
        m_error = serverProgram + QStringLiteral(" is missing (Debian package firebird3.0-server)");
        return false;
    }
    const QString root = packageRoot();
    if (!m_dir.isValid() || root.isEmpty()) {
        m_error = QStringLiteral("no temporary folder or no Firebird package root under /usr/lib");
        return false;
    }
    QDir folder(m_dir.path());
    folder.mkdir(QStringLiteral("lock"));
    folder.mkdir(QStringLiteral("tmp"));
    QFile::link(root + QStringLiteral("/firebird.msg"), folder.filePath(QStringLiteral("firebird.msg")));
    QFile::link(root + QStringLiteral("/intl"), folder.filePath(QStringLiteral("intl")));
    if (!QFile::copy(QStringLiteral(KESTREL_TEMPLATE_DB), databasePath())) {
        m_error = QStringLiteral("cannot copy the template database");
        return false;
    }
    QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    for (int attempt = 0; attempt < portAttempts; ++attempt) {
        // A port found free may be taken by someone else before the server binds it: try another.
        m_port = freeLoopbackPort();
        if (writeConfiguration() && (attempt > 0 || createSecurityDatabase()) && launch())
            return true;
        if (m_error.startsWith(QStringLiteral("security")))
            return false;
    }
    return false;
}

bool TestFirebirdServer::writeConfiguration()
{
    QFile conf(m_dir.filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = QStringLiteral("cannot write firebird.conf");
        return false;
    }
    const QString text =
        QStringLiteral("RemoteServicePort = %1\n"
                       "RemoteBindAddress = 127.0.0.1\n"
                       "ServerMode = Super\n"
                       "SecurityDatabase = %2\n"
                       "TempDirectories = %3\n")
            .arg(m_port)
            .arg(m_dir.filePath(QStringLiteral("security3.fdb")), m_dir.filePath(QStringLiteral("tmp")));
    return conf.write(text.toUtf8()) == text.toUtf8().size() && conf.flush();
}

bool TestFirebirdServer::createSecurityDatabase()
{
    // Created embedded, under this root's configuration, which names the file its own security database.
    const QString path = m_dir.filePath(QStringLiteral("security3.fdb"));
    QString output;
    if (!runTool(QStringLiteral("isql-fb"), {QStringLiteral("-q")}, serverEnvironment(),
                 QStringLiteral("CREATE DATABASE '%1' USER SYSDBA;\n").arg(path), &output) ||
        !runTool(QStringLiteral("isql-fb"),
                 {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                  QStringLiteral("SYSDBA"), path},
                 serverEnvironment(),
                 QStringLiteral("CREATE USER SYSDBA PASSWORD '%1';\nCREATE USER %2 PASSWORD '%3';\nCOMMIT;\n")
                     .arg(sysdbaPassword(), gatewayUser(), gatewayPassword()),
                 &output)) {
        m_error = QStringLiteral("security database not created: ") + output;
        return false;
    }
    return true;
}

bool TestFirebirdServer::launch()
{
    m_process.setProcessEnvironment(serverEnvironment());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The server goes when the test process goes, even when a test crashes or is killed.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(serverProgram, {});
    const QDeadlineTimer deadline(startTimeoutMs);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200))
            return true;
        m_process.waitForFinished(20);
    }
    m_error = QStringLiteral("the Firebird server did not listen on port %1: ").arg(m_port) +
              QString::fromUtf8(m_process.readAll());
    m_process.kill();
    m_process.waitForFinished(5000);
    return false;
}

void TestFirebirdServer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool TestFirebirdServer::restart()
{
    stop();
    return launch();
}

bool TestFirebirdServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    m_process.terminate();
    if (m_process.waitForFinished(15000))
        return m_process.exitStatus() == QProcess::NormalExit;
    m_process.kill();
    m_process.waitForFinished(5000);
    m_error = QStringLiteral("the Firebird server did not stop within 15 s of SIGTERM");
    return false;
}

} // namespace kestrel::test
