#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCborValue>
#include <QLatin1StringView>
#include <QList>
#include <QStringView>

namespace kestrel::protocol {

// An answer written as CBOR piece by piece, the rows of a result as they are fetched, instead of as a
// tree serialised at the end. The bytes are those of the QCborMap and QCborArray the pieces stand for.

// CBOR appended straight to a byte array, in the shortest forms QCborValue::toCbor() writes. A
// QCborStreamWriter would go through a QIODevice for every head and every string, which costs more
// than the cells themselves; here each item is one copy into room made ahead.
class CborWriter
{
public:
    // The items follow; a definite length needs no end.
    void startArray(quint64 count);
    void appendNull();
    void append(bool value);
    void append(qint64 value);
    void append(double value);
    void append(QStringView text);
    // A text given as UTF-8 the caller has checked.
    void appendUtf8(QByteArrayView utf8);
    void appendBytes(QByteArrayView bytes);
    // The bytes of encodeDecimal(mantissa, scale).
    void appendDecimal(qint64 mantissa, int scale);
    void append(const QCborValue &value);

    // What was written.
    QByteArrayView bytes() const { return QByteArrayView(m_bytes.constData(), m_size); }

private:
    // Room for `size` more bytes at the end; the caller fills all of them.
    char *extend(qsizetype size);
    void head(quint8 major, quint64 value);
    void headAndBytes(quint8 major, QByteArrayView bytes);

    QByteArray m_bytes; // grows ahead of m_size
    qsizetype m_size = 0;
    QByteArray m_utf8; // kept between strings, so that converting one allocates nothing
};

// An array whose items are written one by one through writer(); its length goes in front at the end.
class EncodedArray
{
public:
    CborWriter &writer() { return m_writer; }
    // Counts the item just written through writer().
    void itemWritten() { ++m_count; }
    qsizetype count() const { return m_count; }
    QByteArray toCbor() const;

private:
    CborWriter m_writer;
    qsizetype m_count = 0;
};

// A map of values given as values or as their CBOR, in the order they are inserted.
class EncodedMap
{
public:
    void insert(QLatin1StringView key, const QCborValue &value);
    void insertCbor(QLatin1StringView key, const QByteArray &cbor);
    QByteArray toCbor() const;

private:
    QByteArray m_items;
    qsizetype m_count = 0;
};

// An array of items given as their CBOR.
QByteArray cborArrayOf(const QList<QByteArray> &items);

} // namespace kestrel::protocol
