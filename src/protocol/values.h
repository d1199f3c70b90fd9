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

// A BLOB cell: its bytes either came with the row or are fetched on demand through the handle (its
// size is known only with its bytes, so that no row costs the gateway a question to the engine).
struct BlobValue
{
    qint64 handle = -1;
    QByteArray bytes;
    bool fetched = false; // the bytes of a handle have come

    bool isInline() const { return handle < 0; }
    bool bytesAtHand() const { return isInline() || fetched; }
};

// The CBOR tag for a BLOB handle, around the handle's number. Ours, from the first-come range.
constexpr quint64 blobHandleTag = 45000;

QCborValue encodeBlobHandle(qint64 handle);
QCborValue encodeDecimal(qint64 mantissa, int scale);

// One cell as the client reads it: invalid QVariant for NULL, QString, qlonglong, kestrel::Decimal,
// double, bool, QDate, QTime, QDateTime or BlobValue.
QVariant decodeCell(const QCborValue &cell, ColumnType type);
// The cell of a text, date or time column from its text (a date or time travels as ISO text).
QVariant decodeTextCell(const QString &text, ColumnType type);

} // namespace kestrel::protocol

Q_DECLARE_METATYPE(kestrel::protocol::BlobValue)
