/*
 * Writes CBOR by hand into byte arrays that grow as items come. CborWriter lays items one behind
 * another in its buffer, each in room made by extend, with heads built by writeHead. EncodedArray
 * and EncodedMap keep finished items and a count apart, and toCbor puts the head in front, since
 * the count is known only at the end. That count has to match the items really written, or a
 * decoder would misread what follows.
 */
#include "protocol/answerwriter.h"

#include "protocol/cbormajortypes.h"

#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

namespace kestrel::protocol {

namespace {
using namespace cbor;

// Whole first bytes of the simple values and of a double.
constexpr char simpleFalse = char(0xf4);
constexpr char simpleTrue = char(0xf5);
constexpr char simpleNull = char(0xf6);
constexpr char doubleFloat = char(0xfb);

// The head of an item, its major type and a count, length or value in the fewest bytes, written at
// `out` (room for 9 bytes); returns its size.
qsizetype writeHead(char *out, quint8 major, quint64 value)
{
    const char type = char(major << 5);
    if (value < 24) {
        out[0] = char(type | char(value));
        return 1;
    }
    const int size = value <= 0xff ? 1 : value <= 0xffff ? 2 : value <= 0xffffffff ? 4 : 8;
    // The low five bits 24 to 27 announce 1, 2, 4 or 8 following bytes. An array of 300 items
    // needs 2 bytes, so its head is 0x99 0x01 0x2c.
    out[0] = char(type | char(24 + std::countr_zero(unsigned(size))));
    for (int i = 0; i < size; ++i)
        out[1 + i] = char(value >> (8 * (size - 1 - i)));
    return 1 + size;
}

void appendHead(QByteArray &bytes, quint8 major, quint64 value)
{
    char head[9];
    bytes.append(head, writeHead(head, major, value));
}
} // namespace

// The pointer holds only until the next extend, which may move the buffer. Doubling keeps the
// number of moves small; the first one-byte item makes 4097 bytes.
char *CborWriter::extend(qsizetype size)
{
    if (m_size + size > m_bytes.size())
        m_bytes.resize(std::max(2 * m_bytes.size(), m_size + size + 4096));
    char *at = m_bytes.data() + m_size;
    m_size += size;
    return at;
}

void CborWriter::head(quint8 major, quint64 value)
{
    char head[9];
    const qsizetype size = writeHead(head, major, value);
    std::memcpy(extend(size), head, size_t(size));
}

void CborWriter::headAndBytes(quint8 major, QByteArrayView bytes)
{
    char head[9];
    const qsizetype size = writeHead(head, major, quint64(bytes.size()));
    char *out = extend(size + bytes.size());
    std::memcpy(out, head, size_t(size));
    // An empty view may have a null pointer, which memcpy must not be given even for a size of 0.
    if (!bytes.isEmpty())
        std::memcpy(out + size, bytes.data(), size_t(bytes.size()));
}

void CborWriter::startArray(quint64 count)
{
    head(majorArray, count);
}

void CborWriter::appendNull()
{
    *extend(1) = simpleNull;
}

void CborWriter::append(bool value)
{
    *extend(1) = value ? simpleTrue : simpleFalse;
}

void CborWriter::append(qint64 value)
{
    // A negative integer n travels as -1 - n, which is ~n.
    if (value < 0)
        head(majorNegative, quint64(~value));
    else
        head(majorUnsigned, quint64(value));
}

void CborWriter::append(double value)
{
    char *out = extend(9);
    out[0] = doubleFloat;
    qToBigEndian(std::bit_cast<quint64>(value), out + 1);
}

void CborWriter::append(QStringView text)
{
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    m_utf8.resize(utf8.requiredSpace(text.size()));
    // requiredSpace is only an upper bound, so the real size comes from the end pointer that
    // appendToBuffer returns.
    const qsizetype size = utf8.appendToBuffer(m_utf8.data(), text) - m_utf8.constData();
    appendUtf8(QByteArrayView(m_utf8.constData(), size));
}

void CborWriter::appendUtf8(QByteArrayView utf8)
{
    headAndBytes(majorText, utf8);
}

void CborWriter::appendBytes(QByteArrayView bytes)
{
    headAndBytes(majorBytes, bytes);
}

void CborWriter::appendDecimal(qint64 mantissa, int scale)
{
    // 12.50 is mantissa 1250 with scale 2: tag 4, then the array of -2 and 1250, in bytes c4 82 21
    // 19 04 e2.
    head(majorTag, quint64(QCborKnownTags::Decimal));
    startArray(2);
    append(qint64(-scale));
    append(mantissa);
}

void CborWriter::append(const QCborValue &value)
{
    const QByteArray cbor = value.toCbor();
    std::memcpy(extend(cbor.size()), cbor.constData(), size_t(cbor.size()));
}

QByteArray EncodedArray::toCbor() const
{
    QByteArray cbor;
    appendHead(cbor, majorArray, quint64(m_count));
    return cbor.append(m_writer.bytes());
}

void EncodedMap::insert(QLatin1StringView key, const QCborValue &value)
{
    insertCbor(key, value.toCbor());
}

// `cbor` must be exactly one whole item. A key inserted twice is written and counted twice.
void EncodedMap::insertCbor(QLatin1StringView key, const QByteArray &cbor)
{
    m_items += QCborValue(key).toCbor();
    m_items += cbor;
    ++m_count;
}

QByteArray EncodedMap::toCbor() const
{
    QByteArray cbor;
    appendHead(cbor, majorMap, quint64(m_count));
    return cbor + m_items;
}

QByteArray cborArrayOf(const QList<QByteArray> &items)
{
    QByteArray cbor;
    appendHead(cbor, majorArray, quint64(items.size()));
    for (const QByteArray &item : items)
        cbor += item;
    return cbor;
}

} // namespace kestrel::protocol
