#include "protocol/answerreader.h"

#include "protocol/decimal.h"
#include "protocol/messages.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QCborValue>

#include <limits>
#include <optional>

namespace kestrel::protocol {

namespace {
// Thrown inside the reader and caught at its top: the message cannot be decoded.
struct Undecodable
{
    QString reason;
};

bool isKey(const QCborValue &key, QLatin1StringView name)
{
    return key.isString() && key.toString() == name;
}

// Reads one message with a QCborStreamReader, counting the containers it is in. Cells take the quick
// way when their CBOR item is of the kind their column travels as; anything else is parsed into a
// value and goes through decodeCell, so both ways give the same cell for the same bytes.
class AnswerReader
{
public:
    AnswerReader(const QByteArray &cbor, const QList<Column> *fetchColumns)
        : m_cbor(cbor)
        , m_reader(cbor)
        , m_fetchColumns(fetchColumns)
    {}

    void read(Answer *answer)
    {
        if (!m_reader.isMap()) {
            value();
            throw Undecodable{QStringLiteral("the message is no map")};
        }
        enter();
        while (m_reader.hasNext()) {
            const QCborValue key = value();
            if (answer->message.contains(key))
                value(); // the first of two equal keys counts, as in a map
            else if (isKey(key, key::results) && m_reader.isArray())
                answer->message.insert(key, results(answer));
            else if (isKey(key, key::rows) && m_fetchColumns && m_reader.isArray() &&
                     !answer->rows.contains(Answer::fetchedRows))
                answer->rows.insert(Answer::fetchedRows, rows(*m_fetchColumns));
            else
                answer->message.insert(key, value());
        }
        leave();
        if (m_reader.currentOffset() != m_cbor.size())
            throw Undecodable{QStringLiteral("bytes after the end of the message")};
    }

private:
    void enter()
    {
        if (++m_depth > maxMessageNesting)
            throw Undecodable{QStringLiteral("nested deeper than %1").arg(maxMessageNesting)};
        if (!m_reader.enterContainer())
            throw Undecodable{m_reader.lastError().toString()};
    }

    void leave()
    {
        if (!m_reader.leaveContainer())
            throw Undecodable{m_reader.lastError().toString()};
        --m_depth;
    }

    void next()
    {
        if (!m_reader.next())
            throw Undecodable{m_reader.lastError().toString()};
    }

    void skip()
    {
        switch (skipItem(m_reader, maxMessageNesting - m_depth)) {
        case SkipResult::Done:
            return;
        case SkipResult::TooDeep:
            throw Undecodable{QStringLiteral("nested deeper than %1").arg(maxMessageNesting)};
        case SkipResult::Malformed:
            throw Undecodable{m_reader.lastError().toString()};
        }
    }

    // The item from `start` to where the reader stands, parsed (its depth was checked on the way).
    QCborValue valueFrom(qint64 start) const
    {
        QCborParserError error;
        QCborValue parsed = QCborValue::fromCbor(m_cbor.constData() + start,
                                                 qsizetype(m_reader.currentOffset() - start), &error);
        if (error.error != QCborError::NoError)
            throw Undecodable{error.errorString()};
        return parsed;
    }

    QCborValue value()
    {
        const qint64 start = m_reader.currentOffset();
        skip();
        return valueFrom(start);
    }

    QCborArray results(Answer *answer)
    {
        QCborArray list;
        enter();
        for (qsizetype index = 0; m_reader.hasNext(); ++index)
            list.append(m_reader.isMap() ? QCborValue(result(index, answer)) : value());
        leave();
        return list;
    }

    // A result's rows are typed when its columns came before them; otherwise they stay in the map.
    QCborMap result(qsizetype index, Answer *answer)
    {
        QCborMap map;
        std::optional<QList<Column>> columns;
        enter();
        while (m_reader.hasNext()) {
            const QCborValue key = value();
            if (map.contains(key) || (isKey(key, key::rows) && answer->rows.contains(index))) {
                value();
            } else if (isKey(key, key::rows) && columns && m_reader.isArray()) {
                answer->rows.insert(index, rows(*columns));
            } else {
                const QCborValue item = value();
                if (isKey(key, key::columns))
                    columns = columnsOf(item);
                map.insert(key, item);
            }
        }
        leave();
        return map;
    }

    static QList<Column> columnsOf(const QCborValue &item)
    {
        QList<Column> columns;
        for (const QCborValue &column : item.toArray())
            columns.append(Column::fromCbor(column.toMap()));
        return columns;
    }

    // A length no larger than the bytes left: an announced length is no promise.
    qsizetype reservable() const
    {
        const quint64 left = quint64(m_cbor.size() - m_reader.currentOffset());
        return m_reader.isLengthKnown() ? qsizetype(std::min(m_reader.length(), left)) : 0;
    }

    QList<QList<QVariant>> rows(const QList<Column> &columns)
    {
        QList<QList<QVariant>> list;
        list.reserve(reservable());
        enter();
        while (m_reader.hasNext()) {
            if (m_reader.isArray()) {
                list.append(row(columns));
            } else {
                value();
                list.append(QList<QVariant>()); // not a row: no cells
            }
        }
        leave();
        return list;
    }

    QList<QVariant> row(const QList<Column> &columns)
    {
        QList<QVariant> cells;
        cells.reserve(std::min(reservable(), columns.size()));
        enter();
        for (qsizetype i = 0; m_reader.hasNext(); ++i) {
            if (i < columns.size())
                appendCell(cells, columns.at(i).type);
            else
                value(); // cells beyond the columns are dropped
        }
        leave();
        return cells;
    }

