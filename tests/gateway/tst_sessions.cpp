// A broken client only ever breaks its own connection.
#include "protocol/frame.h"
#include "protocol/messages.h"
#include "support/testgateway.h"

#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace kestrel;
using namespace kestrel::protocol;

namespace {
// Builds only the five bytes that precede a frame's payload: a 32-bit big-endian length, then one
// flags byte. The length is taken as given and never compared with a payload, which lets the cases
// below announce one size and send another. header(70000, 0) gives 00 01 11 70 00.
QByteArray header(quint32 length, quint8 flags)
{
    // Leaving the bytes uninitialized is fine because the next two writes cover all five: the
    // length fills 0 to 3, the flags byte 4.
    QByteArray bytes(5, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    bytes[4] = char(flags);
    return bytes;
}
} // namespace

// Keeps one session of another shop open through all the cases and queries it after each, so
// damage that leaks out of the failing connection shows up there.
TEST(Sessions, MalformedFramesCloseOnlyTheirOwnConnection)
{
    test::TestGateway gateway;
    // The lowered maximum puts the announced length of 70,000 above the limit of 65,536, so the
    // oversized case needs only 100 payload bytes.
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-request-frame"), QStringLiteral("65536")}, {}}))
        << gateway.errorString().toStdString();
    auto bystander = gateway.connect(QStringLiteral("shop2"), QStringLiteral("Abc"));
    ASSERT_TRUE(bystander);

    // The explicit size takes exactly these three bytes, matching the length announced by
    // header(3, 0): the framing is right and only the content fails to decode.
    const QByteArray notCbor("\xff\xfe\xfd", 3);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"zero length", header(0, 0)},
        {"over the maximum", header(70000, 0) + QByteArray(100, 'x')},
        {"undecodable CBOR", header(3, 0) + notCbor},
        {"unknown message", encodeFrame(QCborMap{{key::type, QStringLiteral("shutdown")}})},
        {"message without a type", encodeFrame(QCborMap{{QStringLiteral("x"), 1}})},
    };
    // Each case logs in afresh, because the previous one ends with its connection closed.
    for (const auto &c : cases) {
        auto client = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
        ASSERT_TRUE(client) << c.name;
        ASSERT_TRUE(client->sendRaw(c.bytes)) << c.name;
        const std::optional<QCborMap> answer = client->readMessage(10000);
        ASSERT_TRUE(answer.has_value()) << c.name << ": " << client->errorString().toStdString();
        EXPECT_EQ(answer->value(key::type).toString(), msg::error) << c.name;
        EXPECT_TRUE(answer->value(key::message).toString().contains(QStringLiteral("protocol error")))
            << c.name;
        // The error answer has to come first and the end of the connection after it: this second
        // read must find no further message.
        EXPECT_FALSE(client->readMessage(5000).has_value()) << c.name << " left the connection open";

        const ExecResult still = bystander->exec(QStringLiteral("SELECT COUNT(*) FROM SYS_SUJ"));
        EXPECT_TRUE(still.ok) << c.name << ": " << still.error.toStdString();
    }
}

namespace {
// Sends a request without waiting for its answer: it runs in its own transaction meanwhile.
bool sendExec(GatewayClient &client, const QStringList &statements)
{
    static qint64 nextId = 1000;
    return client.sendRaw(encodeFrame(QCborMap{{key::type, msg::exec},
                                               {key::id, nextId++},
                                               {key::dataset, 0},
                                               {key::sql, statements.join(QStringLiteral("\r\n"))}}));
}

// The answer of a request sent with sendExec.
ExecResult answerOf(GatewayClient &client)
{
    const std::optional<QCborMap> answer = client.readMessage(120000);
    if (!answer) {
        ExecResult failed;
        failed.error = client.errorString();
        return failed;
    }
    return execResultFromCbor(*answer);
}

// The first column of every row of a statement's result, joined by ",".
QString column(const ExecResult &result, int statement)
{
    QStringList values;
    if (result.ok && statement < result.statements.size()) {
        for (const QList<QVariant> &row : result.statements.at(statement).rows)
            values.append(row.value(0).toString());
    }
    return values.join(u',');
}

// A sequence, which no transaction undoes, tells a test how far requests running at once have come.
const QString step = QStringLiteral("SELECT GEN_ID(TEST_STEP, 1) FROM RDB$DATABASE");
// Holds a request's transaction open until its connection closes (or the statement time-out).
const QString longQuery =
    QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D");

bool startWithSteps(test::TestGateway &gateway, int lockTimeoutSeconds)
{
    return gateway.start({{QStringLiteral("--lock-timeout"), QString::number(lockTimeoutSeconds),
                           QStringLiteral("--statement-timeout"), QStringLiteral("300")},
                          {QStringLiteral("CREATE SEQUENCE TEST_STEP;\n"
                                          "GRANT USAGE ON SEQUENCE TEST_STEP TO ROLE KESTREL_CLIENT;\n"
                                          "GRANT USAGE ON SEQUENCE TEST_STEP TO ROLE KESTREL_MAINT;\n"
                                          "COMMIT;\n")}});
}

bool reachedStep(GatewayClient &observer, int wanted)
{
    return QTest::qWaitFor(
        [&] {
            const ExecResult seen =
                observer.exec(QStringLiteral("SELECT GEN_ID(TEST_STEP, 0) FROM RDB$DATABASE"));
            return seen.ok && column(seen, 0).toInt() >= wanted;
        },
        60000);
}
} // namespace

