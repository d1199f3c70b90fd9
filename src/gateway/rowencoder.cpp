/*
 * Decodes rows out of a Firebird message buffer into protocol cells. The constructor reads the
 * metadata once into two parallel lists, one saying how to read each field and one describing each
 * column to the client, so rows need no further metadata calls. encodeRow() and writeRow() settle
 * nulls themselves and pass other cells to encodeCell(), which reads by type and hands the value
 * to a sink that either keeps it or streams and weighs it. The buffer must be laid out by the same
 * metadata the constructor was given and hold bufferSize() bytes.
 */
#include "gateway/rowencoder.h"

#include <QDate>
#include <QTime>

#include <cstring>
#include <optional>

namespace kestrel::gateway {

using namespace Firebird;
using protocol::ColumnType;

namespace {
constexpr unsigned charsetOctets = 1;
constexpr unsigned charsetUnicodeFss = 3;
constexpr unsigned charsetUtf8 = 4;

// Copies instead of casting the pointer, since a field in a raw byte buffer need not satisfy T's
// alignment or aliasing rules. T must be trivially copyable.
template <typename T> T readAs(const unsigned char *data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// The protocol's type of a column, or nothing for a type it cannot carry (an array; the types newer
// servers add), which must fail the request rather than arrive as something else.
std::optional<ColumnType> columnType(unsigned type, int scale, int subType)
{
    switch (type) {
    case SQL_VARYING:
    case SQL_TEXT:
        return ColumnType::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // NUMERIC and DECIMAL are stored as integers with a negative scale: a NUMERIC(9,2) is an
        // SQL_LONG of scale -2 and becomes Numeric, while a plain INTEGER has scale 0.
        return scale < 0 ? ColumnType::Numeric : ColumnType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ColumnType::Float;
    case SQL_BOOLEAN:
        return ColumnType::Boolean;
    case SQL_TYPE_DATE:
        return ColumnType::Date;
    case SQL_TYPE_TIME:
        return ColumnType::Time;
    case SQL_TIMESTAMP:
        return ColumnType::Timestamp;
    case SQL_BLOB:
        return subType == isc_blob_text ? ColumnType::Text : ColumnType::Blob;
    default:
        return std::nullopt;
    }
}

// The most bytes one character can take, by which a CHAR's byte length is turned back into its
// declared length. Other character sets count as one byte.
unsigned bytesPerChar(unsigned charSet)
{
    return charSet == charsetUtf8 ? 4 : charSet == charsetUnicodeFss ? 3 : 1;
}

QString dateText(ISC_DATE date)
{
    unsigned year = 0, month = 0, day = 0;
    fb::util()->decodeDate(date, &year, &month, &day);
    return QDate(int(year), int(month), int(day)).toString(Qt::ISODate);
}

// Firebird counts fractions in ten-thousandths of a second and QTime in milliseconds, so the last
// digit is cut: 1239 becomes .123.
QString timeText(ISC_TIME time)
{
    unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
    fb::util()->decodeTime(time, &hours, &minutes, &seconds, &fractions);
    return QTime(int(hours), int(minutes), int(seconds), int(fractions / 10)).toString(Qt::ISODateWithMs);
}

// A CHAR or VARCHAR as the server means it: a multi-byte CHAR(n) comes padded to n × bytes-per-char,
// and n characters are kept (`characters`; -1 for a VARCHAR).
QString textOf(QByteArrayView utf8, qsizetype characters)
{
    QString text = QString::fromUtf8(utf8);
    // A CHAR(3) in UTF-8 holding "ab" arrives as 12 bytes, "ab" and ten spaces, and is cut to "ab"
    // and one space. Only spaces go, so a text whose characters take two UTF-16 units each may
    // stay longer than `characters`.
    while (characters >= 0 && text.size() > characters && text.endsWith(u' '))
        text.chop(1);
    return text;
}

// What valid UTF-8 counts in UTF-16: one for every character, two for those beyond the BMP.
qsizetype utf16Length(QByteArrayView utf8)
{
    qsizetype units = 0;
    // Continuation bytes (10xxxxxx) add nothing, a lead byte adds one, and a lead byte from 0xf0
    // up adds a second for the surrogate pair. "a", "€" and an emoji are 1 + 3 + 4 bytes and give
    // 1 + 1 + 2 = 4 units.
    for (const char byte : utf8)
        units += ((quint8(byte) & 0xc0) != 0x80) + (quint8(byte) >= 0xf0);
    return units;
}

// One cell as a value, for the rows the gateway reads for itself.
struct ValueSink
{
    QCborValue cell;

    // Set explicitly, because a default QCborValue is undefined, which CBOR tells apart from null.
    void null() { cell = QCborValue(QCborValue::Null); }
    void text(const QString &text) { cell = text; }
    void serverText(QByteArrayView utf8, qsizetype characters) { cell = textOf(utf8, characters); }
    void bytes(const QByteArray &bytes) { cell = bytes; }
    void integer(qint64 value) { cell = value; }
    void decimal(qint64 mantissa, int scale) { cell = protocol::encodeDecimal(mantissa, scale); }
    void real(double value) { cell = value; }
    void boolean(bool value) { cell = value; }
    void value(const QCborValue &value) { cell = value; }
};

// Cells written straight into an answer, weighed as they go.
struct StreamSink
{
    protocol::CborWriter &writer;
    qint64 weight = 0;

    void null()
    {
        writer.appendNull();
        weight += 8;
    }
    void text(const QString &text)
    {
        writer.append(QStringView(text));
        weight += text.size() * 2;
    }
    // The server's UTF-8 goes on as it came unless it is no valid UTF-8 (then as textOf() repairs it).
    void serverText(QByteArrayView utf8, qsizetype characters)
    {
        // Must come before the counting below, which holds only for valid UTF-8.
        if (!utf8.isValidUtf8()) {
            text(textOf(utf8, characters));
            return;
        }
        qsizetype units = utf16Length(utf8);
        // A space is one byte and one UTF-16 unit, so both counts shrink together. This is the
        // trimming of textOf() without the conversion, and the two must agree for both sinks to
        // yield the same cell.
        while (characters >= 0 && units > characters && utf8.endsWith(' ')) {
            utf8.chop(1);
            --units;
        }
        writer.appendUtf8(utf8);
        weight += units * 2;
    }
    void bytes(const QByteArray &bytes)
    {
        writer.appendBytes(bytes);
        weight += bytes.size();
    }
    void integer(qint64 value)
    {
        writer.append(value);
        weight += 8;
    }
    void decimal(qint64 mantissa, int scale)
    {
        writer.appendDecimal(mantissa, scale);
        weight += 8;
    }
    void real(double value)
    {
        writer.append(value);
        weight += 8;
    }
    void boolean(bool value)
    {
        writer.append(value);
        weight += 8;
    }
    void value(const QCborValue &value)
    {
        writer.append(value);
        // The BLOB callback may return a whole memo, which has to weigh as much as any other text;
        // otherwise large memos would slip past the answer's byte budget.
        weight += value.isByteArray() ? value.toByteArray().size()
                  : value.isString()  ? value.toString().size() * 2
                                      : 8;
    }
};
} // namespace

RowEncoder::RowEncoder(IMessageMetadata *metadata, BlobCell blobCell, IMessageMetadata *declared)
    : m_blobCell(std::move(blobCell))
{
    fb::call([&](ThrowStatusWrapper *status) {
        const unsigned count = metadata->getCount(status);
        for (unsigned i = 0; i < count; ++i) {
            // The lowest bit of an SQL type code only flags nullability; with it left in, the
            // switches over SQL_* constants would match no nullable column.
            Field field{metadata->getType(status, i) & ~1u, metadata->getScale(status, i),
                        metadata->getLength(status, i),     metadata->getCharSet(status, i),
                        metadata->getSubType(status, i),    metadata->getOffset(status, i),
                        metadata->getNullOffset(status, i), metadata->isNullable(status, i) != 0};
            protocol::Column column;
            // The alias is what the query calls the column, relation and field where it comes
            // from. The session looks for secret columns under both names, so a renamed one is
            // still found.
            column.name = QString::fromUtf8(metadata->getAlias(status, i));
            column.relation = QString::fromUtf8(metadata->getRelation(status, i));
            column.field = QString::fromUtf8(metadata->getField(status, i));
            const std::optional<ColumnType> type = columnType(field.type, field.scale, field.subType);
            if (!type)
                throw fb::Error(
                    QStringLiteral("column %1 has a type the gateway cannot carry (Firebird type %2)")
                        .arg(column.name)
                        .arg(field.type));
            column.type = *type;
            column.scale = field.scale < 0 ? -field.scale : 0;
            // A length in bytes, not characters. `declared` is consulted only here and is not
            // kept.
            column.length = column.type == ColumnType::Text
                                ? int((declared ? declared : metadata)->getLength(status, i))
                                : 0;
            // Appended together, so an index into columns() is also an index into m_fields;
            // writeRow() relies on this for `blanked`.
            m_fields.append(field);
            m_columns.append(column);
        }
        m_bufferSize = metadata->getMessageLength(status);
    });
}

QCborArray RowEncoder::encodeRow(const unsigned char *buffer) const
{
    QCborArray row;
    for (const Field &field : m_fields) {
        ValueSink sink;
        // The null indicator is a short stored apart from the data, and any value but 0 means
        // null.
        if (field.nullable && readAs<short>(buffer + field.nullOffset) != 0)
            sink.null();
        else
            encodeCell(field, buffer + field.offset, sink);
        row.append(sink.cell);
    }
    return row;
}

qint64 RowEncoder::writeRow(protocol::CborWriter &writer, const unsigned char *buffer,
                            const QList<qsizetype> &blanked) const
{
    StreamSink sink{writer};
    // The array's size is written ahead of its cells, so each field must produce exactly one item,
    // blanked ones included. If a cell throws, the writer is left with an unfinished array.
    writer.startArray(quint64(m_fields.size()));
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const Field &field = m_fields.at(i);
        // `blanked` is tested first, so a blanked BLOB never reaches the callback and gets no
        // handle.
        if (blanked.contains(i) || (field.nullable && readAs<short>(buffer + field.nullOffset) != 0))
            sink.null();
        else
            encodeCell(field, buffer + field.offset, sink);
    }
    return sink.weight;
}

template <typename Sink>
void RowEncoder::encodeText(const Field &field, const unsigned char *data, Sink &sink) const
{
    const bool varying = field.type == SQL_VARYING;
    // A VARCHAR starts with its two-byte length, followed by the text; a CHAR has no prefix and
    // fills the whole field.
    const unsigned size = varying ? readAs<unsigned short>(data) : field.length;
    const auto *bytes = reinterpret_cast<const char *>(varying ? data + 2 : data);
    // Octets are binary data, so they are neither decoded nor trimmed.
    if (field.charSet == charsetOctets) {
        sink.bytes(QByteArray(bytes, size));
        return;
    }
    // A UTF-8 CHAR(10) has a field length of 40, and 40 / 4 gives 10 characters to keep. Trailing
    // spaces in a VARCHAR are data, hence -1.
    sink.serverText(QByteArrayView(bytes, size),
                    varying ? -1 : qsizetype(field.length / bytesPerChar(field.charSet)));
}

template <typename Sink>
void RowEncoder::encodeCell(const Field &field, const unsigned char *data, Sink &sink) const
{
    switch (field.type) {
    case SQL_VARYING:
    case SQL_TEXT:
        encodeText(field, data, sink);
        return;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        // Each width is read as its own signed type before widening, which keeps negative values
        // negative.
        const qint64 value = field.type == SQL_SHORT  ? readAs<qint16>(data)
                             : field.type == SQL_LONG ? readAs<qint32>(data)
                                                      : readAs<qint64>(data);
        // The sign of the scale is flipped for the sink: 12.34 stored as 1234 with scale -2 goes
        // on as decimal(1234, 2).
        if (field.scale < 0)
            sink.decimal(value, -field.scale);
        else
            sink.integer(value);
        return;
    }
    case SQL_FLOAT:
        sink.real(double(readAs<float>(data)));
        return;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        sink.real(readAs<double>(data));
        return;
    case SQL_BOOLEAN:
        sink.boolean(data[0] != 0);
        return;
    case SQL_TYPE_DATE:
        sink.text(dateText(readAs<ISC_DATE>(data)));
        return;
    case SQL_TYPE_TIME:
        sink.text(timeText(readAs<ISC_TIME>(data)));
        return;
    case SQL_TIMESTAMP: {
        const auto stamp = readAs<ISC_TIMESTAMP>(data);
        sink.text(dateText(stamp.timestamp_date) + u'T' + timeText(stamp.timestamp_time));
        return;
    }
    case SQL_BLOB:
        // The row holds only the BLOB's id. The callback turns it into a cell, and may throw, for
        // instance when a memo is too large.
        sink.value(m_blobCell(readAs<ISC_QUAD>(data), field.subType == isc_blob_text));
        return;
    }
    Q_UNREACHABLE(); // the constructor lets no other type through
}

} // namespace kestrel::gateway
