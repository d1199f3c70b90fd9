#include "protocol/answerreader.h"

#include "protocol/decimal.h"
#include "protocol/messages.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QCborValue>

#include <bit>
#include <limits>
#include <optional>

namespace kestrel::protocol {

namespace {
// Thrown inside the reader and caught at its top: the message cannot be decoded.
struct Undecodable
{
    QString reason;
};

// CBOR's major types (RFC 8949, 3.1) and the heads the reader reads itself.
constexpr quint8 majorUnsigned = 0;
constexpr quint8 majorNegative = 1;
constexpr quint8 majorBytes = 2;
constexpr quint8 majorText = 3;
constexpr quint8 majorArray = 4;
constexpr quint8 majorMap = 5;
constexpr quint8 majorTag = 6;
constexpr quint8 majorSimple = 7;
constexpr quint8 infoIndefinite = 31;
constexpr quint8 simpleFalse = 20;
constexpr quint8 simpleTrue = 21;
constexpr quint8 simpleNull = 22;
constexpr quint8 simpleUndefined = 23;
constexpr quint8 floatDouble = 27;
constexpr char breakCode = char(0xff);
constexpr quint64 largestInteger = quint64(std::numeric_limits<qint64>::max());

bool isKey(const QCborValue &key, QLatin1StringView name)
{
    return key.isString() && key.toString() == name;
}

// The head of an item: its major type, the head's low bits and the number they give (a value, a
// length or a count), and the head's size in bytes.
struct Head
{
    quint8 major = 0;
    quint8 info = 0;
    quint64 argument = 0;
    qsizetype size = 0;

    bool indefinite() const { return info == infoIndefinite; }
};

// An array or map being read: items (pairs of a map) left, or up to a break.
struct Container
{
    bool indefinite = false;
    quint64 left = 0;
};

// Reads one message over its bytes, counting the containers it is in. The message's own structure
// and the cells whose item is of the kind their column travels as are read here; every other item
// is checked for depth and validity by QCborStreamReader (skipItem), parsed by QCborValue, and a cell
// among them goes through decodeCell, so that a cell decodes as the tree of the same bytes does.
class AnswerReader
{
public:
    AnswerReader(const QByteArray &cbor, const QList<Column> *fetchColumns)
        : m_cbor(cbor)
        , m_fetchColumns(fetchColumns)
    {}

    void read(Answer *answer)
    {
        if (!isAt(majorMap)) {
            value();
            throw Undecodable{QStringLiteral("the message is no map")};
        }
        Container map = enter();
        while (more(map)) {
            const QCborValue key = value();
            if (answer->message.contains(key))
                value(); // the first of two equal keys counts, as in a map
            else if (isKey(key, key::results) && isAt(majorArray))
                answer->message.insert(key, results(answer));
            else if (isKey(key, key::rows) && m_fetchColumns && isAt(majorArray) &&
                     !answer->rows.contains(Answer::fetchedRows))
                answer->rows.insert(Answer::fetchedRows, rows(*m_fetchColumns));
            else
                answer->message.insert(key, value());
        }
        leave(map);
        if (m_pos != m_cbor.size())
            throw Undecodable{QStringLiteral("bytes after the end of the message")};
    }

private:
    static Undecodable endOfInput() { return Undecodable{QCborError{QCborError::EndOfFile}.toString()}; }

    // The head at `at`, or nothing when it is cut short or of a form the quick ways leave alone.
    std::optional<Head> headAt(qsizetype at) const
    {
        if (at >= m_cbor.size())
            return std::nullopt;
        const auto first = quint8(m_cbor.at(at));
        Head head{quint8(first >> 5), quint8(first & 0x1f), 0, 1};
        if (head.info < 24) {
            head.argument = head.info;
            return head;
        }
        if (head.info == infoIndefinite)
            return head;
        if (head.info > 27)
            return std::nullopt;
        const qsizetype bytes = qsizetype(1) << (head.info - 24);
        if (at + 1 + bytes > m_cbor.size())
            return std::nullopt;
        for (qsizetype i = 0; i < bytes; ++i)
            head.argument = (head.argument << 8) | quint8(m_cbor.at(at + 1 + i));
        head.size = 1 + bytes;
        return head;
    }

    bool isAt(quint8 major) const
    {
        const std::optional<Head> head = headAt(m_pos);
        return head && head->major == major;
    }

    // Into the array or map the reader stands at (isAt checked its kind).
    Container enter()
    {
        const Head head = *headAt(m_pos);
        if (++m_depth > maxMessageNesting)
            throw Undecodable{QStringLiteral("nested deeper than %1").arg(maxMessageNesting)};
        m_pos += head.size;
        return Container{head.indefinite(), head.argument};
    }

