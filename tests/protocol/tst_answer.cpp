// Answers read in one pass into typed cells: the cells decodeCell gives for the same bytes, and the
// refusals decodeFrame makes, whatever part of a message they hide in.
#include "protocol/answerreader.h"
#include "protocol/decimal.h"
#include "protocol/gatewayclient.h"
#include "protocol/messages.h"

#include <QCborArray>
#include <QCborStreamWriter>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>

#include <gtest/gtest.h>

using namespace kestrel;
using namespace kestrel::protocol;

namespace {
// Built through Column::toCbor, so the column has the form the decoder expects of a real answer.
// Columns made here share the name C, which is enough because the tests find cells by position.
QCborMap columnOf(ColumnType type)
{
    Column column;
    column.name = QStringLiteral("C");
    column.type = type;
    return column.toCbor();
}

// An exec answer with one result of one column and one row holding `cell`.
QCborMap execAnswer(ColumnType type, const QCborValue &cell)
{
    // Columns go in before rows and the map keeps that order in its bytes, so a reader going
    // through once knows a cell's type before it meets the cell. The rows also end the result, and
    // the results end the message, so cutting bytes off the end cuts into the last cell.
    const QCborMap result{{key::columns, QCborArray{columnOf(type)}},
                          {key::affected, 1},
                          {key::rows, QCborArray{QCborArray{cell}}}};
    return QCborMap{
        {key::type, msg::exec}, {key::id, 7}, {key::ok, true}, {key::results, QCborArray{result}}};
}

// The zero sets no frame flag, flagCompressed included, so the payload is taken as plain CBOR.
RawFrame plainFrame(const QByteArray &cbor)
{
    return RawFrame{0, cbor};
}

// What a cell holds, in words a table can spell out.
std::string describe(const QVariant &cell)
{
    // An invalid QVariant is how a null cell comes out, be it CBOR null or undefined. It is told
    // apart from an empty text, which reads "text ''".
    if (!cell.isValid())
        return "null";
    QString text;
    // The switch goes by the exact type stored, not by what the cell could convert to. A cell that
    // held an int instead of a qlonglong would read "other int" and fail its case.
    switch (cell.typeId()) {
    case QMetaType::QString:
        text = QStringLiteral("text '%1'").arg(cell.toString());
        break;
    case QMetaType::LongLong:
        text = QStringLiteral("integer %1").arg(cell.toLongLong());
        break;
    case QMetaType::Double:
        text = QStringLiteral("double %1").arg(cell.toDouble());
        break;
    case QMetaType::Bool:
        text = cell.toBool() ? QStringLiteral("bool true") : QStringLiteral("bool false");
        break;
    case QMetaType::QDate:
        // An invalid date is still a cell of type QDate and its toString is empty, so it reads
        // "date " with nothing after the space. The array in a date column expects just that.
        text = QStringLiteral("date %1").arg(cell.toDate().toString(Qt::ISODate));
        break;
    case QMetaType::QTime:
        text = QStringLiteral("time %1").arg(cell.toTime().toString(Qt::ISODateWithMs));
        break;
    case QMetaType::QDateTime:
        text = QStringLiteral("timestamp %1").arg(cell.toDateTime().toString(Qt::ISODateWithMs));
        break;
    default:
        // The ids of Decimal and BlobValue are given out when the types are registered at run
        // time, so they cannot be case labels and are compared here.
        if (cell.canConvert<Decimal>() && cell.typeId() == qMetaTypeId<Decimal>()) {
            text = QStringLiteral("decimal %1").arg(cell.value<Decimal>().toString());
        } else if (cell.typeId() == qMetaTypeId<BlobValue>()) {
            // Handle and bytes are both spelled out, since a blob carries one or the other: inline
            // bytes 01 02 read "blob handle -1 bytes '0102'", while handle 42 has empty bytes.
            const auto blob = cell.value<BlobValue>();
            text = QStringLiteral("blob handle %1 bytes '%2'")
                       .arg(blob.handle)
                       .arg(QString::fromLatin1(blob.bytes.toHex()));
        } else {
            // Names the unexpected type, so that a failed comparison tells what the decoder made.
            text = QStringLiteral("other %1").arg(QString::fromLatin1(cell.typeName()));
        }
    }
    return text.toStdString();
}

// Gives the single cell of a single row of a single statement. With another shape it returns a
// text, which describe turns into "text 'not one cell'" and no case expects, so the test fails
// instead of reading past a list's end. The conditions run from outside in, because first() needs
// a list that is not empty.
QVariant onlyCell(const ExecResult &result)
{
    if (result.statements.size() != 1 || result.statements.first().rows.size() != 1 ||
        result.statements.first().rows.first().size() != 1)
        return QStringLiteral("not one cell");
    return result.statements.first().rows.first().first();
}

// The rows of an answer's only result, read by the answer reader; empty with the reason in `error`
// when the answer did not decode or held another number of results.
QList<QList<QVariant>> rowsOfOnlyResult(const QByteArray &cbor, QString *error)
{
    Answer answer;
    // No columns are handed over, because the rows of an exec answer are typed by the columns
    // inside the message itself.
    if (!decodeAnswer(plainFrame(cbor), cbor.size(), nullptr, &answer, error))
        return {};
    // The answer is moved from and must not be read after this line.
    const ExecResult decoded = execResultFrom(std::move(answer));
    if (decoded.statements.size() != 1) {
        *error = QStringLiteral("%1 results").arg(decoded.statements.size());
        // Empty rows are also a valid result, so callers have to look at the error text first to
        // tell the two apart.
        return {};
    }
    return decoded.statements.first().rows;
}

// One cell and the words expected for it. The same expectation is held against the streamed
// reading and against the tree, so an entry cannot pass with the two ways disagreeing.
struct CellCase
{
    const char *what;
    ColumnType type;
    QCborValue cell;
    const char *expected;
};

// Wraps a value in as many arrays as asked: two levels around 1 give [[1]], and zero levels give
// the value itself. The tests for the nesting bound count on this being exact.
QCborValue nestedArrays(int levels, const QCborValue &inside)
{
    QCborValue value = inside;
    for (int i = 0; i < levels; ++i)
        value = QCborArray{value};
    return value;
}
} // namespace

