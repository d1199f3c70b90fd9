#pragma once

#include "print/report/fieldmemo.h"
#include "print/report/frame.h"
#include "print/report/textlayout.h"

#include <QColor>
#include <QPointF>
#include <QString>

namespace kestrel::report {
class Band;
class ReportDataSet;
class TextMemo;
} // namespace kestrel::report

namespace kestrel::print {

using report::FrameSides;
using report::HAlign;
using report::VAlign;

inline constexpr FrameSides L = report::FrameSide::Left;
inline constexpr FrameSides R = report::FrameSide::Right;
inline constexpr FrameSides T = report::FrameSide::Top;
inline constexpr FrameSides B = report::FrameSide::Bottom;
inline constexpr FrameSides All = report::AllSides;

// How one memo of a layout looks; the defaults are the documents' usual cell.
struct Style
{
    qreal size = 10;
    bool bold = false;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Center;
    FrameSides frame = {};
    bool on = true;     // false keeps the memo and its frame but drops the text
    bool wrap = true;
    QString font;       // empty: the pen's font
    QColor fill;        // invalid: no fill
};

// The display format of amounts printed outside data cells: thousands separators, "0" for zero.
inline const QString AmountFormat = QStringLiteral("#,#0");

// The heading cells' fill.
inline const QColor HeadingFill(0xF5, 0xF5, 0xF5);
// The paper is 210 mm wide; titles are centred on it.
inline constexpr qreal PaperWidth = 210;

// Places memos on one band in one font and colour, shifted by an offset (the copies of the two-copy
// statement are the same cells at another place and in another colour).
class MemoPen
{
public:
    MemoPen(report::Band *band, const QString &font, QPointF offset = {}, const QColor &colour = Qt::black);

    report::Band *band() const { return m_band; }
    report::TextMemo *text(qreal left, qreal top, qreal width, qreal height, const QString &text,
                           const Style &style = {}) const;
    // A number shown in a display format; exports keep it as a number. Without style.on only the
    // memo and its frame are placed.
    report::TextMemo *number(qreal left, qreal top, qreal width, qreal height, qint64 value,
                             const QString &format, const Style &style = {}) const;
    // A data cell: a field of the data set (numeric cells in "%2.0n" and the sales digit rule), or an
    // empty ruled cell when the field name is empty.
    report::FieldMemo *field(qreal left, qreal top, qreal width, qreal height, report::ReportDataSet *data,
                             const QString &fieldName, report::FieldKind kind, const Style &style = {}) const;

private:
    void finish(report::TextMemo *memo, const Style &style) const;

    report::Band *m_band;
    QString m_font;
    QPointF m_offset;
    QColor m_colour;
};

// The layout's left for a memo of that width centred on the paper.
inline qreal centredLeft(qreal width) { return (PaperWidth - width) / 2; }

} // namespace kestrel::print
