#include "catalogue/catalogueui.h"

#include "config/programfolder.h"

#include <QColor>
#include <QLabel>
#include <QSpinBox>

namespace kestrel::catalogueui {

namespace {
// A Windows colour number is 0x00BBGGRR.
QString cssColour(unsigned bgr)
{
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff)).name();
}
} // namespace

QImage noImage()
{
    return QImage(ProgramFolder::path() + QStringLiteral("ico/No_image.bmp"));
}

QImage cartIcon()
{
    return QImage(ProgramFolder::path() + QStringLiteral("ico/cart.bmp"));
}

QString cartHint()
{
    return QStringLiteral("장바구니에 담기");
}

QFont tahoma(int pointSize, bool bold, bool strikeOut)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    font.setStrikeOut(strikeOut);
    return font;
}

void setUpQuantityBox(QSpinBox *box)
{
    box->setRange(1, 999999);
    box->setValue(1);
    box->setGroupSeparatorShown(true);
    box->setAlignment(Qt::AlignCenter);
    box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    box->setToolTip(QStringLiteral("수량 선택"));
    box->setStyleSheet(QStringLiteral("QSpinBox:focus { background: %1; }").arg(cssColour(focusedColour)));
}

void setUpConsumerPrice(QLabel *label, int pointSize)
{
    label->setFont(tahoma(pointSize, false, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::gray);
    label->setPalette(palette);
}

} // namespace kestrel::catalogueui