TEST(Answer, EveryCellDecodesAsTheTreeOfTheSameBytesDoes)
{
    // A decimal is a tagged pair of exponent and mantissa: 1250 with exponent -2 is 12.50. The
    // expected text keeps the last zero, so the scale has to survive as well as the value.
    const QCborValue decimal(QCborKnownTags::Decimal, QCborArray{-2, 1250});
    const QCborValue handle(QCborTag(blobHandleTag), 42);
    // A cell of the wrong kind does not fail the message: it becomes the column type's empty
    // value, such as '' or 0 or false, or null for a decimal that is not a pair. In a pair, an
    // exponent that is text or as large as 2^40 counts as 0, so mantissa 1 comes out as decimal 1.
    const CellCase cases[] = {
        {"text", ColumnType::Text, QStringLiteral("한글 abc"), "text '한글 abc'"},
        {"empty text", ColumnType::Text, QString(), "text ''"},
        {"null text", ColumnType::Text, QCborValue(QCborValue::Null), "null"},
        {"undefined", ColumnType::Integer, QCborValue(), "null"},
        {"integer", ColumnType::Integer, 9000000000000000000LL, "integer 9000000000000000000"},
        {"negative integer", ColumnType::Integer, -5, "integer -5"},
        {"smallest integer", ColumnType::Integer, std::numeric_limits<qint64>::min(),
         "integer -9223372036854775808"},
        {"decimal", ColumnType::Numeric, decimal, "decimal 12.50"},
        {"negative decimal", ColumnType::Numeric, QCborValue(QCborKnownTags::Decimal, QCborArray{-3, -5}),
         "decimal -0.005"},
        {"integer in a numeric column", ColumnType::Numeric, 7, "decimal 7"},
        {"double", ColumnType::Float, 1.5, "double 1.5"},
        {"boolean", ColumnType::Boolean, true, "bool true"},
        {"date", ColumnType::Date, QStringLiteral("2024-02-29"), "date 2024-02-29"},
        {"time", ColumnType::Time, QStringLiteral("13:45:06.789"), "time 13:45:06.789"},
        {"timestamp", ColumnType::Timestamp, QStringLiteral("2024-02-29T13:45:06.000"),
         "timestamp 2024-02-29T13:45:06.000"},
        {"inline bytes", ColumnType::Blob, QByteArray("\x01\x02", 2), "blob handle -1 bytes '0102'"},
        {"handle", ColumnType::Blob, handle, "blob handle 42 bytes ''"},
        // Cells of another kind than their column's: what decodeCell has always made of them.
        {"integer in a text column", ColumnType::Text, 5, "text ''"},
        {"bytes in a text column", ColumnType::Text, QByteArray("ab"), "text ''"},
        {"text in an integer column", ColumnType::Integer, QStringLiteral("12"), "integer 0"},
        {"double in an integer column", ColumnType::Integer, 2.75, "integer 2"},
        {"integer in a double column", ColumnType::Float, 3, "double 3"},
        {"text in a boolean column", ColumnType::Boolean, QStringLiteral("Y"), "bool false"},
        {"decimal of three parts", ColumnType::Numeric,
         QCborValue(QCborKnownTags::Decimal, QCborArray{-2, 1250, 1}), "null"},
        {"decimal around text", ColumnType::Numeric, QCborValue(QCborKnownTags::Decimal, QStringLiteral("1")),
         "null"},
        {"decimal of text parts", ColumnType::Numeric,
         QCborValue(QCborKnownTags::Decimal, QCborArray{QStringLiteral("a"), 1}), "decimal 1"},
        {"decimal with a huge exponent", ColumnType::Numeric,
         QCborValue(QCborKnownTags::Decimal, QCborArray{qint64(1) << 40, 1}), "decimal 1"},
        {"handle around text", ColumnType::Blob, QCborValue(QCborTag(blobHandleTag), QStringLiteral("x")),
         "blob handle 0 bytes ''"},
        {"other tag in a blob column", ColumnType::Blob, QCborValue(QCborTag(99), 1),
         "blob handle -1 bytes ''"},
        {"map in a text column", ColumnType::Text, QCborMap{{1, 2}}, "text ''"},
        {"array in a date column", ColumnType::Date, QCborArray{1}, "date "},
        {"deep array in a text column", ColumnType::Text, nestedArrays(10, 1), "text ''"},
    };
    for (const CellCase &c : cases) {
        // These bytes are for the streamed reading. The tree reading below gets an equal map
        // directly, without going through bytes.
        const QByteArray cbor = execAnswer(c.type, c.cell).toCborValue().toCbor();
        Answer answer;
        QString error;
        ASSERT_TRUE(decodeAnswer(plainFrame(cbor), cbor.size(), nullptr, &answer, &error))
            << c.what << ": " << error.toStdString();
        // The rows have to be gone from the message, which shows that the cells were typed while
        // reading. If they were still there, execResultFrom could type them from the tree and the
        // comparison would say nothing about the streamed path.
        EXPECT_FALSE(answer.message[key::results].toArray().at(0).toMap().contains(key::rows)) << c.what;
        const QVariant streamed = onlyCell(execResultFrom(std::move(answer)));
        EXPECT_EQ(describe(streamed), c.expected) << c.what;
        EXPECT_EQ(describe(onlyCell(execResultFromCbor(execAnswer(c.type, c.cell)))), c.expected)
            << c.what << " (tree)";
    }
}

