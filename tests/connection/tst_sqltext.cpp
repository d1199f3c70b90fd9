/*
 * Checks how SQL text is classified and written, with no gateway or connection involved. One table
 * runs texts through SqlGateway::isQuery; the other checks go through SqlQuote and SqlNumber,
 * which turn values into text for a statement.
 */
#include "connection/sqlgateway.h"

#include <gtest/gtest.h>

using namespace kestrel;

TEST(SqlText, QueriesAreTextsThatBeginWithSelect)
{
    // Leading white space and letter case do not matter, but a comment, a bracket or WITH in front
    // makes the text a statement.
    const struct
    {
        const char *sql;
        bool query;
    } cases[] = {
        {"SELECT * FROM T", true},
        {"   \r\n\tselect 1 from rdb$database", true},
        {"SeLeCt x", true},
        {"SELECTED", true}, // six letters are enough, as the client always had it
        {"/* c */ SELECT 1 FROM T", false},
        {"(SELECT 1 FROM T)", false},
        {"WITH X AS (SELECT 1 FROM T) SELECT * FROM X", false},
        {"UPDATE OR INSERT INTO T (A) VALUES (1) MATCHING (A)", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlGateway::isQuery(QString::fromUtf8(c.sql)), c.query) << c.sql;
}

TEST(SqlText, LiteralsAndNumerals)
{
    EXPECT_EQ(SqlQuote(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(SqlQuote(QString()), QStringLiteral("''"));
    // Two quotes double to four, and the enclosing pair makes six.
    EXPECT_EQ(SqlQuote(QStringLiteral("''")), QStringLiteral("''''''"));
    EXPECT_EQ(SqlQuote(QStringLiteral("가'나")), QStringLiteral("'가''나'"));

    EXPECT_EQ(SqlNumber(qint64(-1234567890123)), QStringLiteral("-1234567890123"));
    // The value is mantissa / 10^scale: 1250 with scale 2 is 12.50 and is written 12.5. Zeros are
    // dropped only after the point, so 100 with scale 0 stays 100.
    const struct
    {
        qint64 mantissa;
        int scale;
        const char *text;
    } decimals[] = {{1250, 2, "12.5"}, {3000, 3, "3"}, {-5, 2, "-0.05"},
                    {0, 3, "0"},       {7, 0, "7"},    {100, 0, "100"}};
    for (const auto &d : decimals)
        EXPECT_EQ(SqlNumber(Decimal(d.mantissa, d.scale)), QString::fromLatin1(d.text)) << d.text;
}
