// Statements nested deeper or chained longer than the gateway's bounds are refused before the
// engine sees them (its parser and compiler recurse once per level on the session's thread and
// would overflow its stack, taking every session with them); those within the bounds run, on a
// thread with the stack they need.
#include "support/testgateway.h"

#include <gtest/gtest.h>

using namespace kestrel;
using namespace kestrel::protocol;

namespace {
// TRUE IN (TRUE IN (... , FALSE, ...), FALSE, ...): the engine chains each list's items with OR.
QString nestedInLists(int depth, int items)
{
    QString condition = QStringLiteral("TRUE");
    for (int level = 0; level < depth; ++level)
        condition =
            QStringLiteral("TRUE IN (") + condition + QStringLiteral(", FALSE").repeated(items) + u')';
    return QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE ") + condition;
}

void expectWorking(GatewayClient &client)
{
    const ExecResult count = client.exec(QStringLiteral("SELECT COUNT(*) FROM BAS_PRODUCT"));
    ASSERT_TRUE(count.ok) << count.error.toStdString();
    EXPECT_EQ(count.statements.last().rows.first().first().toLongLong(), 5);
}
} // namespace

TEST(StatementBounds, DeepStatementsAreRefusedAndEverySessionGoesOn)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    auto attacker = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    auto other = gateway.connect(QStringLiteral("shop2"), QStringLiteral("Abc"));
    ASSERT_TRUE(attacker && other);
    const QString chained =
        QStringLiteral("the statement chains %1 operators in one expression; at most 1000 are allowed");
    const struct
    {
        const char *name;
        QString sql;
        QString reason;
    } cases[] = {
        {"10,000 concatenations",
         QStringLiteral("SELECT 'a'") + QStringLiteral("||'a'").repeated(10000) +
             QStringLiteral(" FROM RDB$DATABASE"),
         chained.arg(10000)},
        {"a sum of 50,000 terms",
         QStringLiteral("SELECT 1") + QStringLiteral("+1").repeated(49999) +
             QStringLiteral(" FROM RDB$DATABASE"),
         chained.arg(49999)},
        {"50,000 conditions joined by AND",
         QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 1=1") + QStringLiteral(" AND 1=1").repeated(49999),
         chained.arg(99999)},
        {"10,000 nested parentheses",
         QStringLiteral("SELECT ") + QString(10000, u'(') + u'1' + QString(10000, u')') +
             QStringLiteral(" FROM RDB$DATABASE"),
         QStringLiteral(
             "the statement nests 10000 levels of parentheses or CASE deep; at most 64 are allowed")},
        {"a CASE of 20,000 branches",
         QStringLiteral("SELECT CASE") + QStringLiteral(" WHEN TRUE THEN 1").repeated(20000) +
             QStringLiteral(" END FROM RDB$DATABASE"),
         chained.arg(20000)},
        {"IN lists of 1,400 items nested 20 deep", nestedInLists(20, 1400), chained.arg(28020)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ExecResult result = attacker->exec(c.sql);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, QStringLiteral("statement 1 refused: ") + c.reason);
    }
    expectWorking(*attacker);
    expectWorking(*other);
}

TEST(StatementBounds, StatementsAtTheBoundsRun)
{
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
    auto shop = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(shop);
    const ExecResult concatenated =
        shop->exec(QStringLiteral("SELECT 'a'") + QStringLiteral("||'a'").repeated(1000) +
                   QStringLiteral(" FROM RDB$DATABASE"));
    ASSERT_TRUE(concatenated.ok) << concatenated.error.toStdString();
    EXPECT_EQ(concatenated.statements.last().rows.first().first().toString(), QString(1001, u'a'));
    // 64 levels of parentheses around a sum of 937 terms: both bounds at once.
    const ExecResult nested =
        shop->exec(QStringLiteral("SELECT ") + QString(64, u'(') + u'1' + QStringLiteral("+1").repeated(936) +
                   QString(64, u')') + QStringLiteral(" FROM RDB$DATABASE"));
    ASSERT_TRUE(nested.ok) << nested.error.toStdString();
    EXPECT_EQ(nested.statements.last().rows.first().first().toLongLong(), 937);
    const ExecResult deeper = shop->exec(QStringLiteral("SELECT ") + QString(65, u'(') + u'1' +
                                         QString(65, u')') + QStringLiteral(" FROM RDB$DATABASE"));
    EXPECT_EQ(deeper.error,
              QStringLiteral("statement 1 refused: the statement nests 65 levels of parentheses or "
                             "CASE deep; at most 64 are allowed"));
}

TEST(StatementBounds, RaisedBoundsBringTheStackTheyNeed)
{
    // 8,000 concatenations overflow a thread of the system's usual 8 MiB stack in the engine's
    // compiler; the session's thread grows with the bound.
    test::TestGateway gateway;
    ASSERT_TRUE(gateway.start({{QStringLiteral("--max-sql-chain"), QStringLiteral("8000")}, {}}))
        << gateway.errorString().toStdString();
    auto shop = gateway.connect(QStringLiteral("shop1"), QStringLiteral("pass1"));
    ASSERT_TRUE(shop);
    const ExecResult concatenated =
        shop->exec(QStringLiteral("SELECT CHAR_LENGTH('a'") + QStringLiteral("||'a'").repeated(8000) +
                   QStringLiteral(") FROM RDB$DATABASE"));
    ASSERT_TRUE(concatenated.ok) << concatenated.error.toStdString();
    EXPECT_EQ(concatenated.statements.last().rows.first().first().toLongLong(), 8001);
    expectWorking(*shop);
}
