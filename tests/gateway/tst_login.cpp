// Logins are decided by the gateway, compared exactly, and slowed down when they keep failing.
#include "protocol/messages.h"
#include "support/testgateway.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace kestrel;
using namespace kestrel::protocol;

namespace {
LoginResult tryLogin(quint16 port, const QString &login, const QString &password, qint64 *elapsedMs = nullptr)
{
    GatewayClient client;
    EXPECT_TRUE(client.connectTo(QStringLiteral("127.0.0.1"), port));
    QElapsedTimer timer;
    timer.start();
    const LoginResult result = client.login(login, password);
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    return result;
}
} // namespace

TEST(Login, TheGatewayDecidesWhoIsWho)
{
    test::TestGateway gateway;
    // A short back-off keeps this table quick; the slow-down has its own test.
    ASSERT_TRUE(gateway.start({{QStringLiteral("--maintenance-password"), QStringLiteral("Kolibra7"),
                                QStringLiteral("--login-backoff"), QStringLiteral("1")},
                               {}}))
        << gateway.errorString().toStdString();
    const struct
    {
        const char *login;
        const char *password;
        bool ok;
        const char *role;
        const char *buyer;
    } cases[] = {
        {"shop1", "pass1", true, "customer", "C0001"},
        {" shop1 ", " pass1 ", true, "customer", "C0001"}, // both are trimmed before the check
        {"shop2", "Abc", true, "customer", "C0002"},
        {"shop2", "abc", false, "", ""}, // stored Abc refuses abc
        {"shop2", "Abc ", true, "customer", "C0002"},
        {"SHOP2", "Abc", false, "", ""},
        {"shop1", "wrong", false, "", ""},
        {"nobody", "pass1", false, "", ""},
        {"shop1", "", false, "", ""},
        {"sys", "kolibra7", true, "maintenance", ""}, // maintenance IDs and password ignore case
        {"862037", "KOLIBRA7", true, "maintenance", ""},
        {" sys", "kolibra7", false, "", ""}, // but the ID is not trimmed
        {"system", "other", false, "", ""},
    };
    for (const auto &c : cases) {
        const LoginResult result =
            tryLogin(gateway.port(), QString::fromUtf8(c.login), QString::fromUtf8(c.password));
        EXPECT_EQ(result.ok, c.ok) << c.login << "/" << c.password << ": " << result.message.toStdString();
        EXPECT_EQ(result.role, QString::fromUtf8(c.role)) << c.login;
        EXPECT_EQ(result.buyerCode, QString::fromUtf8(c.buyer)) << c.login;
        // Every refusal reads the same: an unknown ID is not told from a wrong password.
        EXPECT_EQ(result.refused, !c.ok) << c.login;
        EXPECT_EQ(result.message, c.ok ? QString() : QStringLiteral("login refused")) << c.login;
    }
}

TEST(Login, ALoginTheDatabaseCannotCheckIsAFailureNotARefusal)
{
    test::TestGateway gateway;
    const QString missing = QStringLiteral("/nonexistent-kestrel-folder/none.fdb");
    ASSERT_TRUE(gateway.start({{QStringLiteral("--database"), missing}, {}}))
        << gateway.errorString().toStdString();
    GatewayClient client;
    ASSERT_TRUE(client.connectTo(QStringLiteral("127.0.0.1"), gateway.port()));
    // Twice on one connection: a failure leaves no login pending, so it may be tried again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const LoginResult result = client.login(QStringLiteral("shop1"), QStringLiteral("pass1"));
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.refused);
        EXPECT_EQ(result.message, u"the database is not available");
    }
}

TEST(Login, NothingButHelloLoginAndPingBeforeALogin)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    GatewayClient client;
    ASSERT_TRUE(client.connectTo(QStringLiteral("127.0.0.1"), gateway.port()));
    EXPECT_TRUE(client.hello(QStringLiteral("test"), QStringLiteral("x")));
    EXPECT_TRUE(client.ping());
    const ExecResult exec = client.exec(QStringLiteral("SELECT * FROM BAS_MCBUYER"));
    EXPECT_FALSE(exec.ok);
    EXPECT_TRUE(exec.error.contains(QStringLiteral("not logged in")));
    EXPECT_FALSE(client.fetchBlobs({1}).first().ok);
    // A refused login leaves the session closed to statements, and a later good one opens it.
    EXPECT_FALSE(client.login(QStringLiteral("shop1"), QStringLiteral("nope")).ok);
    EXPECT_FALSE(client.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).ok);
    EXPECT_TRUE(client.login(QStringLiteral("shop1"), QStringLiteral("pass1")).ok);
    EXPECT_TRUE(client.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).ok);
}

