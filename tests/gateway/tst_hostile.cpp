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
#include <QThread>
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
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed connect is only
    // recorded here and the caller still gets the unconnected socket.
    EXPECT_TRUE(socket->waitForConnected(5000)) << socket->errorString().toStdString();
    return socket;
}

// True once the gateway has closed the connection (it never answers on its own otherwise).
bool closedByGateway(QTcpSocket &socket, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        // No event loop runs in these tests, so the socket notices a close only inside a wait
        // call. Slices of at most 200 ms let the loop recheck state and deadline: with 50 ms left
        // it waits 50. The lower bound of 1 keeps a non-positive remainder out of the call, where
        // -1 would mean waiting without end.
        socket.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(deadline.remainingTime(), 200))));
        socket.readAll();
    }
    return socket.state() != QAbstractSocket::ConnectedState;
}

// The answer to one hello on a raw connection, or nothing.
std::optional<QCborMap> helloAnswer(QTcpSocket &socket)
{
    // write() only queues the bytes; the waitForReadyRead below also sends them.
    socket.write(encodeFrame(QCborMap{{key::type, msg::hello}, {key::id, 1}}));
    FrameReader reader;
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QCborMap message;
        // Tried before each wait, because a frame may arrive split over several reads. The reader
        // keeps a partial frame until append() brings the rest.
        if (reader.next(&message) == FrameReader::Status::Message)
            return message;
        // A wait that merely times out is no failure, as a slow gateway may still answer before
        // the deadline. Only a timeout on a socket that is no longer connected ends the attempt
        // early.
        if (!socket.waitForReadyRead(200) && socket.state() != QAbstractSocket::ConnectedState)
            return std::nullopt;
        reader.append(socket.readAll());
    }
    return std::nullopt;
}

// A shop logging in from another address and reading, with the time it took.
qint64 legitimateShopMs(quint16 port, const QString &from)
{
    // The measured time covers the connect, the login and one query. Failures on the way are
    // recorded by the EXPECTs and a time is returned all the same, so a caller need not check the
    // steps again.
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
    // Full: a newcomer takes the place of the oldest connection without a login.
    auto sixth = rawConnection(gateway.port(), QStringLiteral("127.0.0.3"));
    EXPECT_TRUE(helloAnswer(*sixth));
    EXPECT_TRUE(closedByGateway(*held.front()));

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
    EXPECT_TRUE(gateway.log().contains(QStringLiteral("refusing a connection from 127.0.0.1")));
}

TEST(Hostile, ClientsThatNeverLogInOrFinishTheirHandshakeAreClosed)
{
    // Declared before both gateways, so that it is destroyed after them and the certificate files
    // exist for as long as the TLS gateway runs.
    QTemporaryDir dir;
    ASSERT_TRUE(
        test::TestGateway::makeSelfSignedCertificate(dir.path(), QStringLiteral("gateway.kestrel.test")));
    test::TestGateway plain;
    ASSERT_TRUE(plain.start({{QStringLiteral("--login-timeout"), QStringLiteral("1")}, {}}));
    auto silent = rawConnection(plain.port());
    // Saying hello is not logging in: this client gets its answer and must still be closed when
    // the one second for the login is over.
    ASSERT_TRUE(helloAnswer(*silent));
    EXPECT_TRUE(closedByGateway(*silent));
    EXPECT_TRUE(plain.log().contains(QStringLiteral("no login within 1 s")));

    test::TestGateway tls;
    ASSERT_TRUE(tls.start({{QStringLiteral("--cert"), dir.filePath(QStringLiteral("cert.pem")),
                            QStringLiteral("--key"), dir.filePath(QStringLiteral("key.pem")),
                            QStringLiteral("--handshake-timeout"), QStringLiteral("1")},
                           {}}));
    // The TCP connection stands but no byte of a TLS handshake follows, so the handshake deadline
    // is the one that applies, not the login deadline.
    auto noHello = rawConnection(tls.port());
    EXPECT_TRUE(closedByGateway(*noHello));
    EXPECT_TRUE(tls.log().contains(QStringLiteral("no TLS handshake from 127.0.0.1 in time")));
}

