#pragma once

#include <QtGlobal>

class QPainter;

namespace kestrel::report {

class PreparedPage;

// Paints a prepared page on any paint device: screen, printer, PDF writer, image. The page's
// top-left corner lands on the painter's origin; dotsPerMm is the device's scale. Font sizes follow
// the scale (the painter itself is never scaled, so point sizes stay true on every device).
class PageRenderer
{
public:
    static void render(QPainter &painter, const PreparedPage &page, qreal dotsPerMm);
    // The scale of a device painted at its own resolution.
    static qreal dotsPerMm(const QPainter &painter);
};

} // namespace kestrel::report
