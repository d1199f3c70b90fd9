/*
 * Paints product pictures and the seal in memory and returns them encoded. productPicture() draws
 * a flat picture, then fitJpeg() or fitPng() repeats grain, encoding and measuring until the size
 * suits or the attempts run out. Randomness comes from generators seeded by the caller's seed, and
 * the drawing helpers share one, so the order in which they run shapes the picture. stamp() uses
 * neither randomness nor size fitting. Text drawing needs a running QGuiApplication.
 */
#include "picturepainter.h"

#include <QBuffer>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>

namespace kestrel::demo {

namespace {
constexpr int jpegSide = 260;
constexpr int pngSide = 220;
// Bounds both fitting loops, which could otherwise swing between too small and too large.
constexpr int maxAttempts = 16;

QColor randomColor(QRandomGenerator &random, int alpha)
{
    // Saturation 80 to 229 and value 120 to 249 keep the colours away from grey and black.
    return QColor::fromHsv(random.bounded(360), 80 + random.bounded(150), 120 + random.bounded(130), alpha);
}

void drawBackground(QPainter &painter, QRandomGenerator &random, int side, int turn)
{
    const int hue = random.bounded(360);
    // Turn 1 runs diagonally, the other turns from top to bottom, so the views of a product
    // differ.
    QLinearGradient gradient(0, 0, turn == 1 ? side : 0, side);
    gradient.setColorAt(0, QColor::fromHsv(hue, 40 + random.bounded(60), 245));
    // The end colour is darker and 30 to 89 degrees further round the colour wheel; the remainder
    // wraps it, so 350 + 30 becomes 20.
    gradient.setColorAt(
        1, QColor::fromHsv((hue + 30 + random.bounded(60)) % 360, 90 + random.bounded(100), 190));
    painter.fillRect(0, 0, side, side, gradient);
}

void drawShapes(QPainter &painter, QRandomGenerator &random, int side)
{
    const int count = 3 + random.bounded(6);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        painter.setBrush(randomColor(random, 90 + random.bounded(120)));
        // For a side of 260 the corner lies between -43 and 216 and each edge measures 32 to 161,
        // so shapes may hang over the border, where the painter clips them.
        const QRectF box(random.bounded(side) - side / 6, random.bounded(side) - side / 6,
                         side / 8 + random.bounded(side / 2), side / 8 + random.bounded(side / 2));
        switch (random.bounded(3)) {
        case 0:
            painter.drawEllipse(box);
            break;
        case 1:
            painter.drawRoundedRect(box, 12, 12);
            break;
        default:
            painter.drawPolygon(
                QPolygonF{box.bottomLeft(), QPointF(box.center().x(), box.top()), box.bottomRight()});
            break;
        }
    }
}

// The "product": a card with the name, as a picture of a package would show it.
void drawLabel(QPainter &painter, QRandomGenerator &random, int side, const QString &name,
               const QString &code, int turn)
{
    // Turn 2 acts as a close-up: half the margin and a larger font. For a side of 260 the margin
    // is 20.8 instead of 41.6 and the letters are 28 pixels high instead of 21.
    const qreal margin = side * (turn == 2 ? 0.08 : 0.16);
    const QRectF card(margin, margin * 1.3, side - 2 * margin, side - 2.6 * margin);
    painter.save();
    if (turn == 1) {
        // Moves the origin to the centre so the card tilts by -15 to 14 degrees in place.
        // restore() undoes this, which keeps the code and the view counter upright.
        painter.translate(side / 2.0, side / 2.0);
        painter.rotate(random.bounded(30) - 15);
        painter.translate(-side / 2.0, -side / 2.0);
    }
    painter.setPen(QPen(randomColor(random, 255), 3));
    painter.setBrush(QColor(255, 255, 255, 215));
    painter.drawRoundedRect(card, 14, 14);
    QFont font(QStringLiteral("NanumGothic"));
    font.setBold(true);
    font.setPixelSize(side / (turn == 2 ? 9 : 12));
    painter.setFont(font);
    painter.setPen(QColor::fromHsv(random.bounded(360), 200, 90));
    painter.drawText(card.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, name);
    painter.restore();

    QFont small(QStringLiteral("NanumGothic"));
    small.setPixelSize(side / 16);
    painter.setFont(small);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, side - side / 9.0, side, side / 9.0), Qt::AlignCenter, code);
    // The main picture carries no counter; turns 1 and 2 show 2/3 and 3/3.
    if (turn > 0)
        painter.drawText(QRectF(0, 4, side - 8, side / 10.0), Qt::AlignRight,
                         QStringLiteral("%1/3").arg(turn + 1));
}
} // namespace

QImage PicturePainter::drawProduct(QRandomGenerator &random, const QString &name, const QString &code,
                                   int turn, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Must come first: a new QImage holds undefined pixels, and only the background covers all of
    // them.
    drawBackground(painter, random, side, turn);
    drawShapes(painter, random, side);
    drawLabel(painter, random, side, name, code, turn);
    return image;
}

