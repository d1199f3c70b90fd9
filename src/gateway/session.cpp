#include "gateway/session.h"

#include "gateway/boundquery.h"
#include "gateway/logindirectory.h"
#include "gateway/logtext.h"
#include "gateway/rowencoder.h"
#include "gateway/spareattachment.h"
#include "gateway/sqltext.h"
#include "protocol/messages.h"

#include <QCborArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <cstring>

namespace kestrel::gateway {

using namespace protocol;
using Firebird::ThrowStatusWrapper;

Q_LOGGING_CATEGORY(lcSession, "kestrel.gateway.session")

// The attachment's context variable naming a customer session's shop; the shop views of
// db/schema.sql and the guards of db/guards.sql read it.
const QLatin1StringView customerContextVariable("KESTREL_BUYERCD");
// A shop reads and writes the table T through the view SHOP_T.
const QLatin1StringView shopViewPrefix("SHOP_");

struct Session::Prepared
{
    std::unique_ptr<fb::Statement> statement;
    StatementPolicy::Verdict verdict;
};

namespace {
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Marks the session busy for the watchdog while a database call runs.
class BusyScope
{
public:
    BusyScope(std::atomic<qint64> &since, std::atomic<bool> &cancelled)
        : m_since(since)
    {
        cancelled = false;
        m_since = nowMs();
    }
    ~BusyScope() { m_since = 0; }

private:
    std::atomic<qint64> &m_since;
};

QCborMap execFailure(qint64 requestId, int statement, const QString &message)
{
    return QCborMap{{key::type, msg::exec},
                    {key::id, requestId},
                    {key::ok, false},
                    {key::statement, statement},
                    {key::message, message}};
}
} // namespace

Session::Session(const GatewayConfig &config, const StatementPolicy &policy, SpareAttachment *spare,
                 LoginDirectory *logins, int id)
    : m_config(config)
    , m_policy(policy)
    , m_spare(spare)
    , m_logins(logins)
    , m_id(id)
{}

Session::~Session()
{
    shutdown();
}

qint64 Session::busyForMs() const
{
    const qint64 since = m_busySince;
    return since == 0 ? 0 : nowMs() - since;
}

void Session::cancelRunning()
{
    QMutexLocker lock(&m_attachmentMutex);
    if (m_attachment && m_busySince != 0) {
        m_cancelled = true;
        m_attachment->cancelRunning();
    }
}

void Session::shutdown()
{
    m_results.clear();
    QMutexLocker lock(&m_attachmentMutex);
    m_attachment.reset();
}

void Session::attach(std::unique_ptr<fb::Attachment> attachment)
{
    m_results.clear();
    m_openHandles = 0;
    QMutexLocker lock(&m_attachmentMutex);
    m_attachment = std::move(attachment);
}

std::unique_ptr<fb::Attachment> Session::shopAttachment()
{
    std::unique_ptr<fb::Attachment> attachment = m_spare ? m_spare->take() : nullptr;
    if (!attachment)
        attachment = std::make_unique<fb::Attachment>(attachOptions(m_config, m_config.dbRole));
    return attachment;
}

bool Session::isMaintenanceLogin(const QString &loginId, const QString &password) const
{
    static const QStringList maintenanceIds{QStringLiteral("SYSTEM"), QStringLiteral("SYS"),
                                            QStringLiteral("862037")};
    return m_config.maintenanceLogins && maintenanceIds.contains(loginId.toUpper()) &&
           !m_config.maintenancePassword.isEmpty() &&
           password.toUpper() == m_config.maintenancePassword.toUpper();
}

void Session::recordCustomerContext(const QString &buyerCode)
{
    // The shop views show, and the database's guards let a shop write, only this code's rows.
    // Clients cannot set it themselves: the policy refuses RDB$SET_CONTEXT.
    selectWithTexts(*m_attachment,
                    QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', '%1', ?) FROM RDB$DATABASE")
                        .arg(customerContextVariable),
                    {buyerCode});
}

void Session::loadShopViews()
{
    // The database's own list, so a view added to the schema is used without a gateway change.
    const QList<QCborArray> rows = selectWithTexts(
        *m_attachment,
        QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                       "WHERE RDB$VIEW_BLR IS NOT NULL AND RDB$RELATION_NAME STARTING WITH ?"),
        {shopViewPrefix});
    m_viewOfTable.clear();
    m_tableOfView.clear();
    for (const QCborArray &row : rows) {
        const QString view = row.at(0).toString();
        const QString table = view.mid(shopViewPrefix.size());
        m_viewOfTable.insert(table, view);
        m_tableOfView.insert(view, table);
    }
}

