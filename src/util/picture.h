#pragma once

#include <QByteArray>
#include <QImage>

class QIODevice;

namespace kestrel {

enum class PictureType { None, Bitmap, Icon, Metafile, Png, Gif, Jpeg };

// The picture type by the signature in the first 8 bytes, first match wins.
PictureType detectPictureType(QByteArrayView header);

// `LoadPictureFromStream`: reads byteCount bytes from the stream (a BLOB field) and loads them into
// image by their signature; a picture without a known signature goes through Qt's own detection and
// becomes a 24-bit image of its own size on white. Returns false, leaving image as it was, when the
// bytes run short or do not load (metafiles among them: Qt has no reader for them).
bool LoadPictureFromStream(QImage &image, QIODevice &stream, qint64 byteCount);

} // namespace kestrel