    // Whether another item (pair of a map) follows in the container; counts it when it does.
    bool more(Container &container)
    {
        if (container.indefinite) {
            if (m_pos >= m_cbor.size())
                throw endOfInput();
            return m_cbor.at(m_pos) != breakCode;
        }
        if (container.left == 0)
            return false;
        --container.left;
        return true;
    }

    void leave(const Container &container)
    {
        if (container.indefinite)
            ++m_pos; // the break
        --m_depth;
    }

    // A length no larger than the bytes left: an announced length is no promise.
    qsizetype reservable(const Container &container) const
    {
        const auto left = quint64(m_cbor.size() - m_pos);
        return container.indefinite ? 0 : qsizetype(std::min(container.left, left));
    }

    // The item the reader stands at, checked and parsed, and the reader behind it.
    QCborValue value()
    {
        const qsizetype start = m_pos;
        QCborStreamReader item(m_cbor.constData() + start, m_cbor.size() - start);
        switch (skipItem(item, maxMessageNesting - m_depth)) {
        case SkipResult::Done:
            break;
        case SkipResult::TooDeep:
            throw Undecodable{QStringLiteral("nested deeper than %1").arg(maxMessageNesting)};
        case SkipResult::Malformed:
            throw Undecodable{item.lastError().toString()};
        }
        m_pos = start + qsizetype(item.currentOffset());
        QCborParserError error;
        QCborValue parsed = QCborValue::fromCbor(m_cbor.constData() + start, m_pos - start, &error);
        if (error.error != QCborError::NoError)
            throw Undecodable{error.errorString()};
        return parsed;
    }

    QCborArray results(Answer *answer)
    {
        QCborArray list;
        Container array = enter();
        for (qsizetype index = 0; more(array); ++index)
            list.append(isAt(majorMap) ? QCborValue(result(index, answer)) : value());
        leave(array);
        return list;
    }

    // A result's rows are typed when its columns came before them; otherwise they stay in the map.
    QCborMap result(qsizetype index, Answer *answer)
    {
        QCborMap map;
        std::optional<QList<Column>> columns;
        Container pairs = enter();
        while (more(pairs)) {
            const QCborValue key = value();
            if (map.contains(key) || (isKey(key, key::rows) && answer->rows.contains(index))) {
                value();
            } else if (isKey(key, key::rows) && columns && isAt(majorArray)) {
                answer->rows.insert(index, rows(*columns));
            } else {
                const QCborValue item = value();
                if (isKey(key, key::columns))
                    columns = columnsOf(item);
                map.insert(key, item);
            }
        }
        leave(pairs);
        return map;
    }

    static QList<Column> columnsOf(const QCborValue &item)
    {
        QList<Column> columns;
        for (const QCborValue &column : item.toArray())
            columns.append(Column::fromCbor(column.toMap()));
        return columns;
    }

    QList<QList<QVariant>> rows(const QList<Column> &columns)
    {
        QList<QList<QVariant>> list;
        Container array = enter();
        list.reserve(reservable(array));
        while (more(array)) {
            if (isAt(majorArray)) {
                list.append(row(columns));
            } else {
                value();
                list.append(QList<QVariant>()); // not a row: no cells
            }
        }
        leave(array);
        return list;
    }

    QList<QVariant> row(const QList<Column> &columns)
    {
        QList<QVariant> cells;
        Container array = enter();
        cells.reserve(std::min(reservable(array), columns.size()));
        for (qsizetype i = 0; more(array); ++i) {
            if (i < columns.size())
                appendCell(cells, columns.at(i).type);
            else
                value(); // cells beyond the columns are dropped
        }
        leave(array);
        return cells;
    }

    void appendCell(QList<QVariant> &cells, ColumnType type)
    {
        if (!appendQuickCell(cells, type))
            cells.append(decodeCell(value(), type));
    }

    // Appends the cell when its item is of the kind its column travels as and moves past it; leaves
    // the reader where it is otherwise.
    bool appendQuickCell(QList<QVariant> &cells, ColumnType type)
    {
        const std::optional<Head> head = headAt(m_pos);
        if (!head || head->indefinite())
            return false;
        switch (head->major) {
        case majorSimple:
            return appendSimple(cells, type, *head);
        case majorUnsigned:
        case majorNegative:
            return appendInteger(cells, type, *head);
        case majorText:
            return appendText(cells, type, *head);
        case majorBytes:
            return appendBytes(cells, type, *head);
        case majorTag:
            return appendTagged(cells, type, *head);
        default:
            return false;
        }
    }