    void appendCell(QList<QVariant> &cells, ColumnType type)
    {
        const qint64 start = m_reader.currentOffset();
        if (m_reader.isNull() || m_reader.isUndefined()) {
            next();
            cells.emplaceBack();
        } else if (!appendQuickCell(cells, type, start)) {
            cells.append(decodeCell(value(), type));
        }
    }

    // Appends the cell when its item is of the kind its column travels as; reads nothing otherwise.
    bool appendQuickCell(QList<QVariant> &cells, ColumnType type, qint64 start)
    {
        switch (type) {
        case ColumnType::Text:
        case ColumnType::Date:
        case ColumnType::Time:
        case ColumnType::Timestamp:
            if (!m_reader.isString())
                return false;
            cells.append(decodeTextCell(text(), type));
            return true;
        case ColumnType::Integer:
            if (const std::optional<qint64> number = integer()) {
                cells.emplaceBack(qlonglong(*number));
                return true;
            }
            return false;
        case ColumnType::Numeric:
            if (isTag(QCborKnownTags::Decimal)) {
                cells.append(decimal(start));
                return true;
            }
            if (const std::optional<qint64> number = integer()) {
                cells.append(QVariant::fromValue(Decimal::fromInteger(*number)));
                return true;
            }
            return false;
        case ColumnType::Float:
            if (!m_reader.isDouble())
                return false;
            cells.emplaceBack(m_reader.toDouble());
            next();
            return true;
        case ColumnType::Boolean:
            if (!m_reader.isBool())
                return false;
            cells.emplaceBack(m_reader.toBool());
            next();
            return true;
        case ColumnType::Blob:
            if (m_reader.isByteArray()) {
                BlobValue blob;
                blob.bytes = bytes();
                cells.append(QVariant::fromValue(blob));
                return true;
            }
            if (isTag(QCborKnownTags(blobHandleTag))) {
                cells.append(blobHandle(start));
                return true;
            }
            return false;
        }
        return false;
    }

    bool isTag(QCborKnownTags tag) const { return m_reader.isTag() && m_reader.toTag() == QCborTag(tag); }

    // An integer item that fits a qint64, read; nothing read for anything else.
    std::optional<qint64> integer()
    {
        constexpr quint64 largest = quint64(std::numeric_limits<qint64>::max());
        std::optional<qint64> number;
        if (m_reader.isUnsignedInteger() && m_reader.toUnsignedInteger() <= largest)
            number = qint64(m_reader.toUnsignedInteger());
        // A negative integer n travels as -1 - n.
        else if (m_reader.isNegativeInteger() && quint64(m_reader.toNegativeInteger()) - 1 <= largest)
            number = m_reader.toInteger();
        if (number)
            next();
        return number;
    }

    // Tag 4 around [exponent, mantissa]; any other shape is parsed whole from `start`.
    QVariant decimal(qint64 start)
    {
        next();
        if (m_reader.isArray() && m_reader.isLengthKnown() && m_reader.length() == 2) {
            enter();
            const std::optional<qint64> exponent = integer();
            const std::optional<qint64> mantissa = exponent ? integer() : std::nullopt;
            const bool plain = mantissa && qint64(int(*exponent)) == *exponent;
            while (m_reader.hasNext())
                value();
            leave();
            if (plain)
                return QVariant::fromValue(Decimal(*mantissa, int(-*exponent)));
        } else {
            skip();
        }
        return decodeCell(valueFrom(start), ColumnType::Numeric);
    }

    QVariant blobHandle(qint64 start)
    {
        next();
        if (const std::optional<qint64> handle = integer()) {
            BlobValue blob;
            blob.handle = *handle;
            return QVariant::fromValue(blob);
        }
        skip();
        return decodeCell(valueFrom(start), ColumnType::Blob);
    }

    QString text()
    {
        QString whole;
        for (auto chunk = m_reader.readString();; chunk = m_reader.readString()) {
            if (chunk.status == QCborStreamReader::EndOfString)
                return whole;
            if (chunk.status == QCborStreamReader::Error)
                throw Undecodable{m_reader.lastError().toString()};
            whole += chunk.data;
        }
    }

    QByteArray bytes()
    {
        QByteArray whole;
        for (auto chunk = m_reader.readByteArray();; chunk = m_reader.readByteArray()) {
            if (chunk.status == QCborStreamReader::EndOfString)
                return whole;
            if (chunk.status == QCborStreamReader::Error)
                throw Undecodable{m_reader.lastError().toString()};
            whole += chunk.data;
        }
    }

    const QByteArray &m_cbor;
    QCborStreamReader m_reader;
    const QList<Column> *m_fetchColumns;
    int m_depth = 0;
};
} // namespace

bool decodeAnswer(const RawFrame &frame, qsizetype maxSize, const QList<Column> *fetchColumns, Answer *answer,
                  QString *error)
{
    QByteArray cbor;
    if (!framePayload(frame, maxSize, &cbor, error))
        return false;
    *answer = {};
    try {
        AnswerReader(cbor, fetchColumns).read(answer);
    } catch (const Undecodable &failure) {
        *error = QStringLiteral("undecodable message: %1").arg(failure.reason);
        *answer = {};
        return false;
    }
    return true;
}

} // namespace kestrel::protocol
