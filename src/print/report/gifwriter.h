#pragma once

#include <QImage>
#include <QString>

namespace kestrel::report {

// GIF files through giflib (Qt reads GIF but cannot write it): the image becomes 8-bit indexed with
// a colour map whose size is a power of two.
class GifWriter
{
public:
    static bool write(const QImage &image, const QString &fileName, QString *error = nullptr);
};

} // namespace kestrel::report
