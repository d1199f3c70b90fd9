/*
 * Turns the ruled sides of a rectangle into separate prepared lines that share one width, colour
 * and style.
 */
#include "print/report/frame.h"

namespace kestrel::report {

QList<PreparedLine> Frame::lines(const QRectF &rect) const
{
    QList<PreparedLine> out;
    const auto add = [&](FrameSide side, QPointF from, QPointF to) {
        if (sides.testFlag(side))
            out.append({QLineF(from, to), width, color, style});
    };
    // Each line lies on the edge itself, so half its width falls outside the rectangle.
    add(FrameSide::Left, rect.topLeft(), rect.bottomLeft());
    add(FrameSide::Right, rect.topRight(), rect.bottomRight());
    add(FrameSide::Top, rect.topLeft(), rect.topRight());
    add(FrameSide::Bottom, rect.bottomLeft(), rect.bottomRight());
    return out;
}

} // namespace kestrel::report
