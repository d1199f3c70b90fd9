/*
 * Wraps the database engine's reference-counted interfaces in owners that attach, run transactions
 * and statements, fetch rows and read BLOBs. Work flows from an Attachment to a Transaction, then
 * to a Statement whose metadata lays out the message buffers, then to a ResultSet that fills the
 * caller's buffer; BLOB ids found there are read through an attachment and a transaction again.
 * Failures inside call() come back as Error, built by toError, while destructors close through
 * closeQuietly, which swallows them. The owners do not keep the attachment or transaction they
 * were built from alive, so that is up to the caller.
 */
#include "gateway/firebird.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include <QStringList>

#include <vector>

namespace kestrel::gateway::fb {

using namespace Firebird;

namespace {
// Accepts null, which a default-built or moved-from Metadata holds.
template <typename T> void releaseQuietly(T *object)
{
    if (object)
        object->release();
}

// A copy of `metadata` as `edit` changes it through a builder; the caller owns the copy.
template <typename Edit>
IMessageMetadata *rebuilt(ThrowStatusWrapper *status, IMessageMetadata *metadata, Edit &&edit)
{
    IMetadataBuilder *builder = metadata->getBuilder(status);
    // Releases the builder on the way out even when the edit or getMetadata throws.
    struct Release
    {
        IMetadataBuilder *builder;
        ~Release() { builder->release(); }
    } release{builder};
    edit(builder);
    // The result is obtained before the local guard is destroyed, so the builder is still alive
    // for this call.
    return builder->getMetadata(status);
}

// Runs a closing call (free, commit, detach...); when it fails, drops our reference instead.
template <typename T, typename Close> void closeQuietly(T *&object, Close &&close)
{
    // Null means never opened or already closed, which makes a second close harmless.
    if (!object)
        return;
    try {
        call([&](ThrowStatusWrapper *status) { close(object, status); });
    } catch (const Error &) {
        // A closing call that succeeds gives up the reference itself, so releasing after success
        // as well would drop it twice.
        object->release();
    }
    // The parameter is a reference to the owner's own member, so after rollback() the destructor
    // of a Transaction finds null and does nothing.
    object = nullptr;
}

// In dialect 3 double quotes delimit identifiers and DATE carries no time of day.
constexpr ISC_USHORT dialect = 3;
} // namespace

IMaster *master()
{
    static IMaster *instance = fb_get_master_interface();
    return instance;
}

IUtil *util()
{
    return master()->getUtilInterface();
}

namespace {
// On a signal the client library would shut the engine down on a thread of its own, under the
// sessions still running statements on it; a callback that declines stops that.
int declineSignalShutdown(const int reason, const int, void *)
{
    // A nonzero answer calls the shutdown off. Other reasons get 0, so the one shutdownEngine
    // gives, fb_shutrsn_app_stopped, goes through.
    return reason == fb_shutrsn_signal ? 1 : 0;
}
} // namespace

void keepSignalsFromTheEngine()
{
    ISC_STATUS_ARRAY status{};
    // The callback is registered for the confirmation phase, the point at which an answer can
    // still stop a shutdown.
    fb_shutdown_callback(status, declineSignalShutdown, fb_shut_confirmation, nullptr);
}

void shutdownEngine()
{
    IProvider *provider = master()->getDispatcher();
    try {
        // The engine gets 5000 milliseconds to finish what is running.
        call([&](ThrowStatusWrapper *status) { provider->shutdown(status, 5000, fb_shutrsn_app_stopped); });
    } catch (const Error &) {
        // The process ends anyway; nothing more to do.
    }
    provider->release();
}

namespace {
template <size_t N> bool statusHolds(const ISC_STATUS *vector, const ISC_STATUS (&codes)[N])
{
    // The vector is read in pairs of kind and value: for gds, code, string, pointer, end the loop
    // looks at positions 0 and 2 and stops at 4. An interpreted string at 0 takes three slots, so
    // the extra step moves on to 3; without it a pointer would be read as a kind.
    for (const ISC_STATUS *item = vector; *item != isc_arg_end; item += 2) {
        if (item[0] == isc_arg_gds &&
            std::find(std::begin(codes), std::end(codes), item[1]) != std::end(codes))
            return true;
        // Strings of the interpreted kind carry a length before their pointer.
        if (item[0] == isc_arg_cstring)
            ++item;
    }
    return false;
}

// Looks at the whole chain of codes, not just the first, because the telling one may follow a
// general one. Connection loss is tested first, so a vector holding both kinds counts as lost.
Error::Cause causeOf(const ISC_STATUS *vector)
{
    static constexpr ISC_STATUS lost[] = {isc_network_error, isc_net_read_err,       isc_net_write_err,
                                          isc_conn_lost,     isc_lost_db_connection, isc_att_shutdown,
                                          isc_bad_db_handle};
    static constexpr ISC_STATUS conflict[] = {isc_update_conflict};
    if (statusHolds(vector, lost))
        return Error::Cause::ConnectionLost;
    return statusHolds(vector, conflict) ? Error::Cause::UpdateConflict : Error::Cause::Other;
}
} // namespace

Error toError(const IStatus *status)
{
    // formatStatus writes no more than this size, so a longer message is cut.
    char text[2048];
    util()->formatStatus(text, sizeof text, const_cast<IStatus *>(status));
    const ISC_STATUS *vector = status->getErrors();
    const int sqlCode = int(isc_sqlcode(vector));
    QString message = QString::fromUtf8(text).trimmed();
    // A database exception ("exception N", its name, its text, where it was raised) reaches people:
    // they get the text it was raised with, which says what was refused and why.
    const QStringList lines = message.split(u'\n');
    // For the lines "exception 5", "-CLOSED", "-Shop is closed", "-At trigger X" the message
    // becomes "Shop is closed". With fewer than three lines the full text stays.
    if (vector[1] == isc_except && lines.size() >= 3)
        message = lines.at(2).mid(lines.at(2).startsWith(u'-') ? 1 : 0).trimmed();
    return Error(message, sqlCode, causeOf(vector));
}

Attachment::Attachment(const AttachOptions &options)
{
    IProvider *provider = master()->getDispatcher();
    IXpbBuilder *dpb = nullptr;
    try {
        // The parameter block is built and used in one call, so a failure at any step reaches the
        // cleanup below.
        call([&](ThrowStatusWrapper *status) {
            dpb = util()->getXpbBuilder(status, IXpbBuilder::DPB, nullptr, 0);
            // Makes the engine exchange text in UTF-8, which the toUtf8 and fromUtf8 conversions
            // in this code count on.
            dpb->insertString(status, isc_dpb_lc_ctype, "UTF8");
            if (!options.user.isEmpty())
                dpb->insertString(status, isc_dpb_user_name, options.user.toUtf8().constData());
            if (!options.password.isEmpty())
                dpb->insertString(status, isc_dpb_password, options.password.toUtf8().constData());
            if (!options.role.isEmpty())
                dpb->insertString(status, isc_dpb_sql_role_name, options.role.toUtf8().constData());
            // The temporary byte arrays live until the end of the full expression, so their
            // pointers stay valid for the whole attach.
            m_attachment = provider->attachDatabase(status, options.database.toUtf8().constData(),
                                                    dpb->getBufferLength(status), dpb->getBuffer(status));
        });
    } catch (...) {
        // The destructor does not run when a constructor throws, so builder and provider are let
        // go here. The builder is null if creating it was what failed.
        if (dpb)
            dpb->dispose();
        provider->release();
        throw;
    }
    dpb->dispose();
    provider->release();
}

Attachment::~Attachment()
{
    // A detach that fails, as on a lost connection, still drops the reference.
    closeQuietly(m_attachment, [](IAttachment *a, ThrowStatusWrapper *s) { a->detach(s); });
}

void Attachment::cancelRunning()
{
    try {
        // The cancelled statement fails in the thread that runs it. The Attachment itself must
        // outlive this call.
        call([&](ThrowStatusWrapper *status) { m_attachment->cancelOperation(status, fb_cancel_raise); });
    } catch (const Error &) {
        // Nothing was running any more.
    }
}

Transaction::Transaction(Attachment &attachment, Kind kind, int lockTimeoutSeconds)
{
    // A read-only snapshot keeps the record versions (and BLOBs) of its results alive until it ends.
    static const unsigned char snapshot[] = {isc_tpb_version3, isc_tpb_concurrency, isc_tpb_read,
                                             isc_tpb_nowait};
    // Reads take the latest committed version of a row instead of waiting for an uncommitted one;
    // conflicting writes wait, without limit unless a timeout is added below.
    std::vector<unsigned char> tpb{isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_write, isc_tpb_wait};
    if (lockTimeoutSeconds > 0) {
        // A bounded wait: one session can never hold another's writes for long.
        const auto seconds = static_cast<unsigned>(lockTimeoutSeconds);
        // The value is four bytes long, lowest byte first: 300 seconds becomes 44, 1, 0, 0.
        tpb.insert(tpb.end(), {isc_tpb_lock_timeout, 4, static_cast<unsigned char>(seconds & 0xff),
                               static_cast<unsigned char>((seconds >> 8) & 0xff),
                               static_cast<unsigned char>((seconds >> 16) & 0xff),
                               static_cast<unsigned char>((seconds >> 24) & 0xff)});
    }
    // The snapshot uses its own block, so the lock timeout has no effect on it.
    const bool readOnly = kind == Kind::ReadSnapshot;
    const unsigned char *buffer = readOnly ? snapshot : tpb.data();
    const auto length = static_cast<unsigned>(readOnly ? sizeof snapshot : tpb.size());
    m_transaction = call([&](ThrowStatusWrapper *status) {
        return attachment.get()->startTransaction(status, length, buffer);
    });
}

Transaction::~Transaction()
{
    // Undoes whatever was not committed; after a successful commit the pointer is null and nothing
    // happens.
    rollback();
}

void Transaction::commit()
{
    if (!m_transaction)
        return;
    call([&](ThrowStatusWrapper *status) { m_transaction->commit(status); });
    // Cleared only after success: when commit throws, the pointer remains and the destructor rolls
    // back.
    m_transaction = nullptr;
}

void Transaction::commitRetaining()
{
    // The pointer stays set, so the transaction must be open before this call and still has to be
    // ended after it.
    call([&](ThrowStatusWrapper *status) { m_transaction->commitRetaining(status); });
}

void Transaction::rollback()
{
    closeQuietly(m_transaction, [](ITransaction *t, ThrowStatusWrapper *s) { t->rollback(s); });
}

Metadata::~Metadata()
{
    releaseQuietly(m_metadata);
}

Statement::Statement(Attachment &attachment, Transaction &transaction, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    call([&](ThrowStatusWrapper *status) {
        // Prefetching brings the metadata along with the prepare, which saves the later type and
        // metadata calls their own round trips.
        m_statement =
            attachment.get()->prepare(status, transaction.get(), unsigned(text.size()), text.constData(),
                                      dialect, IStatement::PREPARE_PREFETCH_METADATA);
        m_type = m_statement->getType(status);
    });
}

Metadata TextParameters::textMetadata(const Statement &statement, const QList<QByteArray> &texts)
{
    constexpr unsigned utf8 = 4;
    return Metadata(call([&](ThrowStatusWrapper *status) {
        const Metadata input(statement.get()->getInputMetadata(status));
        const unsigned count = input.get()->getCount(status);
        // This Error is no FbException, so call() lets it pass unchanged.
        if (count != unsigned(texts.size()))
            throw Error(
                QStringLiteral("the statement has %1 parameters for %2 values").arg(count).arg(texts.size()));
        return rebuilt(status, input.get(), [&](IMetadataBuilder *builder) {
            for (unsigned i = 0; i < unsigned(texts.size()); ++i) {
                builder->setType(status, i, SQL_VARYING);
                builder->setSubType(status, i, 0);
                builder->setCharSet(status, i, utf8);
                builder->setScale(status, i, 0);
                // Lengths count UTF-8 bytes, not characters, so "é" gets 2; an empty value is
                // declared with 1.
                builder->setLength(status, i, std::max(1u, unsigned(texts.at(int(i)).size())));
            }
        });
    }));
}

TextParameters::TextParameters(const Statement &statement, const QStringList &values)
{
    for (const QString &value : values)
        m_texts.append(value.toUtf8());
    // Must follow the conversion above, since the declared lengths come from the converted texts.
    m_metadata = textMetadata(statement, m_texts);
    call([&](ThrowStatusWrapper *status) {
        // Size and offsets come from the rebuilt metadata; those of the statement's own metadata
        // would not fit these fields.
        m_buffer = QByteArray(int(m_metadata.get()->getMessageLength(status)), 0);
        for (unsigned i = 0; i < unsigned(m_texts.size()); ++i) {
            const QByteArray &text = m_texts.at(int(i));
            unsigned char *field = buffer() + m_metadata.get()->getOffset(status, i);
            // A VARYING field is a two-byte length followed by the bytes, so "AB" is stored as 2,
            // then A and B. Copying with memcpy makes no demand on alignment.
            const auto length = quint16(text.size());
            std::memcpy(field, &length, sizeof length);
            std::memcpy(field + sizeof length, text.constData(), size_t(text.size()));
            // A zero indicator marks a value as present, so an empty string arrives as an empty
            // string, not as NULL.
            const ISC_SHORT notNull = 0;
            std::memcpy(buffer() + m_metadata.get()->getNullOffset(status, i), &notNull, sizeof notNull);
        }
    });
}

Statement::~Statement()
{
    closeQuietly(m_statement, [](IStatement *s, ThrowStatusWrapper *st) { s->free(st); });
}

Metadata Statement::inputMetadata() const
{
    return Metadata(call([&](ThrowStatusWrapper *status) { return m_statement->getInputMetadata(status); }));
}

Metadata Statement::outputMetadata() const
{
    return Metadata(call([&](ThrowStatusWrapper *status) { return m_statement->getOutputMetadata(status); }));
}

Metadata Statement::outputMetadataForBatchOf(unsigned rows) const
{
    // What the remote client asks for: 4 x (1 MiB / message length) rows, at least 40.
    constexpr unsigned cacheBytes = 1024 * 1024;
    constexpr unsigned fetchesPerBatch = 4;
    constexpr unsigned leastRowsPerFetch = 10;
    constexpr unsigned longestVarchar = 32764; // a whole number of UTF-8 characters
    constexpr unsigned alignmentSlack = 8;
    // Rounded up: 100 rows give 25 per fetch, while 10 rows give 3 and are raised to 10.
    const unsigned rowsPerFetch = std::max(leastRowsPerFetch, (rows + fetchesPerBatch - 1) / fetchesPerBatch);
    // For 25 rows per fetch this is 41943 - 8 = 41935 bytes, and 1 MiB divided by that is 25
    // again. The slack leaves room for padding between fields.
    const unsigned wanted = cacheBytes / rowsPerFetch - alignmentSlack;
    return Metadata(call([&](ThrowStatusWrapper *status) {
        const Metadata output(m_statement->getOutputMetadata(status));
        IMessageMetadata *declared = output.get();
        const unsigned length = declared->getMessageLength(status);
        // Rows this wide already make small batches. The extra reference is for the caller,
        // because the local owner drops its own on return.
        if (length >= wanted) {
            declared->addRef();
            return declared;
        }
        return rebuilt(status, declared, [&](IMetadataBuilder *builder) {
            unsigned missing = wanted - length;
            // Runs from the last column to the first; testing before the decrement keeps the
            // unsigned index from wrapping below 0. If the VARCHAR columns run out of room, the
            // message stays shorter than wanted and batches get larger.
            for (unsigned i = declared->getCount(status); i-- > 0 && missing > 0;) {
                // The lowest bit of a type only says that the column may be NULL.
                if ((declared->getType(status, i) & ~1u) != SQL_VARYING)
                    continue;
                const unsigned own = declared->getLength(status, i);
                // With 41800 bytes missing, a column of 100 bytes takes 32664 and the next one the
                // remaining 9136. Both amounts are multiples of four, the most bytes a UTF-8
                // character needs.
                const unsigned room = (longestVarchar - std::min(own, longestVarchar)) & ~3u;
                const unsigned added = std::min((missing + 3) & ~3u, room);
                builder->setLength(status, i, own + added);
                // Rounding up can add up to 3 bytes more than are missing; the minimum keeps the
                // unsigned count from wrapping.
                missing -= std::min(missing, added);
            }
        });
    }));
}

QString Statement::plan() const
{
    return call([&](ThrowStatusWrapper *status) {
        // The text belongs to the statement, so it is copied into a QString; no plan gives a null
        // string.
        const char *text = m_statement->getPlan(status, false);
        return text ? QString::fromUtf8(text) : QString();
    });
}

ResultSet::ResultSet(Statement &statement, Transaction &transaction, IMessageMetadata *input,
                     const void *inputBuffer, IMessageMetadata *output)
{
    m_resultSet = call([&](ThrowStatusWrapper *status) {
        // The buffer later passed to fetchNext must be laid out by the same output metadata.
        return statement.get()->openCursor(status, transaction.get(), input, const_cast<void *>(inputBuffer),
                                           output, 0);
    });
}

ResultSet::~ResultSet()
{
    closeQuietly(m_resultSet, [](IResultSet *r, ThrowStatusWrapper *s) { r->close(s); });
}

bool ResultSet::fetchNext(void *buffer)
{
    // The end of the rows is an ordinary result and gives false; a failure throws.
    return call([&](ThrowStatusWrapper *status) { return m_resultSet->fetchNext(status, buffer); }) ==
           IStatus::RESULT_OK;
}

namespace {
class BlobReader
{
public:
    BlobReader(Attachment &attachment, Transaction &transaction, const ISC_QUAD &id)
    {
        // openBlob wants a pointer it could write through, which the const id cannot give.
        ISC_QUAD copy = id;
        m_blob = call([&](ThrowStatusWrapper *status) {
            return attachment.get()->openBlob(status, transaction.get(), &copy, 0, nullptr);
        });
    }
    ~BlobReader()
    {
        closeQuietly(m_blob, [](IBlob *b, ThrowStatusWrapper *s) { b->close(s); });
    }

