/*
 * Checks the text and rounding helpers against tables of inputs and expected results. The code
 * page 949 tests count bytes, not characters: a Hangul syllable takes two and an ASCII letter one,
 * so their limits differ from QString lengths. The field, trimming and division tests cover the
 * edges where a simpler implementation would differ, such as empty pieces, wide spaces and exact
 * halves. The tests share no state and can run in any order.
 */
#include "util/codepage949.h"
#include "protocol/decimal.h"
#include "util/text.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <limits>

using namespace kestrel;

namespace {

// A character is kept only if all its bytes fit. "가나다" is six bytes: a limit of 3 leaves one byte
// after "가", too few for "나", so the result uses just two.
TEST(LeftBytesMbcs, NeverSplitsADoubleByteCharacter)
{
    const struct
    {
        QString text;
        int count;
        QString result;
    } cases[] = {
        {QStringLiteral("가나다"), 3, QStringLiteral("가")},
        {QStringLiteral("가나다"), 4, QStringLiteral("가나")},
        {QStringLiteral("가"), 2, QStringLiteral("가")},
        {QStringLiteral("가"), 1, QString()},
        {QStringLiteral("가나다"), 255, QStringLiteral("가나다")},
        // Extended syllables: their trail byte 0x63 is an ASCII letter's value; counting from the start
        // still sees a pair.
        {QStringLiteral("똠방각하"), 3, QStringLiteral("똠")},
        {QStringLiteral("똠c"), 2, QStringLiteral("똠")},
        {QStringLiteral("A똠B"), 2, QStringLiteral("A")},
        {QStringLiteral("A똠B"), 3, QStringLiteral("A똠")},
        {QStringLiteral("상품명ABC"), 7, QStringLiteral("상품명A")},
        {QStringLiteral("abc"), 0, QString()},
        {QString(), 5, QString()},
        // A character outside the code page is written as one "?" byte.
        {QStringLiteral("\U0001F600가"), 2, QStringLiteral("\U0001F600")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.count));
        // The emoji row counts one "?" byte, which leaves one of the two allowed and drops "가".
        // The result still holds the original emoji, not the "?".
        EXPECT_EQ(LeftBytesMbcs(c.text, c.count), c.result);
    }
}

TEST(CodePage949, ConvertsExtendedSyllablesAndMarksCutBytes)
{
    // "똠" is 8c 63, "가" is b0 a1 and "A" is 41; the next check reads the same bytes back.
    EXPECT_EQ(toCp949(u"똠가A"), QByteArray::fromHex("8c63b0a141"));
    EXPECT_EQ(fromCp949(QByteArray::fromHex("8c63b0a141")), u"똠가A");
    // The emoji is two UTF-16 units but one character, so it gives one "?", as the won sign does.
    EXPECT_EQ(toCp949(u"\u20A9\U0001F600"), QByteArray("??"));
    // A lead byte without its trail byte is not held back for a later call.
    EXPECT_EQ(fromCp949(QByteArray::fromHex("b0a1b0")), QStringLiteral("가\uFFFD"));
}

// Indexes start at 0, and one outside the pieces gives an empty text. Neighbouring delimiters
// enclose an empty piece, so "b" in "a||b" has index 2. An empty delimiter leaves the whole text
// as piece 0.
TEST(GetDelimitedField, PicksTrimmedPieces)
{
    const struct
    {
        const char16_t *text;
        const char16_t *delimiter;
        int index;
        const char16_t *result;
    } cases[] = {
        {u"a; b ;c", u";", 0, u"a"},        {u"a; b ;c", u";", 1, u"b"},  {u"a; b ;c", u";", 2, u"c"},
        {u"a; b ;c", u";", 3, u""},         {u"a; b ;c", u";", -1, u""},  {u"a||b", u"|", 1, u""},
        {u"a||b", u"|", 2, u"b"},           {u"a<>b<>", u"<>", 1, u"b"},  {u"a<>b<>", u"<>", 2, u""},
        {u" 상품 |규격", u"|", 0, u"상품"}, {u"whole", u"", 0, u"whole"}, {u"whole", u"", 1, u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + " " + std::to_string(c.index));
        EXPECT_EQ(GetDelimitedField(QStringView(c.text), QStringView(c.delimiter), c.index),
                  QStringView(c.result));
    }
    // Long packed texts split the same way.
    const QString packed = QStringList(300, QStringLiteral("x")).join(u'|') + u"|last";
    // The 300 "x" pieces take indexes 0 to 299.
    EXPECT_EQ(GetDelimitedField(packed, u"|", 300), u"last");
}

TEST(TrimBlanks, RemovesControlCharactersButKeepsOtherSpaces)
{
    EXPECT_EQ(trimBlanks(u" \t\r\n\x01 a b \x1f"), u"a b");
    // QString::trimmed() would strip both of these spaces and leave the \x01 of the line above, so
    // it cannot stand in for trimBlanks.
    EXPECT_EQ(trimBlanks(u"\u3000가\u00A0"), u"\u3000가\u00A0");
    EXPECT_EQ(trimBlanks(u"   "), u"");
}

// Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, with the sign mirrored.
// Other quotients go to the nearest, so 10994 / 11, about 999.45, gives 999.
TEST(DivideRounded, GoesToTheNearestWithHalvesToEven)
{
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    // Half of max ends in .5 and its even neighbour is max / 2 + 1. Adding half the divisor to the
    // numerator first would overflow here.
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    const struct
    {
        qint64 numerator;
        qint64 denominator;
        qint64 result;
    } cases[] = {
        {5, 2, 2},         {7, 2, 4},     {-5, 2, -2},       {-7, 2, -4},
        {5, -2, -2},       {25, 10, 2},   {35, 10, 4},       {26, 10, 3},
        {24, 10, 2},       {-26, 10, -3}, {11000, 11, 1000}, {10999, 11, 1000},
        {10994, 11, 999},  {0, 7, 0},     {min, 1, min},     {max, 2, max / 2 + 1},
        {min, 2, min / 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(divideRounded(c.numerator, c.denominator), c.result)
            << c.numerator << " / " << c.denominator;
}

} // namespace
