/*
 * Turns values of several types into printed text, whole numbers and spreadsheet formats, and
 * compares each result with a table of expected ones. The same value can appear under several
 * formats, so a row shows the effect of the format alone. Decimals are given as mantissa and
 * scale, which keeps binary rounding out of the expected texts.
 */
#include "print/report/valueformat.h"

#include "protocol/decimal.h"

#include <gtest/gtest.h>

using kestrel::Decimal;
using kestrel::report::ValueFormat;

namespace {

struct FormatCase
{
    QVariant value;
    const char *format;
    const char *expected;
};

TEST(ValueFormat, FormatsExactValuesAsTheLayoutsAsk)
{
    // In the formats with semicolons the sections serve positive, negative and zero values in
    // turn, so an empty third section prints nothing for 0. Text that is no number comes back
    // unchanged, and an empty format leaves the value as it is.
    const FormatCase cases[] = {
        {qint64(1234567), "%2.0n", "1,234,567"},
        {qint64(-1234567), "%2.0n", "-1,234,567"},
        {qint64(0), "%2.0n", " 0"},                                  // width 2, as Format pads
        {QVariant::fromValue(Decimal(125050, 2)), "%2.0n", "1,250"}, // 1250.50: half to even
        {QVariant::fromValue(Decimal(125150, 2)), "%2.0n", "1,252"},
        {QVariant::fromValue(Decimal(125050, 2)), "%2.1f", "1250.5"},
        {QVariant::fromValue(Decimal(1234567, 3)), "%2.2f", "1234.57"},
        {QVariant::fromValue(Decimal(-5, 3)), "%2.2f", "0.00"}, // no sign on a zero
        {qint64(7), "%2.2f", "7.00"},
        {qint64(7), "%5.0n", "    7"},
        {QStringLiteral("12,500"), "#,#0", "12,500"},
        {qint64(0), "#,#0", "0"},
        {qint64(98000), ",0;-,0;", "98,000"},
        {qint64(-98000), ",0;-,0;", "-98,000"},
        {qint64(0), ",0;-,0;", ""},
        {qint64(4500), " ,0;- ,0", " 4,500"},
        {qint64(-4500), " ,0;- ,0", "- 4,500"},
        {qint64(0), "#,###", ""},
        {qint64(1234), "#,###", "1,234"},
        {0.1 + 0.2, "%2.2f", "0.30"}, // a double goes through its shortest decimal text
        {QStringLiteral("abc"), "%2.0n", "abc"},
        {QVariant(), ",0;-,0;", ""},
        {QVariant::fromValue(Decimal(125050, 2)), "", "1250.50"},
        {0.1 + 0.2, "", "0.30000000000000004"},
        {QStringLiteral("0012"), "", "0012"},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " on " + c.value.toString().toStdString());
        EXPECT_EQ(ValueFormat::format(c.value, QString::fromLatin1(c.format)), QString::fromUtf8(c.expected));
    }
}

TEST(ValueFormat, WholeNumbersRoundHalvesToEven)
{
    // A negative scale multiplies: Decimal(12, -2) is 12 x 100 = 1200. Text may carry blanks and
    // thousands separators, but words and null values give no number instead of 0.
    const std::pair<QVariant, std::optional<qint64>> cases[] = {
        {QVariant::fromValue(Decimal(25, 1)), 2},
        {QVariant::fromValue(Decimal(35, 1)), 4},
        {QVariant::fromValue(Decimal(-35, 1)), -4},
        {QVariant::fromValue(Decimal(12, -2)), 1200},
        {QStringLiteral(" 1,250 "), 1250},
        {QStringLiteral("won"), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(ValueFormat::wholeNumber(value), expected) << value.toString().toStdString();
}

TEST(ValueFormat, SpreadsheetFormatsKeepSectionsAndDecimals)
{
    // The minimum width of 2 has no counterpart and is dropped. The closing semicolon must stay,
    // since it keeps zeros blank.
    const std::pair<const char *, const char *> cases[] = {
        {"%2.0n", "#,##0"}, {"%2.2f", "0.00"}, {"#,#0", "#,##0"}, {",0;-,0;", "#,##0;\"-\"#,##0;"},
        {"", "General"},
    };
    for (const auto &[format, expected] : cases)
        EXPECT_EQ(ValueFormat::spreadsheetFormat(QString::fromLatin1(format)), QString::fromLatin1(expected))
            << format;
}

} // namespace