TEST(Answer, CellsBeyondTheColumnsAreDroppedAndARowThatIsNoArrayHasNoCells)
{
    // Three items under one column: a row with two cells too many, a number where a row should be,
    // and a row without cells.
    const QCborMap result{
        {key::columns, QCborArray{columnOf(ColumnType::Integer)}},
        {key::rows, QCborArray{QCborArray{1, QStringLiteral("extra"), 3}, 5, QCborArray{}}}};
    const QCborMap message{{key::type, msg::exec}, {key::ok, true}, {key::results, QCborArray{result}}};
    const QByteArray cbor = message.toCborValue().toCbor();
    QString error;
    const QList<QList<QVariant>> rows = rowsOfOnlyResult(cbor, &error);
    // Checked before the rows, since rowsOfOnlyResult gives an empty list on failure and the
    // reason is only in the error.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0), QList<QVariant>{qlonglong(1)});
    // The number 5 keeps its place as an empty row. Skipping it would shift the rows after it and
    // change the count of 3.
    EXPECT_TRUE(rows.at(1).isEmpty());
    EXPECT_TRUE(rows.at(2).isEmpty());
}

TEST(Answer, ContainersAndStringsOfIndefiniteLengthReadLikeDefiniteOnes)
{
    QByteArray cbor;
    QCborStreamWriter writer(&cbor);
    // Without a length the container is written open-ended and closed by a break mark, so the
    // reader cannot learn the number of items beforehand. The same goes for the other start calls
    // here except startArray(2), which puts a row of known length next to an open one.
    writer.startMap();
    writer.append(key::results);
    writer.startArray();
    writer.startMap();
    writer.append(key::columns);
    // Writes a whole value into the stream at the place where the map waits for the value of its
    // columns key.
    QCborValue(QCborArray{columnOf(ColumnType::Text), columnOf(ColumnType::Integer)}).toCbor(writer);
    writer.append(key::rows);
    writer.startArray();
    writer.startArray();
    // The only cell of a row under two columns, and a text of no length. It has to come out as an
    // empty text, and the row must not be filled up to two cells.
    writer.appendTextString(nullptr, 0);
    writer.endArray();
    writer.startArray(2);
    QCborValue(QStringLiteral("가")).toCbor(writer);
    writer.append(qint64(-3));
    writer.endArray();
    // From here the calls close the rows, the result, the list of results and the message, in that
    // order. Each must match the innermost container still open.
    writer.endArray();
    writer.endMap();
    writer.endArray();
    writer.endMap();
    QString error;
    const QList<QList<QVariant>> rows = rowsOfOnlyResult(cbor, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), QList<QVariant>{QString()});
    EXPECT_EQ(rows.at(1), (QList<QVariant>{QStringLiteral("가"), qlonglong(-3)}));
}

