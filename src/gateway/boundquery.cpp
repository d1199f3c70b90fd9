/*
 * Runs SQL queries with text parameters and returns their rows as CBOR arrays. The constructor
 * prepares the statement; each run then fills one input message through bindText, opens a cursor
 * on it and encodes row by row. A value that cannot be bound ends the run with no rows, before any
 * cursor is opened.
 */
#include "gateway/boundquery.h"

#include "gateway/rowencoder.h"

#include <cstring>

namespace kestrel::gateway {

using Firebird::ThrowStatusWrapper;

namespace {
// Writes a text parameter into an input message; false when the value cannot fit the column.
bool bindText(Firebird::IMessageMetadata *metadata, unsigned index, unsigned char *buffer,
              const QString &value)
{
    const QByteArray bytes = value.toUtf8();
    return fb::call([&](ThrowStatusWrapper *status) {
        // The lowest bit of a Firebird type code only marks it nullable, so it is cleared before
        // the comparisons below.
        const unsigned type = metadata->getType(status, index) & ~1u;
        const unsigned length = metadata->getLength(status, index);
        unsigned char *data = buffer + metadata->getOffset(status, index);
        std::memset(buffer + metadata->getNullOffset(status, index), 0, sizeof(short));
        // The limit counts UTF-8 bytes, not characters: three Hangul syllables take 9 bytes and do
        // not fit a length of 8.
        if (unsigned(bytes.size()) > length)
            return false;
        // A VARYING value is a two-byte length followed by the text; a TEXT value has no length
        // and is padded with blanks instead.
        if (type == SQL_VARYING) {
            const auto size = static_cast<unsigned short>(bytes.size());
            std::memcpy(data, &size, sizeof size);
            std::memcpy(data + sizeof size, bytes.constData(), size);
            return true;
        }
        std::memset(data, ' ', length);
        std::memcpy(data, bytes.constData(), size_t(bytes.size()));
        return type == SQL_TEXT;
    });
}
} // namespace

BoundQuery::BoundQuery(fb::Attachment &attachment, const QString &sql)
    : m_attachment(attachment)
{
    // This transaction serves the prepare alone and ends with the constructor, while the statement
    // lives on.
    fb::Transaction transaction(attachment, fb::Transaction::Kind::ReadSnapshot);
    m_statement = std::make_unique<fb::Statement>(attachment, transaction, sql);
}

QList<QCborArray> BoundQuery::rows(const QStringList &values)
{
    // A snapshot of its own each time: a run sees what was committed before it, a password
    // changed a moment ago included.
    fb::Transaction transaction(m_attachment, fb::Transaction::Kind::ReadSnapshot);
    const fb::Metadata input = m_statement->inputMetadata();
    QByteArray inputBuffer(
        qsizetype(fb::call([&](ThrowStatusWrapper *s) { return input.get()->getMessageLength(s); })), 0);
    auto *in = reinterpret_cast<unsigned char *>(inputBuffer.data());
    // Values bind by position, so their order must be that of the parameters.
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!bindText(input.get(), unsigned(i), in, values.at(i)))
            return {};
    }
    const fb::Metadata output = m_statement->outputMetadata();
    const RowEncoder encoder(output.get(), [](const ISC_QUAD &, bool) { return QCborValue(); });
    fb::ResultSet cursor(*m_statement, transaction, input.get(), in, output.get());
    QByteArray rowBuffer(qsizetype(encoder.bufferSize()), 0);
    auto *row = reinterpret_cast<unsigned char *>(rowBuffer.data());
    QList<QCborArray> rows;
    // Each fetch overwrites the same buffer, so a row is encoded before the next one is fetched.
    while (cursor.fetchNext(row))
        rows.append(encoder.encodeRow(row));
    return rows;
}

QList<QCborArray> selectWithTexts(fb::Attachment &attachment, const QString &sql, const QStringList &values)
{
    return BoundQuery(attachment, sql).rows(values);
}

} // namespace kestrel::gateway