QString Session::statementForDatabase(const QString &statement) const
{
    return m_role == role::customer ? renameTables(statement, m_viewOfTable) : statement;
}

QList<Column> Session::columnsForClient(QList<Column> columns) const
{
    // Results name the tables the client asked for, not the views that answered.
    for (Column &column : columns)
        column.relation = m_tableOfView.value(column.relation, column.relation);
    return columns;
}

QList<qsizetype> Session::secretColumnsOf(const QList<Column> &columns) const
{
    QList<qsizetype> secret;
    if (m_role != role::customer)
        return secret;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (m_policy.isSecretColumn(columns.at(i).field) || m_policy.isSecretColumn(columns.at(i).name))
            secret.append(i);
    }
    return secret;
}

void Session::login(qint64 requestId, const QString &loginId, const QString &password)
{
    if (m_closing)
        return;
    QCborMap answer{{key::type, msg::login}, {key::id, requestId}, {key::ok, false}};
    QElapsedTimer timer;
    timer.start();
    QString role;
    QString buyerCode;
    try {
        BusyScope busy(m_busySince, m_cancelled);
        if (isMaintenanceLogin(loginId, password)) {
            attach(std::make_unique<fb::Attachment>(attachOptions(m_config, m_config.dbMaintenanceRole)));
            m_viewOfTable.clear();
            m_tableOfView.clear();
            role = role::maintenance;
        } else {
            buyerCode = m_logins->customerFor(loginId, password);
            if (!buyerCode.isEmpty()) {
                attach(shopAttachment());
                recordCustomerContext(buyerCode);
                loadShopViews();
                role = role::customer;
            }
        }
    } catch (const fb::Error &error) {
        qCWarning(lcSession) << "session" << m_id << "cannot check a login:" << error.message();
        answer[key::message] = QStringLiteral("the database is not available");
        emit loginFailed();
        emit answerReady(answer);
        return;
    }
    const bool ok = !role.isEmpty();
    if (ok) {
        m_role = role;
        m_buyerCode = buyerCode;
        answer[key::ok] = true;
        answer[key::role] = role;
        answer[key::buyerCode] = buyerCode;
    } else {
        answer[key::refused] = true;
        answer[key::message] = QStringLiteral("login refused");
    }
    qCInfo(lcSession).noquote() << "session" << m_id << "login" << (ok ? role : QStringLiteral("refused"))
                                << buyerCode << timer.elapsed() << "ms";
    emit loginDecided(loginId, ok, role, buyerCode);
    emit answerReady(answer);
}

void Session::exec(qint64 requestId, int dataset, const QString &sql)
{
    if (m_closing)
        return;
    release(dataset);
    const QStringList statements = splitStatements(sql);
    if (statements.isEmpty()) {
        emit answerReady(execFailure(requestId, 0, QStringLiteral("the request holds no statement")));
        return;
    }
    if (statements.size() > m_config.maxStatementsPerRequest) {
        emit answerReady(execFailure(requestId, m_config.maxStatementsPerRequest,
                                     QStringLiteral("a request may hold at most %1 statements")
                                         .arg(m_config.maxStatementsPerRequest)));
        return;
    }
    QList<StatementPolicy::Verdict> verdicts;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        verdicts.append(m_policy.checkText(statements.at(i), m_role == role::customer));
        if (!verdicts.last().allowed) {
            logRequest(QStringLiteral("refused: ") + loggable(verdicts.last().reason), 0, 0, false);
            emit answerReady(execFailure(
                requestId, int(i),
                QStringLiteral("statement %1 refused: %2").arg(i + 1).arg(verdicts.last().reason)));
            return;
        }
    }
    emit answerReady(runRequest(requestId, dataset, statements, verdicts));
}

