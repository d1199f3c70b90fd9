#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace kestrel {

inline const QColor kestrelNavy(0x1f, 0x4e, 0x79);
inline const QColor kestrelSky(0x5b, 0x9b, 0xd5);

// A stylised kestrel: a swept wing over a round body. The program's pictures and its icon share it.
void drawKestrel(QPainter &painter, const QRectF &box, const QColor &colour);

// The program's window icon, drawn at the sizes window bars and task bars ask for.
QIcon programIcon();

} // namespace kestrel
