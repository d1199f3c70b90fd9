/*
 * Works out where a moved window should land, one axis at a time: clampInside() first pushes an
 * already docked window back into the area, snap() then pulls a near edge onto it, and m_docked
 * carries the outcome into the next call.
 */
#include "app/windowdocking.h"

namespace kestrel {

namespace {
// One axis: start and length of the window, start and end (exclusive) of the work area.
int clampInside(int start, int length, int areaStart, int areaEnd)
{
    if (start + length > areaEnd)
        start = areaEnd - length;
    // The start edge wins when the window is longer than the area.
    return start < areaStart ? areaStart : start;
}

int snap(int start, int length, int areaStart, int areaEnd, bool *moved)
{
    if (start - areaStart <= WindowDocking::snapDistance) {
        *moved = true;
        return areaStart;
    }
    // With an area from 0 to 1000 and a length of 300, a start of 685 leaves a gap of 15 and
    // becomes 700.
    if (areaEnd - (start + length) <= WindowDocking::snapDistance) {
        *moved = true;
        return areaEnd - length;
    }
    return start;
}
} // namespace

QPoint WindowDocking::dock(const QRect &frame, const QRect &workArea)
{
    const int areaRight = workArea.x() + workArea.width();
    const int areaBottom = workArea.y() + workArea.height();
    int x = frame.x();
    int y = frame.y();
    if (m_docked) {
        x = clampInside(x, frame.width(), workArea.x(), areaRight);
        y = clampInside(y, frame.height(), workArea.y(), areaBottom);
    }
    bool moved = false;
    x = snap(x, frame.width(), workArea.x(), areaRight, &moved);
    y = snap(y, frame.height(), workArea.y(), areaBottom, &moved);
    m_docked = moved;
    return {x, y};
}

} // namespace kestrel
