/*
 * Loads pictures from a stream by their leading bytes. LoadPictureFromStream reads the bytes, lets
 * detectPictureType name the type and decodes with the matching Qt reader. The caller's image is
 * assigned last, after every check has passed.
 */
#include "util/picture.h"

#include <QIODevice>
#include <QPainter>

namespace kestrel {

namespace {
bool startsWith(QByteArrayView header, std::initializer_list<quint8> bytes)
{
    if (header.size() < qsizetype(bytes.size()))
        return false;
    qsizetype i = 0;
    for (const quint8 byte : bytes) {
        // The cast matters where char is signed: 0x89 would otherwise compare as a negative
        // number.
        if (quint8(header[i++]) != byte)
            return false;
    }
    return true;
}

bool bytesFiveToEightZero(QByteArrayView header)
{
    // The explicit length is needed because a view made from the bare literal would end at its
    // first zero byte.
    return header.size() >= 8 && header.sliced(4, 4) == QByteArrayView("\0\0\0\0", 4);
}

// Qt's reader for each type; metafiles have none.
const char *readerFormat(PictureType type)
{
    switch (type) {
    case PictureType::Bitmap:
        return "BMP";
    case PictureType::Icon:
        return "ICO";
    case PictureType::Png:
        return "PNG";
    case PictureType::Gif:
        return "GIF";
    case PictureType::Jpeg:
        return "JPEG";
    case PictureType::Metafile:
    case PictureType::None:
        break;
    }
    // Without a format name, QImage detects the type from the data itself.
    return nullptr;
}

QImage onWhite24Bit(const QImage &picture)
{
    QImage flat(picture.size(), QImage::Format_RGB888);
    // Transparent parts of the picture let this white show through.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}
} // namespace

PictureType detectPictureType(QByteArrayView header)
{
    if (header.startsWith("BM"))
        return PictureType::Bitmap;
    if (startsWith(header, {0x00, 0x00, 0x01, 0x00}))
        return PictureType::Icon;
    if (startsWith(header, {0x01, 0x00, 0x00, 0x00}))
        return PictureType::Metafile;
    if (startsWith(header, {0x89, 'P', 'N', 'G'}))
        return PictureType::Png;
    if (header.startsWith("GIF"))
        return PictureType::Gif;
    if (startsWith(header, {0xFF, 0xD8}))
        return PictureType::Jpeg;
    // The loosest test comes last, so it sees just the headers that no signature has claimed.
    if (bytesFiveToEightZero(header))
        return PictureType::Metafile;
    return PictureType::None;
}

bool LoadPictureFromStream(QImage &image, QIODevice &stream, qint64 byteCount)
{
    const QByteArray bytes = stream.read(byteCount);
    if (byteCount <= 0 || bytes.size() != byteCount)
        return false;
    // A BLOB may be shorter than 8 bytes, and first() must not ask for more than there are.
    const PictureType type =
        detectPictureType(QByteArrayView(bytes).first(std::min<qsizetype>(8, bytes.size())));
    if (type == PictureType::Metafile)
        return false;
    QImage loaded = QImage::fromData(bytes, readerFormat(type));
    if (loaded.isNull())
        return false;
    // Pictures with a known signature keep their own format, including any transparency.
    image = type == PictureType::None ? onWhite24Bit(loaded) : loaded;
    return true;
}

} // namespace kestrel
