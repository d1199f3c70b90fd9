// kestrel-setup-folder FOLDER HOST PORT: lays out a program folder as an install would:
// Environment.ini pointing at the gateway, the starting print options, the ico pictures, temp and Excel.
#include "app/programicon.h"
#include "config/programfolder.h"
#include "config/scrambler.h"
#include "config/settings.h"
#include "print/startingoptions.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

using namespace kestrel;

namespace {
QImage canvas(int width, int height, const QColor &fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be filled before anything is painted on
    // it.
    image.fill(fill);
    return image;
}

QImage logo()
{
    QImage image = canvas(113, 89, Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawKestrel(painter, QRectF(10, 4, 93, 60), kestrelNavy);
    painter.setPen(kestrelNavy);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 62, 113, 24), Qt::AlignCenter, QStringLiteral("Kestrel"));
    return image;
}

QImage about()
{
    QImage image = canvas(480, 270, Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 480, 270);
    gradient.setColorAt(0, kestrelNavy);
    gradient.setColorAt(1, kestrelSky);
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, 480, 270), 24, 24);
    drawKestrel(painter, QRectF(40, 50, 160, 110), Qt::white);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(44);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(210, 70, 250, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kestrel"));
    font.setPixelSize(18);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(210, 130, 250, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("도매 주문 프로그램"));
    painter.drawText(QRect(0, 220, 480, 30), Qt::AlignCenter, QStringLiteral("Selwyn System"));
    return image;
}

QImage noImage()
{
    QImage image = canvas(120, 120, QColor(0xf2, 0xf2, 0xf2));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0xbf, 0xbf, 0xbf), 2));
    // The 2-pixel pen straddles the outline, which runs from 1 to 119, so the frame reaches
    // exactly to the edges at 0 and 120.
    painter.drawRect(QRect(1, 1, 118, 118));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("No Image"));
    return image;
}

QImage cart()
{
    QImage image = canvas(32, 32, Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kestrelNavy, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(8, 6), QPointF(12, 21), QPointF(26, 21), QPointF(29, 10),
                                    QPointF(10, 10)}));
    painter.setBrush(kestrelNavy);
    painter.drawEllipse(QPointF(13, 26), 2.2, 2.2);
    painter.drawEllipse(QPointF(25, 26), 2.2, 2.2);
    return image;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: kestrel-setup-folder FOLDER HOST PORT\n");
        return 2;
    }
    QDir folder(arguments.at(1));
    for (const char *sub : {"ico", "temp", "Excel"})
        folder.mkpath(QLatin1StringView(sub));
    ProgramFolder::setPath(folder.absolutePath());
    bool ok = WriteIni(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::SvrIP, arguments.at(2)) &&
              WriteIni(ini::EnvironmentIni, ini::section::SYSTEM, ini::key::DBDSPort, EncodePassword(arguments.at(3)));
    ok = print::writeStartingPrintOptions() && ok;
    ok = logo().save(folder.filePath(QStringLiteral("ico/Logo.png"))) && ok;
    ok = about().save(folder.filePath(QStringLiteral("ico/About.png"))) && ok;
    ok = noImage().convertToFormat(QImage::Format_RGB32).save(folder.filePath(QStringLiteral("ico/No_image.bmp"))) && ok;
    ok = cart().convertToFormat(QImage::Format_RGB32).save(folder.filePath(QStringLiteral("ico/cart.bmp"))) && ok;
    if (!ok)
        std::fprintf(stderr, "kestrel-setup-folder: cannot write the program folder %s\n", qPrintable(folder.path()));
    return ok ? 0 : 1;
}
