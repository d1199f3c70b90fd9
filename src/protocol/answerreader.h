#pragma once

#include "protocol/frame.h"
#include "protocol/values.h"

#include <QCborMap>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace kestrel::protocol {

// An answer decoded in one pass over its bytes. The rows of its results go straight into typed cells,
// the values decodeCell gives, without a CBOR tree in between, and are left out of `message`;
// everything else is in `message` as it came.
struct Answer
{
    // Where the rows of a fetch answer (rows of the message itself) are kept in `rows`.
    static constexpr qsizetype fetchedRows = -1;

    QCborMap message;
    // By the index of their result in the message's results, or fetchedRows.
    QHash<qsizetype, QList<QList<QVariant>>> rows;
};

// Decodes a frame as strictly as decodeFrame does (its nesting depth, valid CBOR, one map and nothing
// after it), the depth checked while reading. A result's rows are typed by the columns that come
// before them in the result, the rows of a fetch answer by `fetchColumns` (none: they stay in
// `message`). False with *error when the frame holds no valid message.
bool decodeAnswer(const RawFrame &frame, qsizetype maxSize, const QList<Column> *fetchColumns, Answer *answer,
                  QString *error);

} // namespace kestrel::protocol