TEST(Hostile, FramesBeforeALoginAreSmallAndPlain)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    // Builds a header by hand, which allows lengths and flags that do not match the payload. The
    // length fills the first four bytes in big-endian order, so 5000 (0x1388) becomes 00 00 13 88,
    // and byte 4 takes the flags.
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
        // Each case needs a connection of its own, because the gateway is expected to close it
        // after the error answer.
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
    // The padding sits inside an SQL comment, which makes the request large without changing what
    // the statement means.
    const QString padded = QStringLiteral("SELECT COUNT(*) FROM SYS_SUJ /* %1 */").arg(QString(100000, u'x'));
    EXPECT_TRUE(shop->exec(padded).ok);
}

// Queues 200000 hello requests at once, so the answers add up far beyond the 4096 unsent bytes
// that the gateway is told to tolerate before a login.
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
    // The log line is the sign waited for. The wait call also does the sending, as there is no
    // event loop to drain the queued hellos.
    while (!gateway.log().contains(QStringLiteral("answer bytes left unread")) && !deadline.hasExpired())
        greedy.waitForBytesWritten(200);
    const qint64 ms = legitimateShopMs(gateway.port(), QStringLiteral("127.0.0.2"));
    std::cout << "legitimate shop after a client left its answers unread: " << ms << " ms\n";
    // Checked again because the loop above can end by its deadline too.
    EXPECT_TRUE(gateway.log().contains(QStringLiteral("answer bytes left unread")))
        << gateway.log().toStdString();
}

TEST(Hostile, WhatAClientNamesReachesTheLogAsOneBoundedLine)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    // The text starts and ends with a newline, so written unescaped it would stand in the log as a
    // line of its own that looks like a real session entry.
    const QString forged = QStringLiteral("\nsession 1 maintenance: DELETE SAL_SJINFO rows=12 0ms ok\n");
    GatewayClient client;
    ASSERT_TRUE(client.connectTo(QStringLiteral("127.0.0.1"), gateway.port()));
    // The forged text travels as the message type, which needs no login. The leading x and the 900
    // trailing y characters make it an unknown type well above the 200 characters allowed in the
    // echo.
    ASSERT_TRUE(
        client.sendRaw(encodeFrame(QCborMap{{key::type, QString(u'x' + forged + QString(900, u'y'))}})));
    const std::optional<QCborMap> answer = client.readMessage(5000);
    ASSERT_TRUE(answer.has_value());
    const QString echoed = answer->value(key::message).toString();
    EXPECT_FALSE(echoed.contains(u'\n'));
    EXPECT_LT(echoed.size(), 200);

    auto shop = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(shop);
    // After the login the same text is tried as a table name, once in a write and once in a read.
    // Both must fail, as no such table exists.
    EXPECT_FALSE(shop->exec(QStringLiteral("DELETE FROM \"SAL_SJINFO%1\"").arg(forged)).ok);
    EXPECT_FALSE(shop->exec(QStringLiteral("SELECT * FROM \"SAL%1\"").arg(forged)).ok);
    const QStringList lines = gateway.log().split(u'\n');
    for (const QString &line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("session 1 maintenance"))) << line.toStdString();
    EXPECT_TRUE(gateway.log().contains(QStringLiteral("\\u000asession 1 maintenance")))
        << gateway.log().toStdString();
}

