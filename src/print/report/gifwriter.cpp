/*
 * Writes one image as a single-frame GIF. The picture is reduced to indexed colours, its table
 * becomes the global colour map, and the rows follow one by one. A failed step ends in fail(),
 * which fills the optional error text and yields the false that write() returns.
 */
#include "print/report/gifwriter.h"

#include <QFile>

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

namespace kestrel::report {

namespace {

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// A colour map of the image's table, padded with black to a power of two (at least 2 entries).
ColorMapObject *colourMap(const QImage &indexed)
{
    // giflib refuses map sizes that are not a power of two: 5 colours give 8 entries, a single
    // colour gives 2.
    int size = 2;
    while (size < indexed.colorCount())
        size *= 2;
    ColorMapObject *map = GifMakeMapObject(size, nullptr);
    if (!map)
        return nullptr;
    for (int i = 0; i < size; ++i) {
        const QRgb rgb = i < indexed.colorCount() ? indexed.color(i) : qRgb(0, 0, 0);
        map->Colors[i] =
            GifColorType{GifByteType(qRed(rgb)), GifByteType(qGreen(rgb)), GifByteType(qBlue(rgb))};
    }
    return map;
}

bool writeFrames(GifFileType *gif, QImage &indexed, ColorMapObject *map)
{
    const int width = indexed.width();
    const int height = indexed.height();
    // The frame passes no map of its own, so its pixels index the global one.
    if (EGifPutScreenDesc(gif, width, height, map->BitsPerPixel, 0, map) != GIF_OK ||
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_OK)
        return false;
    // Rows go out singly because QImage pads scan lines to 32 bits; width counts the pixels
    // without the padding.
    for (int y = 0; y < height; ++y) {
        if (EGifPutLine(gif, indexed.scanLine(y), width) != GIF_OK)
            return false;
    }
    return true;
}

} // namespace

bool GifWriter::write(const QImage &image, const QString &fileName, QString *error)
{
    QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    if (indexed.isNull())
        return fail(error, QStringLiteral("cannot convert the picture to 256 colours"));
    // giflib's own open creates files with mode 0600; opening here gives the usual mode (umask).
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return fail(error, QStringLiteral("cannot create ") + fileName);
    int code = 0;
    GifFileType *gif = EGifOpenFileHandle(fd, &code);
    if (!gif) {
        ::close(fd);
        return fail(error, QString::fromUtf8(GifErrorString(code)));
    }
    ColorMapObject *map = colourMap(indexed);
    const bool written = map && writeFrames(gif, indexed, map);
    // Read the error now, since closing frees gif.
    const int frameError = gif->Error;
    GifFreeMapObject(map);
    // Closing writes the trailer and also closes fd, so it can fail after good frames and no
    // separate close is needed here.
    const bool closed = EGifCloseFile(gif, &code) == GIF_OK;
    if (!written)
        return fail(error, QString::fromUtf8(GifErrorString(frameError)));
    return closed || fail(error, QString::fromUtf8(GifErrorString(code)));
}

} // namespace kestrel::report
