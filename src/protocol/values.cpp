#include "protocol/values.h"

#include "protocol/decimal.h"
#include "protocol/messages.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <array>

namespace kestrel::protocol {

namespace {
struct TypeName
{
    ColumnType type;
    QLatin1StringView name;
};
// Both ends must agree on these names. A ColumnType without an entry here would be sent with an
// empty name and read back as Text.
constexpr std::array typeNames{
    TypeName{ColumnType::Text, QLatin1StringView("text")},
    TypeName{ColumnType::Integer, QLatin1StringView("int")},
    TypeName{ColumnType::Numeric, QLatin1StringView("num")},
    TypeName{ColumnType::Float, QLatin1StringView("float")},
    TypeName{ColumnType::Boolean, QLatin1StringView("bool")},
    TypeName{ColumnType::Date, QLatin1StringView("date")},
    TypeName{ColumnType::Time, QLatin1StringView("time")},
    TypeName{ColumnType::Timestamp, QLatin1StringView("timestamp")},
    TypeName{ColumnType::Blob, QLatin1StringView("blob")},
};

QVariant decodeDecimal(const QCborValue &cell)
{
    const QCborArray parts = cell.taggedValue().toArray();
    if (parts.size() != 2)
        return {};
    // The array holds exponent, then mantissa, and the scale is the negated exponent: [-2, 12345]
    // becomes mantissa 12345 with scale 2, that is 123.45.
    return QVariant::fromValue(Decimal(parts.at(1).toInteger(), int(-parts.at(0).toInteger())));
}

QVariant decodeBlob(const QCborValue &cell)
{
    BlobValue blob;
    if (cell.isByteArray())
        blob.bytes = cell.toByteArray();
    else if (cell.isTag() && cell.tag() == QCborTag(blobHandleTag))
        blob.handle = cell.taggedValue().toInteger();
    return QVariant::fromValue(blob);
}
} // namespace

QString columnTypeName(ColumnType type)
{
    for (const auto &entry : typeNames) {
        if (entry.type == type)
            return entry.name;
    }
    return {};
}

ColumnType columnTypeFromName(QStringView name)
{
    for (const auto &entry : typeNames) {
        if (name == entry.name)
            return entry.type;
    }
    return ColumnType::Text;
}

QCborMap Column::toCbor() const
{
    QCborMap map;
    map[key::name] = name;
    map[key::columnType] = columnTypeName(type);
    // Zero and empty attributes stay out of the map; fromCbor() reads a missing key as 0 or empty
    // text, so nothing is lost.
    if (scale)
        map[key::scale] = scale;
    if (length)
        map[key::length] = length;
    if (!relation.isEmpty())
        map[key::relation] = relation;
    if (!field.isEmpty())
        map[key::field] = field;
    return map;
}

Column Column::fromCbor(const QCborMap &map)
{
    Column column;
    column.name = map[key::name].toString();
    column.type = columnTypeFromName(map[key::columnType].toString());
    column.scale = int(map[key::scale].toInteger());
    column.length = int(map[key::length].toInteger());
    column.relation = map[key::relation].toString();
    column.field = map[key::field].toString();
    return column;
}

QCborValue encodeBlobHandle(qint64 handle)
{
    return QCborValue(QCborTag(blobHandleTag), handle);
}

QCborValue encodeDecimal(qint64 mantissa, int scale)
{
    return QCborValue(QCborKnownTags::Decimal, QCborArray{-scale, mantissa});
}

QVariant decodeCell(const QCborValue &cell, ColumnType type)
{
    if (cell.isNull() || cell.isUndefined())
        return {};
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Date:
    case ColumnType::Time:
    case ColumnType::Timestamp:
        return decodeTextCell(cell.toString(), type);
    case ColumnType::Integer:
        return qlonglong(cell.toInteger());
    case ColumnType::Numeric:
        return cell.isTag() ? decodeDecimal(cell)
                            : QVariant::fromValue(Decimal::fromInteger(cell.toInteger()));
    case ColumnType::Float:
        return cell.toDouble();
    case ColumnType::Boolean:
        return cell.toBool();
    case ColumnType::Blob:
        return decodeBlob(cell);
    }
    return {};
}

QVariant decodeTextCell(const QString &text, ColumnType type)
{
    switch (type) {
    case ColumnType::Date:
        return QDate::fromString(text, Qt::ISODate);
    case ColumnType::Time:
        return QTime::fromString(text, Qt::ISODateWithMs);
    case ColumnType::Timestamp:
        return QDateTime::fromString(text, Qt::ISODateWithMs);
    default:
        return text;
    }
}

} // namespace kestrel::protocol
