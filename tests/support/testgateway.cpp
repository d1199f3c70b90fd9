#include "support/testgateway.h"

#include "support/testfirebirdserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>

namespace kestrel::test {

namespace {
constexpr int startTimeoutMs = 30000;
} // namespace

TestGateway::~TestGateway()
{
    // Ends the process before the members go, since destroying m_dir removes the folder holding
    // its database.
    stop();
}

QString TestGateway::databasePath() const
{
    return m_dir.filePath(QStringLiteral("kestrel.fdb"));
}

QString TestGateway::lockDir() const
{
    return m_dir.filePath(QStringLiteral("lock"));
}

// Feeds the script to isql on standard input. Error messages are merged into the output, so the
// caller gets them in the place where they occurred, and -bail makes isql stop at the first
// failing statement instead of running the rest.
bool TestGateway::runIsql(const QString &database, const QString &lockDir, const QString &sql,
                          QString *output)
{
    QProcess isql;
    // Setting an environment replaces the inherited one, so it starts from a copy of the system's
    // to keep PATH and the like.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lockDir);
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail"),
                                           QStringLiteral("-u"), QStringLiteral("SYSDBA"), database});
    isql.write(sql.toUtf8());
    // The end of input tells isql that the script is complete; without it isql would wait for
    // more.
    isql.closeWriteChannel();
    isql.waitForFinished(120000);
    *output = QString::fromUtf8(isql.readAll());
    return isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0;
}

// GEN_UUID() yields 16 bytes, so the inner loop runs bytes / 16 times and a size that is no
// multiple of 16 is rounded down: 100 gives 6 rounds and 96 bytes. The text is gathered in a
// VARCHAR, so bytes must fit Firebird's limit for that type. Product codes have four digits, which
// keeps them distinct up to a count of 10000. SET TERM is needed because the block itself contains
// semicolons.
QString TestGateway::randomPicturesSql(int count, int bytes)
{
    // Strings grow fast in procedural SQL; one BLOB is made from the finished string.
    return QStringLiteral("SET TERM ^ ;\n"
                          "EXECUTE BLOCK AS DECLARE n INTEGER = 0; DECLARE k INTEGER; DECLARE b VARCHAR(%2) "
                          "CHARACTER SET OCTETS; BEGIN\n"
                          "  WHILE (n < %1) DO BEGIN\n"
                          "    b = ''; k = 0;\n"
                          "    WHILE (k < %3) DO BEGIN b = :b || GEN_UUID(); k = :k + 1; END\n"
                          "    INSERT INTO BAS_PRODPIC (PDCODE, SEQNO, TURN, IMGFN, IMGNY) VALUES ('P' || "
                          "LPAD(:n, 4, '0'), 1, 0, 'x.jpg', :b);\n"
                          "    n = :n + 1;\n"
                          "  END\n"
                          "END^\nSET TERM ; ^\nCOMMIT;\n")
        .arg(count)
        .arg(bytes)
        .arg(bytes / 16);
}

// The key is written without a passphrase (-nodes), so nothing prompts for one. The host name is
// also given as subjectAltName, because current TLS clients match the name there rather than in
// the subject. The certificate is valid for two days.
bool TestGateway::makeSelfSignedCertificate(const QString &folder, const QString &hostName)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + hostName,
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:") + hostName,
                   QStringLiteral("-keyout"), folder + QStringLiteral("/key.pem"), QStringLiteral("-out"),
                   folder + QStringLiteral("/cert.pem")});
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

bool TestGateway::start(const Options &options)
{
    // QFile::copy does not overwrite, so a second start() on the same object fails here; restart()
    // is the way to run again.
    if (!m_dir.isValid() || !QFile::copy(QStringLiteral(KESTREL_TEMPLATE_DB), databasePath())) {
        m_error = QStringLiteral("cannot copy the template database");
        return false;
    }
    // The copy takes over the template's permissions, which may be read-only, while the setup
    // scripts and the gateway need to write.
    QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    for (const QString &sql : options.setupSql) {
        QString output;
        if (!runIsql(databasePath(), lockDir(), sql, &output)) {
            m_error = QStringLiteral("setup SQL failed: ") + output;
            return false;
        }
    }
    m_extraArguments = options.extraArguments;
    // Port 0 lets the system pick a free port; launch() finds out which.
    return launch(QStringLiteral("127.0.0.1:0"));
}