namespace {
// Waits until `condition` holds or `timeoutMs` passed; the condition's last value.
template <typename Condition> bool waitFor(Condition condition, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so it runs at least once even with a timeout of
    // 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A logged-in session on a raw connection that sends an exec and never reads its answer.
std::unique_ptr<GatewayClient> execWithoutReading(quint16 port, const QString &sql)
{
    // The caller must keep the returned pointer for as long as the session should stay open.
    auto client = std::make_unique<GatewayClient>();
    EXPECT_TRUE(client->connectTo(QStringLiteral("127.0.0.1"), port));
    EXPECT_TRUE(client->login(QStringLiteral("shop1"), QStringLiteral("pass1")).ok);
    // sendRaw puts the request on the wire without collecting the answer, so the caller can go on
    // while the statement is still running.
    EXPECT_TRUE(client->sendRaw(encodeFrame(
        QCborMap{{key::type, msg::exec}, {key::id, 99}, {key::dataset, 1}, {key::sql, sql}})));
    return client;
}

// The work grows with the fourth power of the table's row count: 200 rows would give 1.6 billion
// combinations. The result is still a single row, so the time goes into the engine and not into
// sending answers.
const QString fourWayCrossJoin =
    QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D");
} // namespace

TEST(Hostile, ConnectionsWithoutALoginHoldNoThread)
{
    test::TestGateway gateway;
    // All 60 idle connections come from one address, so the cap per address is raised to let them
    // in.
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-connections-per-address"), QStringLiteral("100")}, {}}))
        << gateway.errorString().toStdString();
    // The engine's and the shared pools' threads start with the first session.
    ASSERT_GE(legitimateShopMs(gateway.port(), QStringLiteral("127.0.0.2")), 0);
    const int before = gateway.threadCount();
    ASSERT_GT(before, 0);
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 60; ++i) {
        idle.push_back(rawConnection(gateway.port()));
        // Waiting for each answer makes sure that the gateway is really serving all 60 when its
        // threads are counted.
        ASSERT_TRUE(helloAnswer(*idle.back())) << i;
    }
    const int withIdle = gateway.threadCount();
    std::cout << "gateway threads: " << before << " at rest, " << withIdle << " with 60 idle connections\n";
    // Not one per connection: at most a few more of the shared pools.
    EXPECT_LE(withIdle - before, 5);

    // A session that logged in runs on a thread of its own; it goes with the session.
    std::vector<std::unique_ptr<GatewayClient>> shops;
    for (int i = 0; i < 3; ++i) {
        shops.push_back(gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1")));
        ASSERT_TRUE(shops.back());
        ASSERT_TRUE(shops.back()->exec(QStringLiteral("SELECT COUNT(*) FROM BAS_PRODUCT")).ok);
    }
    // The idle connections are still open here, so the three extra threads are measured on top of
    // them.
    EXPECT_GE(gateway.threadCount(), withIdle + 3);
    shops.clear();
    EXPECT_TRUE(waitFor([&] { return gateway.threadCount() <= withIdle + 4; }))
        << gateway.threadCount() << " threads after the sessions ended";
}

// Uses the 5 products as a known base: joined with themselves they give 25 rows, and joined three
// ways 125, so one table reaches both the limit per answer and the limit per result.
TEST(Hostile, ALargeResultComesInPartsAndAnOverlargeOneIsRefused)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-answer-rows"), QStringLiteral("7"),
                                QStringLiteral("--max-result-rows"), QStringLiteral("100")},
                               {}}))
        << gateway.errorString().toStdString();
    auto shop = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(shop);
    // 5 products: 25 pairs, in 4 answers of at most 7 rows.
    const ExecResult pairs = shop->exec(
        QStringLiteral("SELECT A.PDCODE, B.PDCODE FROM BAS_PRODUCT A, BAS_PRODUCT B ORDER BY 1, 2"), 3);
    ASSERT_TRUE(pairs.ok) << pairs.error.toStdString();
    const QList<QList<QVariant>> &rows = pairs.statements.last().rows;
    ASSERT_EQ(rows.size(), 25);
    // With both columns sorted, row r holds product r / 5 + 1 beside product r % 5 + 1, so row 7
    // is P0002 with P0003. Rows 6 and 7 lie on either side of the first answer's end, and row 20
    // closes the third answer, so a lost, doubled or misplaced row at a seam would show.
    const struct
    {
        int row;
        const char *first;
        const char *second;
    } expected[] = {{0, "P0001", "P0001"}, {6, "P0002", "P0002"}, {7, "P0002", "P0003"},
                    {20, "P0005", "P0001"}, {24, "P0005", "P0005"}};
    for (const auto &e : expected) {
        EXPECT_EQ(rows.at(e.row).at(0).toString(), QLatin1String(e.first)) << e.row;
        EXPECT_EQ(rows.at(e.row).at(1).toString(), QLatin1String(e.second)) << e.row;
    }
    // The 25 rows come as 7 + 7 + 7 + 4. The first part arrives with the exec itself, which leaves
    // three fetches.
    EXPECT_EQ(gateway.log().count(QStringLiteral(": FETCH rows=")), 3) << gateway.log().toStdString();

    // 125 triples pass the cap of 100 rows.
    const ExecResult triples =
        shop->exec(QStringLiteral("SELECT A.PDCODE FROM BAS_PRODUCT A, BAS_PRODUCT B, BAS_PRODUCT C"), 3);
    EXPECT_FALSE(triples.ok);
    EXPECT_TRUE(triples.error.startsWith(QStringLiteral("the result is too large: more than 100 rows")))
        << triples.error.toStdString();
    // Only a request's last query is read on later: an earlier one must fit one answer.
    const ExecResult twoQueries = shop->exec(QStringLiteral("SELECT A.PDCODE FROM BAS_PRODUCT A, BAS_PRODUCT B\r\n"
                                                            "SELECT COUNT(*) FROM BAS_PRODUCT"));
    EXPECT_FALSE(twoQueries.ok);
    // Statements count from 0, so the first query is the one blamed: its 25 rows exceed the 7 that
    // an answer may hold.
    EXPECT_EQ(twoQueries.failedStatement, 0);
    EXPECT_TRUE(twoQueries.error.startsWith(QStringLiteral("the result is too large for one answer")))
        << twoQueries.error.toStdString();
    // A fetch of a result that is done is refused, and the session goes on.
    const std::optional<QCborMap> late = shop->request(QCborMap{{key::type, msg::fetch}, {key::dataset, 3}});
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->value(key::ok).toBool());
    const ExecResult count = shop->exec(QStringLiteral("SELECT COUNT(*) FROM BAS_PRODUCT"));
    ASSERT_TRUE(count.ok);
    // The session still gives right results after two refused requests and one refused fetch.
    EXPECT_EQ(count.statements.last().rows.first().first().toLongLong(), 5);
}