QCborMap Session::runRequest(qint64 requestId, int dataset, const QStringList &statements,
                             const QList<StatementPolicy::Verdict> &verdicts)
{
    QElapsedTimer timer;
    timer.start();
    const bool readOnly =
        std::all_of(verdicts.begin(), verdicts.end(), [](const StatementPolicy::Verdict &v) {
            return v.kind == StatementPolicy::Kind::Select;
        });
    QStringList summary;
    for (const StatementPolicy::Verdict &verdict : verdicts)
        summary.append(StatementPolicy::kindName(verdict.kind) + u' ' + loggable(verdict.table, 63));
    const QString what = summary.join(QStringLiteral(", "));
    int current = 0;
    try {
        BusyScope busy(m_busySince, m_cancelled);
        if (!m_attachment)
            return execFailure(requestId, 0, QStringLiteral("log in first"));
        OpenResult kept;
        kept.firstHandle = m_nextHandle;
        kept.transaction = std::make_unique<fb::Transaction>(
            *m_attachment, readOnly ? fb::Transaction::Kind::ReadSnapshot : fb::Transaction::Kind::ReadWrite,
            m_config.lockTimeoutSeconds);
        std::vector<Prepared> prepared;
        for (; current < statements.size(); ++current) {
            Prepared p{std::make_unique<fb::Statement>(*m_attachment, *kept.transaction,
                                                       statementForDatabase(statements.at(current))),
                       verdicts.at(current)};
            QString reason;
            if (!m_policy.typeAllowed(p.verdict.kind, p.statement->type(), &reason,
                                      m_role == role::customer)) {
                logRequest(what + QStringLiteral(" refused: ") + reason, 0, timer.elapsed(), false);
                return execFailure(requestId, current,
                                   QStringLiteral("statement %1 refused: %2").arg(current + 1).arg(reason));
            }
            prepared.push_back(std::move(p));
        }
        QCborArray results;
        qint64 rows = 0;
        for (current = 0; current < int(prepared.size()); ++current) {
            QCborMap result =
                runStatement(prepared[size_t(current)], *kept.transaction, readOnly ? &kept : nullptr);
            rows += result[key::affected].toInteger();
            results.append(result);
        }
        prepared.clear();
        if (readOnly && !kept.blobs.empty()) {
            m_nextHandle += qint64(kept.blobs.size());
            m_openHandles += qint64(kept.blobs.size());
            kept.expiry = QDeadlineTimer(qint64(m_config.resultMaxAgeSeconds) * 1000);
            m_results.insert_or_assign(dataset, std::move(kept));
        } else {
            kept.transaction->commit();
        }
        logRequest(what, rows, timer.elapsed(), true);
        return QCborMap{
            {key::type, msg::exec}, {key::id, requestId}, {key::ok, true}, {key::results, results}};
    } catch (const fb::Error &error) {
        logRequest(what, 0, timer.elapsed(), false);
        return execFailure(requestId, current, describeFailure(error));
    }
}

QCborMap Session::runStatement(Prepared &prepared, fb::Transaction &transaction, OpenResult *keep)
{
    fb::Statement &statement = *prepared.statement;
    const fb::Metadata output = statement.outputMetadata();
    const unsigned columnCount = fb::call([&](ThrowStatusWrapper *s) { return output.get()->getCount(s); });
    QCborMap result;
    const RowEncoder encoder(output.get(), [&](const ISC_QUAD &id, bool isText) {
        return blobCell(transaction, keep, id, isText);
    });
    QByteArray buffer(qsizetype(encoder.bufferSize()), 0);
    auto *row = reinterpret_cast<unsigned char *>(buffer.data());
    const QList<qsizetype> secret = secretColumnsOf(encoder.columns());
    const auto encode = [&] {
        QCborArray cells = encoder.encodeRow(row);
        for (const qsizetype i : secret)
            cells[i] = QCborValue(QCborValue::Null);
        return cells;
    };
    QCborArray rows;
    if (prepared.verdict.kind == StatementPolicy::Kind::Select) {
        fb::ResultSet cursor(statement, transaction, nullptr, nullptr, output.get());
        while (cursor.fetchNext(row))
            rows.append(encode());
        result[key::affected] = rows.size();
    } else {
        fb::call([&](ThrowStatusWrapper *s) {
            statement.get()->execute(s, transaction.get(), nullptr, nullptr,
                                     columnCount ? output.get() : nullptr, columnCount ? row : nullptr);
            result[key::affected] = qint64(statement.get()->getAffectedRecords(s));
        });
        if (columnCount)
            rows.append(encode());
    }
    if (columnCount) {
        QCborArray columns;
        for (const Column &column : columnsForClient(encoder.columns()))
            columns.append(column.toCbor());
        result[key::columns] = columns;
        result[key::rows] = rows;
    }
    return result;
}

