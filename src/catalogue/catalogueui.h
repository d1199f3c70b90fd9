#pragma once

#include <QFont>
#include <QImage>
#include <QString>

class QSpinBox;
class QLabel;

namespace kestrel::catalogueui {

// The shipped pictures next to the program.
QImage noImage();
QImage cartIcon();
// "tahoma" at a point size, bold or not, struck out or not.
QFont tahoma(int pointSize, bool bold = false, bool strikeOut = false);
// A quantity box: minimum 1, thousands separators, centred, the hint "수량 선택".
void setUpQuantityBox(QSpinBox *box);
// A struck-out grey consumer price label.
void setUpConsumerPrice(QLabel *label, int pointSize);
// The focus colour of quantity boxes.
inline constexpr unsigned focusedColour = 11598325;
QString cartHint();

} // namespace kestrel::catalogueui
