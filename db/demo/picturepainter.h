#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QRandomGenerator;

namespace kestrel::demo {

// Draws the demo pictures: product pictures (a gradient, a few shapes, the product's name and code,
// and grain so JPEG sizes look like photographs) and the supplier's red round seal. Everything is
// drawn here; nothing is read from disk.
class PicturePainter
{
public:
    enum class Format { Jpeg, Png };

    // Encoded pictures are kept within these bounds, like the scanned pictures of a real catalogue.
    static constexpr qsizetype minBytes = 5 * 1024;
    static constexpr qsizetype maxBytes = 40 * 1024;

    // One picture of a product; turn 0 is the main picture, 1 and 2 are further views. The same
    // seed gives the same bytes.
    static QByteArray productPicture(quint64 seed, const QString &name, const QString &code, int turn,
                                     Format format);
    // The supplier's seal: a red double ring with the name around it and "인" in the middle (PNG).
    static QByteArray stamp(const QString &name);

private:
    static QImage drawProduct(QRandomGenerator &random, const QString &name, const QString &code, int turn,
                              int side);
    static void addGrain(QImage &image, QRandomGenerator &random, int amplitude, int percent);
    static QByteArray encode(const QImage &image, Format format, int quality);
    static QByteArray fitJpeg(const QImage &plain, quint64 seed);
    static QByteArray fitPng(const QImage &plain, quint64 seed);
};

} // namespace kestrel::demo