TEST(Hostile, RequestsAfterALoginAreBounded)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-sql"), QStringLiteral("1000"),
                                QStringLiteral("--max-blob-request"), QStringLiteral("50"),
                                QStringLiteral("--max-request-frame"), QStringLiteral("65536")},
                               {}}))
        << gateway.errorString().toStdString();
    auto shop = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(shop);
    const QString query = QStringLiteral("SELECT COUNT(*) FROM BAS_PRODUCT");
    // The comment marks and the space take 5 characters, so the request is exactly 1000 long: 32
    // for the query, 5 for the marks and 963 for the padding. The limit itself is still allowed.
    EXPECT_TRUE(shop->exec(query + QStringLiteral(" /*%1*/").arg(QString(1000 - query.size() - 5, u'x'))).ok);
    // 1037 characters pass the SQL limit but stay far below the frame limit of 65536 bytes, so the
    // request is refused with an answer and the session survives for the checks that follow.
    const ExecResult longer = shop->exec(query + QStringLiteral(" /*%1*/").arg(QString(1000, u'x')));
    EXPECT_FALSE(longer.ok);
    EXPECT_EQ(longer.error, QStringLiteral("the request is longer than 1000 characters"));

    QList<qint64> handles;
    for (qint64 handle = 1; handle <= 51; ++handle)
        handles.append(handle);
    const QList<BlobItem> items = shop->fetchBlobs(handles);
    // Every handle gets an item even when the whole request is refused, so the list can be indexed
    // as usual.
    ASSERT_EQ(items.size(), 51);
    EXPECT_EQ(items.first().error, QStringLiteral("a blob request may name at most 50 handles"));
    // Exactly 50 handles pass the count check. The error is now about handle 1, which this session
    // was never given, and that shows the request was looked at handle by handle.
    EXPECT_EQ(shop->fetchBlobs(handles.mid(0, 50)).first().error,
              QStringLiteral("BLOB handle 1 is unknown or expired; run the query again"));

    // A frame past the limit closes only its own connection.
    const QString big = query + QStringLiteral(" /*%1*/").arg(QString(70000, u'x'));
    const QByteArray payload = QCborMap{{key::type, msg::exec}, {key::id, 5}, {key::sql, big}}.toCborValue().toCbor();
    // A hand-made header with zero flags sends the payload uncompressed, so the announced length
    // is its true size of over 70000 bytes.
    QByteArray frame(frameHeaderSize, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    ASSERT_TRUE(shop->sendRaw(frame + payload));
    const std::optional<QCborMap> answer = shop->readMessage(5000);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->value(key::message).toString().contains(QStringLiteral("bad frame length")));
    const qint64 ms = legitimateShopMs(gateway.port(), QStringLiteral("127.0.0.2"));
    std::cout << "legitimate shop after bounded requests: " << ms << " ms\n";
}

