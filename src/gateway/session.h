#pragma once

#include "gateway/firebird.h"
#include "gateway/gatewayconfig.h"
#include "gateway/policy.h"
#include "protocol/values.h"

#include <QCborArray>
#include <QCborMap>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace kestrel::gateway {

// The database side of one client session. Lives on its own thread, owns the session's one
// attachment and runs the session's requests in order; answers go back through answerReady.
class LoginDirectory;
class SpareAttachment;

class Session : public QObject
{
    Q_OBJECT

public:
    // `spare` (may be null) hands out ready attachments under the shops' role; `logins` checks shop
    // logins. Both must outlive the session.
    Session(const GatewayConfig &config, const StatementPolicy &policy, SpareAttachment *spare,
            LoginDirectory *logins, int id);
    ~Session() override;

    // Thread-safe: the watchdog and the connection call these from the network thread.
    qint64 busyForMs() const;
    void cancelRunning();
    void markClosing() { m_closing = true; }

public slots:
    void login(qint64 requestId, const QString &loginId, const QString &password);
    void exec(qint64 requestId, int dataset, const QString &sql);
    void fetchBlobs(qint64 requestId, const QList<qint64> &handles);
    void release(int dataset);
    void dropExpiredResults();
    void shutdown();

signals:
    void answerReady(const QCborMap &answer);
    void loginDecided(const QString &loginId, bool ok, const QString &role, const QString &buyerCode);
    // The login could not be checked (the database did not answer); neither a success nor a refusal.
    void loginFailed();

private:
    struct OpenResult
    {
        std::unique_ptr<fb::Transaction> transaction;
        std::vector<ISC_QUAD> blobs;
        qint64 firstHandle = 0;
        QDeadlineTimer expiry;
    };
    struct Prepared;

    // Replaces the session's attachment (and drops the results kept on the old one).
    void attach(std::unique_ptr<fb::Attachment> attachment);
    std::unique_ptr<fb::Attachment> shopAttachment();
    bool isMaintenanceLogin(const QString &loginId, const QString &password) const;
    void recordCustomerContext(const QString &buyerCode);
    void loadShopViews();
    QString statementForDatabase(const QString &statement) const;
    QList<protocol::Column> columnsForClient(QList<protocol::Column> columns) const;
    QList<qsizetype> secretColumnsOf(const QList<protocol::Column> &columns) const;
    QCborMap runRequest(qint64 requestId, int dataset, const QStringList &statements,
                        const QList<StatementPolicy::Verdict> &verdicts);
    QCborMap runStatement(Prepared &prepared, fb::Transaction &transaction, OpenResult *keep);
    QCborValue blobCell(fb::Transaction &transaction, OpenResult *keep, const ISC_QUAD &id, bool isText);
    QByteArray readHandle(qint64 handle, QString *error);
    void makeRoomForHandles(qint64 wanted);
    QString describeFailure(const fb::Error &error) const;
    void logRequest(const QString &what, qint64 rows, qint64 elapsedMs, bool ok) const;

    const GatewayConfig &m_config;
    const StatementPolicy &m_policy;
    SpareAttachment *m_spare;
    LoginDirectory *m_logins;
    const int m_id;
    std::unique_ptr<fb::Attachment> m_attachment;
    mutable QMutex m_attachmentMutex; // guards m_attachment against the watchdog's cancel
    std::atomic<qint64> m_busySince{0};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_closing{false};
    QString m_buyerCode;
    QString m_role;
    // Shop sessions: each table a shop sees through a view, and back (upper-case names).
    QHash<QString, QString> m_viewOfTable;
    QHash<QString, QString> m_tableOfView;
    std::map<int, OpenResult> m_results; // by dataset
    qint64 m_nextHandle = 1;
    qint64 m_openHandles = 0;
};

} // namespace kestrel::gateway
