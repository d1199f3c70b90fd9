/*
 * Checks that pictures are recognised by their first bytes and loaded from the middle of a longer
 * stream. Sample images are encoded in memory by Qt, so no picture files are needed. Together the
 * tests fix what callers can rely on: a successful load consumes exactly the given number of
 * bytes, and a failed one leaves the caller's image as it was.
 */
#include "util/picture.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace kestrel;

namespace {

// A format Qt cannot write fails the test here, so an empty result is not mistaken for a loading
// problem.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// One corner pixel differs from the fill, so a check of that pixel shows that real content was
// decoded.
QImage sample(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    image.setPixelColor(0, 0, QColor(10, 200, 30));
    return image;
}

// The smallest GIF: one transparent pixel (Qt reads GIF but cannot write it).
const QByteArray onePixelGif = QByteArray::fromHex("47494638396101000100800000000000ffffff21f9040100000000"
                                                   "2c00000000010001000002024401003b");

// None means that no known signature matched, not that loading must fail: the PPM picture in the
// next test starts with P6 too and still loads. Headers too short to hold a signature, even empty
// ones, give None as well.
TEST(LoadPictureFromStream, DetectsTypesBySignature)
{
    const struct
    {
        QByteArray header;
        // A plain literal turned into a QByteArray ends at its first zero byte, so headers whose
        // zeros matter are built with fromHex.
        PictureType type;
    } cases[] = {
        {"BM\x36\x00\x00\x00\x00\x00", PictureType::Bitmap},
        {QByteArray::fromHex("0000010001001010"), PictureType::Icon},
        {QByteArray::fromHex("0100000058000000"), PictureType::Metafile},
        {QByteArray::fromHex("89504e470d0a1a0a"), PictureType::Png},
        {"GIF89a\x01\x00", PictureType::Gif},
        {QByteArray::fromHex("ffd8ffe000104a46"), PictureType::Jpeg},
        {QByteArray::fromHex("d7cdc69a00000000"), PictureType::Metafile},
        {"P6\n2 2\n25", PictureType::None},
        {"II*\x00\x08\x00\x00\x01", PictureType::None},
        {"B", PictureType::None},
        {QByteArray(), PictureType::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detectPictureType(c.header), c.type) << c.header.toHex().toStdString();
}

TEST(LoadPictureFromStream, LoadsEachFormatFromItsBytes)
{
    const QImage source = sample(QSize(6, 4));
    const struct
    {
        QByteArray bytes;
        QSize size;
        bool flattened; // loaded through Qt's own detection onto a 24-bit image
    } cases[] = {
        {encoded(source, "BMP"), QSize(6, 4), false},
        {encoded(source, "PNG"), QSize(6, 4), false},
        {encoded(source, "JPEG"), QSize(6, 4), false},
        {encoded(source, "ICO"), QSize(6, 4), false},
        {onePixelGif, QSize(1, 1), false},
        {encoded(source, "PPM"), QSize(6, 4), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.left(4).toHex().toStdString());
        QBuffer stream;
        // The extra bytes stand for whatever follows the picture in the stream; the position check
        // below fails if the loader reads into them.
        stream.setData(c.bytes + "trailing bytes of the next field");
        stream.open(QIODevice::ReadOnly);
        QImage image;
        ASSERT_TRUE(LoadPictureFromStream(image, stream, c.bytes.size()));
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(stream.pos(), c.bytes.size());
        // The exact colour can be compared because PPM stores pixels without loss.
        if (c.flattened) {
            EXPECT_EQ(image.format(), QImage::Format_RGB888);
            EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 200, 30));
        }
    }
}

// Covers a count beyond the end of the stream, data cut after a valid signature, a recognised type
// that cannot be read, unknown bytes, and a count of 0 in front of a good picture.
TEST(LoadPictureFromStream, FailuresKeepThePreviousPicture)
{
    const QByteArray png = encoded(sample(QSize(3, 3)), "PNG");
    const struct
    {
        QByteArray bytes;
        qint64 count;
    } cases[] = {
        {png, png.size() + 1},                                               // the stream runs short
        {png.left(20), 20},                                                  // a cut PNG
        {QByteArray::fromHex("0100000058000000") + QByteArray(80, 'x'), 88}, // a metafile: no reader
        {QByteArray("not a picture at all"), 20},
        {png, 0},
    };
    const QImage previous = sample(QSize(9, 9));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        QBuffer stream;
        stream.setData(c.bytes);
        stream.open(QIODevice::ReadOnly);
        // Each case starts from the same filled image, and the comparison below looks at its
        // pixels, so even a partly overwritten picture would show.
        QImage image = previous;
        EXPECT_FALSE(LoadPictureFromStream(image, stream, c.count));
        EXPECT_EQ(image, previous);
    }
}

} // namespace