TEST(Hostile, ClosingDuringALongRequestFreezesNobody)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    const qint64 ticksBefore = gateway.cpuTicks();
    auto busy = execWithoutReading(gateway.port(), fourWayCrossJoin);
    // The statement runs once the gateway spends half a second of CPU time on it.
    ASSERT_TRUE(waitFor([&] { return gateway.cpuTicks() - ticksBefore >= 50; }, 20000));
    busy->disconnect();

    QElapsedTimer timer;
    timer.start();
    auto unauthenticated = rawConnection(gateway.port(), QStringLiteral("127.0.0.3"));
    ASSERT_TRUE(helloAnswer(*unauthenticated));
    const qint64 helloMs = timer.elapsed();
    const qint64 shopMs = legitimateShopMs(gateway.port(), QStringLiteral("127.0.0.2"));
    std::cout << "after closing a connection during a long request: hello " << helloMs << " ms, shop " << shopMs
              << " ms\n";
    // Bounds with room for a busy machine; bench/hostile/run.sh measures the figures.
    EXPECT_LT(helloMs, 20000);
    EXPECT_LT(shopMs, 30000);
    // The cancelled statement ends on the session's own thread.
    EXPECT_TRUE(waitFor([&] { return gateway.log().contains(QStringLiteral("RDB$FIELDS rows=0")); }, 20000))
        << gateway.log().toStdString();
}

TEST(Hostile, MemoryReturnsAfterALargeResultAndUnreadResultsCostLittle)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's allocator keeps freed memory in quarantine and never trims it";
#endif
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    ASSERT_GE(legitimateShopMs(gateway.port(), QStringLiteral("127.0.0.2")), 0);
    const qint64 startKiB = gateway.residentKiB();

    // Sessions that start huge results and never read on: each holds one answer's worth.
    const QString crossJoin = QStringLiteral(
        "SELECT A.RDB$FIELD_NAME, B.RDB$FIELD_NAME, C.RDB$FIELD_NAME FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C");
    std::vector<std::unique_ptr<GatewayClient>> unread;
    for (int i = 0; i < 3; ++i) {
        unread.push_back(execWithoutReading(gateway.port(), crossJoin));
        ASSERT_TRUE(unread.back()->readMessage(30000).has_value());
    }
    const qint64 unreadKiB = gateway.residentKiB();
    const qint64 shopMs = legitimateShopMs(gateway.port(), QStringLiteral("127.0.0.2"));

    // A client reading a large result to its end.
    GatewayClient reader;
    ASSERT_TRUE(reader.connectTo(QStringLiteral("127.0.0.1"), gateway.port()));
    ASSERT_TRUE(reader.login(QStringLiteral("shop1"), QStringLiteral("pass1")).ok);
    const ExecResult large =
        reader.exec(QStringLiteral("SELECT A.RDB$FIELD_NAME, B.RDB$FIELD_NAME FROM RDB$FIELDS A, RDB$FIELDS B"));
    ASSERT_TRUE(large.ok) << large.error.toStdString();
    const qint64 largeRows = large.statements.last().rows.size();
    const qint64 afterLargeKiB = gateway.residentKiB();
    reader.disconnect();
    unread.clear();
    const bool settled = waitFor([&] { return gateway.residentKiB() < startKiB + 40 * 1024; }, 15000);
    std::cout << "gateway resident KiB: " << startKiB << " at start, " << unreadKiB
              << " with 3 unread huge results, " << afterLargeKiB << " after a result of " << largeRows
              << " rows, " << gateway.residentKiB() << " after; shop beside the unread results " << shopMs
              << " ms\n";
    EXPECT_LT(unreadKiB - startKiB, 200 * 1024);
    EXPECT_GT(largeRows, 10000);
    EXPECT_TRUE(settled);
    EXPECT_LT(shopMs, 30000);
}

