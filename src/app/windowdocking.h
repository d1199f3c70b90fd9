#pragma once

#include <QPoint>
#include <QRect>

namespace kestrel {

// Snaps the main window to the edges of the work area: an edge within 20 pixels of the work area's
// edge (or beyond it) moves onto it; once docked, the window is kept inside the work area.
class WindowDocking
{
public:
    static constexpr int snapDistance = 20;

    // The position for a window frame moved to `frame`; remembers whether it docked.
    QPoint dock(const QRect &frame, const QRect &workArea);
    bool isDocked() const { return m_docked; }

private:
    bool m_docked = false;
};

} // namespace kestrel