// Adds grey grain to a share of the pixels: photographs do not compress like flat drawings.
void PicturePainter::addGrain(QImage &image, QRandomGenerator &random, int amplitude, int percent)
{
    // fitPng() relies on this for its first attempt, which asks for 0 percent and so encodes the
    // flat picture.
    if (amplitude <= 0 || percent <= 0)
        return;
    for (int y = 0; y < image.height(); ++y) {
        // The non-const scanLine() detaches the image, so the base picture it was copied from
        // stays free of grain. The cast needs a format of 32 bits per pixel.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (int(random.bounded(100)) >= percent)
                continue;
            // Amplitude 6 gives -6 to 6. Adding the same delta to red, green and blue changes the
            // brightness, and clamping stops 250 + 10 from wrapping round.
            const int delta = int(random.bounded(2 * amplitude + 1)) - amplitude;
            const QRgb pixel = line[x];
            line[x] = qRgb(std::clamp(qRed(pixel) + delta, 0, 255), std::clamp(qGreen(pixel) + delta, 0, 255),
                           std::clamp(qBlue(pixel) + delta, 0, 255));
        }
    }
}

QByteArray PicturePainter::encode(const QImage &image, Format format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format == Format::Jpeg ? "JPEG" : "PNG", quality);
    return bytes;
}

// More grain while the file is too small; lower quality, then a smaller picture, while too large.
QByteArray PicturePainter::fitJpeg(const QImage &plain, quint64 seed)
{
    // Amplitude can climb 6, 12, 24, 48, 96 and quality can fall 85, 70, 55, 40; after that the
    // width shrinks, first from 260 to 221.
    int amplitude = 6;
    int quality = 85;
    QImage base = plain;
    QByteArray bytes;
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        // Seeded afresh and applied to the plain base on each attempt, so grain does not pile up
        // and the result depends on the arguments alone.
        QRandomGenerator grain(seed);
        QImage image = base;
        addGrain(image, grain, amplitude, 100);
        bytes = encode(image, Format::Jpeg, quality);
        if (bytes.size() < minBytes)
            amplitude = std::min(amplitude * 2, 96);
        else if (bytes.size() <= maxBytes)
            return bytes;
        else if (quality > 40)
            quality -= 15;
        else
            base = base.scaledToWidth(base.width() * 85 / 100, Qt::SmoothTransformation);
    }
    // Out of attempts: the last encoding is returned even if it misses the bounds.
    return bytes;
}

QByteArray PicturePainter::fitPng(const QImage &plain, quint64 seed)
{
    int percent = 0;
    QImage base = plain;
    QByteArray bytes;
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        QRandomGenerator grain(seed);
        QImage image = base;
        addGrain(image, grain, 10, percent);
        bytes = encode(image, Format::Png, -1);
        // The share of grained pixels can go 0, 2, 4, 8, 16, 32, 64, 100. At 100 a picture that is
        // still too small is accepted by the next branch, as more grain is impossible.
        if (bytes.size() < minBytes && percent < 100)
            percent = std::min(std::max(percent * 2, 2), 100);
        else if (bytes.size() <= maxBytes)
            return bytes;
        else
            base = base.scaledToWidth(base.width() * 85 / 100, Qt::SmoothTransformation);
    }
    return bytes;
}

QByteArray PicturePainter::productPicture(quint64 seed, const QString &name, const QString &code, int turn,
                                          Format format)
{
    QRandomGenerator random(seed);
    const int side = format == Format::Jpeg ? jpegSide : pngSide;
    const QImage plain = drawProduct(random, name, code, turn, side);
    // The next seed gives the grain a sequence of its own, apart from the one that drew the
    // picture.
    return format == Format::Jpeg ? fitJpeg(plain, seed + 1) : fitPng(plain, seed + 1);
}

QByteArray PicturePainter::stamp(const QString &name)
{
    constexpr int side = 240;
    const QColor red(205, 28, 36);
    QImage image(side, side, QImage::Format_ARGB32);
    // New pixels are undefined, and the area around the ring has to stay see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(red, 9));
    painter.drawEllipse(QRectF(8, 8, side - 16, side - 16));
    painter.setPen(QPen(red, 3));
    painter.drawEllipse(QRectF(62, 62, side - 124, side - 124));

    QFont font(QStringLiteral("NanumMyeongjo"));
    font.setBold(true);
    font.setPixelSize(30);
    painter.setFont(font);
    painter.setPen(red);
    // The name runs clockwise around the ring, one syllable at a time, starting at the top.
    const qreal step = 360.0 / std::max<qsizetype>(name.size(), 8);
    for (qsizetype i = 0; i < name.size(); ++i) {
        painter.save();
        painter.translate(side / 2.0, side / 2.0);
        // Centres the name on the top of the ring. Four characters take 45 degrees each and stand
        // at -67.5, -22.5, 22.5 and 67.5; from eight characters on, the name fills the whole
        // circle.
        painter.rotate(i * step - step * (name.size() - 1) / 2.0);
        painter.drawText(QRectF(-20, -side / 2.0 + 16, 40, 36), Qt::AlignCenter, name.at(i));
        painter.restore();
    }
    font.setPixelSize(64);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QStringLiteral("인"));
    painter.end();
    return encode(image, Format::Png, -1);
}

} // namespace kestrel::demo
