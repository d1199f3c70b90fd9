/*
 * Adds one line to the prepared page, corner to corner of the bounds once they are moved by the
 * origin; a hidden line adds nothing.
 */
#include "print/report/lineview.h"

#include "print/report/preparedpage.h"

namespace kestrel::report {

LineView::LineView(const QRectF &bounds)
    : ReportObject(bounds)
{}

void LineView::emitTo(PreparedPage &page, QPointF origin, TextLayout &, const PrintContext &) const
{
    if (!isVisible())
        return;
    const QRectF rect = bounds().translated(origin);
    page.addLine({QLineF(rect.topLeft(), rect.bottomRight()), m_width, m_color, m_style});
}

} // namespace kestrel::report
