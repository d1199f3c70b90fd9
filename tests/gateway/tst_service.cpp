// The gateway as an administrator runs it: the systemd unit passes systemd's own check, the shipped
// settings file starts a gateway, and kestrel-sql --ping answers a health check without a login.
#include "support/testgateway.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrel;

namespace {
QString packaged(const char *name)
{
    QFile file(QStringLiteral(KESTREL_SOURCE_DIR "/packaging/") + QLatin1StringView(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

struct ProcessRun
{
    int status = -1;
    QString out;
    QString err;
};

ProcessRun run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ProcessRun result;
    if (!process.waitForFinished(30000))
        return result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
} // namespace

TEST(Service, TheUnitPassesSystemdsOwnCheck)
{
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    ASSERT_FALSE(analyze.isEmpty()) << "systemd-analyze is missing (Debian package systemd)";
    QTemporaryDir dir;
    // The unit as shipped, with the binary where this build put it.
    QString unit = packaged("kestrel-gateway.service");
    ASSERT_TRUE(unit.contains(QStringLiteral("ExecStart=/usr/local/bin/kestrel-gateway --config ")));
    unit.replace(QStringLiteral("/usr/local/bin/kestrel-gateway"), QStringLiteral(KESTREL_GATEWAY_BIN));
    const QString path = dir.filePath(QStringLiteral("kestrel-gateway.service"));
    ASSERT_TRUE(writeFile(path, unit));
    const ProcessRun verified = run(analyze, {QStringLiteral("verify"), path});
    EXPECT_EQ(verified.status, 0) << verified.err.toStdString();
    EXPECT_EQ(verified.err, QString()) << "systemd warns about the unit";

    // The check itself refuses a broken unit.
    unit.replace(QStringLiteral("KillSignal=SIGTERM"), QStringLiteral("KillSignal=SIGNOTHING"));
    unit.replace(QStringLiteral(KESTREL_GATEWAY_BIN), QStringLiteral("/nonexistent/kestrel-gateway"));
    ASSERT_TRUE(writeFile(path, unit));
    const ProcessRun broken = run(analyze, {QStringLiteral("verify"), path});
    EXPECT_NE(broken.status, 0);
    EXPECT_TRUE(broken.err.contains(QStringLiteral("SIGNOTHING"))) << broken.err.toStdString();
}

TEST(Service, TheShippedSettingsStartAGatewayThatAnswersAHealthCheckWithoutALogin)
{
    QTemporaryDir dir;
    // The shipped settings, on loopback without TLS: the test gateway names its own database, lock
    // directory and listening address on the command line, which go before the file's.
    QString settings = packaged("gateway.conf");
    ASSERT_TRUE(settings.contains(QStringLiteral("[gateway]")));
    settings.replace(QStringLiteral("cert=/etc/kestrel/tls/gateway.crt\n"), QString());
    settings.replace(QStringLiteral("key=/etc/kestrel/tls/gateway.key\n"), QString());
    const QString path = dir.filePath(QStringLiteral("gateway.conf"));
    ASSERT_TRUE(writeFile(path, settings));
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--config"), path}, {}})) << gateway.errorString().toStdString();
    const QStringList ping{QStringLiteral("--ping"), QStringLiteral("--port"), QString::number(gateway.port())};
    const ProcessRun answered = run(QStringLiteral(KESTREL_SQL_BIN), ping);
    EXPECT_EQ(answered.status, 0) << answered.err.toStdString();
    EXPECT_TRUE(answered.out.startsWith(QStringLiteral("ok "))) << answered.out.toStdString();
    // The file's own settings hold: the maintenance password it names, not the built-in one.
    const ProcessRun office = run(QStringLiteral(KESTREL_SQL_BIN),
                           {QStringLiteral("--port"), QString::number(gateway.port()), QStringLiteral("-u"),
                            QStringLiteral("sys"), QStringLiteral("-p"), QStringLiteral("CHANGE-ME-TOO"),
                            QStringLiteral("-c"), QStringLiteral("SELECT COUNT(*) FROM BAS_PRODUCT")});
    EXPECT_EQ(office.status, 0) << office.err.toStdString();
    const ProcessRun builtIn = run(QStringLiteral(KESTREL_SQL_BIN),
                                   {QStringLiteral("--port"), QString::number(gateway.port()), QStringLiteral("-u"),
                                    QStringLiteral("sys"), QStringLiteral("-p"), QStringLiteral("KOLIBRA7"),
                                    QStringLiteral("-c"), QStringLiteral("SELECT COUNT(*) FROM BAS_PRODUCT")});
    EXPECT_EQ(builtIn.status, 1) << builtIn.out.toStdString();
    EXPECT_TRUE(gateway.stop()) << gateway.errorString().toStdString();
    const ProcessRun gone = run(QStringLiteral(KESTREL_SQL_BIN), ping);
    EXPECT_EQ(gone.status, 1);
    EXPECT_TRUE(gone.err.startsWith(QStringLiteral("cannot connect"))) << gone.err.toStdString();
}
