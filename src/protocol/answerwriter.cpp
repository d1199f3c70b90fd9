#include "protocol/answerwriter.h"

#include <QStringEncoder>
#include <QtEndian>

#include <bit>

namespace kestrel::protocol {

namespace {
// Major types of CBOR (RFC 8949, 3.1).
constexpr quint8 majorUnsigned = 0;
constexpr quint8 majorNegative = 1;
constexpr quint8 majorBytes = 2;
constexpr quint8 majorText = 3;
constexpr quint8 majorArray = 4;
constexpr quint8 majorMap = 5;
constexpr quint8 majorTag = 6;
constexpr char simpleFalse = char(0xf4);
constexpr char simpleTrue = char(0xf5);
constexpr char simpleNull = char(0xf6);
constexpr char doubleFloat = char(0xfb);

// The head of an item: its major type and a count, length or value in the fewest bytes.
void appendHead(QByteArray &bytes, quint8 major, quint64 value)
{
    const char type = char(major << 5);
    char big[8];
    qToBigEndian(value, big);
    if (value < 24) {
        bytes.append(char(type | char(value)));
    } else if (value <= 0xff) {
        bytes.append(char(type | 24)).append(big + 7, 1);
    } else if (value <= 0xffff) {
        bytes.append(char(type | 25)).append(big + 6, 2);
    } else if (value <= 0xffffffff) {
        bytes.append(char(type | 26)).append(big + 4, 4);
    } else {
        bytes.append(char(type | 27)).append(big, 8);
    }
}
} // namespace

void CborWriter::head(quint8 major, quint64 value)
{
    appendHead(m_bytes, major, value);
}

void CborWriter::startArray(quint64 count)
{
    head(majorArray, count);
}

void CborWriter::appendNull()
{
    m_bytes.append(simpleNull);
}

void CborWriter::append(bool value)
{
    m_bytes.append(value ? simpleTrue : simpleFalse);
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
    char big[8];
    qToBigEndian(std::bit_cast<quint64>(value), big);
    m_bytes.append(doubleFloat).append(big, 8);
}

void CborWriter::append(QStringView text)
{
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    m_utf8.resize(utf8.requiredSpace(text.size()));
    const qsizetype size = utf8.appendToBuffer(m_utf8.data(), text) - m_utf8.constData();
    head(majorText, quint64(size));
    m_bytes.append(m_utf8.constData(), size);
}

void CborWriter::appendBytes(QByteArrayView bytes)
{
    head(majorBytes, quint64(bytes.size()));
    m_bytes.append(bytes);
}

void CborWriter::appendDecimal(qint64 mantissa, int scale)
{
    head(majorTag, quint64(QCborKnownTags::Decimal));
    startArray(2);
    append(qint64(-scale));
    append(mantissa);
}

void CborWriter::append(const QCborValue &value)
{
    m_bytes += value.toCbor();
}

EncodedArray::EncodedArray()
    : m_writer(m_items)
{}

QByteArray EncodedArray::toCbor() const
{
    QByteArray cbor;
    appendHead(cbor, majorArray, quint64(m_count));
    return cbor + m_items;
}

void EncodedMap::insert(QLatin1StringView key, const QCborValue &value)
{
    insertCbor(key, value.toCbor());
}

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