TEST(Answer, RowsBeforeTheirColumnsStayInTheMessageAndComeOutTheSame)
{
    // QCborMap keeps the order of insertion, so in the bytes the rows really do come ahead of
    // their columns.
    const QCborMap result{
        {key::rows, QCborArray{QCborArray{QCborValue(QCborKnownTags::Decimal, QCborArray{-1, 15})}}},
        {key::columns, QCborArray{columnOf(ColumnType::Numeric)}}};
    const QCborMap message{{key::type, msg::exec}, {key::ok, true}, {key::results, QCborArray{result}}};
    const QByteArray cbor = message.toCborValue().toCbor();
    Answer answer;
    QString error;
    ASSERT_TRUE(decodeAnswer(plainFrame(cbor), cbor.size(), nullptr, &answer, &error)) << error.toStdString();
    // When the rows pass by, their types are not yet known, so none are typed and they stay in the
    // message. execResultFrom then types them from there: 15 with exponent -1 becomes 1.5.
    EXPECT_TRUE(answer.rows.isEmpty());
    EXPECT_EQ(describe(onlyCell(execResultFrom(std::move(answer)))), "decimal 1.5");
}

TEST(Answer, TheRowsOfFetchesAreTypedByTheColumnsTheResultBegan)
{
    StatementResult result;
    result.columns = {Column{QStringLiteral("D"), ColumnType::Date},
                      Column{QStringLiteral("N"), ColumnType::Numeric}};
    // Says that rows are still to come, the state in which an exec leaves a large result. The loop
    // of fetches has to clear it.
    result.more = true;
    // The first part announces more and the second leaves the key out, which has to count as the
    // end. The cells cover a date, a decimal, a null and a plain integer in the numeric column.
    const QList<QCborMap> parts{
        {{key::type, msg::fetch},
         {key::ok, true},
         {key::more, true},
         {key::rows, QCborArray{QCborArray{QStringLiteral("2026-01-02"),
                                           QCborValue(QCborKnownTags::Decimal, QCborArray{-2, 5})}}}},
        {{key::type, msg::fetch},
         {key::ok, true},
         {key::rows, QCborArray{QCborArray{QCborValue(QCborValue::Null), 3}}}},
    };
    qsizetype next = 0;
    QList<bool> typedAsked;
    // Answers in the gateway's place: a request gets the next part, encoded and decoded again as
    // if it had come over the wire. There are two parts, so a third request would reach past the
    // list.
    const AnswerRequest request = [&](const QCborMap &message, const QList<Column> *fetchColumns) {
        EXPECT_EQ(message.value(key::type).toString(), msg::fetch);
        // Compares addresses, not contents: the columns passed along must be the result's own
        // list. The list of outcomes also counts the requests, so two true entries mean exactly
        // two fetches.
        typedAsked.append(fetchColumns == &result.columns);
        const QByteArray cbor = parts.at(next++).toCborValue().toCbor();
        Answer answer;
        QString error;
        EXPECT_TRUE(decodeAnswer(plainFrame(cbor), cbor.size(), fetchColumns, &answer, &error));
        // A fetch answer has no list of results to number its rows by, so they are stored under
        // fetchedRows, while the rows of an exec are stored under the index of their result.
        EXPECT_TRUE(answer.rows.contains(Answer::fetchedRows));
        EXPECT_FALSE(answer.message.contains(key::rows));
        return std::optional<Answer>(std::move(answer));
    };
    const std::optional<QString> failure = fetchRest(request, 3, &result);
    // A set but empty text is the outcome of a fetch that went well. The assertion has to come
    // first, because the next line dereferences the optional.
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isEmpty());
    EXPECT_EQ(typedAsked, (QList<bool>{true, true}));
    EXPECT_FALSE(result.more);
    ASSERT_EQ(result.rows.size(), 2);
    EXPECT_EQ(describe(result.rows.at(0).at(0)), "date 2026-01-02");
    EXPECT_EQ(describe(result.rows.at(0).at(1)), "decimal 0.05");
    EXPECT_EQ(describe(result.rows.at(1).at(0)), "null");
    EXPECT_EQ(describe(result.rows.at(1).at(1)), "decimal 3");

    // Without columns a fetch's rows stay in the message, as CBOR.
    const QByteArray cbor = parts.at(1).toCborValue().toCbor();
    Answer plain;
    QString error;
    ASSERT_TRUE(decodeAnswer(plainFrame(cbor), cbor.size(), nullptr, &plain, &error));
    EXPECT_TRUE(plain.rows.isEmpty());
    EXPECT_EQ(plain.message, parts.at(1));
}

