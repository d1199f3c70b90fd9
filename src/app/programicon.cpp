#include "app/programicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kestrel {

void drawKestrel(QPainter &painter, const QRectF &box, const QColor &colour)
{
    QPainterPath bird;
    const qreal w = box.width();
    const qreal h = box.height();
    bird.moveTo(box.left() + 0.05 * w, box.top() + 0.55 * h);
    bird.cubicTo(box.left() + 0.35 * w, box.top() + 0.10 * h, box.left() + 0.65 * w, box.top() + 0.15 * h,
                 box.left() + 0.95 * w, box.top() + 0.35 * h);
    bird.cubicTo(box.left() + 0.65 * w, box.top() + 0.40 * h, box.left() + 0.55 * w, box.top() + 0.55 * h,
                 box.left() + 0.50 * w, box.top() + 0.85 * h);
    bird.cubicTo(box.left() + 0.40 * w, box.top() + 0.60 * h, box.left() + 0.25 * w, box.top() + 0.55 * h,
                 box.left() + 0.05 * w, box.top() + 0.55 * h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(bird);
}

namespace {
QPixmap iconPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size, size);
    gradient.setColorAt(0, kestrelNavy);
    gradient.setColorAt(1, kestrelSky);
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    drawKestrel(painter, QRectF(size * 0.08, size * 0.12, size * 0.84, size * 0.76), Qt::white);
    return pixmap;
}
} // namespace

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(iconPixmap(size));
    return icon;
}

} // namespace kestrel