// Two sessions of one shop, each in a transaction with a row it has written and not yet committed, at
// the same time: each sees the other's committed rows and never its uncommitted one. The transactions
// are held open by waiting for row locks: two requests of the office each hold a row ("TX-ROOT-A",
// "TX-ROOT-B") while a long query runs, until their connections close; A waits for the first, B for
// the second. A sequence, which no transaction undoes, tells the test how far each request has come.
TEST(Sessions, ManySessionsWorkAtOnceWithoutSeeingEachOthersTransactions)
{
    test::TestGateway gateway;
    ASSERT_TRUE(startWithSteps(gateway, 120)) << gateway.errorString().toStdString();
    auto a = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    auto b = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    auto observer = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    auto holdsA = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    auto holdsB = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    ASSERT_TRUE(a && b && observer && holdsA && holdsB);
    const auto insert = [](const char *jpno) {
        return QStringLiteral("INSERT INTO SAL_SJINFO (JPNO, BUYERCD) VALUES ('%1', 'C0001')")
            .arg(QLatin1StringView(jpno));
    };
    const auto take = [](const char *jpno) {
        return QStringLiteral("UPDATE SAL_SJINFO SET INFOMSG = 'taken' WHERE JPNO = '%1'")
            .arg(QLatin1StringView(jpno));
    };
    const auto rowsOf = [](const char *prefix) {
        return QStringLiteral("SELECT JPNO FROM SAL_SJINFO WHERE JPNO STARTING WITH '%1' ORDER BY JPNO")
            .arg(QLatin1StringView(prefix));
    };
    const auto reached = [&](int wanted) { return reachedStep(*observer, wanted); };
    const ExecResult committed =
        a->exec(QStringList{insert("TX-A0"), insert("TX-B0"), insert("TX-ROOT-A"), insert("TX-ROOT-B")}.join(
            QStringLiteral("\r\n")));
    ASSERT_TRUE(committed.ok) << committed.error.toStdString();

    ASSERT_TRUE(sendExec(*holdsA, {take("TX-ROOT-A"), step, longQuery}));
    ASSERT_TRUE(reached(1));
    ASSERT_TRUE(sendExec(*holdsB, {take("TX-ROOT-B"), step, longQuery}));
    ASSERT_TRUE(reached(2));
    // A writes TX-A1 and waits; then it reads B's rows.
    ASSERT_TRUE(sendExec(*a, {insert("TX-A1"), step, take("TX-ROOT-A"), rowsOf("TX-B")}));
    ASSERT_TRUE(reached(3));
    // B writes TX-B1 and reads A's rows while A is open, then waits; then it reads them again.
    ASSERT_TRUE(sendExec(*b, {insert("TX-B1"), rowsOf("TX-A"), step, take("TX-ROOT-B"), rowsOf("TX-A")}));
    ASSERT_TRUE(reached(4));
    // Both transactions are open now, each with its row: nobody else sees either.
    EXPECT_EQ(column(observer->exec(rowsOf("TX-")), 0), QStringLiteral("TX-A0,TX-B0,TX-ROOT-A,TX-ROOT-B"));

    // The first holder's connection closes, its transaction is undone: A goes on while B still waits.
    holdsA->disconnect();
    const ExecResult ofA = answerOf(*a);
    ASSERT_TRUE(ofA.ok) << ofA.error.toStdString();
    EXPECT_EQ(column(ofA, 3), QStringLiteral("TX-B0")) << "A must not see B's uncommitted row";
    // Then B goes on, after A has committed.
    holdsB->disconnect();
    const ExecResult ofB = answerOf(*b);
    ASSERT_TRUE(ofB.ok) << ofB.error.toStdString();
    EXPECT_EQ(column(ofB, 1), QStringLiteral("TX-A0")) << "B must not see A's uncommitted row";
    EXPECT_EQ(column(ofB, 4), QStringLiteral("TX-A0,TX-A1")) << "A's row once A committed";
    EXPECT_EQ(column(observer->exec(rowsOf("TX-")), 0),
              QStringLiteral("TX-A0,TX-A1,TX-B0,TX-B1,TX-ROOT-A,TX-ROOT-B"));
}

