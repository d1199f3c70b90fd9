#pragma once

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace kestrel::protocol {

// Column types as they travel. Dates and times travel as ISO text under their column type;
// exact numerics as CBOR decimal fractions (tag 4); BLOBs as bytes or as a handle to fetch later.
enum class ColumnType { Text, Integer, Numeric, Float, Boolean, Date, Time, Timestamp, Blob };

QString columnTypeName(ColumnType type);
ColumnType columnTypeFromName(QStringView name);

struct Column
{
    QString name;
    ColumnType type = ColumnType::Text;
    int scale = 0;  // decimals of a numeric column
    int length = 0; // bytes of a text column
    QString relation;
    QString field;

    QCborMap toCbor() const;
    static Column fromCbor(const QCborMap &map);
};

// A BLOB cell: its size is always known with the row; its bytes either came inline (small values)
// or are fetched on demand through the handle.
struct BlobValue
{
    qint64 size = 0;
    qint64 handle = -1;
    QByteArray bytes;

    bool isInline() const { return handle < 0; }
};

// The CBOR tag for a BLOB handle: [handle, size]. Ours, from the first-come range.
constexpr quint64 blobHandleTag = 45000;

QCborValue encodeBlobHandle(qint64 handle, qint64 size);
QCborValue encodeDecimal(qint64 mantissa, int scale);

// One cell as the client reads it: invalid QVariant for NULL, QString, qlonglong, kestrel::Decimal,
// double, bool, QDate, QTime, QDateTime or BlobValue.
QVariant decodeCell(const QCborValue &cell, ColumnType type);

} // namespace kestrel::protocol

Q_DECLARE_METATYPE(kestrel::protocol::BlobValue)
