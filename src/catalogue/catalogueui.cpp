#include "catalogue/catalogueui.h"

#include "config/programfolder.h"

#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QSpinBox>

namespace kestrel::catalogueui {

// Red sits in the lowest byte. For 11598325, which is 0xB0F9F5, this gives red 245, green 249 and
// blue 176.
QColor windowsColour(unsigned bgr)
{
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

QImage noImage()
{
    // The folder and name are joined as they are, so path() has to end with a separator. A missing
    // file gives a null image.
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
    box->setRange(1, largestQuantity);
    box->setValue(1);
    box->setGroupSeparatorShown(true);
    box->setAlignment(Qt::AlignCenter);
    box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    box->setToolTip(QStringLiteral("수량 선택"));
    box->installEventFilter(new FocusColour(box));
}

// Remembers the base colour at this moment as the one to return to, so it must be made while the
// box has its normal colour.
FocusColour::FocusColour(QWidget *box)
    : QObject(box)
    , m_normal(box->palette().color(QPalette::Base))
{}

bool FocusColour::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto *box = static_cast<QWidget *>(watched);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base,
                         event->type() == QEvent::FocusIn ? windowsColour(focusedColour) : m_normal);
        box->setPalette(palette);
    }
    return QObject::eventFilter(watched, event);
}

void setUpConsumerPrice(QLabel *label, int pointSize)
{
    label->setFont(tahoma(pointSize, false, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::gray);
    label->setPalette(palette);
}

} // namespace kestrel::catalogueui