    std::optional<QByteArray> readUpTo(qint64 maxBytes)
    {
        QByteArray bytes;
        char segment[32768];
        for (;;) {
            unsigned got = 0;
            const int result = call([&](ThrowStatusWrapper *status) {
                return m_blob->getSegment(status, sizeof segment, segment, &got);
            });
            // RESULT_SEGMENT means the segment is longer than the buffer and its rest comes with
            // the next call. Anything else but RESULT_OK is the end, so an empty BLOB gives an
            // empty array, not nullopt.
            if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                return bytes;
            // Tested before appending, so the result does not outgrow the limit: with 40000, a
            // first piece of 32768 fits and a second one ends the read. A BLOB of exactly maxBytes
            // passes.
            if (bytes.size() + qint64(got) > maxBytes)
                return std::nullopt;
            bytes.append(segment, got);
        }
    }

private:
    IBlob *m_blob = nullptr;
};
} // namespace

std::optional<QByteArray> readBlob(Attachment &attachment, Transaction &transaction, const ISC_QUAD &id,
                                   qint64 maxBytes)
{
    return BlobReader(attachment, transaction, id).readUpTo(maxBytes);
}

QByteArray readBlob(Attachment &attachment, Transaction &transaction, const ISC_QUAD &id)
{
    // No length exceeds this limit, so the optional holds a value.
    return *BlobReader(attachment, transaction, id).readUpTo(std::numeric_limits<qint64>::max());
}

} // namespace kestrel::gateway::fb
