#include "protocol/answerreader.h"

#include "protocol/cbormajortypes.h"
#include "protocol/decimal.h"
#include "protocol/messages.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QCborValue>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <bit>
#include <latch>
#include <limits>
#include <optional>

namespace kestrel::protocol {

namespace {
// Thrown inside the reader and caught at its top: the message cannot be decoded.
struct Undecodable
{
    QString reason;
};

using namespace cbor;

// The heads the reader reads itself.
constexpr quint8 infoIndefinite = 31;
constexpr quint8 simpleFalse = 20;
constexpr quint8 simpleTrue = 21;
constexpr quint8 simpleNull = 22;
constexpr quint8 simpleUndefined = 23;
constexpr quint8 floatDouble = 27;
constexpr char breakCode = char(0xff);
constexpr quint64 largestInteger = quint64(std::numeric_limits<qint64>::max());
// Past this many rows a result is decoded on several threads, each taking a run of rows.
constexpr quint64 rowsOnThreadsAbove = 512;
constexpr qsizetype largestRunCount = 4;

QThreadPool &decodingThreads()
{
    static QThreadPool threads;
    return threads;
}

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

    // Past the item the reader stands at, its depth and validity checked.
    void skip()
    {
        QCborStreamReader item(m_cbor.constData() + m_pos, m_cbor.size() - m_pos);
        switch (skipItem(item, maxMessageNesting - m_depth)) {
        case SkipResult::Done:
            break;
        case SkipResult::TooDeep:
            throw Undecodable{QStringLiteral("nested deeper than %1").arg(maxMessageNesting)};
        case SkipResult::Malformed:
            throw Undecodable{item.lastError().toString()};
        }
        m_pos += qsizetype(item.currentOffset());
    }

    // The item the reader stands at, checked and parsed, and the reader behind it.
    QCborValue value()
    {
        const qsizetype start = m_pos;
        skip();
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
        Container array = enter();
        QList<QList<QVariant>> list = !array.indefinite && array.left >= rowsOnThreadsAbove
                                          ? rowsOnThreads(columns, array)
                                          : rowsInTurn(columns, array);
        leave(array);
        return list;
    }

    QList<QList<QVariant>> rowsInTurn(const QList<Column> &columns, Container &array)
    {
        QList<QList<QVariant>> list;
        list.reserve(reservable(array));
        while (more(array))
            list.append(nextRow(columns));
        return list;
    }

    QList<QVariant> nextRow(const QList<Column> &columns)
    {
        if (isAt(majorArray))
            return row(columns);
        value();
        return {}; // not a row: no cells
    }

    // Consecutive rows decoded by one thread, and how that went.
    struct RowRun
    {
        qsizetype first = 0;
        qsizetype end = 0;
        QList<QList<QVariant>> rows;
        std::optional<Undecodable> failure;
    };

    // Where each row begins is found first (skipRow), then runs of rows are decoded on threads of
    // their own. The message fails as it would decoded in turn: the first bad row's failure counts.
    QList<QList<QVariant>> rowsOnThreads(const QList<Column> &columns, Container &array)
    {
        QList<qsizetype> starts; // of every row, and where the last ends
        starts.reserve(reservable(array) + 1);
        std::optional<Undecodable> skipFailure;
        try {
            while (more(array)) {
                starts.append(m_pos);
                skipRow();
            }
            starts.append(m_pos);
        } catch (const Undecodable &failure) {
            skipFailure = failure; // rows before the one that failed may fail first
        }
        QList<QList<QVariant>> list = decodeInRuns(columns, starts);
        if (skipFailure) {
            AnswerReader reader(m_cbor, nullptr);
            reader.m_pos = starts.last();
            reader.m_depth = m_depth;
            reader.nextRow(columns);
            throw *skipFailure;
        }
        return list;
    }

    // The rows between consecutive starts, decoded in runs on threads of their own.
    QList<QList<QVariant>> decodeInRuns(const QList<Column> &columns, const QList<qsizetype> &starts) const
    {
        const qsizetype count = std::max<qsizetype>(starts.size() - 1, 0);
        const qsizetype runCount = std::clamp<qsizetype>(QThread::idealThreadCount(), 1, largestRunCount);
        QList<RowRun> runs(runCount);
        for (qsizetype i = 0; i < runCount; ++i)
            runs[i] = RowRun{count * i / runCount, count * (i + 1) / runCount, {}, {}};
        std::latch done(runCount - 1);
        for (qsizetype i = 1; i < runCount; ++i) {
            decodingThreads().start([&, i] {
                decodeRun(columns, starts, runs[i]);
                done.count_down();
            });
        }
        decodeRun(columns, starts, runs[0]);
        done.wait();
        QList<QList<QVariant>> list;
        list.reserve(count);
        for (RowRun &run : runs) {
            if (run.failure)
                throw *run.failure;
            list.append(std::move(run.rows));
        }
        return list;
    }

    void decodeRun(const QList<Column> &columns, const QList<qsizetype> &starts, RowRun &run) const
    {
        try {
            AnswerReader reader(m_cbor, nullptr);
            reader.m_pos = starts.at(run.first);
            reader.m_depth = m_depth;
            run.rows.reserve(run.end - run.first);
            for (qsizetype i = run.first; i < run.end; ++i) {
                run.rows.append(reader.nextRow(columns));
                if (reader.m_pos != starts.at(i + 1))
                    throw Undecodable{QStringLiteral("a row ends where the next does not begin")};
            }
        } catch (const Undecodable &failure) {
            run.failure = failure;
        }
    }

    // Past a row without decoding it, to find where the next one begins; items of the kinds cells
    // take are measured by their heads, others checked and skipped.
    void skipRow()
    {
        const std::optional<Head> head = headAt(m_pos);
        if (!head || head->major != majorArray || head->indefinite()) {
            skip();
            return;
        }
        m_pos += head->size;
        ++m_depth;
        for (quint64 i = 0; i < head->argument; ++i) {
            const qsizetype size = cellSize(m_pos);
            if (size > 0)
                m_pos += size;
            else
                skip();
        }
        --m_depth;
    }

    // The size of a number, simple value or string at `at` (nothing for other items or one cut short).
    qsizetype scalarSize(qsizetype at) const
    {
        const std::optional<Head> head = headAt(at);
        if (!head || head->indefinite())
            return 0;
        switch (head->major) {
        case majorUnsigned:
        case majorNegative:
        case majorSimple:
            return head->size;
        case majorBytes:
        case majorText:
            return head->argument > quint64(m_cbor.size() - at - head->size)
                       ? 0
                       : head->size + qsizetype(head->argument);
        default:
            return 0;
        }
    }

    // The size of a cell as the gateway writes cells: a scalar, a tag around one, or a decimal.
    qsizetype cellSize(qsizetype at) const
    {
        const std::optional<Head> head = headAt(at);
        if (!head || head->major != majorTag)
            return scalarSize(at);
        const qsizetype item = at + head->size;
        if (const qsizetype scalar = scalarSize(item))
            return head->size + scalar;
        const std::optional<Head> pair = headAt(item);
        if (!pair || pair->major != majorArray || pair->indefinite() || pair->argument != 2)
            return 0;
        const qsizetype first = scalarSize(item + pair->size);
        const qsizetype second = first ? scalarSize(item + pair->size + first) : 0;
        return second ? head->size + pair->size + first + second : 0;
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
