#pragma once

#include "print/report/preparedpage.h"

#include <QColor>
#include <QFlags>
#include <QList>
#include <QRectF>

namespace kestrel::report {

// Millimetres per device unit of the layouts (96 units per inch): the default line width.
inline constexpr qreal DeviceUnitMm = 25.4 / 96.0;

enum class FrameSide { Left = 0x1, Right = 0x2, Top = 0x4, Bottom = 0x8 };
Q_DECLARE_FLAGS(FrameSides, FrameSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(FrameSides)

inline constexpr FrameSides AllSides = FrameSides(0xF);

// The ruled sides of a memo or barcode.
struct Frame
{
    FrameSides sides;
    QColor color = Qt::black;
    qreal width = DeviceUnitMm; // millimetres
    Qt::PenStyle style = Qt::SolidLine;

    QList<PreparedLine> lines(const QRectF &rect) const;
};

} // namespace kestrel::report