TEST(Answer, RefusesWhatDecodeFrameRefusesWhereverItHides)
{
    // Ends with the nine bytes of the cell's text, so dropping one or four bytes leaves that text
    // unfinished.
    const QByteArray whole = execAnswer(ColumnType::Text, QStringLiteral("가나다")).toCborValue().toCbor();
    // Nine bytes of UTF-8 in place of the nine of the cell's "가나다".
    const auto withText = [&](const QByteArray &nine) {
        // Works on a copy, since replace changes its object and the cases share these bytes. As
        // nine bytes replace nine, the length ahead of the text stays right, and only the check of
        // the text can refuse the message.
        return QByteArray(whole).replace(QStringLiteral("가나다").toUtf8(), nine);
    };
    // The map (1), results (2), a result (3), rows (4), a row (5): a cell may hold 11 more levels, a
    // decimal's array (6) 10.
    const QByteArray deepCell = execAnswer(ColumnType::Text, nestedArrays(12, 1)).toCborValue().toCbor();
    // The decimal's array is level 6 and 11 more make 17, one past the bound of 16. The depth has
    // to be counted inside a decimal's parts too.
    const QByteArray deepDecimal =
        execAnswer(ColumnType::Numeric,
                   QCborValue(QCborKnownTags::Decimal, QCborArray{nestedArrays(11, 1), 1}))
            .toCborValue()
            .toCbor();
    // The second cell has no column and would be dropped, yet it lies 5 + 12 = 17 levels deep.
    // Dropping a cell must not mean skipping its checks.
    const QCborMap droppedCellResult{{key::columns, QCborArray{columnOf(ColumnType::Integer)}},
                                     {key::rows, QCborArray{QCborArray{1, nestedArrays(12, 1)}}}};
    const QByteArray deepDroppedCell =
        QCborMap{{key::type, msg::exec}, {key::results, QCborArray{droppedCellResult}}}
            .toCborValue()
            .toCbor();
    // The last two cases are well-formed CBOR: one has a complete extra item, the number 1, after
    // the message, the other is an array at the top. They must be refused for their place and
    // kind, not for broken bytes.
    const struct
    {
        const char *what;
        QByteArray cbor;
        const char *reason;
    } cases[] = {
        {"a row cut short", whole.left(whole.size() - 4), "end of input"},
        {"the last byte missing", whole.chopped(1), "end of input"},
        {"bytes no UTF-8 has in a cell", withText("\xea\xb0\x80\xff\xfe\x80\xeb\x8b\xa4"), "UTF-8"},
        {"a surrogate in a cell", withText("\xed\xa0\x80\xeb\x82\x98\xeb\x8b\xa4"), "UTF-8"},
        {"an overlong form in a cell", withText("\xe0\x80\xaf\xeb\x82\x98\xeb\x8b\xa4"), "UTF-8"},
        {"a code point past U+10FFFF in a cell", withText("\xf4\x90\x80\x80\xeb\x82\x98\x41\x41"), "UTF-8"},
        {"a cell nested past the bound", deepCell, "nested deeper than 16"},
        {"a decimal nested past the bound", deepDecimal, "nested deeper than 16"},
        {"a cell beyond the columns nested past the bound", deepDroppedCell, "nested deeper than 16"},
        {"bytes after the message", whole + QByteArray(1, '\x01'), "bytes after the end of the message"},
        {"no map", QCborValue(QCborArray{1}).toCbor(), "no map"},
    };
    for (const auto &c : cases) {
        Answer answer;
        QString error;
        EXPECT_FALSE(decodeAnswer(plainFrame(c.cbor), c.cbor.size(), nullptr, &answer, &error)) << c.what;
        EXPECT_TRUE(error.startsWith(u"undecodable message: ")) << c.what << ": " << error.toStdString();
        // Looks for a part of the text and ignores case, because some of the reasons are worded by
        // Qt's CBOR reader.
        EXPECT_TRUE(error.contains(QLatin1StringView(c.reason), Qt::CaseInsensitive))
            << c.what << ": " << error.toStdString();
        // Whatever was read before the bad spot must not reach the caller, so a failed answer has
        // neither message nor rows.
        EXPECT_TRUE(answer.message.isEmpty() && answer.rows.isEmpty()) << c.what;
        QCborMap tree;
        // Only the refusal is compared here, not its wording. The call reuses the error variable,
        // so the checks of the first error have to come before it.
        EXPECT_FALSE(decodeFrame(plainFrame(c.cbor), c.cbor.size(), &tree, &error)) << c.what << " (tree)";
    }
    // One level less than the bound is a cell like any other.
    const QByteArray deepest = execAnswer(ColumnType::Text, nestedArrays(11, 1)).toCborValue().toCbor();
    Answer answer;
    QString error;
    EXPECT_TRUE(decodeAnswer(plainFrame(deepest), deepest.size(), nullptr, &answer, &error))
        << error.toStdString();
}

