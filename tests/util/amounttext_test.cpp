/*
 * Checks how amounts become text: rounded figures with separators, Korean amounts in words, and
 * unit prices for screen and paper. Each test walks a table of inputs and expected strings, so a
 * new case is one more row. The tables share one rule, that an exact half goes to the even
 * neighbour.
 */
#include "util/amounttext.h"
#include "util/unitprice.h"

#include <gtest/gtest.h>

using namespace kestrel;

namespace {

// Halves go to the even digit: 2.5 gives 2 but 3.5 gives 4. Separators and blanks in the input are
// accepted, blank text counts as 0, a value rounded to zero loses its minus sign, and text that is
// no number comes back unchanged.
TEST(FormatAmountText, RoundsToAWholeNumberWithSeparators)
{
    const struct
    {
        const char16_t *text;
        const char16_t *result;
    } cases[] = {
        {u"1,234.00", u"1,234"}, {u"", u"0"},     {u"  ", u"0"},    {u"1234.56", u"1,235"},
        {u" 1234 ", u"1,234"},   {u"2.5", u"2"},  {u"3.5", u"4"},   {u"-1234567.5", u"-1,234,568"},
        {u"0.00", u"0"},         {u"-0.4", u"0"}, {u"999", u"999"}, {u"1000", u"1,000"},
        {u"abc", u"abc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatAmountText(QStringView(c.text)), QStringView(c.result))
            << QString::fromUtf16(c.text).toStdString();
}

// Digits are read in groups of four, each followed by its unit: 1234000 is 123 and 4000, so 일백이십삼만
// and 사천. Empty groups are left out, as in 2000000000005, and a leading one is spelled out (일십,
// not 십). Zero has no words at all, and a minus sign shows in the figure alone.
TEST(AmountToKoreanWords, SpellsTheWholePartAndShowsTheRoundedFigure)
{
    const struct
    {
        WordsStyle style;
        Decimal amount;
        const char16_t *words;
        const char16_t *figure;
    } cases[] = {
        {WordsStyle::Hangul, Decimal(1234000, 0), u"일백이십삼만사천", u"1,234,000"},
        {WordsStyle::Hanja, Decimal(1234000, 0), u"壹百貳拾參萬四千", u"1,234,000"},
        {WordsStyle::Hangul, Decimal(10000, 0), u"일만", u"10,000"},
        {WordsStyle::Hangul, Decimal(100000000, 0), u"일억", u"100,000,000"},
        {WordsStyle::Hangul, Decimal(100010000, 0), u"일억일만", u"100,010,000"},
        {WordsStyle::Hangul, Decimal(10, 0), u"일십", u"10"},
        {WordsStyle::Hanja, Decimal(10, 0), u"壹拾", u"10"},
        {WordsStyle::Hanja, Decimal(2000000000005, 0), u"貳兆五", u"2,000,000,000,005"},
        {WordsStyle::Hangul, Decimal(0, 0), u"", u"0"},
        // The fraction is cut from the words, rounded in the figure.
        {WordsStyle::Hangul, Decimal(12347, 1), u"일천이백삼십사", u"1,235"},
        {WordsStyle::Hangul, Decimal(25, 1), u"이", u"2"},
        {WordsStyle::Hangul, Decimal(-1234, 0), u"일천이백삼십사", u"-1,234"},
        {WordsStyle::Hangul, Decimal(10000000000000000, 0), u"일경", u"10,000,000,000,000,000"},
    };
    for (const auto &c : cases) {
        // The fixed frame around words and figure is the same for both styles.
        const QString expected =
            u"一金 " + QString::fromUtf16(c.words) + u"원 整 (\u20A9" + QString::fromUtf16(c.figure) + u')';
        EXPECT_EQ(AmountToKoreanWords(c.style, c.amount), expected) << c.amount.toString().toStdString();
    }
    // The overload for whole numbers must give the same text as the Decimal one.
    EXPECT_EQ(AmountToKoreanWords(WordsStyle::Hangul, qint64(1234000)),
              u"一金 일백이십삼만사천원 整 (\u20A91,234,000)");
}

// Seven settings map to codes that pick a screen and a print pattern separately. They can differ:
// setting 4 prints 1234.6 without the separator shown on screen, and setting 6 shows 1,234.56 but
// prints 1,235. Decimal's second argument is the number of decimals, so Decimal(1234565, 3) is
// 1234.565, an exact half that becomes 1,234.56.
TEST(UnitPriceFormats, DigitCodesSelectTheTables)
{
    const struct
    {
        int setting;
        int code;
        const char16_t *screen;
        const char16_t *print;
        Decimal price;
        const char16_t *onScreen;
        const char16_t *onPaper;
    } cases[] = {
        {0, 3, u",0.;-,0.", u"%2.0n", Decimal(123456, 2), u"1,235", u"1,235"},
        {1, 2, u",0.;-,0.", u"%2.0n", Decimal(123450, 2), u"1,234", u"1,234"},
        {2, 1, u",0.;-,0.", u"%2.0n", Decimal(-123456, 2), u"-1,235", u"-1,235"},
        {3, -1, u",0.;-,0.", u"%2.0n", Decimal(1234, 0), u"1,234", u"1,234"},
        {4, -2, u",0.0;-,0.0", u"%2.1f", Decimal(123456, 2), u"1,234.6", u"1234.6"},
        {5, -3, u",0.00;-,0.00", u"%2.2f", Decimal(1234565, 3), u"1,234.56", u"1234.56"},
        {6, -4, u",0.00;-,0.00", u"%2.0n", Decimal(123456, 2), u"1,234.56", u"1,235"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(unitPriceDigitCode(c.setting), c.code);
        const NumberFormat screen = unitPriceScreenFormat(c.code);
        const NumberFormat print = unitPricePrintFormat(c.code);
        EXPECT_EQ(screen.pattern, QStringView(c.screen));
        EXPECT_EQ(print.pattern, QStringView(c.print));
        EXPECT_EQ(formatNumber(c.price, screen), QStringView(c.onScreen));
        EXPECT_EQ(formatNumber(c.price, print), QStringView(c.onPaper));
    }
}

} // namespace