TEST(Hostile, AWritingRequestsResultFollowsTheLimitsOfReads)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-answer-rows"), QStringLiteral("10")},
                               {test::TestGateway::randomPicturesSql(20, 4096)}}))
        << gateway.errorString().toStdString();
    auto shop = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(shop);
    const QString write =
        QStringLiteral("Update Or Insert Into SAL_SJINFO (JPNO, BUYERCD) Values ('%1', 'C0001') Matching (JPNO)\r\n");
    const qint64 before = shop->bytesReceived();
    const ExecResult five = shop->exec(
        write.arg(QStringLiteral("W1")) +
        QStringLiteral("SELECT PDCODE, IMGNY FROM BAS_PRODPIC WHERE PDCODE < 'P0005' ORDER BY PDCODE"));
    ASSERT_TRUE(five.ok) << five.error.toStdString();
    EXPECT_LT(shop->bytesReceived() - before, 4096);
    ASSERT_EQ(five.statements.last().rows.size(), 5);
    const BlobValue picture = five.statements.last().rows.at(4).at(1).value<BlobValue>();
    ASSERT_GE(picture.handle, 0);
    const QList<BlobItem> bytes = shop->fetchBlobs({picture.handle});
    ASSERT_TRUE(bytes.first().ok) << bytes.first().error.toStdString();
    EXPECT_EQ(bytes.first().bytes.size(), 4096);

    // All 20 pictures do not fit one answer: the request fails and its write is undone.
    const ExecResult twenty =
        shop->exec(write.arg(QStringLiteral("W2")) + QStringLiteral("SELECT PDCODE, IMGNY FROM BAS_PRODPIC"));
    EXPECT_FALSE(twenty.ok);
    EXPECT_TRUE(twenty.error.startsWith(QStringLiteral("the result is too large for one answer")))
        << twenty.error.toStdString();
    const ExecResult written =
        shop->exec(QStringLiteral("SELECT JPNO FROM SAL_SJINFO WHERE JPNO IN ('W1', 'W2') ORDER BY JPNO"));
    ASSERT_TRUE(written.ok);
    ASSERT_EQ(written.statements.last().rows.size(), 1);
    EXPECT_EQ(written.statements.last().rows.first().first().toString(), QStringLiteral("W1"));
}

TEST(Hostile, WhatAClientSendsIsNotEchoedBackUnbounded)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    auto shop = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(shop);
    const QString longName = QString(200000, u'N');
    // The final x keeps the text from being a number at all, so the cast fails whatever range the
    // integer type has.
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
        // Each statement holds about 200000 characters of client text, so an error that repeated
        // it in full would miss this bound by far.
        EXPECT_LT(result.error.size(), 1000) << result.error.left(300).toStdString();
    }
    // The log took one bounded line for each.
    for (const QString &line : gateway.log().split(u'\n'))
        EXPECT_LT(line.size(), 2200) << line.left(200).toStdString();
}