TEST(Answer, ACompressedAnswerArrivingByteByByteComesOutWhole)
{
    QCborArray rows;
    for (int i = 0; i < 300; ++i)
        rows.append(QCborArray{QStringLiteral("상품 %1").arg(i), i});
    const QCborMap result{
        {key::columns, QCborArray{columnOf(ColumnType::Text), columnOf(ColumnType::Integer)}},
        {key::rows, rows}};
    const QByteArray frame = encodeFrame(
        QCborMap{{key::type, msg::exec}, {key::id, 1}, {key::ok, true}, {key::results, QCborArray{result}}});
    // Byte 4, after the four bytes of length, holds the flags. The assertion guards the test's
    // purpose: with too few rows to be compressed, it would only cover plain frames.
    ASSERT_TRUE(quint8(frame.at(4)) & flagCompressed);
    FrameReader reader;
    Answer answer;
    // Stops one byte short of the end. Every beginning of the frame, even one that cuts the
    // header, must ask for more and not give an error or an early message.
    for (qsizetype i = 0; i + 1 < frame.size(); ++i) {
        reader.append(frame.mid(i, 1));
        ASSERT_EQ(reader.nextAnswer(&answer, nullptr), FrameReader::Status::NeedMore) << i;
    }
    reader.append(frame.right(1));
    ASSERT_EQ(reader.nextAnswer(&answer, nullptr), FrameReader::Status::Message)
        << reader.errorString().toStdString();
    // The rows of result 0. A missing entry gives an empty list, which the size check then
    // catches.
    const QList<QList<QVariant>> decoded = answer.rows.value(0);
    ASSERT_EQ(decoded.size(), 300);
    EXPECT_EQ(decoded.at(299), (QList<QVariant>{QStringLiteral("상품 299"), qlonglong(299)}));
}

