#pragma once

#include "print/report/reportobject.h"

namespace kestrel::report {

// A straight line from the bounds' top-left to its bottom-right corner (a zero height is horizontal).
class LineView : public ReportObject
{
public:
    explicit LineView(const QRectF &bounds);

    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    qreal width() const { return m_width; }
    void setWidth(qreal millimetres) { m_width = millimetres; }
    Qt::PenStyle style() const { return m_style; }
    // Qt::DashDotDotLine for the cut line between two copies on one sheet.
    void setStyle(Qt::PenStyle style) { m_style = style; }

    void emitTo(PreparedPage &page, QPointF origin, TextLayout &layout,
                const PrintContext &context) const override;

private:
    QColor m_color = Qt::black;
    qreal m_width = DeviceUnitMm;
    Qt::PenStyle m_style = Qt::SolidLine;
};

} // namespace kestrel::report
