/*
 * Places the cells of a layout on one report band. Text and field cells are created with the pen's
 * offset and fallback font, and both then pass through one finishing step for weight, wrapping and
 * colours; number cells are text cells that get their value afterwards.
 */
#include "print/layoutpen.h"

#include "print/report/reportbuilder.h"
#include "print/report/textmemo.h"

namespace kestrel::print {

using namespace report;

MemoPen::MemoPen(Band *band, const QString &font, QPointF offset, const QColor &colour)
    : m_band(band)
    , m_font(font)
    , m_offset(offset)
    , m_colour(colour)
{}

TextMemo *MemoPen::text(qreal left, qreal top, qreal width, qreal height, const QString &text,
                        const Style &style) const
{
    // The offset is added here, so number() hands its coordinates on unshifted; adding it there
    // too would move the cell twice.
    TextMemo *memo = CreateTextMemo(m_band, style.font.isEmpty() ? m_font : style.font, left + m_offset.x(),
                                    top + m_offset.y(), width, height, style.size, style.align, style.valign,
                                    style.frame, text, style.on);
    finish(memo, style);
    return memo;
}

TextMemo *MemoPen::number(qreal left, qreal top, qreal width, qreal height, qint64 value, const QString &format,
                          const Style &style) const
{
    TextMemo *memo = text(left, top, width, height, QString(), style);
    // The memo was created with an empty text, so skipping the value leaves just the ruled cell.
    if (style.on)
        memo->setValue(value, format);
    return memo;
}

FieldMemo *MemoPen::field(qreal left, qreal top, qreal width, qreal height, ReportDataSet *data,
                          const QString &fieldName, FieldKind kind, const Style &style) const
{
    const QString format = kind == FieldKind::Numeric ? QStringLiteral("%2.0n") : QString();
    FieldMemo *memo = CreateFieldMemo(m_band, style.font.isEmpty() ? m_font : style.font, left + m_offset.x(),
                                      top + m_offset.y(), width, height, style.size, style.align, style.valign,
                                      data, fieldName, style.frame, format, kind, true);
    finish(memo, style);
    return memo;
}

void MemoPen::finish(TextMemo *memo, const Style &style) const
{
    memo->setBold(style.bold);
    memo->setWordWrap(style.wrap);
    memo->setTextColor(m_colour);
    memo->setFrameColor(m_colour);
    // An invalid colour leaves the memo's fill untouched.
    if (style.fill.isValid())
        memo->setFillColor(style.fill);
}

} // namespace kestrel::print
