// A gateway in front of a private Firebird server that is killed and started again under it: the
// request that meets the dead attachment is told so, the next one works on a new attachment, and the
// shop stays logged in without a restart of the gateway.
#include "app/clienttesting.h"
#include "app/gatewayonserver.h"
#include "connection/clientdataset.h"
#include "connection/clientsession.h"
#include "connection/sqlgateway.h"
#include "support/printto.h"
#include "support/shoplogin.h"
#include "support/testfirebirdserver.h"
#include "support/testgateway.h"

#include "protocol/messages.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace kestrel {
namespace {

// Bytes received but not yet read by the program listening on `port` on this machine (/proc/net/tcp):
// what a frozen server leaves unread.
qint64 bytesUnreadAtPort(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    qint64 unread = 0;
    const QString local = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).simplified().split(u' ');
        if (fields.size() > 4 && fields.at(1).endsWith(local))
            unread += fields.at(4).section(u':', 1).toLongLong(nullptr, 16);
    }
    return unread;
}

class ServerRestartTest : public test::GatewayOnServerTest
{
protected:
    // One text per row of a query run by the shop, values joined by "|".
    QStringList shopRows(ClientSession &session, const QString &sql)
    {
        ClientDataSet rows;
        session.RunSql(sql, rows);
        QStringList texts;
        for (rows.first(); !rows.eof(); rows.next()) {
            QStringList values;
            for (int i = 0; i < rows.fieldCount(); ++i)
                values.append(rows.text(rows.fieldName(i)));
            texts.append(values.join(u'|'));
        }
        return texts;
    }
    QString failureOf(ClientSession &session, const QString &sql)
    {
        try {
            shopRows(session, sql);
        } catch (const ServerError &error) {
            EXPECT_FALSE(error.unanswered()) << "the gateway answered: " << error.message().toStdString();
            return error.message();
        }
        return QStringLiteral("no failure");
    }
    void restartServer()
    {
        m_server.kill();
        ASSERT_TRUE(m_server.restart()) << m_server.errorString().toStdString();
    }

    const QString LostMessage =
        QStringLiteral("the connection to the database was lost (its server stopped or "
                       "restarted); the request did not complete: send it again");
    // The shop sees its own customer row only through the context its attachment records.
    const QString OwnCustomer = QStringLiteral("SELECT BUYERCD, MALLID FROM BAS_MCBUYER");
};

TEST_F(ServerRestartTest, TheNextRequestIsToldAndTheOneAfterWorksWithTheShopStillLoggedIn)
{
    ClientSession shop;
    ASSERT_EQ(
        test::logInThroughClient(shop, m_gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")),
        QString());
    ASSERT_EQ(shopRows(shop, OwnCustomer), QStringList{QStringLiteral("C0001|shop1")});
    restartServer();
    EXPECT_EQ(failureOf(shop, OwnCustomer), LostMessage);
    EXPECT_EQ(shopRows(shop, OwnCustomer), QStringList{QStringLiteral("C0001|shop1")});
    // Writes pass the shop's guards again, which read the context recorded anew.
    shopRows(shop, QStringLiteral("UPDATE BAS_MCBUYER SET MALLPW = 'pass9' WHERE BUYERCD = 'C0001'"));
    EXPECT_EQ(test::maintenanceRows(m_gateway,
                                    QStringLiteral("SELECT MALLPW FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'")),
              QStringList{QStringLiteral("pass9")});
}

TEST_F(ServerRestartTest, ALoginAfterTheRestartWorksAtOnce)
{
    // The gateway holds a spare attachment, made before the restart, for the next login.
    ClientSession first;
    ASSERT_EQ(
        test::logInThroughClient(first, m_gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")),
        QString());
    restartServer();
    ClientSession second;
    EXPECT_EQ(
        test::logInThroughClient(second, m_gateway.port(), QStringLiteral("shop2"), QStringLiteral("Abc")),
        QString());
    EXPECT_EQ(shopRows(second, OwnCustomer), QStringList{QStringLiteral("C0002|shop2")});
}

TEST_F(ServerRestartTest, AServerStillDownIsToldOnEveryRequestAndTheGatewayKeepsRunning)
{
    ClientSession shop;
    ASSERT_EQ(
        test::logInThroughClient(shop, m_gateway.port(), QStringLiteral("shop1"), QStringLiteral("pass1")),
        QString());
    m_server.kill();
    EXPECT_EQ(failureOf(shop, OwnCustomer), LostMessage);
    // Attaching again fails too while nothing listens; the shop is told, never left without an answer.
    EXPECT_NE(failureOf(shop, OwnCustomer), QStringLiteral("no failure"));
    ASSERT_TRUE(m_server.restart()) << m_server.errorString().toStdString();
    EXPECT_EQ(shopRows(shop, OwnCustomer), QStringList{QStringLiteral("C0001|shop1")});
    EXPECT_TRUE(m_gateway.stop()) << m_gateway.errorString().toStdString();
}

// A server that stops answering (frozen, not gone) leaves a session waiting inside the database client
// library, where a cancel cannot reach it: the gateway still stops once its stop time is up.
TEST_F(ServerRestartTest, AGatewayStopsWithinItsStopTimeWhileTheServerNoLongerAnswers)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.startInFrontOf(m_server, {QStringLiteral("--stop-seconds"), QStringLiteral("2")}))
        << gateway.errorString().toStdString();
    const std::unique_ptr<protocol::GatewayClient> shop =
        gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(shop);
    ASSERT_EQ(::kill(pid_t(m_server.processId()), SIGSTOP), 0);
    const auto thaw = qScopeGuard([&] { ::kill(pid_t(m_server.processId()), SIGCONT); });
    // Sent without waiting for its answer, which does not come while the server is frozen.
    shop->request({{protocol::key::type, protocol::msg::exec},
                   {protocol::key::dataset, 1},
                   {protocol::key::sql, OwnCustomer}},
                  1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytesUnreadAtPort(m_server.port()) > 0; }, 10000));
    EXPECT_TRUE(gateway.stop()) << gateway.errorString().toStdString();
    EXPECT_TRUE(gateway.log().contains(QStringLiteral("did not end within 2 s of the stop")))
        << gateway.log().right(2000).toStdString();
}

// A session that gave its attachment back while quiet attaches again for its next request: with the
// server gone that request is told so, and once the server is back the shop goes on logged in.
TEST_F(ServerRestartTest, AQuietSessionFindingTheServerGoneIsToldAndGoesOnOnceItIsBack)
{
    test::TestGateway quiet;
    ASSERT_TRUE(
        quiet.startInFrontOf(m_server, {QStringLiteral("--attachment-idle-seconds"), QStringLiteral("1")}))
        << quiet.errorString().toStdString();
    ClientSession shop;
    ASSERT_EQ(test::logInThroughClient(shop, quiet.port(), QStringLiteral("shop1"), QStringLiteral("pass1")),
              QString());
    ASSERT_EQ(shopRows(shop, OwnCustomer), QStringList{QStringLiteral("C0001|shop1")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return quiet.log().contains(QStringLiteral("gave its attachment back")); }, 30000));
    m_server.kill();
    EXPECT_EQ(failureOf(shop, OwnCustomer), LostMessage);
    ASSERT_TRUE(m_server.restart()) << m_server.errorString().toStdString();
    EXPECT_EQ(shopRows(shop, OwnCustomer), QStringList{QStringLiteral("C0001|shop1")});
}

} // namespace
} // namespace kestrel
