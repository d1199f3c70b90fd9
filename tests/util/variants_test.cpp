/*
 * Runs each value through four conversions in one table, so a row shows how text, zero test,
 * rounded number and integer text relate. The zero test follows the text, not the number: an empty
 * text, "0" and "0.00" count as zero, while "abc" and a date are non-zero although they round to
 * 0.
 */
#include "util/variants.h"

#include "protocol/decimal.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace kestrel;

namespace {

TEST(DatasetValues, FollowOneTextRule)
{
    const struct
    {
        QVariant value;
        const char16_t *text;
        bool nonZero;
        // Halves go to even, so 1.500 and 2.500 both give 2 and 3.500 gives 4. Text that is no
        // number gives 0.
        qint64 rounded;
        // Fractions survive here: 1.500 stays "1.500". Compared with the plain text, an empty
        // value becomes "0" and " 15 " loses its blanks.
        const char16_t *intText;
    } cases[] = {
        {QVariant(), u"", false, 0, u"0"},
        // A NUMERIC(15,3) zero is "0", not "0.000".
        {QVariant::fromValue(Decimal(0, 3)), u"0", false, 0, u"0"},
        {QVariant::fromValue(Decimal(1500, 3)), u"1.500", true, 2, u"1.500"},
        {QVariant::fromValue(Decimal(2500, 3)), u"2.500", true, 2, u"2.500"},
        {QVariant::fromValue(Decimal(3500, 3)), u"3.500", true, 4, u"3.500"},
        {QVariant::fromValue(Decimal(-2500, 3)), u"-2.500", true, -2, u"-2.500"},
        {QVariant::fromValue(Decimal(-123456789012, 2)), u"-1234567890.12", true, -1234567890,
         u"-1234567890.12"},
        {QVariant(qlonglong(15)), u"15", true, 15, u"15"},
        {QVariant(qlonglong(0)), u"0", false, 0, u"0"},
        {QVariant(QStringLiteral(" 15 ")), u" 15 ", true, 15, u"15"},
        {QVariant(QStringLiteral("0.00")), u"0.00", false, 0, u"0.00"},
        // Texts compare as texts: "0.0" is not one of the zero spellings.
        {QVariant(QStringLiteral("0.0")), u"0.0", true, 0, u"0.0"},
        {QVariant(QString()), u"", false, 0, u"0"},
        {QVariant(QStringLiteral("abc")), u"abc", true, 0, u"abc"},
        {QVariant(2.5), u"2.5", true, 2, u"2.5"},
        {QVariant(QDate(2024, 3, 5)), u"2024-03-05", true, 0, u"2024-03-05"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(variantText(c.value), QStringView(c.text));
        EXPECT_EQ(VarIsNonZero(c.value), c.nonZero);
        EXPECT_EQ(VarToInt64Rounded(c.value), c.rounded);
        EXPECT_EQ(VarToIntText(c.value), QStringView(c.intText));
    }
}

} // namespace
