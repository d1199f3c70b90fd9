// The gateway under hostile clients: connections are capped in total and per address, clients must
// finish the TLS handshake and log in within deadlines, frames before a login are small and never
// compressed, unread answers close the connection, and what a client names reaches the log as one
// escaped, bounded line. A legitimate shop from another address keeps working meanwhile.
#include "support/testgateway.h"

#include "protocol/frame.h"
#include "protocol/messages.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

using namespace kestrel;
using namespace kestrel::protocol;

namespace {
// A plain TCP connection from `from` that sends nothing unless told to.
std::unique_ptr<QTcpSocket> rawConnection(quint16 port, const QString &from = QStringLiteral("127.0.0.1"))
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(from));
    socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    EXPECT_TRUE(socket->waitForConnected(5000)) << socket->errorString().toStdString();
    return socket;
}

// True once the gateway has closed the connection (it never answers on its own otherwise).
bool closedByGateway(QTcpSocket &socket, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(deadline.remainingTime(), 200))));
        socket.readAll();
    }
    return socket.state() != QAbstractSocket::ConnectedState;
}

// The answer to one hello on a raw connection, or nothing.
std::optional<QCborMap> helloAnswer(QTcpSocket &socket)
{
    socket.write(encodeFrame(QCborMap{{key::type, msg::hello}, {key::id, 1}}));
    FrameReader reader;
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QCborMap message;
        if (reader.next(&message) == FrameReader::Status::Message)
            return message;
        if (!socket.waitForReadyRead(200) && socket.state() != QAbstractSocket::ConnectedState)
            return std::nullopt;
        reader.append(socket.readAll());
    }
    return std::nullopt;
}

// A shop logging in from another address and reading, with the time it took.
qint64 legitimateShopMs(quint16 port, const QString &from)
{
    QElapsedTimer timer;
    timer.start();
    GatewayClient client;
    client.setLocalAddress(QHostAddress(from));
    EXPECT_TRUE(client.connectTo(QStringLiteral("127.0.0.1"), port)) << client.errorString().toStdString();
    EXPECT_TRUE(client.login(QStringLiteral("shop1"), QStringLiteral("pass1")).ok);
    const ExecResult read = client.exec(QStringLiteral("SELECT COUNT(*) FROM BAS_PRODUCT"));
    EXPECT_TRUE(read.ok) << read.error.toStdString();
    return timer.elapsed();
}
} // namespace

TEST(Hostile, ConnectionsAreCappedPerAddressAndInTotal)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-connections"), QStringLiteral("5"),
                                QStringLiteral("--max-connections-per-address"), QStringLiteral("3")},
                               {}}))
        << gateway.errorString().toStdString();
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(rawConnection(gateway.port()));
        ASSERT_TRUE(helloAnswer(*held.back())) << i;
    }
    auto fourth = rawConnection(gateway.port());
    EXPECT_TRUE(closedByGateway(*fourth));

    // Another address still gets in, up to the total.
    const qint64 ms = legitimateShopMs(gateway.port(), QStringLiteral("127.0.0.2"));
    std::cout << "legitimate shop beside 3 idle connections of one address: " << ms << " ms\n";
    held.push_back(rawConnection(gateway.port(), QStringLiteral("127.0.0.2")));
    held.push_back(rawConnection(gateway.port(), QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(helloAnswer(*held.back()));
    auto sixth = rawConnection(gateway.port(), QStringLiteral("127.0.0.3"));
    EXPECT_TRUE(closedByGateway(*sixth));

    // A connection that goes frees its place.
    held.front()->abort();
    held.erase(held.begin());
    std::optional<QCborMap> answer;
    const QDeadlineTimer deadline(10000);
    while (!answer && !deadline.hasExpired()) {
        auto again = rawConnection(gateway.port());
        answer = helloAnswer(*again);
        if (answer)
            held.push_back(std::move(again));
    }
    EXPECT_TRUE(answer.has_value());
    EXPECT_TRUE(gateway.log().contains(QStringLiteral("refusing a connection from 127.0.0.3")));
}

TEST(Hostile, ClientsThatNeverLogInOrFinishTheirHandshakeAreClosed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(
        test::TestGateway::makeSelfSignedCertificate(dir.path(), QStringLiteral("gateway.kestrel.test")));
    test::TestGateway plain;
    ASSERT_TRUE(plain.start({{QStringLiteral("--login-timeout"), QStringLiteral("1")}, {}}));
    auto silent = rawConnection(plain.port());
    ASSERT_TRUE(helloAnswer(*silent));
    EXPECT_TRUE(closedByGateway(*silent));
    EXPECT_TRUE(plain.log().contains(QStringLiteral("no login within 1 s")));

    test::TestGateway tls;
    ASSERT_TRUE(tls.start({{QStringLiteral("--cert"), dir.filePath(QStringLiteral("cert.pem")),
                            QStringLiteral("--key"), dir.filePath(QStringLiteral("key.pem")),
                            QStringLiteral("--handshake-timeout"), QStringLiteral("1")},
                           {}}));
    auto noHello = rawConnection(tls.port());
    EXPECT_TRUE(closedByGateway(*noHello));
    EXPECT_TRUE(tls.log().contains(QStringLiteral("no TLS handshake from 127.0.0.1 in time")));
}

TEST(Hostile, FramesBeforeALoginAreSmallAndPlain)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    const auto header = [](quint32 length, quint8 flags) {
        QByteArray bytes(frameHeaderSize, '\0');
        qToBigEndian<quint32>(length, bytes.data());
        bytes[4] = char(flags);
        return bytes;
    };
    const QByteArray smallPayload = QCborMap{{key::type, msg::ping}}.toCborValue().toCbor();
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"a frame announcing 5000 bytes", header(5000, 0) + QByteArray(100, 'x'), "bad frame length 5000"},
        {"a compressed frame", header(quint32(smallPayload.size()), flagCompressed) + smallPayload,
         "compressed frames are not accepted"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GatewayClient client;
        ASSERT_TRUE(client.connectTo(QStringLiteral("127.0.0.1"), gateway.port()));
        ASSERT_TRUE(client.sendRaw(c.bytes));
        const std::optional<QCborMap> answer = client.readMessage(5000);
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(answer->value(key::message).toString().contains(QString::fromLatin1(c.reason)))
            << answer->value(key::message).toString().toStdString();
        EXPECT_FALSE(client.readMessage(3000).has_value()) << "the connection stayed open";
    }
    // After the login the usual limit holds: a 100 KB statement goes through.
    auto shop = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(shop);
    const QString padded = QStringLiteral("SELECT COUNT(*) FROM SYS_SUJ /* %1 */").arg(QString(100000, u'x'));
    EXPECT_TRUE(shop->exec(padded).ok);
}

