// Logins under attack: parallel connections gain nothing against one login ID, an ID that keeps
// failing is locked with a message that says so (maintenance IDs alike), and a shop logging in
// from the guesser's own address gets in meanwhile.
#include "protocol/frame.h"
#include "protocol/messages.h"
#include "support/loginflood.h"
#include "support/testgateway.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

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

// Waits until the flood has had `checks` passwords checked; false when that takes too long. Reads
// the gateway's log meanwhile, so that its output never blocks it.
bool waitForChecks(test::TestGateway &gateway, const test::LoginFlood &flood, int checks, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (flood.counts().checked < checks && !deadline.hasExpired())
        gateway.log();
    return flood.counts().checked >= checks;
}
} // namespace

TEST(LoginAttack, ParallelGuessesAtOneIdAreCheckedOneAtATime)
{
    test::TestGateway gateway;
    // No lock here, so that the pace of the checks shows; the longest wait is cut to 1 s to keep the
    // test short.
    // The guesser's 100 connections all get in: here the login limits must hold them, not the
    // connection cap per address.
    ASSERT_TRUE(gateway.start({{QStringLiteral("--login-lock-after"), QStringLiteral("1000000"),
                                QStringLiteral("--login-backoff-max"), QStringLiteral("1000"),
                                QStringLiteral("--max-connections-per-address"), QStringLiteral("128")},
                               {}}))
        << gateway.errorString().toStdString();
    // Starts the database engine, so that its start is not counted in the first check.
    ASSERT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop2"), QStringLiteral("Abc")).ok);

    test::LoginFlood flood(gateway.port(), 100, QStringLiteral("shop1"), QStringLiteral("guess"));
    flood.start();
    ASSERT_TRUE(waitForChecks(gateway, flood, 2, 20000))
        << flood.counts().checked << " checks, " << flood.counts().turnedAway << " turned away, "
        << flood.counts().reconnects << " reconnects";
    // A shop that never logged in from the guesser's address before logs in from it meanwhile.
    qint64 legitimateMs = 0;
    EXPECT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop3"), QStringLiteral("pass3"), &legitimateMs).ok);
    ASSERT_TRUE(waitForChecks(gateway, flood, 5, 30000));
    flood.stop();
    const test::LoginFlood::Counts counts = flood.counts();
    std::cout << "100 connections at one ID: " << counts.checked << " checks in "
              << counts.lastCheckMs - counts.firstCheckMs << " ms, " << counts.turnedAway
              << " attempts turned away; a shop from the same address logged in in " << legitimateMs
              << " ms\n";
    // Only checked attempts count: waits of 250 ms, 500 ms, 1 s and 1 s lie between the first and
    // the fifth check.
    EXPECT_GE(counts.lastCheckMs - counts.firstCheckMs, 2700);
    EXPECT_GE(counts.turnedAway, 100);
    EXPECT_EQ(counts.accepted, 0);
    EXPECT_EQ(counts.reasons,
              QStringList{QStringLiteral("another login with this ID is in progress; try again shortly")});
    // Other IDs' failures from its address make its login wait 1 s at most; the bound leaves room for
    // a busy machine (bench/gateway/login-attack.sh measures the figure).
    EXPECT_GE(legitimateMs, 250);
    EXPECT_LT(legitimateMs, 10000);
    EXPECT_TRUE(gateway.log().contains(QStringLiteral("attempts turned away so far")));
}

TEST(LoginAttack, AnIdThatKeepsFailingIsLockedAndSaysSo)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start(
        {{QStringLiteral("--login-backoff"), QStringLiteral("1"), QStringLiteral("--login-lock-after"),
          QStringLiteral("3"), QStringLiteral("--login-lock-minutes"), QStringLiteral("2")},
         {}}))
        << gateway.errorString().toStdString();
    const struct
    {
        const char *login;
        const char *password;
    } cases[] = {{"shop1", "pass1"}, {"sys", "KOLIBRA7"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.login);
        const QString login = QString::fromUtf8(c.login);
        for (int attempt = 0; attempt < 3; ++attempt) {
            const LoginResult wrong = tryLogin(gateway.port(), login, QStringLiteral("guess"));
            EXPECT_FALSE(wrong.ok);
            EXPECT_TRUE(wrong.refused) << attempt;
        }
        // The right password no longer helps, and the answer tells why.
        const LoginResult locked = tryLogin(gateway.port(), login, QString::fromUtf8(c.password));
        EXPECT_FALSE(locked.ok);
        EXPECT_FALSE(locked.refused);
        EXPECT_EQ(locked.message, u"too many failed logins: this login ID is locked for 2 more minutes");
        // Written another way, the ID is the same one.
        EXPECT_EQ(tryLogin(gateway.port(), login.toUpper() + u' ', QString::fromUtf8(c.password)).message,
                  locked.message);
    }
    // Another ID from the same address is not locked.
    EXPECT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop2"), QStringLiteral("Abc")).ok);
}

