/*
 * Draws the start-up window from a picture in the program folder, or as a painted panel when that
 * picture cannot be loaded. The constructor sizes the window to the picture, so paintEvent() can
 * draw it unscaled.
 */
#include "app/tsplashform.h"

#include "config/programfolder.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace kestrel {

namespace {
constexpr QSize plainSize(420, 240);
constexpr qreal splashOpacity = 200.0 / 255.0;
} // namespace

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TSplashForm"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(splashOpacity);
    m_picture.load(ProgramFolder::path() + QStringLiteral("ico/About.png"));
    if (!m_picture.isNull())
        m_picture = m_picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The size comes before the move because rect() supplies the centre: on a 1920 by 1080 screen
    // at the origin, the plain panel lands at 750, 420.
    resize(m_picture.isNull() ? plainSize : m_picture.size());
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplashForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        // Source mode copies the picture's alpha into the window instead of blending it over what
        // is there.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_picture);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1f, 0x4e, 0x79));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(rect(), 16, 16);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Kestrel"));
}

} // namespace kestrel