TEST(Login, RepeatedFailuresAreSlowedDownAcrossReconnects)
{
    // Maintenance IDs are slowed down like any other.
    for (const char *login : {"shop1", "sys"}) {
        SCOPED_TRACE(login);
        test::TestGateway gateway;
        ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
        // A good login first, so that starting the database engine is not counted in the first attempt.
        EXPECT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop2"), QStringLiteral("Abc")).ok);
        QList<qint64> times;
        for (int attempt = 0; attempt < 5; ++attempt) {
            qint64 elapsed = 0;
            EXPECT_TRUE(tryLogin(gateway.port(), QString::fromUtf8(login), QStringLiteral("guess"), &elapsed)
                            .refused);
            times.append(elapsed);
        }
        EXPECT_LT(times.first(), 10000);
        EXPECT_GE(times.at(3), 900);  // fourth attempt: 1 s
        EXPECT_GE(times.at(4), 1900); // fifth: 2 s
        // Another ID from the same client address waits too, but 1 s at most: it may be a shop
        // sharing the address with the guesser.
        qint64 other = 0;
        EXPECT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop3"), QStringLiteral("pass3"), &other).ok);
        EXPECT_GE(other, 900);
        EXPECT_LT(other, 10000);
    }
}

TEST(Login, MaintenanceLoginsSwitchedOffAreRefusedLikeAWrongPassword)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--maintenance-logins"), QStringLiteral("off")}, {}}))
        << gateway.errorString().toStdString();
    const LoginResult result = tryLogin(gateway.port(), QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(result.message, u"login refused");
    EXPECT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")).ok);
}

TEST(Login, ControlCharactersInALoginAreRefusedLikeAWrongPassword)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--login-backoff"), QStringLiteral("1")}, {}}))
        << gateway.errorString().toStdString();
    const struct
    {
        const char *name;
        QString login;
        QString password;
    } cases[] = {
        {"a NUL in the ID", QStringLiteral("shop1") + QChar(0), QStringLiteral("pass1")},
        {"a NUL first", QChar(0) + QStringLiteral("shop1"), QStringLiteral("pass1")},
        {"SOH in the ID", QStringLiteral("sh") + QChar(1) + QStringLiteral("op1"), QStringLiteral("pass1")},
        {"DEL in the ID", QStringLiteral("shop1") + QChar(0x7f), QStringLiteral("pass1")},
        {"ESC in the ID", QChar(0x1b) + QStringLiteral("[2Jshop1"), QStringLiteral("pass1")},
        {"a lone surrogate in the ID", QStringLiteral("shop") + QChar(0xd800), QStringLiteral("pass1")},
        {"a NUL in the password", QStringLiteral("shop2"), QStringLiteral("Abc") + QChar(0)},
        // Longer than the columns hold: it matches nothing.
        {"40 control characters", QString(40, QChar(1)), QStringLiteral("pass1")},
        {"an ID of 300 characters", QString(300, u'x'), QStringLiteral("pass1")},
        {"a password of 300 characters", QStringLiteral("shop1"), QString(300, QChar(2))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LoginResult result = tryLogin(gateway.port(), c.login, c.password);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.refused) << result.message.toStdString();
        EXPECT_EQ(result.message, u"login refused");
    }
    EXPECT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")).ok);
}

TEST(Login, ChecksOverKeptAttachmentsRefuseWrongPasswordsAndFollowAPasswordChangedInTheDatabase)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--login-backoff"), QStringLiteral("1")}, {}}))
        << gateway.errorString().toStdString();
    // Enough checks that every checker of the gateway has attached and keeps its attachment.
    for (int round = 0; round < 12; ++round) {
        EXPECT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")).ok) << round;
        EXPECT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass2")).refused)
            << round;
    }
    auto office = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(office);
    const ExecResult changed =
        office->exec(QStringLiteral("UPDATE BAS_MCBUYER SET MALLPW = 'renewed7' WHERE MALLID = 'shop1'"));
    ASSERT_TRUE(changed.ok) << changed.error.toStdString();
    ASSERT_EQ(changed.statements.value(0).affected, 1);
    for (int round = 0; round < 12; ++round) {
        EXPECT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")).refused)
            << round;
        const LoginResult renewed =
            tryLogin(gateway.port(), QStringLiteral("shop1"), QStringLiteral("renewed7"));
        EXPECT_TRUE(renewed.ok) << round << ": " << renewed.message.toStdString();
        EXPECT_EQ(renewed.buyerCode, u"C0001") << round;
        EXPECT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop1"), QStringLiteral("renewed")).refused)
            << round;
    }
}
