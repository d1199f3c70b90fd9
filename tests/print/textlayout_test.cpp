// Placing memo text in its box: lines, spacing, what a clipped text leaves on the page.
#include "print/report/reportfonts.h"
#include "print/report/textlayout.h"

#include <gtest/gtest.h>

using namespace kestrel::report;

namespace {

// Baselines of the placed lines, top to bottom, one per distinct height.
QList<qreal> baselines(const TextLayout::Result &result)
{
    QList<qreal> ys;
    for (const PreparedWord &word : result.words) {
        if (ys.isEmpty() || qAbs(ys.last() - word.baseline.y()) > 0.001)
            ys.append(word.baseline.y());
    }
    return ys;
}

TEST(TextLayoutTest, LinesOfMultiLineCaptionsAreSetApartByTheLeading)
{
    struct Case
    {
        const char *name;
        QString text;
        QRectF box;
        int lines;   // blank ones included
        int printed; // lines with text
        qreal pitch; // mm from baseline to baseline
    };
    // "굴림체" 10 pt: the em is 3.53 mm; lines 1.2 em apart (4.23 mm), or closer where the box has no
    // room: 3 lines in 11.5 mm less 2 x 0.26 mm padding leave 2 x 0.18 mm, a pitch of 3.72 mm.
    const Case cases[] = {
        {"two lines", QStringLiteral("사업자\r\n등록번호"), QRectF(17, 36, 16, 10), 2, 2, 4.23},
        {"five lines", QStringLiteral("공\r\n급\r\n받\r\n는\r\n자"), QRectF(10, 36, 7, 34), 5, 5, 4.23},
        {"blank lines", QStringLiteral("공\r\n\r\n급\r\n\r\n자"), QRectF(105, 36, 7, 34), 5, 3, 4.23},
        {"little room", QStringLiteral("가\r\n나\r\n다"), QRectF(10, 10, 7, 11.5), 3, 3, 3.72},
    };
    TextLayout layout;
    const QFont font = ReportFonts::font(QStringLiteral("굴림체"), 10, false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout::Result result = layout.layout(c.text, font, c.box, HAlign::Center, VAlign::Center, true);
        const QList<qreal> ys = baselines(result);
        ASSERT_EQ(ys.size(), c.printed);
        const qreal pitch = (ys.last() - ys.first()) / (c.lines - 1);
        EXPECT_NEAR(pitch, c.pitch, 0.02);
        EXPECT_FALSE(result.overflows);
    }
}

TEST(TextLayoutTest, OneLineKeepsItsPlace)
{
    TextLayout layout;
    const QFont font = ReportFonts::font(QStringLiteral("굴림체"), 10, false);
    // Centred in 7 mm: the 3.53 mm line starts 1.73 mm down, its baseline 0.8 em (2.83 mm) below that.
    const auto result = layout.layout(QStringLiteral("업  태"), font, QRectF(17, 63, 16, 7), HAlign::Center,
                                      VAlign::Center, true);
    ASSERT_EQ(baselines(result).size(), 1);
    EXPECT_NEAR(baselines(result).first(), 63 + 1.73 + 2.83, 0.03);
}

TEST(TextLayoutTest, ClippedTextKeepsOnlyCharactersOnPaper)
{
    struct Case
    {
        const char *name;
        QString text;
        HAlign align;
        QStringList words;
    };
    // "굴림체" 10 pt Hangul is 3.53 mm wide; a 20 mm box with 0.53 mm padding shows characters starting
    // at 0.53 + 3.53 k mm while they start inside it: six of them, the sixth only in part.
    const Case cases[] = {
        {"one word", QStringLiteral("가나다라마바사아자차"), HAlign::Left, {QStringLiteral("가나다라마바")}},
        {"words after the edge", QStringLiteral("가나 다라 마바 사아 자차"), HAlign::Left,
         {QStringLiteral("가나"), QStringLiteral("다라"), QStringLiteral("마")}},
        // Right-aligned, the text runs out on the left: the last six remain.
        {"cut on the left", QStringLiteral("가나다라마바사아자차"), HAlign::Right, {QStringLiteral("마바사아자차")}},
        {"fits", QStringLiteral("가나다"), HAlign::Left, {QStringLiteral("가나다")}},
    };
    TextLayout layout;
    const QFont font = ReportFonts::font(QStringLiteral("굴림체"), 10, false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = layout.layout(c.text, font, QRectF(100, 50, 20, 6), c.align, VAlign::Center, false);
        QStringList words;
        for (const PreparedWord &word : result.words)
            words.append(word.text);
        EXPECT_EQ(words, c.words);
    }
}

TEST(TextLayoutTest, LinesBelowTheBoxAreLeftOut)
{
    TextLayout layout;
    const QFont font = ReportFonts::font(QStringLiteral("굴림체"), 10, false);
    // One line of 3.53 mm, top-aligned below 0.26 mm padding, in a 3.6 mm box: the other two lie
    // wholly below it.
    const auto result = layout.layout(QStringLiteral("첫째\r\n둘째\r\n셋째"), font, QRectF(10, 10, 30, 3.6), HAlign::Left,
                                      VAlign::Top, false);
    ASSERT_EQ(result.words.size(), 1);
    EXPECT_EQ(result.words.first().text, QStringLiteral("첫째"));
    EXPECT_TRUE(result.overflows);
}

} // namespace
