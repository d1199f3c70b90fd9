/*
 * Keeps a text box's content and look in one state struct and turns it into a fill, frame lines
 * and placed words on a prepared page. Text and value are set together, so the printed text and
 * the exported number stay in step; loadData refreshes an aggregate's value before emitTo reads
 * it.
 */
#include "print/report/textmemo.h"

#include "print/report/preparedpage.h"
#include "print/report/printcontext.h"
#include "print/report/reportfonts.h"
#include "print/report/valueformat.h"

namespace kestrel::report {

TextMemo::TextMemo(const QRectF &bounds)
    : ReportObject(bounds)
{}

void TextMemo::setText(const QString &text)
{
    m_state.text = text;
    // A number left from an earlier setValue would otherwise still be exported by emitTo beside
    // the new text.
    m_state.value.clear();
}

void TextMemo::setValue(const QVariant &value, const QString &format)
{
    m_state.value = value;
    m_state.format = format;
    m_state.text = value.isNull() ? QString() : ValueFormat::format(value, format);
}

void TextMemo::showSame(const TextMemo &other)
{
    // Only the content is copied; font, alignment, frame and fill stay this memo's own.
    m_state.text = other.m_state.text;
    m_state.value = other.m_state.value;
    m_state.format = other.m_state.format;
}

void TextMemo::loadData(const PrintContext &context)
{
    // The format already held is reused, so an aggregate's display format has to be set
    // beforehand.
    if (m_aggregate)
        setValue(context.aggregateValue(*this), m_state.format);
}

QString TextMemo::shownText(const PrintContext &context) const
{
    if (!m_state.text.contains(u'['))
        return m_state.text;
    // Placeholders are replaced in a copy, so the stored text can be resolved again for the next
    // page.
    QString shown = m_state.text;
    shown.replace(QLatin1String("[Page#]"), QString::number(context.pageNo()));
    shown.replace(QLatin1String("[TotalPages#]"), QString::number(context.totalPages()));
    return shown;
}

void TextMemo::emitTo(PreparedPage &page, QPointF origin, TextLayout &layout,
                      const PrintContext &context) const
{
    // A memo without area (a column switched off by giving it no width) prints nothing, not even
    // its frame, which would otherwise rule a line through its neighbour.
    if (!isVisible() || bounds().isEmpty())
        return;
    const QRectF rect = bounds().translated(origin);
    if (m_state.fill.isValid())
        page.addFill({rect, m_state.fill, name()});
    for (const PreparedLine &line : m_state.frame.lines(rect))
        page.addLine(line);
    const QString shown = shownText(context);
    // Fill and frame are already added at this point, so an empty cell keeps both.
    if (shown.isEmpty())
        return;
    PreparedText text;
    text.objectName = name();
    text.bounds = rect;
    text.text = shown;
    text.family = ReportFonts::family(m_state.fontName);
    text.pointSize = m_state.fontSize;
    text.bold = m_state.bold;
    text.color = m_state.textColor;
    text.hAlign = m_state.hAlign;
    const auto placed =
        layout.layout(shown, ReportFonts::resolvedFont(text.family, text.pointSize, text.bold), rect,
                      m_state.hAlign, m_state.vAlign, m_state.wordWrap);
    text.words = placed.words;
    text.clipped = placed.overflows;
    if (const auto number = ValueFormat::decimalText(m_state.value)) {
        text.number = *number;
        text.numberFormat = m_state.format;
    }
    page.addText(std::move(text));
}

void TextMemo::saveState()
{
    ReportObject::saveState();
    // There is one saved copy, so a second save overwrites the first. The aggregate lies outside
    // the state and is not rolled back.
    m_saved = m_state;
}

void TextMemo::restoreState()
{
    ReportObject::restoreState();
    m_state = m_saved;
}

} // namespace kestrel::report
