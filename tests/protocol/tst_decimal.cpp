/*
 * Checks that decimal numbers survive parsing, printing, rounding and comparison without loss,
 * each value being a mantissa divided by ten to the power of its scale.
 */
#include "protocol/decimal.h"

#include <QVariant>

#include <gtest/gtest.h>

using kestrel::Decimal;

TEST(Decimal, ParsesAndPrintsExactly)
{
    // Trailing zeros belong to the scale: "12.50" is 1250 with scale 2 and prints with both
    // decimals again.
    const struct
    {
        const char *text;
        qint64 mantissa;
        int scale;
        const char *printed;
    } cases[] = {
        {"12.50", 1250, 2, "12.50"}, {"-0.05", -5, 2, "-0.05"},    {"3", 3, 0, "3"},
        {".5", 5, 1, "0.5"},         {"+7.000", 7000, 3, "7.000"}, {"0.000", 0, 3, "0.000"},
    };
    for (const auto &c : cases) {
        const auto parsed = Decimal::fromString(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->mantissa(), c.mantissa) << c.text;
        EXPECT_EQ(parsed->scale(), c.scale) << c.text;
        EXPECT_EQ(parsed->toString(), QString::fromLatin1(c.printed)) << c.text;
    }
    // The last text has twenty digits, more than a 64-bit mantissa can hold, and must be refused
    // instead of wrapping around.
    for (const char *bad : {"", "-", "1.2.3", "12a", "1e5", "99999999999999999999"})
        EXPECT_FALSE(Decimal::fromString(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Decimal, RoundsHalvesToEven)
{
    // A tie goes to the even neighbour: 12.5 gives 12 and 13.5 gives 14, while 12.49 is no tie.
    const struct
    {
        qint64 mantissa;
        int scale;
        qint64 whole;
    } cases[] = {{25, 1, 2}, {35, 1, 4},    {-25, 1, -2},  {-35, 1, -4},
                 {26, 1, 3}, {1249, 2, 12}, {1250, 2, 12}, {1350, 2, 14}};
    for (const auto &c : cases)
        EXPECT_EQ(Decimal(c.mantissa, c.scale).roundedToInteger(), c.whole) << c.mantissa << "e-" << c.scale;
}

TEST(Decimal, ComparesAcrossScalesAndConvertsInVariants)
{
    // Equality goes by value, so 12.50 equals 12.5 despite different mantissas.
    EXPECT_EQ(Decimal(1250, 2), Decimal(125, 1));
    EXPECT_LT(Decimal(-1, 0), Decimal(1, 3));
    EXPECT_GT(Decimal(1001, 3), Decimal(1, 0));
    const QVariant value = QVariant::fromValue(Decimal(1250, 2));
    EXPECT_EQ(value.toString(), QStringLiteral("12.50"));
    EXPECT_DOUBLE_EQ(value.toDouble(), 12.5);
}
