#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QString>

class QSpinBox;
class QLabel;

namespace kestrel::catalogueui {

// The shipped pictures next to the program.
QImage noImage();
QImage cartIcon();
// "tahoma" at a point size, bold or not, struck out or not.
QFont tahoma(int pointSize, bool bold = false, bool strikeOut = false);
// A Windows colour number (0x00BBGGRR) as a colour.
QColor windowsColour(unsigned bgr);

// Gives a box the focus colour while it has the focus (cheaper than a style sheet per card).
class FocusColour : public QObject
{
public:
    explicit FocusColour(QWidget *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QColor m_normal;
};

// A quantity box: minimum 1, thousands separators, centred, the hint "수량 선택".
// The most of one product a quantity box takes, on a card and in the cart window alike.
constexpr int largestQuantity = 999999;
void setUpQuantityBox(QSpinBox *box);
// A struck-out grey consumer price label.
void setUpConsumerPrice(QLabel *label, int pointSize);
// The focus colour of quantity boxes.
inline constexpr unsigned focusedColour = 11598325;
QString cartHint();

} // namespace kestrel::catalogueui
