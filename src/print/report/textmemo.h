#pragma once

#include "print/report/reportobject.h"
#include "print/report/textlayout.h"

#include <optional>

namespace kestrel::report {

enum class AggregateScope { Page, Report };

// A sum of a field over the rows a data band printed: on the current page or in the whole report.
// Amounts are summed as whole numbers (won), never from printed text.
struct Aggregate
{
    const Band *band = nullptr;
    QString field;
    AggregateScope scope = AggregateScope::Page;
};

// A text box: fixed text, a number in a display format, or an aggregate. The texts "[Page#]" and
// "[TotalPages#]" show the page number and the report's page count.
class TextMemo : public ReportObject
{
public:
    explicit TextMemo(const QRectF &bounds);

    QString text() const { return m_state.text; }
    void setText(const QString &text);
    // Shows a number in a display format; exports keep it as a number.
    void setValue(const QVariant &value, const QString &format);
    QVariant value() const { return m_state.value; }
    // Shows what another memo shows: its number in its format, or its text.
    void showSame(const TextMemo &other);
    QString displayFormat() const { return m_state.format; }
    void setDisplayFormat(const QString &format) { m_state.format = format; }

    QString fontName() const { return m_state.fontName; }
    void setFontName(const QString &name) { m_state.fontName = name; }
    qreal fontSize() const { return m_state.fontSize; }
    void setFontSize(qreal points) { m_state.fontSize = points; }
    bool isBold() const { return m_state.bold; }
    void setBold(bool bold) { m_state.bold = bold; }
    QColor textColor() const { return m_state.textColor; }
    void setTextColor(const QColor &color) { m_state.textColor = color; }

    HAlign hAlign() const { return m_state.hAlign; }
    void setHAlign(HAlign align) { m_state.hAlign = align; }
    VAlign vAlign() const { return m_state.vAlign; }
    void setVAlign(VAlign align) { m_state.vAlign = align; }
    bool wordWrap() const { return m_state.wordWrap; }
    void setWordWrap(bool wrap) { m_state.wordWrap = wrap; }

    Frame frame() const { return m_state.frame; }
    void setFrame(const Frame &frame) { m_state.frame = frame; }
    void setFrameSides(FrameSides sides) { m_state.frame.sides = sides; }
    void setFrameColor(const QColor &color) { m_state.frame.color = color; }
    // An invalid colour means no fill.
    QColor fillColor() const { return m_state.fill; }
    void setFillColor(const QColor &color) { m_state.fill = color; }

    const std::optional<Aggregate> &aggregate() const { return m_aggregate; }
    void setAggregate(const Aggregate &aggregate) { m_aggregate = aggregate; }

    void loadData(const PrintContext &context) override;
    void emitTo(PreparedPage &page, QPointF origin, TextLayout &layout,
                const PrintContext &context) const override;
    void saveState() override;
    void restoreState() override;

private:
    struct State
    {
        QString text;
        QVariant value;
        QString format;
        QString fontName = QStringLiteral("tahoma");
        qreal fontSize = 10;
        bool bold = false;
        QColor textColor = Qt::black;
        HAlign hAlign = HAlign::Left;
        VAlign vAlign = VAlign::Top;
        bool wordWrap = true;
        Frame frame;
        QColor fill;
    };
    QString shownText(const PrintContext &context) const;

    State m_state;
    State m_saved;
    std::optional<Aggregate> m_aggregate;
};

} // namespace kestrel::report