TEST(Answer, AFrameReaderThatMetAnUndecodableAnswerStaysInError)
{
    const QByteArray cbor = execAnswer(ColumnType::Text, nestedArrays(12, 1)).toCborValue().toCbor();
    // A header by hand: four bytes of length, highest first, then a flag byte left at 0. The
    // length counts the payload without the header. Only the two low bytes are filled, enough for
    // payloads below 65536: 300 would be 1 in frame[2] and 44 in frame[3].
    QByteArray frame(5, '\0');
    frame[3] = char(cbor.size());
    frame[2] = char(cbor.size() >> 8);
    FrameReader reader;
    reader.append(frame + cbor);
    Answer answer;
    EXPECT_EQ(reader.nextAnswer(&answer, nullptr), FrameReader::Status::Error);
    EXPECT_EQ(reader.errorString(), u"undecodable message: nested deeper than 16");
    // A good message after the bad one. The reader must not pick up again with it, so the status
    // stays Error.
    reader.append(encodeFrame(QCborMap{{key::type, msg::pong}}));
    EXPECT_EQ(reader.nextAnswer(&answer, nullptr), FrameReader::Status::Error);
}

namespace {
// An exec answer of `count` rows of a text, an integer, a decimal and a handle, each telling its
// row's number; `odd` replaces single rows.
QByteArray manyRows(int count, const QHash<int, QCborValue> &odd = {})
{
    QCborArray rows;
    for (int i = 0; i < count; ++i) {
        // An entry in `odd` takes the place of the whole row and need not be an array. In the
        // others, row 1250 holds the decimal 12.50 and the handle 2250, so a cell from a wrong row
        // or column shows.
        rows.append(odd.contains(i)
                        ? odd.value(i)
                        : QCborValue(QCborArray{QStringLiteral("상품 %1").arg(i), i,
                                                QCborValue(QCborKnownTags::Decimal, QCborArray{-2, i}),
                                                QCborValue(QCborTag(blobHandleTag), 1000 + i)}));
    }
    const QCborMap result{
        {key::columns, QCborArray{columnOf(ColumnType::Text), columnOf(ColumnType::Integer),
                                  columnOf(ColumnType::Numeric), columnOf(ColumnType::Blob)}},
        {key::rows, rows}};
    return QCborMap{{key::type, msg::exec}, {key::ok, true}, {key::results, QCborArray{result}}}
        .toCborValue()
        .toCbor();
}
} // namespace

