// SIGTERM stops the gateway cleanly whatever its clients are doing: sessions end and release their
// attachments before the database engine shuts down, every time.
#include "protocol/frame.h"
#include "protocol/messages.h"
#include "support/testgateway.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kestrel;
using namespace kestrel::protocol;

namespace {
// Clients caught in every state a session can be in when the gateway is told to stop.
class BusyClients
{
public:
    explicit BusyClients(test::TestGateway &gateway)
    {
        const quint16 port = gateway.port();
        m_sessions.push_back(gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1")));
        // A sorted result kept open after its first answer.
        auto reading = gateway.connect(QStringLiteral("shop2"), QStringLiteral("Abc"));
        if (!reading)
            return;
        const std::optional<QCborMap> first = reading->request(
            QCborMap{{key::type, msg::exec},
                     {key::dataset, 1},
                     {key::sql, QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$FIELDS ORDER BY 1")}});
        EXPECT_TRUE(first && first->value(key::results).toArray().last().toMap().value(key::more).toBool());
        m_sessions.push_back(std::move(reading));
        // A statement running when the signal comes.
        auto running = gateway.connect(QStringLiteral("shop3"), QStringLiteral("pass3"));
        if (!running)
            return;
        EXPECT_TRUE(running->sendRaw(encodeFrame(QCborMap{
            {key::type, msg::exec},
            {key::id, 9},
            {key::sql, QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C")}})));
        m_sessions.push_back(std::move(running));
        // A login on its way.
        auto loggingIn = std::make_unique<GatewayClient>();
        EXPECT_TRUE(loggingIn->connectTo(QStringLiteral("127.0.0.1"), port));
        EXPECT_TRUE(
            loggingIn->sendRaw(encodeFrame(loginMessage(QStringLiteral("sys"), QStringLiteral("KOLIBRA7")))));
        m_sessions.push_back(std::move(loggingIn));
        // A connection that says nothing.
        m_silent.connectToHost(QStringLiteral("127.0.0.1"), port);
        EXPECT_TRUE(m_silent.waitForConnected(5000));
        // A session that ends as the signal comes.
        if (auto ending = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1")))
            ending->disconnect();
    }

private:
    std::vector<std::unique_ptr<GatewayClient>> m_sessions;
    QTcpSocket m_silent;
};
} // namespace

TEST(Shutdown, StopsCleanlyWhateverItsClientsAreDoing)
{
    test::TestGateway gateway;
    // Small answers, so that a small result is kept open between them.
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-answer-rows"), QStringLiteral("10")}, {}}))
        << gateway.errorString().toStdString();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        if (round > 0)
            ASSERT_TRUE(gateway.restart()) << gateway.errorString().toStdString();
        BusyClients clients(gateway);
        EXPECT_TRUE(gateway.stop()) << gateway.errorString().toStdString();
    }
}