    bool appendSimple(QList<QVariant> &cells, ColumnType type, const Head &head)
    {
        if (head.info == simpleNull || head.info == simpleUndefined) {
            cells.emplaceBack();
        } else if (type == ColumnType::Boolean && (head.info == simpleFalse || head.info == simpleTrue)) {
            cells.emplaceBack(head.info == simpleTrue);
        } else if (type == ColumnType::Float && head.info == floatDouble) {
            cells.emplaceBack(std::bit_cast<double>(head.argument));
        } else {
            return false;
        }
        m_pos += head.size;
        return true;
    }

    // An integer head that fits a qint64.
    static std::optional<qint64> integerOf(const std::optional<Head> &head)
    {
        if (!head || (head->major != majorUnsigned && head->major != majorNegative) || head->indefinite() ||
            head->argument > largestInteger)
            return std::nullopt;
        // A negative integer n travels as -1 - n.
        return head->major == majorUnsigned ? qint64(head->argument) : -1 - qint64(head->argument);
    }

    bool appendInteger(QList<QVariant> &cells, ColumnType type, const Head &head)
    {
        const std::optional<qint64> number = integerOf(head);
        if (!number || (type != ColumnType::Integer && type != ColumnType::Numeric))
            return false;
        if (type == ColumnType::Integer)
            cells.emplaceBack(qlonglong(*number));
        else
            cells.append(QVariant::fromValue(Decimal::fromInteger(*number)));
        m_pos += head.size;
        return true;
    }

    // The bytes of a string item, or nothing when they run past the message.
    std::optional<QByteArrayView> stringBytes(const Head &head) const
    {
        const qsizetype begin = m_pos + head.size;
        if (head.argument > quint64(m_cbor.size() - begin))
            return std::nullopt;
        return QByteArrayView(m_cbor.constData() + begin, qsizetype(head.argument));
    }

    bool appendText(QList<QVariant> &cells, ColumnType type, const Head &head)
    {
        if (type != ColumnType::Text && type != ColumnType::Date && type != ColumnType::Time &&
            type != ColumnType::Timestamp)
            return false;
        const std::optional<QByteArrayView> utf8 = stringBytes(head);
        if (!utf8 || !utf8->isValidUtf8())
            return false;
        cells.append(decodeTextCell(QString::fromUtf8(*utf8), type));
        m_pos += head.size + utf8->size();
        return true;
    }

    bool appendBytes(QList<QVariant> &cells, ColumnType type, const Head &head)
    {
        const std::optional<QByteArrayView> bytes = stringBytes(head);
        if (type != ColumnType::Blob || !bytes)
            return false;
        BlobValue blob;
        blob.bytes = bytes->toByteArray();
        cells.append(QVariant::fromValue(blob));
        m_pos += head.size + bytes->size();
        return true;
    }

    bool appendTagged(QList<QVariant> &cells, ColumnType type, const Head &head)
    {
        const qsizetype item = m_pos + head.size;
        if (type == ColumnType::Numeric && head.argument == quint64(QCborKnownTags::Decimal))
            return appendDecimal(cells, item);
        if (type == ColumnType::Blob && head.argument == blobHandleTag) {
            const std::optional<Head> number = headAt(item);
            const std::optional<qint64> handle = integerOf(number);
            if (!handle)
                return false;
            BlobValue blob;
            blob.handle = *handle;
            cells.append(QVariant::fromValue(blob));
            m_pos = item + number->size;
            return true;
        }
        return false;
    }

    // [exponent, mantissa] at `item`, one level deeper than the cell.
    bool appendDecimal(QList<QVariant> &cells, qsizetype item)
    {
        const std::optional<Head> array = headAt(item);
        if (!array || array->major != majorArray || array->indefinite() || array->argument != 2 ||
            m_depth + 1 > maxMessageNesting)
            return false;
        const std::optional<Head> exponentHead = headAt(item + array->size);
        const std::optional<qint64> exponent = integerOf(exponentHead);
        if (!exponent || qint64(int(*exponent)) != *exponent)
            return false;
        const std::optional<Head> mantissaHead = headAt(item + array->size + exponentHead->size);
        const std::optional<qint64> mantissa = integerOf(mantissaHead);
        if (!mantissa)
            return false;
        cells.append(QVariant::fromValue(Decimal(*mantissa, int(-*exponent))));
        m_pos = item + array->size + exponentHead->size + mantissaHead->size;
        return true;
    }

    const QByteArray &m_cbor;
    const QList<Column> *m_fetchColumns;
    qsizetype m_pos = 0;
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
