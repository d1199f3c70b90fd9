#pragma once

#include "gateway/firebird.h"
#include "gateway/gatewayconfig.h"
#include "gateway/keptresults.h"
#include "gateway/onerowwrites.h"
#include "gateway/policy.h"
#include "gateway/writelanes.h"
#include "protocol/answerwriter.h"
#include "protocol/frame.h"
#include "protocol/values.h"

#include <QCborArray>
#include <QCborMap>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kestrel::gateway {

// The database side of one client session. Lives on its own thread, owns the session's one
// attachment and runs the session's requests in order; answers go back through answerReady.
class LoginDirectory;
class RowEncoder;
class SpareAttachments;
struct ShopAttachment;

// Answers that need no session: ping and hello. Empty for any other message type.
std::optional<QCborMap> sessionlessAnswer(const QString &type, qint64 requestId);
QString alreadyLoggedInMessage();
// What a request is answered when the session's attachment died under it, and what is logged when
// it died while committing.
QString databaseConnectionLostMessage();
QString databaseLostInCommitMessage();

class Session : public QObject
{
    Q_OBJECT

public:
    // `spare` (may be null) hands out ready attachments under the shops' role; `logins` checks shop
    // logins; `kept` is the budget of the results kept open; `lanes` line up identical writes of all
    // sessions; `oneRowWrites` knows which writes need no count from the database. All must outlive
    // the session.
    Session(const GatewayConfig &config, const StatementPolicy &policy, SpareAttachments *spare,
            LoginDirectory *logins, KeptResults *kept, WriteLanes *lanes, OneRowWrites *oneRowWrites, int id);
    ~Session() override;

    // Thread-safe: the watchdog and the connection call these from the network thread.
    qint64 busyForMs() const;
    void cancelRunning();
    void markClosing() { m_closing = true; }

public slots:
    // Runs on any thread (a login check comes before the session has a thread of its own).
    void login(qint64 requestId, const QString &loginId, const QString &password);
    // After the login: a frame as it came; decoding it costs this session's thread, nobody else's.
    void handleFrame(const protocol::RawFrame &frame);
    // firstRows > 0: the first answer holds at most that many rows of a reading request's last
    // result (a page the client shows at once); the rest follow with fetch.
    void exec(qint64 requestId, int dataset, const QString &sql, qint64 firstRows = 0);
    void fetch(qint64 requestId, int dataset);
    void fetchBlobs(qint64 requestId, const QList<qint64> &handles);
    void release(int dataset);
    // Drops results past their age; a session left holding none and quiet long enough gives its
    // attachment back.
    void dropExpiredResults();
    // Starts the quiet time after which the session gives its attachment back, anew with each request.
    void restartIdleClock();
    // Lets go of the cursors the budget of kept results took back for newer ones.
    void dropReleasedCursors();
    void shutdown();

signals:
    // An answer framed for the wire.
    void answerReady(const QByteArray &frame);
    void loginDecided(const QString &loginId, bool ok, const QString &role, const QString &buyerCode);
    // The login could not be checked (the database did not answer); neither a success nor a refusal.
    void loginFailed();
    // A frame after the login was no valid message: the connection closes.
    void protocolError(const QString &reason);
    // The database went away while a request committed, so whether it stayed is unknown: the
    // connection closes without an answer, and the client, as for any lost answer, looks before
    // sending the request again.
    void outcomeUnknown(const QString &reason);

private:
    struct Prepared;
    struct Cursor;
    // A result the client still reads: its BLOBs by handle and the rows not sent yet, both read in
    // the transaction of its request (kept open for them).
    struct OpenResult
    {
        OpenResult();
        ~OpenResult();
        std::unique_ptr<fb::Transaction> transaction;
        QHash<qint64, ISC_QUAD> blobs;
        std::unique_ptr<Cursor> cursor;
        KeptResults::Ticket keptCursor; // the cursor's share of the budget while it is kept open
        qint64 order = 0;               // older results give way first
        QDeadlineTimer expiry;
    };
    // One statement's part of an exec answer, as CBOR, and the rows it read or wrote.
    struct StatementAnswer
    {
        QByteArray cbor;
        qint64 affected = 0;
    };
    // What is left of one answer's allowance for rows.
    struct AnswerBudget
    {
        qint64 rows;
        qint64 bytes;
    };

