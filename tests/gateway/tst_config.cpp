// What the gateway's command line accepts, and what it refuses before anything listens.
#include "gateway/gatewayconfig.h"

#include <gtest/gtest.h>

using namespace kestrel::gateway;

namespace {
// Puts the program name first, as in a real argument vector, and names a database in each call, so
// the options passed in are what differs between two cases. An empty list gives the command line
// on which the defaults are read.
QStringList commandLine(const QStringList &options)
{
    return QStringList{QStringLiteral("kestrel-gateway"), QStringLiteral("--database"),
                       QStringLiteral("x.fdb")} +
           options;
}
} // namespace

// Runs each row through the parser by itself and looks at the switch and the password just where
// the parser accepted; in refused rows those columns are fillers. The third row spells the
// built-in password in another letter case and is still refused, so the comparison has to ignore
// case.
TEST(GatewayConfig, MaintenanceLoginsBeyondLoopbackNeedTheirOwnPassword)
{
    // The rows that listen beyond loopback all carry a certificate and a key, so the password or
    // the switch decides between them.
    const QStringList tls{QStringLiteral("--cert"), QStringLiteral("c.pem"), QStringLiteral("--key"),
                          QStringLiteral("k.pem")};
    const QString anywhere = QStringLiteral("--listen=0.0.0.0:55200");
    const struct
    {
        const char *name;
        QStringList options;
        bool ok;
        bool maintenanceLogins;
        const char *password;
    } cases[] = {
        {"loopback keeps the built-in one", {}, true, true, "KOLIBRA7"},
        {"beyond loopback without one", QStringList{anywhere} + tls, false, true, ""},
        {"beyond loopback with the built-in one",
         QStringList{anywhere, QStringLiteral("--maintenance-password"), QStringLiteral("Kolibra7")} + tls,
         false, true, ""},
        {"beyond loopback with its own",
         QStringList{anywhere, QStringLiteral("--maintenance-password"), QStringLiteral("h4rd-to-guess")} +
             tls,
         true, true, "h4rd-to-guess"},
        {"beyond loopback with maintenance logins off",
         QStringList{anywhere, QStringLiteral("--maintenance-logins"), QStringLiteral("off")} + tls, true,
         false, "KOLIBRA7"},
        {"neither on nor off",
         {QStringLiteral("--maintenance-logins"), QStringLiteral("no")},
         false,
         true,
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object per row keeps a value set by one row from passing for the result of the
        // next.
        GatewayConfig config;
        QString error;
        EXPECT_EQ(parseGatewayConfig(commandLine(c.options), &config, &error), c.ok) << error.toStdString();
        if (!c.ok)
            continue;
        EXPECT_EQ(config.maintenanceLogins, c.maintenanceLogins);
        EXPECT_EQ(config.maintenancePassword, QString::fromUtf8(c.password));
    }
}

TEST(GatewayConfig, LoginLimitsComeFromTheirOptions)
{
    GatewayConfig config;
    QString error;
    ASSERT_TRUE(parseGatewayConfig(
        commandLine({QStringLiteral("--login-backoff=100"), QStringLiteral("--login-backoff-max=3000"),
                     QStringLiteral("--login-address-backoff-max=0"),
                     QStringLiteral("--login-pending-per-address=2"), QStringLiteral("--login-lock-after=5"),
                     QStringLiteral("--login-lock-minutes=3")}),
        &config, &error))
        << error.toStdString();
    EXPECT_EQ(config.loginLimits.firstDelayMs, 100);
    EXPECT_EQ(config.loginLimits.maxDelayMs, 3000);
    // Zero is taken as given; it neither fails the parse nor falls back to the default of 1000.
    EXPECT_EQ(config.loginLimits.maxAddressDelayMs, 0);
    EXPECT_EQ(config.loginLimits.pendingPerAddress, 2);
    EXPECT_EQ(config.loginLimits.lockAfter, 5);
    // The option counts minutes and the field milliseconds: 3 * 60 * 1000 = 180000. The default
    // further down, 900000, is 15 minutes.
    EXPECT_EQ(config.loginLimits.lockMs, 180000);
    // The defaults, when nothing is given.
    GatewayConfig defaults;
    ASSERT_TRUE(parseGatewayConfig(commandLine({}), &defaults, &error));
    EXPECT_EQ(defaults.loginLimits.firstDelayMs, 250);
    EXPECT_EQ(defaults.loginLimits.maxDelayMs, 8000);
    EXPECT_EQ(defaults.loginLimits.maxAddressDelayMs, 1000);
    EXPECT_EQ(defaults.loginLimits.pendingPerAddress, 4);
    EXPECT_EQ(defaults.loginLimits.lockAfter, 10);
    EXPECT_EQ(defaults.loginLimits.lockMs, 900000);
}

TEST(GatewayConfig, StatementBoundsSizeTheSessionStack)
{
    GatewayConfig defaults;
    QString error;
    ASSERT_TRUE(parseGatewayConfig(commandLine({}), &defaults, &error));
    EXPECT_EQ(defaults.deepestStatement.nesting, 64);
    EXPECT_EQ(defaults.deepestStatement.chain, 1000);
    // A fixed 8 MiB plus 6 KiB for each level of nesting and each link of a chain: (64 + 1000) *
    // 6144 + 8388608 = 14925824 bytes. The two bounds enter as a sum, so raising either one
    // enlarges the stack.
    EXPECT_EQ(sessionStackBytes(defaults), 8 * 1024 * 1024 + 1064 * 6 * 1024);
    GatewayConfig config;
    ASSERT_TRUE(parseGatewayConfig(
        commandLine({QStringLiteral("--max-sql-nesting=10"), QStringLiteral("--max-sql-chain=20000")}),
        &config, &error))
        << error.toStdString();
    EXPECT_EQ(config.deepestStatement.nesting, 10);
    EXPECT_EQ(config.deepestStatement.chain, 20000);
    EXPECT_EQ(sessionStackBytes(config), 8 * 1024 * 1024 + 20010 * 6 * 1024);
    // The object can be reused here because its values have been compared already and just the
    // refusal counts.
    EXPECT_FALSE(parseGatewayConfig(commandLine({QStringLiteral("--max-sql-chain=0")}), &config, &error));
}

TEST(GatewayConfig, ConnectionShareAndKeptResultsBudgetComeFromTheirOptions)
{
    GatewayConfig defaults;
    QString error;
    ASSERT_TRUE(parseGatewayConfig(commandLine({}), &defaults, &error));
    EXPECT_EQ(defaults.maxConnectionsBeforeLogin, 250);
    EXPECT_EQ(defaults.keptResultsBytes, 128 * 1024 * 1024);
    GatewayConfig config;
    ASSERT_TRUE(parseGatewayConfig(commandLine({QStringLiteral("--max-connections-before-login=40"),
                                                QStringLiteral("--kept-results-memory=64")}),
                                   &config, &error))
        << error.toStdString();
    EXPECT_EQ(config.maxConnectionsBeforeLogin, 40);
    // The option counts MiB and the field bytes: 64 becomes 67108864.
    EXPECT_EQ(config.keptResultsBytes, 64 * 1024 * 1024);
}

TEST(GatewayConfig, TheQuietTimeBeforeAnAttachmentIsGivenBackAndTheStopTimeComeFromTheirOptions)
{
    const struct
    {
        const char *option;
        bool ok;
        // Names the field a row checks, so one loop serves both options. Refused rows hold a null
        // member pointer.
        int GatewayConfig::*field;
        int seconds;
    } cases[] = {
        {nullptr, true, &GatewayConfig::attachmentIdleSeconds, 60},
        {"--attachment-idle-seconds=5", true, &GatewayConfig::attachmentIdleSeconds, 5},
        {"--attachment-idle-seconds=0", true, &GatewayConfig::attachmentIdleSeconds, 0}, // never
        {"--attachment-idle-seconds=-1", false, nullptr, 0},
        {"--attachment-idle-seconds=soon", false, nullptr, 0},
        {nullptr, true, &GatewayConfig::stopSeconds, 30},
        {"--stop-seconds=2", true, &GatewayConfig::stopSeconds, 2},
        {"--stop-seconds=0", false, nullptr, 0}, // a stop that could not wait at all
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option ? c.option : "none");
        GatewayConfig config;
        QString error;
        // A null option gives an empty list, so that row reads the default: 60 seconds for the
        // idle time, 30 for the stop.
        const QStringList options = c.option ? QStringList{QString::fromUtf8(c.option)} : QStringList{};
        EXPECT_EQ(parseGatewayConfig(commandLine(options), &config, &error), c.ok) << error.toStdString();
        // Has to leave before the comparison below, which would follow the null member pointer of
        // a refused row.
        if (!c.ok)
            continue;
        EXPECT_EQ(config.*c.field, c.seconds);
    }
}