TEST(Answer, ThousandsOfRowsComeOutWholeAndInOrder)
{
    // Two odd rows in the middle, a text instead of a row and a row of one cell. The rows after
    // them must still be found at their own index.
    const QByteArray cbor =
        manyRows(3001, {{1500, QStringLiteral("no row")}, {1501, QCborArray{QStringLiteral("short")}}});
    Answer answer;
    QString error;
    ASSERT_TRUE(decodeAnswer(plainFrame(cbor), cbor.size(), nullptr, &answer, &error)) << error.toStdString();
    const QList<QList<QVariant>> rows = answer.rows.value(0);
    ASSERT_EQ(rows.size(), 3001);
    for (int i = 0; i < rows.size(); ++i) {
        if (i == 1500) {
            EXPECT_TRUE(rows.at(i).isEmpty());
        } else if (i == 1501) {
            EXPECT_EQ(rows.at(i), QList<QVariant>{QStringLiteral("short")});
        } else {
            // Asserted, not just expected, as the lines below read four cells by position.
            ASSERT_EQ(rows.at(i).size(), 4) << i;
            EXPECT_EQ(rows.at(i).at(0).toString(), QStringLiteral("상품 %1").arg(i)) << i;
            EXPECT_EQ(rows.at(i).at(1).toLongLong(), i) << i;
            // Exponent -2 in the message corresponds to scale 2 here, so row 1250 must equal
            // Decimal(1250, 2), which is 12.50.
            EXPECT_EQ(rows.at(i).at(2).value<Decimal>(), Decimal(i, 2)) << i;
            EXPECT_EQ(rows.at(i).at(3).value<BlobValue>().handle, 1000 + i) << i;
        }
    }
}

TEST(Answer, AmongThousandsOfRowsTheFirstBadOneIsTheMessagesFailure)
{
    // The outer array is the row itself, on level 5, and its one cell adds 12 levels, which makes
    // 17.
    const QCborValue tooDeep = QCborArray{nestedArrays(12, 1)};
    // The text of row `row` made a surrogate, which no UTF-8 may hold.
    const auto withBadText = [](QByteArray cbor, int row) {
        const QByteArray name = QStringLiteral("상품 %1").arg(row).toUtf8();
        // The first letter of the name takes three bytes in UTF-8, and three replace them, so the
        // text's length stays true. The row has to be an ordinary one: a row replaced through
        // `odd` has no such name to find.
        return cbor.replace(cbor.indexOf(name), 3, QByteArray("\xed\xa0\x80"));
    };
    const QString deep = QStringLiteral("undecodable message: nested deeper than 16");
    const QString utf8 =
        QStringLiteral("undecodable message: Invalid CBOR stream: invalid UTF-8 text string");
    // Rows 1200 and 2990 swap their faults between two cases, so a decoder that preferred one kind
    // of fault, or reported the later one, would fail one of them. In the last case the three
    // bytes cut off are the whole number of the last handle, 3999, which leaves its tag with
    // nothing behind it.
    const struct
    {
        const char *what;
        QByteArray cbor;
        QString error;
    } cases[] = {
        {"a deep row near the end", manyRows(3000, {{2990, tooDeep}}), deep},
        {"a deep row at the start", manyRows(3000, {{0, tooDeep}}), deep},
        {"a deep row before bad text", withBadText(manyRows(3000, {{1200, tooDeep}}), 2990), deep},
        {"bad text before a deep row", withBadText(manyRows(3000, {{2990, tooDeep}}), 1200), utf8},
        {"the last row cut short", manyRows(3000).chopped(3),
         QStringLiteral("undecodable message: Unexpected end of input data (more bytes needed)")},
    };
    for (const auto &c : cases) {
        Answer answer;
        QString error;
        EXPECT_FALSE(decodeAnswer(plainFrame(c.cbor), c.cbor.size(), nullptr, &answer, &error)) << c.what;
        // The full text is compared, because it is what tells which of two bad rows was reported.
        EXPECT_EQ(error, c.error) << c.what;
        QCborMap tree;
        EXPECT_FALSE(decodeFrame(plainFrame(c.cbor), c.cbor.size(), &tree, &error)) << c.what << " (tree)";
    }
}