    // Replaces the session's attachment (and drops the results kept on the old one).
    void attach(std::unique_ptr<fb::Attachment> attachment);
    // A shop's attachment: the spare one when ready, its context and views recorded.
    void attachAsShop(const QString &buyerCode);
    void attachShopWith(ShopAttachment shop, const QString &buyerCode);
    void attachAsMaintenance();
    // After its attachment was lost, the logged-in session attaches again as it did at its login.
    void reattachIfLost();
    // Under the role and, for a shop, the customer code its login decided.
    void attachAsLoggedIn();
    // A quiet session holding no result lets its attachment go: the engine holds far more for an
    // attachment than the gateway does for the rest of the session.
    void giveBackIdleAttachment();
    // Attaches again for a request after the attachment was given back; false when that failed (the
    // request is answered).
    bool attachAgainIfGivenBack(qint64 requestId);
    bool isMaintenanceLogin(const QString &loginId, const QString &password) const;
    void recordCustomerContext(const QString &buyerCode);
    void useShopViews(const QStringList &views);
    QString statementForDatabase(const QString &statement) const;
    QList<protocol::Column> columnsForClient(QList<protocol::Column> columns) const;
    QList<qsizetype> secretColumnsOf(const QList<protocol::Column> &columns) const;
    struct Request
    {
        qint64 id;
        int dataset;
        const QStringList &statements;
        const QList<StatementPolicy::Verdict> &verdicts;
        qint64 firstRows;
        bool readOnly;
        QString what; // its statements' kinds and tables, for the log
        const QElapsedTimer &timer;
    };
    // How far one run of a request came, for the answer when it fails.
    struct Attempt
    {
        int current = 0; // the statement being prepared or run
        bool committing = false;
        bool done = false; // ran to the end (not refused)
        qint64 rows = 0;
    };
    // The answer's CBOR, or none when the request's outcome cannot be known (see outcomeUnknown).
    QByteArray runRequest(qint64 requestId, int dataset, const QString &sql, const QStringList &statements,
                          const QList<StatementPolicy::Verdict> &verdicts, qint64 firstRows);
    // One run of the request in its own transaction; throws fb::Error when the database fails it.
    // Gives the turn back once its statements have run.
    QByteArray attemptRequest(const Request &request, int lockSeconds, WriteLanes::Turn &turn,
                              Attempt &attempt);
    void dispatch(const QCborMap &message);
    OpenResult &newResult(int dataset, std::unique_ptr<fb::Transaction> transaction);
    // batchRows > 0: the rows the database client should fetch ahead at a time (a first page's).
    StatementAnswer runStatement(Prepared &prepared, OpenResult &result, AnswerBudget &budget,
                                 bool mayContinue, unsigned batchRows);
    // Whether a write's count is known without asking the database (in front of a server).
    bool touchesOneRow(const QString &statement, const StatementPolicy::Verdict &verdict);
    // What a first page of `firstRows` should have fetched ahead in front of a server; 0 embedded.
    unsigned firstPageBatch(qint64 firstRows) const;
    // The statement prepared for the database, or the prepared form its shape shares with earlier
    // ones (the lines of a cart save differ only in their values).
    Prepared prepare(const QString &text, const StatementPolicy::Verdict &verdict,
                     fb::Transaction &transaction);
    void forgetPrepared();
    // Writes rows of the cursor into `rows` until the budget or the cursor ends; true when rows remain.
    bool readChunk(OpenResult &result, AnswerBudget &budget, protocol::EncodedArray &rows);
    QCborValue blobCell(OpenResult &result, const ISC_QUAD &id, bool isText);
    QByteArray readHandle(qint64 handle, QString *error);
    void makeRoomForHandle(const OpenResult &current);
    // The dataset's result out of the session's books; it goes when the caller lets it go.
    std::unique_ptr<OpenResult> takeResult(int dataset);
    void keepCursor(OpenResult &result);
    void closeCursor(OpenResult &result);
    QString tooLargeMessage() const;
    QString describeFailure(const fb::Error &error) const;
    void sendAnswer(const QCborMap &message);
    void sendAnswerCbor(const QByteArray &cbor);
    void logRequest(const QString &what, qint64 rows, qint64 elapsedMs, bool ok) const;

    const GatewayConfig &m_config;
    const StatementPolicy &m_policy;
    SpareAttachments *m_spare;
    LoginDirectory *m_logins;
    KeptResults *m_kept;
    WriteLanes *m_lanes;
    OneRowWrites *m_oneRowWrites;
    const int m_id;
    std::unique_ptr<fb::Attachment> m_attachment;
    bool m_attachmentLost = false;      // its server went away: the next request attaches anew
    bool m_attachmentGivenBack = false; // while idle: the next request attaches anew
    QTimer m_idleClock;
    mutable QMutex m_attachmentMutex; // guards m_attachment against the watchdog's cancel
    // Prepared forms of INSERT shapes on m_attachment, and the shapes the engine cannot prepare with
    // parameters (they run as written).
    struct SharedShape
    {
        std::shared_ptr<fb::Statement> statement;
        bool oneRow = false; // see touchesOneRow
    };
    QHash<QString, SharedShape> m_sharedStatements;
    QSet<QString> m_unshareable;
    std::atomic<qint64> m_busySince{0};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_closing{false};
    QString m_buyerCode;
    QString m_role;
    // Shop sessions: each table a shop sees through a view, and back (upper-case names).
    QHash<QString, QString> m_viewOfTable;
    QHash<QString, QString> m_tableOfView;
    std::map<int, std::unique_ptr<OpenResult>> m_results; // by dataset
    // A dataset's previous result while the request replacing it runs; before the attachment goes.
    std::unique_ptr<OpenResult> m_retired;
    QSet<int> m_releasedForRoom; // datasets whose cursor the budget of kept results took back
    qint64 m_nextHandle = 1;
    qint64 m_nextOrder = 1;
    qint64 m_openHandles = 0;
};

} // namespace kestrel::gateway
