/*
 * Paints the primitives of a prepared page by multiplying their millimetre coordinates by k, the
 * dots per millimetre, and leaving the painter's own transform alone. The painter's state is saved
 * and restored around the page, so pens, fonts and hints do not leak to the caller.
 */
#include "print/report/pagerenderer.h"

#include "print/report/preparedpage.h"
#include "print/report/reportfonts.h"

#include <QPaintDevice>
#include <QPainter>

namespace kestrel::report {

namespace {

QRectF scaled(const QRectF &rect, qreal k)
{
    return QRectF(rect.x() * k, rect.y() * k, rect.width() * k, rect.height() * k);
}

void drawLine(QPainter &painter, const PreparedLine &line, qreal k)
{
    // Lines never get thinner than one dot. A 0.26 mm line is about 3 dots at 300 dpi (k = 11.8),
    // but at k = 2 it would be 0.5 and is raised to 1.
    QPen pen(line.color, qMax<qreal>(1.0, line.width * k), line.style);
    // Square caps close the corners of frames; patterned lines keep their pattern to the end.
    pen.setCapStyle(line.style == Qt::SolidLine ? Qt::SquareCap : Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QLineF(line.line.p1() * k, line.line.p2() * k));
}

void drawText(QPainter &painter, const PreparedText &text, qreal k)
{
    // Point sizes are meant at the page's true size: convert for the device's own resolution.
    const qreal deviceDpi = painter.device()->logicalDpiY();
    // At the device's own scale k * 25.4 / deviceDpi is 1 and 10 pt stays 10 pt; a preview at half
    // that scale asks for 5 pt.
    painter.setFont(ReportFonts::resolvedFont(text.family, text.pointSize * k * 25.4 / deviceDpi, text.bold));
    painter.setPen(text.color);
    if (text.clipped) {
        painter.save();
        // Intersecting keeps a clip the caller has set; the restore below removes only this text's
        // part.
        painter.setClipRect(scaled(text.bounds, k), Qt::IntersectClip);
    }
    // Words are drawn at baselines already laid out, so line breaks and alignment do not depend on
    // the device's font metrics.
    for (const PreparedWord &word : text.words)
        painter.drawText(word.baseline * k, word.text);
    if (text.clipped)
        painter.restore();
}

} // namespace

qreal PageRenderer::dotsPerMm(const QPainter &painter)
{
    return painter.device()->logicalDpiX() / 25.4;
}

void PageRenderer::render(QPainter &painter, const PreparedPage &page, qreal k)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PreparedRect &fill : page.fills())
        painter.fillRect(scaled(fill.rect, k), fill.color);
    for (const PreparedImage &image : page.images())
        painter.drawImage(scaled(image.rect, k), image.image);
    painter.setRenderHint(QPainter::Antialiasing, false); // crisp bars
    for (const PreparedRect &bar : page.bars())
        painter.fillRect(scaled(bar.rect, k), bar.color);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const PreparedLine &line : page.lines())
        drawLine(painter, line, k);
    for (const PreparedText &text : page.texts())
        drawText(painter, text, k);
    painter.restore();
}

} // namespace kestrel::report