bool TestGateway::startInFrontOf(const TestFirebirdServer &server, const QStringList &extraArguments)
{
    m_database = server.remoteDatabase();
    m_extraArguments = extraArguments + server.gatewayArguments();
    return launch(QStringLiteral("127.0.0.1:0"));
}

// The database is not copied again and the setup scripts do not run again, so changes made before
// the restart are still there.
bool TestGateway::restart()
{
    stop();
    return launch(QStringLiteral("127.0.0.1:") + QString::number(m_port));
}

bool TestGateway::launch(const QString &listen)
{
    QStringList arguments{QStringLiteral("--database"), m_database.isEmpty() ? databasePath() : m_database,
                          QStringLiteral("--lock-dir"), lockDir(),
                          QStringLiteral("--listen"),   listen};
    arguments += m_extraArguments;
    // The gateway goes when the test process goes, even when a test crashes or is killed.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(QStringLiteral(KESTREL_GATEWAY_BIN), arguments);
    QDeadlineTimer deadline(startTimeoutMs);
    static const QRegularExpression listening(QStringLiteral("listening on [^\\s]+:(\\d+)"));
    QByteArray out;
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(100);
        out += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(out));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            return true;
        }
    }
    m_error = QStringLiteral("the gateway did not start: ") +
              QString::fromUtf8(out + m_process.readAllStandardError());
    return false;
}

bool TestGateway::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(15000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
            m_error = QStringLiteral("the gateway did not stop within 15 s of SIGTERM");
            return false;
        }
    }
    if (m_process.exitStatus() == QProcess::CrashExit) {
        // The end of its log says why (a sanitizer's report, the engine's last words).
        m_error = QStringLiteral("the gateway crashed; the end of its log:\n") + log().right(6000);
        return false;
    }
    if (m_process.exitCode() != 0) {
        m_error = QStringLiteral("the gateway ended with exit status %1").arg(m_process.exitCode());
        return false;
    }
    return true;
}

void TestGateway::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString TestGateway::log()
{
    // The gateway logs as it answers; give the last lines a moment to arrive.
    m_process.setReadChannel(QProcess::StandardError);
    // Ends after 200 ms without new output. Reading takes the bytes out of the process buffer, so
    // they are added to m_log and a later call still returns the earlier lines.
    while (m_process.waitForReadyRead(200))
        m_log += m_process.readAllStandardError();
    m_log += m_process.readAllStandardError();
    return QString::fromUtf8(m_log);
}

// ADD_FAILURE marks the test as failed but lets it go on, so callers must check for null before
// using the client.
std::unique_ptr<protocol::GatewayClient> TestGateway::connect(const QString &login, const QString &password)
{
    auto client = std::make_unique<protocol::GatewayClient>();
    if (!client->connectTo(QStringLiteral("127.0.0.1"), m_port)) {
        ADD_FAILURE() << "cannot connect: " << client->errorString().toStdString();
        return nullptr;
    }
    if (!client->hello(QStringLiteral("test"), login)) {
        ADD_FAILURE() << "hello failed: " << client->errorString().toStdString();
        return nullptr;
    }
    const protocol::LoginResult result = client->login(login, password);
    if (!result.ok) {
        ADD_FAILURE() << "login refused for " << login.toStdString() << ": " << result.message.toStdString();
        return nullptr;
    }
    return client;
}

int TestGateway::threadCount() const
{
    // Linux keeps one folder per thread here. Without a running process the ID is 0, the path does
    // not exist and the result is -1.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(m_process.processId()));
    return tasks.exists() ? int(tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()) : -1;
}

qint64 TestGateway::residentKiB() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of 0, so the text is read whole. A line such as "VmRSS:
    // 5120 kB" gives 5120 once the label and blanks are cut.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

qint64 TestGateway::cpuTicks() const
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The command name in parentheses may hold blanks; the fields after it are plain.
    const QByteArray line = stat.readAll();
    // The last closing parenthesis is used since the name may contain one too. Skipping it and the
    // blank puts field 3 at index 0, hence fields 14 and 15 at indexes 11 and 12.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

} // namespace kestrel::test