TEST(Hostile, AClientThatDoesNotReadItsAnswersIsClosed)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-unsent-before-login"), QStringLiteral("4096")}, {}}));
    QTcpSocket greedy;
    greedy.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    greedy.connectToHost(QStringLiteral("127.0.0.1"), gateway.port());
    ASSERT_TRUE(greedy.waitForConnected(5000));
    const QByteArray hello = encodeFrame(QCborMap{{key::type, msg::hello}, {key::id, 1}});
    QByteArray many;
    for (int i = 0; i < 200000; ++i)
        many += hello;
    greedy.write(many);
    // Writes without reading a single answer, until the gateway gives up on it.
    const QDeadlineTimer deadline(60000);
    while (!gateway.log().contains(QStringLiteral("answer bytes left unread")) && !deadline.hasExpired())
        greedy.waitForBytesWritten(200);
    const qint64 ms = legitimateShopMs(gateway.port(), QStringLiteral("127.0.0.2"));
    std::cout << "legitimate shop after a client left its answers unread: " << ms << " ms\n";
    EXPECT_TRUE(gateway.log().contains(QStringLiteral("answer bytes left unread")))
        << gateway.log().toStdString();
}

TEST(Hostile, WhatAClientNamesReachesTheLogAsOneBoundedLine)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    const QString forged = QStringLiteral("\nsession 1 maintenance: DELETE SAL_SJINFO rows=12 0ms ok\n");
    GatewayClient client;
    ASSERT_TRUE(client.connectTo(QStringLiteral("127.0.0.1"), gateway.port()));
    ASSERT_TRUE(
        client.sendRaw(encodeFrame(QCborMap{{key::type, QString(u'x' + forged + QString(900, u'y'))}})));
    const std::optional<QCborMap> answer = client.readMessage(5000);
    ASSERT_TRUE(answer.has_value());
    const QString echoed = answer->value(key::message).toString();
    EXPECT_FALSE(echoed.contains(u'\n'));
    EXPECT_LT(echoed.size(), 200);

    auto shop = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(shop);
    EXPECT_FALSE(shop->exec(QStringLiteral("DELETE FROM \"SAL_SJINFO%1\"").arg(forged)).ok);
    EXPECT_FALSE(shop->exec(QStringLiteral("SELECT * FROM \"SAL%1\"").arg(forged)).ok);
    const QStringList lines = gateway.log().split(u'\n');
    for (const QString &line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("session 1 maintenance"))) << line.toStdString();
    EXPECT_TRUE(gateway.log().contains(QStringLiteral("\\u000asession 1 maintenance")))
        << gateway.log().toStdString();
}

TEST(Hostile, WhatAClientSendsIsNotEchoedBackUnbounded)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    auto shop = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(shop);
    const QString longName = QString(200000, u'N');
    const QString longText = QString(200000, u'7') + u'x';
    const struct
    {
        const char *name;
        QString sql;
    } cases[] = {
        {"writing to a long table name", QStringLiteral("DELETE FROM \"%1\"").arg(longName)},
        {"reading a long table name", QStringLiteral("SELECT * FROM \"%1\"").arg(longName)},
        {"a long literal that does not convert",
         QStringLiteral("SELECT CAST('%1' AS INTEGER) FROM RDB$DATABASE").arg(longText)},
        {"a long word that is no statement", QStringLiteral("X%1").arg(longName)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ExecResult result = shop->exec(c.sql);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_LT(result.error.size(), 1000) << result.error.left(300).toStdString();
    }
    // The log took one bounded line for each.
    for (const QString &line : gateway.log().split(u'\n'))
        EXPECT_LT(line.size(), 2200) << line.left(200).toStdString();
}
