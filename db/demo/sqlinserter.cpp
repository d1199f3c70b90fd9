/*
 * Writes rows to one table through a single prepared INSERT. The constructor prepares it and reads
 * the type, size and offset of each parameter; insert() then binds the values into one reused
 * message buffer and executes. A value that does not fit its column ends in fail(), which throws
 * fb::Error before the row is sent. The attachment and transaction belong to the caller, must
 * outlive this object, and are not committed here.
 */
#include "sqlinserter.h"

#include <cstring>

namespace kestrel::demo {

using Firebird::ThrowStatusWrapper;
namespace fb = gateway::fb;

namespace {
// Table T with columns A and B gives INSERT INTO T (A, B) VALUES (?, ?), so insert() expects its
// values in the order of the columns.
QString insertText(const QString &table, const QStringList &columns)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

qint64 powerOfTen(int exponent)
{
    qint64 factor = 1;
    for (int i = 0; i < exponent; ++i)
        factor *= 10;
    return factor;
}

template <typename T> void store(unsigned char *data, T value)
{
    // Copied bytewise, so the target address need not be aligned for T.
    std::memcpy(data, &value, sizeof value);
}

// Stays below Firebird's 64 KB limit for one segment.
constexpr qsizetype maxSegment = 32768;
} // namespace

SqlInserter::SqlInserter(fb::Attachment &attachment, fb::Transaction &transaction, const QString &table,
                         const QStringList &columns)
    : m_attachment(attachment)
    , m_transaction(transaction)
    , m_table(table)
    , m_columns(columns)
    , m_statement(attachment, transaction, insertText(table, columns))
    , m_input(m_statement.inputMetadata())
{
    Firebird::IMessageMetadata *metadata = m_input.get();
    fb::call([&](ThrowStatusWrapper *status) {
        for (unsigned i = 0; i < metadata->getCount(status); ++i) {
            // The lowest bit of a type only marks it as nullable; clearing it lets bind() and its
            // helpers compare with the plain SQL_ constants.
            m_parameters.append({metadata->getType(status, i) & ~1u, metadata->getScale(status, i),
                                 metadata->getLength(status, i), metadata->getOffset(status, i),
                                 metadata->getNullOffset(status, i)});
        }
        m_buffer = QByteArray(qsizetype(metadata->getMessageLength(status)), 0);
    });
}

void SqlInserter::insert(const QList<SqlValue> &values)
{
    // Checked before binding, which indexes the parameters by value position. Index -1 makes
    // fail() name the column as "*".
    if (values.size() != m_parameters.size())
        fail(-1, QStringLiteral("%1 values for %2 columns").arg(values.size()).arg(m_parameters.size()));
    for (qsizetype i = 0; i < values.size(); ++i)
        bind(i, values.at(i));
    fb::call([&](ThrowStatusWrapper *status) {
        m_statement.get()->execute(status, m_transaction.get(), m_input.get(), m_buffer.data(), nullptr,
                                   nullptr);
    });
}

void SqlInserter::bind(qsizetype index, const SqlValue &value)
{
    const Parameter &parameter = m_parameters.at(index);
    auto *buffer = reinterpret_cast<unsigned char *>(m_buffer.data());
    const short isNull = std::holds_alternative<std::monostate>(value) ? -1 : 0;
    // Written for values as well as nulls, because the buffer still holds the flags of the
    // previous row. A null matches no branch below and leaves the old data bytes, which the flag
    // makes irrelevant.
    store(buffer + parameter.nullOffset, isNull);
    unsigned char *data = buffer + parameter.offset;
    if (const auto *text = std::get_if<QString>(&value))
        bindText(parameter, data, *text, index);
    else if (const auto *number = std::get_if<qint64>(&value))
        bindNumber(parameter, data, *number, index);
    else if (const auto *blob = std::get_if<Blob>(&value))
        parameter.type == SQL_BLOB ? bindBlob(data, blob->bytes)
                                   : fail(index, QStringLiteral("not a BLOB column"));
}

void SqlInserter::bindText(const Parameter &parameter, unsigned char *data, const QString &text,
                           qsizetype index)
{
    const QByteArray bytes = text.toUtf8();
    // The limit counts UTF-8 bytes, not characters: three Hangul syllables take 9 bytes.
    if (unsigned(bytes.size()) > parameter.length)
        fail(index, QStringLiteral("'%1' is longer than %2 bytes").arg(text).arg(parameter.length));
    if (parameter.type == SQL_VARYING) {
        store(data, static_cast<unsigned short>(bytes.size()));
        std::memcpy(data + sizeof(unsigned short), bytes.constData(), size_t(bytes.size()));
    } else if (parameter.type == SQL_TEXT) {
        // Pads the fixed-length column and wipes what a longer text of the previous row left
        // behind.
        std::memset(data, ' ', parameter.length);
        std::memcpy(data, bytes.constData(), size_t(bytes.size()));
    } else {
        fail(index, QStringLiteral("text for a column that is not text"));
    }
}

void SqlInserter::bindNumber(const Parameter &parameter, unsigned char *data, qint64 number, qsizetype index)
{
    if (parameter.scale > 0)
        fail(index, QStringLiteral("positive scales are not supported"));
    // Numbers arrive in whole units: for a scale of -2, 15 is stored as 1500.
    const qint64 scaled = number * powerOfTen(-parameter.scale);
    switch (parameter.type) {
    case SQL_SHORT:
        store(data, static_cast<short>(scaled));
        break;
    case SQL_LONG:
        store(data, static_cast<ISC_LONG>(scaled));
        break;
    case SQL_INT64:
        store(data, static_cast<ISC_INT64>(scaled));
        break;
    default:
        fail(index, QStringLiteral("a number for a column that is not numeric"));
    }
}

void SqlInserter::bindBlob(unsigned char *data, const QByteArray &bytes)
{
    ISC_QUAD id{};
    fb::call([&](ThrowStatusWrapper *status) {
        Firebird::IBlob *blob = m_attachment.get()->createBlob(status, m_transaction.get(), &id, 0, nullptr);
        // 70000 bytes go out as 32768, 32768 and 4464. Empty data writes no segment but still
        // creates a BLOB, so the column is not null.
        for (qsizetype at = 0; at < bytes.size(); at += maxSegment) {
            const qsizetype length = std::min(maxSegment, bytes.size() - at);
            blob->putSegment(status, unsigned(length), bytes.constData() + at);
        }
        blob->close(status);
    });
    // The row itself carries just the id that createBlob() filled in.
    store(data, id);
}

// Does not return: the bind functions count on the exception to stop them from storing an
// unsuitable value.
void SqlInserter::fail(qsizetype index, const QString &why) const
{
    const QString column = index >= 0 ? m_columns.at(index) : QStringLiteral("*");
    throw fb::Error(QStringLiteral("%1.%2: %3").arg(m_table, column, why));
}

} // namespace kestrel::demo