QCborValue Session::blobCell(fb::Transaction &transaction, OpenResult *keep, const ISC_QUAD &id, bool isText)
{
    if (isText)
        return QString::fromUtf8(fb::readBlob(*m_attachment, transaction, id));
    // Results of a writing request cannot keep their transaction open: their BLOBs travel inline.
    if (!keep)
        return fb::readBlob(*m_attachment, transaction, id);
    const qint64 size = fb::blobSize(*m_attachment, transaction, id);
    if (size <= m_config.inlineBlobMax)
        return fb::readBlob(*m_attachment, transaction, id);
    makeRoomForHandles(qint64(keep->blobs.size()) + 1);
    const qint64 handle = keep->firstHandle + qint64(keep->blobs.size());
    keep->blobs.push_back(id);
    return encodeBlobHandle(handle, size);
}

void Session::makeRoomForHandles(qint64 wanted)
{
    // Oldest results give way first; a single result larger than the limit is an error.
    while (m_openHandles + wanted > m_config.maxBlobHandles ||
           int(m_results.size()) >= m_config.maxOpenResults) {
        if (m_results.empty()) {
            if (m_openHandles + wanted > m_config.maxBlobHandles)
                throw fb::Error(QStringLiteral("the result holds more than %1 BLOB values; narrow the query")
                                    .arg(m_config.maxBlobHandles));
            return;
        }
        auto oldest = m_results.begin();
        for (auto it = m_results.begin(); it != m_results.end(); ++it) {
            if (it->second.firstHandle < oldest->second.firstHandle)
                oldest = it;
        }
        release(oldest->first);
    }
}

void Session::release(int dataset)
{
    const auto it = m_results.find(dataset);
    if (it == m_results.end())
        return;
    m_openHandles -= qint64(it->second.blobs.size());
    m_results.erase(it);
}

void Session::dropExpiredResults()
{
    QList<int> expired;
    for (const auto &[dataset, result] : m_results) {
        if (result.expiry.hasExpired())
            expired.append(dataset);
    }
    for (const int dataset : expired)
        release(dataset);
}

QByteArray Session::readHandle(qint64 handle, QString *error)
{
    for (auto &[dataset, result] : m_results) {
        const qint64 index = handle - result.firstHandle;
        if (index < 0 || index >= qint64(result.blobs.size()))
            continue;
        if (result.expiry.hasExpired())
            break;
        try {
            return fb::readBlob(*m_attachment, *result.transaction, result.blobs[size_t(index)]);
        } catch (const fb::Error &failure) {
            *error = QStringLiteral("the BLOB can no longer be read: %1").arg(describeFailure(failure));
            return {};
        }
    }
    *error = QStringLiteral("BLOB handle %1 is unknown or expired; run the query again").arg(handle);
    return {};
}

void Session::fetchBlobs(qint64 requestId, const QList<qint64> &handles)
{
    if (m_closing)
        return;
    QElapsedTimer timer;
    timer.start();
    QCborArray items;
    qint64 total = 0;
    const qint64 budget = m_config.maxFrameBytes - 64 * 1024;
    {
        BusyScope busy(m_busySince, m_cancelled);
        for (const qint64 handle : handles) {
            QString error;
            const QByteArray bytes = total > budget ? QByteArray() : readHandle(handle, &error);
            total += bytes.size();
            if (total > budget)
                error = QStringLiteral("too many bytes for one answer; fetch fewer BLOBs at once");
            items.append(error.isEmpty() ? QCborValue(bytes) : QCborValue(QCborMap{{key::message, error}}));
        }
    }
    logRequest(QStringLiteral("BLOB x%1").arg(handles.size()), handles.size(), timer.elapsed(), true);
    emit answerReady(QCborMap{{key::type, msg::blob}, {key::id, requestId}, {key::items, items}});
}

QString Session::describeFailure(const fb::Error &error) const
{
    if (m_cancelled)
        return QStringLiteral("the statement ran longer than %1 seconds and was cancelled")
            .arg(m_config.statementTimeoutMs / 1000.0);
    // A shop is told about the tables it named, not the views that stood in for them.
    return renameTables(error.message(), m_tableOfView);
}

void Session::logRequest(const QString &what, qint64 rows, qint64 elapsedMs, bool ok) const
{
    // Kinds and tables only: never literals, which may hold passwords or customer data. Table
    // names come from the client and may hold anything: one escaped, bounded line.
    qCInfo(lcSession).noquote() << QStringLiteral("session %1 %2: %3 rows=%4 %5ms %6")
                                       .arg(m_id)
                                       .arg(m_role == role::customer ? m_buyerCode : m_role)
                                       .arg(loggable(what, 2000))
                                       .arg(rows)
                                       .arg(elapsedMs)
                                       .arg(ok ? QStringLiteral("ok") : QStringLiteral("failed"));
}

} // namespace kestrel::gateway
