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

TEST(Sessions, ManySessionsWorkAtOnceWithoutSeeingEachOthersTransactions)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    // The reader is a second session of the same shop: another shop would not see the rows at all.
    auto writer = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    // Both sessions stay open during the loop, so every count runs beside a live writer.
    auto reader = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(writer && reader);
    const QString insert = QStringLiteral(
        "Update Or Insert Into SAL_SJINFO (JPNO, BUYERCD) Values ('%1', 'C0001') Matching (JPNO)");
    // The keys '0' to '19' all differ, so Matching never finds an old row and each pass adds
    // exactly one. After i = 0 the reader must count 1, after i = 19 it must count 20, which also
    // requires the write to be committed by the time exec returns.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(writer->exec(insert.arg(i)).ok);
        const ExecResult seen = reader->exec(QStringLiteral("SELECT COUNT(*) FROM SAL_SJINFO"));
        ASSERT_TRUE(seen.ok);
        EXPECT_EQ(seen.statements.first().rows.first().first().toLongLong(), i + 1);
    }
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