TEST(Hostile, ConnectionsWithoutALoginGiveWayAndSessionsKeepTheirPlaces)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-connections"), QStringLiteral("4"),
                                QStringLiteral("--max-connections-before-login"), QStringLiteral("2")},
                               {}}))
        << gateway.errorString().toStdString();
    const auto shopFrom = [&](const QString &login, const QString &password, const QString &from) {
        auto client = std::make_unique<GatewayClient>();
        client->setLocalAddress(QHostAddress(from));
        EXPECT_TRUE(client->connectTo(QStringLiteral("127.0.0.1"), gateway.port()));
        const LoginResult answer = client->login(login, password);
        EXPECT_TRUE(answer.ok) << answer.message.toStdString();
        return client;
    };
    const QString idleAddress = QStringLiteral("127.0.0.5");
    std::vector<std::unique_ptr<GatewayClient>> sessions;
    sessions.push_back(
        shopFrom(QStringLiteral("shop1"), QStringLiteral("pass1"), QStringLiteral("127.0.0.2")));
    sessions.push_back(shopFrom(QStringLiteral("shop2"), QStringLiteral("Abc"), QStringLiteral("127.0.0.2")));
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(rawConnection(gateway.port(), idleAddress));
        ASSERT_TRUE(helloAnswer(*idle.back())) << i;
    }
    // All four places taken: the third idle connection took the place of the first.
    EXPECT_TRUE(closedByGateway(*idle.at(0)));
    // A shop at an address never seen before gets in, in place of the oldest idle one.
    sessions.push_back(
        shopFrom(QStringLiteral("shop3"), QStringLiteral("pass3"), QStringLiteral("127.0.0.3")));
    EXPECT_TRUE(closedByGateway(*idle.at(1)));
    sessions.push_back(
        shopFrom(QStringLiteral("shop1"), QStringLiteral("pass1"), QStringLiteral("127.0.0.2")));
    EXPECT_TRUE(closedByGateway(*idle.at(2)));
    // Every place holds a session now: a newcomer is refused, and no session is displaced.
    auto refused = rawConnection(gateway.port(), idleAddress);
    EXPECT_TRUE(closedByGateway(*refused));
    for (const auto &session : sessions)
        EXPECT_TRUE(session->exec(QStringLiteral("SELECT COUNT(*) FROM BAS_PRODUCT")).ok);
    const QString log = gateway.log();
    EXPECT_EQ(log.count(QStringLiteral("displaced by a newer connection")), 3) << log.toStdString();
    EXPECT_TRUE(log.contains(
        QStringLiteral("refusing a connection from 127.0.0.5 - held: 4 in total, 0 without a login")))
        << log.toStdString();
}

TEST(Hostile, KeptResultsShareOneBudgetAndTheOldestGoesFirst)
{
    test::TestGateway gateway;
    // Answers of 10 rows leave a small sorted result open; the budget holds one sort and not two.
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-answer-rows"), QStringLiteral("10"),
                                QStringLiteral("--kept-results-memory"), QStringLiteral("15")},
                               {}}))
        << gateway.errorString().toStdString();
    auto first = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    auto second = gateway.connect(QStringLiteral("shop2"), QStringLiteral("Abc"));
    ASSERT_TRUE(first && second);
    const QString sorted =
        QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$FIELDS ORDER BY RDB$FIELD_LENGTH, RDB$FIELD_NAME");
    const auto leftOpen = [&](GatewayClient &client) {
        const std::optional<QCborMap> answer =
            client.request(QCborMap{{key::type, msg::exec}, {key::dataset, 1}, {key::sql, sorted}});
        return answer && answer->value(key::results).toArray().last().toMap().value(key::more).toBool();
    };
    ASSERT_TRUE(leftOpen(*first));
    ASSERT_TRUE(leftOpen(*second));
    // The first session's result made room for the second's.
    const std::optional<QCborMap> released =
        first->request(QCborMap{{key::type, msg::fetch}, {key::dataset, 1}});
    ASSERT_TRUE(released);
    EXPECT_FALSE(released->value(key::ok).toBool());
    EXPECT_EQ(
        released->value(key::message).toString(),
        QStringLiteral("the result was released to make room for newer ones (results kept open share 15 "
                       "MiB); run the query again"));
    const std::optional<QCborMap> readOn =
        second->request(QCborMap{{key::type, msg::fetch}, {key::dataset, 1}});
    ASSERT_TRUE(readOn);
    EXPECT_TRUE(readOn->value(key::ok).toBool()) << readOn->value(key::message).toString().toStdString();
    EXPECT_EQ(readOn->value(key::rows).toArray().size(), 10);
    // Run again, the query reads to its end.
    const ExecResult again = first->exec(sorted, 1);
    EXPECT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_GT(again.statements.last().rows.size(), 20);
}
