#include "print/report/textlayout.h"

#include <QFontMetricsF>
#include <QRegularExpression>

namespace kestrel::report {

namespace {
constexpr int OutputDpi = 1200;
constexpr qreal MmPerDot = 25.4 / OutputDpi;
constexpr qreal MmPerPoint = 25.4 / 72;
// Widths this close count as equal (millimetres), so a text measured to fit exactly still fits.
constexpr qreal Tolerance = 0.01;

QStringList splitLines(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\n|\\r"));
    return text.split(breaks);
}

int wordCount(const QString &line)
{
    static const QRegularExpression words(QStringLiteral("\\S+"));
    int count = 0;
    for (auto it = words.globalMatch(line); it.hasNext(); it.next())
        ++count;
    return count;
}
} // namespace

TextLayout::TextLayout()
    : m_device(1, 1, QImage::Format_Mono)
{
    const int dotsPerMetre = qRound(OutputDpi / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMetre);
    m_device.setDotsPerMeterY(dotsPerMetre);
}

const QFontMetricsF &TextLayout::metrics(const QFont &font)
{
    const QString key = font.key();
    auto it = m_metrics.find(key);
    if (it == m_metrics.end())
        it = m_metrics.emplace(key, QFontMetricsF(font, &m_device)).first;
    return it->second;
}

qreal TextLayout::width(const QString &text, const QFont &font)
{
    return metrics(font).horizontalAdvance(text) * MmPerDot;
}

// Greedy wrapping at spaces; a word wider than the line is broken between characters, as Korean
// text often has no spaces to break at.
QStringList TextLayout::wrapped(const QString &line, const QFont &font, qreal maxWidth)
{
    QStringList lines;
    QString current;
    const auto fits = [&](const QString &candidate) { return width(candidate, font) <= maxWidth + Tolerance; };
    static const QRegularExpression tokens(QStringLiteral("\\S+|\\s+"));
    for (auto it = tokens.globalMatch(line); it.hasNext();) {
        const QString token = it.next().captured();
        if (fits(current + token) || (current.isEmpty() && token.front().isSpace())) {
            current += token;
            continue;
        }
        if (token.front().isSpace()) {
            lines.append(current);
            current.clear();
            continue;
        }
        if (!current.trimmed().isEmpty())
            lines.append(current);
        current.clear();
        for (const QChar c : token) {
            if (!current.isEmpty() && !fits(current + c)) {
                lines.append(current);
                current.clear();
            }
            current += c;
        }
    }
    lines.append(current);
    return lines;
}

void TextLayout::placeLine(const QString &line, const QFont &font, qreal x, qreal baseline,
                           const std::optional<QRectF> &clip, QList<PreparedWord> &out)
{
    static const QRegularExpression words(QStringLiteral("\\S+"));
    // Advances of the text before a character keep fixed-pitch columns and kerning as one run would.
    const auto edge = [&](qsizetype i) { return x + width(line.left(i), font); };
    for (auto it = words.globalMatch(line); it.hasNext();) {
        const auto match = it.next();
        qsizetype first = match.capturedStart();
        qsizetype end = match.capturedEnd();
        if (clip) {
            // Characters wholly outside the clip are not on paper; they stay out of the text too,
            // or a PDF's text layer would carry them into the neighbouring cells.
            const auto after = [&](qsizetype i) { return i + (line.at(i).isHighSurrogate() ? 2 : 1); };
            const auto before = [&](qsizetype i) { return i - (line.at(i - 1).isLowSurrogate() ? 2 : 1); };
            while (first < end && edge(after(first)) <= clip->left())
                first = after(first);
            while (end > first && edge(before(end)) >= clip->right())
                end = before(end);
        }
        if (first < end)
            out.append({QPointF(edge(first), baseline), line.mid(first, end - first)});
    }
}

// Captions of one or two words ("종목", "상  호") that fit the cell only without its inner padding
// give up as much padding as they need rather than break or be cut by the frames.
qreal TextLayout::horizontalPadding(const QStringList &lines, const QFont &font, qreal cellWidth)
{
    qreal widest = 0;
    bool caption = true;
    for (const QString &line : lines) {
        widest = qMax(widest, width(line, font));
        caption = caption && wordCount(line) <= 2;
    }
    if (widest <= cellWidth - 2 * PaddingX || !caption || widest > cellWidth)
        return PaddingX;
    return (cellWidth - widest) / 2;
}

// The space between lines: the font's leading. The Nanum fonts declare none (their ascent and
// descent add up to the em), so their lines would touch; they get the usual fifth of the em. Where
// a box has no room for that, the gap shrinks to what fits, down to none.
qreal TextLayout::lineGap(const QFontMetricsF &fm, const QFont &font, int lines, qreal lineHeight,
                          qreal boxHeight)
{
    if (lines < 2)
        return 0;
    const qreal leading = fm.leading() > 0 ? fm.leading() * MmPerDot : font.pointSizeF() * MmPerPoint / 5;
    return qBound<qreal>(0, (boxHeight - lines * lineHeight) / (lines - 1), leading);
}

TextLayout::Result TextLayout::layout(const QString &text, const QFont &font, const QRectF &bounds,
                                      HAlign hAlign, VAlign vAlign, bool wordWrap)
{
    Result result;
    if (text.trimmed().isEmpty())
        return result;
    const QFontMetricsF &fm = metrics(font);
    const QStringList source = splitLines(text);
    const qreal paddingX = horizontalPadding(source, font, bounds.width());
    const QRectF inner = bounds.adjusted(paddingX, PaddingY, -paddingX, -PaddingY);
    QStringList lines;
    for (const QString &line : source)
        lines += wordWrap ? wrapped(line, font, inner.width()) : QStringList{line};

    const qreal lineHeight = fm.height() * MmPerDot;
    const qreal pitch = lineHeight + lineGap(fm, font, int(lines.size()), lineHeight, inner.height());
    const qreal textHeight = (lines.size() - 1) * pitch + lineHeight;
    qreal top = inner.top();
    if (vAlign == VAlign::Center)
        top = inner.top() + (inner.height() - textHeight) / 2;
    else if (vAlign == VAlign::Bottom)
        top = inner.bottom() - textHeight;
    result.overflows = textHeight > bounds.height() + Tolerance;

    for (int i = 0; i < lines.size(); ++i) {
        const qreal lineWidth = width(lines.at(i), font);
        qreal x = inner.left();
        if (hAlign == HAlign::Right)
            x = inner.right() - lineWidth;
        else if (hAlign == HAlign::Center)
            x = inner.left() + (inner.width() - lineWidth) / 2;
        const qreal baseline = top + i * pitch + fm.ascent() * MmPerDot;
        if (baseline + fm.descent() * MmPerDot <= bounds.top() || baseline - fm.ascent() * MmPerDot >= bounds.bottom())
            continue; // a line wholly outside the box is not printed
        const bool cut = x < bounds.left() - Tolerance || x + lineWidth > bounds.right() + Tolerance;
        result.overflows = result.overflows || cut;
        placeLine(lines.at(i), font, x, baseline, cut ? std::optional(bounds) : std::nullopt, result.words);
    }
    return result;
}

} // namespace kestrel::report
