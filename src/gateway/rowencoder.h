#pragma once

#include "gateway/firebird.h"
#include "protocol/answerwriter.h"
#include "protocol/values.h"

#include <QCborArray>
#include <QList>

#include <functional>

namespace kestrel::gateway {

// Turns rows of a Firebird output message into protocol cells. BLOB cells are handed to a callback
// that decides whether the bytes travel inline or as a handle.
class RowEncoder
{
public:
    // isText: a text BLOB (memo), which always travels inline as text.
    using BlobCell = std::function<QCborValue(const ISC_QUAD &id, bool isText)>;

    // `declared`, when given, is the statement's own metadata that `metadata` widens: the columns
    // carry its lengths, the rows are read by `metadata`.
    RowEncoder(Firebird::IMessageMetadata *metadata, BlobCell blobCell,
               Firebird::IMessageMetadata *declared = nullptr);

    const QList<protocol::Column> &columns() const { return m_columns; }
    unsigned bufferSize() const { return m_bufferSize; }
    QCborArray encodeRow(const unsigned char *buffer) const;
    // Writes the row as the CBOR of encodeRow() (the cells at `blanked` as null, unread), and returns
    // what it weighs against an answer's allowance: about its size in memory (UTF-16 text, bytes,
    // 8 for any other cell).
    qint64 writeRow(protocol::CborWriter &writer, const unsigned char *buffer,
                    const QList<qsizetype> &blanked) const;

private:
    struct Field
    {
        unsigned type;
        int scale;
        unsigned length;
        unsigned charSet;
        int subType;
        unsigned offset;
        unsigned nullOffset;
        bool nullable;
    };

    // Hands the cell to one of the sink's functions (null, text, bytes, integer, decimal, real,
    // boolean, value), so that a value and a stream get the same cell.
    template <typename Sink> void encodeCell(const Field &field, const unsigned char *data, Sink &sink) const;
    template <typename Sink> void encodeText(const Field &field, const unsigned char *data, Sink &sink) const;

    QList<protocol::Column> m_columns;
    QList<Field> m_fields;
    unsigned m_bufferSize = 0;
    BlobCell m_blobCell;
};

} // namespace kestrel::gateway
