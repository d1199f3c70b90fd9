#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <firebird/Interface.h>

#include <optional>
#include <stdexcept>
#include <utility>

// Small owners for Firebird's OO API objects. Every call goes through a ThrowStatusWrapper, so a
// failing call raises fb::Error with the server's own message; destructors never throw.
namespace kestrel::gateway::fb {

class Error : public std::runtime_error
{
public:
    enum class Cause {
        Other,
        // The attachment is gone (its server stopped or restarted, the network failed): no call on
        // it will work again, a new attachment may.
        ConnectionLost,
        // A row this transaction wanted to change was changed or held by another one; the engine
        // reports it once that one ended or the lock wait ran out.
        UpdateConflict,
    };

    explicit Error(const QString &message, int sqlCode = 0, Cause cause = Cause::Other)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_sqlCode(sqlCode)
        , m_cause(cause)
    {}
    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    bool connectionLost() const { return m_cause == Cause::ConnectionLost; }
    bool updateConflict() const { return m_cause == Cause::UpdateConflict; }

private:
    QString m_message;
    int m_sqlCode;
    Cause m_cause;
};

Firebird::IMaster *master();
Firebird::IUtil *util();
// Keeps the client library from shutting the engine down by itself on SIGINT or SIGTERM: the
// gateway handles them and calls shutdownEngine once every session has let go of it.
void keepSignalsFromTheEngine();
// Shuts the embedded engine down; called once when the process ends.
void shutdownEngine();

Error toError(const Firebird::IStatus *status);

// Runs one API call with a fresh status, turning the platform exception into fb::Error.
template <typename Call> auto call(Call &&apiCall)
{
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    struct Disposer
    {
        Firebird::ThrowStatusWrapper &status;
        ~Disposer() { status.dispose(); }
    } disposer{status};
    try {
        return apiCall(&status);
    } catch (const Firebird::FbException &e) {
        throw toError(e.getStatus());
    }
}

struct AttachOptions
{
    QString database; // a file path (embedded) or host/port:path
    QString user;
    QString password;
    QString role;
};

class Transaction;

class Attachment
{
public:
    explicit Attachment(const AttachOptions &options);
    ~Attachment();
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;

    Firebird::IAttachment *get() const { return m_attachment; }
    // Safe from another thread: aborts the statement that is running now.
    void cancelRunning();

private:
    Firebird::IAttachment *m_attachment = nullptr;
};

class Transaction
{
public:
    enum class Kind {
        ReadSnapshot, // read-only, a stable snapshot: keeps BLOB ids of its results readable
        ReadWrite,    // read committed, waits for locks (at most lockTimeoutSeconds when above 0)
    };
    Transaction(Attachment &attachment, Kind kind, int lockTimeoutSeconds = 0);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    Firebird::ITransaction *get() const { return m_transaction; }
    void commit();
    // Commits the work but keeps the transaction's context, so BLOBs of its results stay readable.
    void commitRetaining();
    void rollback();

private:
    Firebird::ITransaction *m_transaction = nullptr;
};

class Metadata
{
public:
    explicit Metadata(Firebird::IMessageMetadata *metadata = nullptr)
        : m_metadata(metadata)
    {}
    ~Metadata();
    Metadata(Metadata &&other) noexcept
        : m_metadata(other.m_metadata)
    {
        other.m_metadata = nullptr;
    }
    Metadata(const Metadata &) = delete;
    Metadata &operator=(const Metadata &) = delete;
    Metadata &operator=(Metadata &&other) noexcept
    {
        std::swap(m_metadata, other.m_metadata);
        return *this;
    }
    Firebird::IMessageMetadata *get() const { return m_metadata; }

private:
    Firebird::IMessageMetadata *m_metadata;
};

class Statement
{
public:
    Statement(Attachment &attachment, Transaction &transaction, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Firebird::IStatement *get() const { return m_statement; }
    unsigned type() const { return m_type; }
    Metadata inputMetadata() const;
    Metadata outputMetadata() const;
    // The output metadata with its VARCHAR columns widened (their values unchanged) so that Firebird's
    // remote client fetches about `rows` rows a batch. It asks the server for 4,000 rows of a narrow
    // result and for the next batch once half of one is read; the server computes the batch whole
    // before it answers the attachment's next call, so a first page of a long result would cost
    // thousands of rows. Embedded, nothing is fetched ahead.
    Metadata outputMetadataForBatchOf(unsigned rows) const;
    // The engine's plan, as PLAN ... text.
    QString plan() const;

private:
    Firebird::IStatement *m_statement = nullptr;
    unsigned m_type = 0;
};

// Values handed to a statement's parameters as UTF-8 text: the engine converts each to the type of
// its parameter, as it converts a literal written in its place.
class TextParameters
{
public:
    TextParameters(const Statement &statement, const QStringList &values);

    Firebird::IMessageMetadata *metadata() const { return m_metadata.get(); }
    unsigned char *buffer() { return reinterpret_cast<unsigned char *>(m_buffer.data()); }

private:
    static Metadata textMetadata(const Statement &statement, const QList<QByteArray> &texts);

    QList<QByteArray> m_texts;
    Metadata m_metadata;
    QByteArray m_buffer;
};

class ResultSet
{
public:
    ResultSet(Statement &statement, Transaction &transaction, Firebird::IMessageMetadata *input,
              const void *inputBuffer, Firebird::IMessageMetadata *output);
    ~ResultSet();
    ResultSet(const ResultSet &) = delete;
    ResultSet &operator=(const ResultSet &) = delete;
    // False at the end of the rows.
    bool fetchNext(void *buffer);

private:
    Firebird::IResultSet *m_resultSet = nullptr;
};

// A BLOB's bytes read by segments in one pass; nullopt once it turns out longer than maxBytes (so a
// caller that caps a value needs no separate round trip for its length).
std::optional<QByteArray> readBlob(Attachment &attachment, Transaction &transaction, const ISC_QUAD &id,
                                   qint64 maxBytes);
QByteArray readBlob(Attachment &attachment, Transaction &transaction, const ISC_QUAD &id);

} // namespace kestrel::gateway::fb