TEST(Sessions, LimitsOnStatementsAndSilenceHold)
{
    test::TestGateway gateway;
    // Both limits apply to the same session, so the requests before the silent wait have to follow
    // one another without a pause.
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-statements"), QStringLiteral("2"),
                                QStringLiteral("--idle-timeout"), QStringLiteral("1")},
                               {}}))
        << gateway.errorString().toStdString();
    auto client = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(client);
    const QString select = QStringLiteral("SELECT 1 FROM RDB$DATABASE");
    // Two statements are exactly the limit and must pass; the three joined below are the first
    // count refused.
    EXPECT_TRUE(client->exec(select + QStringLiteral("\r\n") + select).ok);
    const ExecResult tooMany = client->exec(QStringList(3, select).join(QStringLiteral("\r\n")));
    EXPECT_FALSE(tooMany.ok);
    EXPECT_TRUE(tooMany.error.contains(QStringLiteral("at most 2 statements")))
        << tooMany.error.toStdString();

    // A session that stays silent past the idle time is closed by the gateway: waiting for anything
    // from it ends with the closed connection, well before the wait's own limit.
    EXPECT_FALSE(client->readMessage(30000));
    EXPECT_TRUE(client->errorString().startsWith(QStringLiteral("connection closed")))
        << client->errorString().toStdString();
    // The closed client stays unusable, while the new login below shows that the gateway still
    // accepts sessions.
    EXPECT_FALSE(client->exec(select).ok);
    EXPECT_TRUE(gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1")));
}

// A draw that waits for a counter row the office holds meets an update conflict once the office
// commits: the gateway runs it again at once, and the shop gets the next number, not the conflict.
// The office's request is kept open by waiting for an order row another office session holds.
TEST(Sessions, AWriteThatMetAConflictRunsAgainOnceTheRowIsFree)
{
    test::TestGateway gateway;
    ASSERT_TRUE(startWithSteps(gateway, 30)) << gateway.errorString().toStdString();
    auto gatekeeper = gateway.connect(QStringLiteral("sys"), QStringLiteral("KOLIBRA7"));
    auto office = gateway.connect(QStringLiteral("system"), QStringLiteral("KOLIBRA7"));
    auto drawer = gateway.connect(QStringLiteral("shop2"), QStringLiteral("Abc"));
    auto observer = gateway.connect(QStringLiteral("shop2"), QStringLiteral("Abc"));
    ASSERT_TRUE(gatekeeper && office && drawer && observer);
    const QString gate = QStringLiteral("UPDATE SAL_SJINFO SET INFOMSG = 'taken' WHERE JPNO = 'TX-GATE'");
    const QString takeCounter = QStringLiteral(
        "UPDATE SYS_IRNO SET IRNO = IRNO WHERE IRNOGRP = 'SJJP' AND IRNOGB = '20240330-01000'");
    const QString draw = QStringLiteral(
        "UPDATE OR INSERT INTO SYS_IRNO (IRNOGRP, IRNOGB, IRNO) VALUES ('SJJP', '20240330-01000', "
        "COALESCE((SELECT NULLIF(MAX(IRNO), 0) FROM SYS_IRNO WHERE IRNOGRP = 'SJJP' AND IRNOGB = "
        "'20240330-01000'), 0) + 1) MATCHING (IRNOGRP, IRNOGB) RETURNING IRNO");
    const ExecResult seeded =
        office->exec(QStringLiteral("INSERT INTO SAL_SJINFO (JPNO, BUYERCD) VALUES ('TX-GATE', 'C0001')"));
    ASSERT_TRUE(seeded.ok) << seeded.error.toStdString();
    const ExecResult first = drawer->exec(draw);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    ASSERT_EQ(column(first, 0), QStringLiteral("1"));

    ASSERT_TRUE(sendExec(*gatekeeper, {gate, step, longQuery}));
    ASSERT_TRUE(reachedStep(*observer, 1));
    ASSERT_TRUE(sendExec(*office, {takeCounter, step, gate}));
    ASSERT_TRUE(reachedStep(*observer, 2));
    ASSERT_TRUE(sendExec(*drawer, {step, draw}));
    ASSERT_TRUE(reachedStep(*observer, 3));
    // The gatekeeper lets go: the office commits, and the waiting draw conflicts with it.
    gatekeeper->disconnect();

    const ExecResult held = answerOf(*office);
    ASSERT_TRUE(held.ok) << held.error.toStdString();
    const ExecResult waited = answerOf(*drawer);
    ASSERT_TRUE(waited.ok) << waited.error.toStdString();
    EXPECT_EQ(column(waited, 1), QStringLiteral("2"));
}