TEST(LoginAttack, AClientThatLeavesWhileItsAttemptWaitsHasSpentIt)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--login-backoff"), QStringLiteral("1000"),
                                QStringLiteral("--login-backoff-max"), QStringLiteral("100000")},
                               {}}))
        << gateway.errorString().toStdString();
    EXPECT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop1"), QStringLiteral("guess")).refused);
    {
        // Session 2 waits 1 s for its check, but goes before; session 3 comes meanwhile.
        GatewayClient leaving;
        ASSERT_TRUE(leaving.connectTo(QStringLiteral("127.0.0.1"), gateway.port()));
        ASSERT_TRUE(
            leaving.sendRaw(encodeFrame(loginMessage(QStringLiteral("shop1"), QStringLiteral("pass1")))));
        GatewayClient second;
        ASSERT_TRUE(second.connectTo(QStringLiteral("127.0.0.1"), gateway.port()));
        EXPECT_EQ(second.login(QStringLiteral("shop1"), QStringLiteral("pass1")).message,
                  u"another login with this ID is in progress; try again shortly");
    }
    const QDeadlineTimer deadline(10000);
    while (!gateway.log().contains(QStringLiteral("session 2 closed")) && !deadline.hasExpired())
        QThread::msleep(20);
    // Its place is free again, and it counted with the first (the one turned away did not): the
    // next attempt waits 1 s x 2.
    qint64 elapsed = 0;
    const LoginResult result =
        tryLogin(gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1"), &elapsed);
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_GE(elapsed, 1900);
    EXPECT_LT(elapsed, 40000);
}

TEST(LoginAttack, GuessesOverMadeUpIdsDoNotCrowdOutAShopKnownAtTheAddress)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-connections-per-address"), QStringLiteral("128")}, {}}))
        << gateway.errorString().toStdString();
    // shop2 has logged in from this address before.
    ASSERT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop2"), QStringLiteral("Abc")).ok);

    test::LoginFlood flood(gateway.port(), 100, QStringLiteral("guess%1"), QStringLiteral("guess"));
    flood.start();
    ASSERT_TRUE(waitForChecks(gateway, flood, 8, 30000));
    // The address's attempts in progress are taken by the guesses, and its failures pile up.
    EXPECT_TRUE(flood.counts().reasons.contains(
        QStringLiteral("too many logins in progress from this address; try again shortly")));
    QList<qint64> times;
    for (int attempt = 0; attempt < 3; ++attempt) {
        qint64 ms = 0;
        const LoginResult result =
            tryLogin(gateway.port(), QStringLiteral("shop2"), QStringLiteral("Abc"), &ms);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        times.append(ms);
    }
    flood.stop();
    std::cout << "100 connections, a new ID per guess: " << flood.counts().checked
              << " checks; the known shop "
              << "logged in in " << times.at(0) << ", " << times.at(1) << ", " << times.at(2) << " ms\n";
    // Neither the address's cap nor its failures hold it up. It logs in well under 250 ms
    // (bench/gateway/login-attack.sh measures it); the bound leaves room for a busy machine.
    for (qint64 ms : times)
        EXPECT_LT(ms, 2500);
}

TEST(LoginAttack, SimultaneousLoginsOfOneIdNeverLockIt)
{
    // Two PCs of one shop starting together: attempts turned away while another is checked are
    // not failures, however many come at once.
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    ASSERT_TRUE(tryLogin(gateway.port(), QStringLiteral("shop2"), QStringLiteral("Abc")).ok);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<GatewayClient>> pcs;
        for (int pc = 0; pc < 12; ++pc) {
            pcs.push_back(std::make_unique<GatewayClient>());
            ASSERT_TRUE(pcs.back()->connectTo(QStringLiteral("127.0.0.1"), gateway.port()));
        }
        for (const auto &pc : pcs)
            ASSERT_TRUE(
                pc->sendRaw(encodeFrame(loginMessage(QStringLiteral("shop1"), QStringLiteral("pass1")))));
        int accepted = 0;
        for (const auto &pc : pcs) {
            const LoginResult result = loginResultFromCbor(pc->readMessage(30000), QStringLiteral("no answer"));
            if (result.ok)
                ++accepted;
            else
                EXPECT_EQ(result.message, u"another login with this ID is in progress; try again shortly");
        }
        EXPECT_GE(accepted, 1);
    }
    const LoginResult after = tryLogin(gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1"));
    EXPECT_TRUE(after.ok) << after.message.toStdString();
}
