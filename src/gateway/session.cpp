#include "gateway/session.h"

#include "gateway/boundquery.h"
#include "gateway/logindirectory.h"
#include "gateway/logtext.h"
#include "gateway/rowencoder.h"
#include "gateway/spareattachments.h"
#include "gateway/sqltext.h"
#include "protocol/messages.h"

#include <QCborArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QScopeGuard>

#include <cstring>
#include <limits>

namespace kestrel::gateway {

using namespace protocol;
using Firebird::ThrowStatusWrapper;

Q_LOGGING_CATEGORY(lcSession, "kestrel.gateway.session")

// The attachment's context variable naming a customer session's shop; the shop views of
// db/schema.sql and the guards of db/guards.sql read it.
const QLatin1StringView customerContextVariable("KESTREL_BUYERCD");

namespace {
// Prepared INSERT shapes a session keeps; past them it starts afresh.
constexpr qsizetype maxSharedStatements = 64;
} // namespace

struct Session::Prepared
{
    std::shared_ptr<fb::Statement> statement;
    StatementPolicy::Verdict verdict;
    QStringList values;  // for the parameters of a shared shape
    bool oneRow = false; // a write known to touch one row: its count needs no question
};

// One statement's rows as they are read and encoded; a SELECT keeps it open between answers.
struct Session::Cursor
{
    // batchRows > 0: what the remote client should fetch ahead of the rows read (see
    // outputMetadataForBatchOf).
    Cursor(std::shared_ptr<fb::Statement> prepared, RowEncoder::BlobCell blobCell, unsigned batchRows)
        : statement(std::move(prepared))
        , output(batchRows > 0 ? statement->outputMetadataForBatchOf(batchRows) : statement->outputMetadata())
        , encoder(output.get(), std::move(blobCell),
                  batchRows > 0 ? statement->outputMetadata().get() : nullptr)
        , buffer(qsizetype(encoder.bufferSize()), 0)
    {}

    unsigned char *row() { return reinterpret_cast<unsigned char *>(buffer.data()); }
    // Writes the row in the buffer into `rows`; returns its weight against the answer's allowance.
    qint64 write(EncodedArray &rows) const
    {
        const qint64 weight = encoder.writeRow(
            rows.writer(), reinterpret_cast<const unsigned char *>(buffer.constData()), secret);
        rows.itemWritten();
        return weight;
    }

    std::shared_ptr<fb::Statement> statement;
    fb::Metadata output;
    RowEncoder encoder;
    QByteArray buffer;
    QList<qsizetype> secret;
    std::unique_ptr<fb::ResultSet> rows;
    bool pending = false; // the buffer holds a row fetched but not sent yet
    qint64 rowsSent = 0;
    qint64 bytesSent = 0;
};

// Defined here because OpenResult owns a Cursor through a unique_ptr, and deleting one needs the
// complete type above.
Session::OpenResult::OpenResult() = default;
Session::OpenResult::~OpenResult() = default;

std::optional<QCborMap> sessionlessAnswer(const QString &type, qint64 requestId)
{
    if (type == msg::ping)
        return QCborMap{{key::type, msg::pong}, {key::id, requestId}};
    if (type == msg::hello)
        return QCborMap{{key::type, msg::hello},
                        {key::id, requestId},
                        {key::server, QStringLiteral("kestrel-gateway")},
                        {key::version, protocolVersion}};
    return std::nullopt;
}

QString alreadyLoggedInMessage()
{
    return QStringLiteral("this session has already logged in");
}

QString databaseConnectionLostMessage()
{
    return QStringLiteral("the connection to the database was lost (its server stopped or restarted); "
                          "the request did not complete: send it again");
}

QString databaseLostInCommitMessage()
{
    return QStringLiteral("the connection to the database was lost while a request was committing: it may "
                          "have been carried out; the client is disconnected unanswered");
}

namespace {
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Marks the session busy for the watchdog while a database call runs.
// A retry that could wait less than this for a row would only meet the same conflict again.
constexpr qint64 minimumRetryWaitMs = 200;

QString heldByIdenticalRequestsMessage()
{
    // Worded as the engine words a conflict, which clients already take as "try again".
    return QStringLiteral("update conflicts with concurrent update: identical requests of other sessions "
                          "held the rows for longer than a lock wait; send it again");
}

// Marks the session busy for the watchdog while a database call runs.
class BusyScope
{
public:
    BusyScope(std::atomic<qint64> &since, std::atomic<bool> &cancelled)
        : m_since(since)
    {
        // Cleared before the busy mark is set: cancelRunning acts only while the mark is non-zero,
        // so a cancel of this call cannot be wiped out here. The destructor leaves the flag alone,
        // because describeFailure reads it in catch blocks, after the scope has ended.
        cancelled = false;
        m_since = nowMs();
    }
    ~BusyScope() { m_since = 0; }

private:
    std::atomic<qint64> &m_since;
};

QByteArray execFailure(qint64 requestId, int statement, const QString &message)
{
    return QCborMap{{key::type, msg::exec},
                    {key::id, requestId},
                    {key::ok, false},
                    {key::statement, statement},
                    {key::message, message}}
        .toCborValue()
        .toCbor();
}
} // namespace

Session::Session(const GatewayConfig &config, const StatementPolicy &policy, SpareAttachments *spare,
                 LoginDirectory *logins, KeptResults *kept, WriteLanes *lanes, OneRowWrites *oneRowWrites,
                 int id)
    : m_config(config)
    , m_policy(policy)
    , m_spare(spare)
    , m_logins(logins)
    , m_kept(kept)
    , m_lanes(lanes)
    , m_oneRowWrites(oneRowWrites)
    , m_id(id)
    , m_idleClock(this)
{
    m_idleClock.setSingleShot(true);
    m_idleClock.setInterval(qint64(config.attachmentIdleSeconds) * 1000);
    connect(&m_idleClock, &QTimer::timeout, this, &Session::giveBackIdleAttachment);
}

Session::~Session()
{
    shutdown();
}

qint64 Session::busyForMs() const
{
    // Read once into a local: the mark may drop to 0 between two reads, and nowMs() - 0 would look
    // like a call decades long.
    const qint64 since = m_busySince;
    return since == 0 ? 0 : nowMs() - since;
}

// May run on another thread than the call it stops: the mutex keeps attach and shutdown from
// replacing or destroying the attachment meanwhile. Nothing happens when the session is idle or
// has no attachment.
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
    m_retired.reset();
    m_results.clear();
    forgetPrepared();
    QMutexLocker lock(&m_attachmentMutex);
    m_attachment.reset();
}

void Session::attach(std::unique_ptr<fb::Attachment> attachment)
{
    m_retired.reset();
    m_results.clear();
    m_releasedForRoom.clear();
    m_openHandles = 0;
    forgetPrepared();
    QMutexLocker lock(&m_attachmentMutex);
    m_attachment = std::move(attachment);
}

void Session::forgetPrepared()
{
    m_sharedStatements.clear();
    m_unshareable.clear();
}

Session::Prepared Session::prepare(const QString &text, const StatementPolicy::Verdict &verdict,
                                   fb::Transaction &transaction)
{
    const bool inserts = verdict.kind == StatementPolicy::Kind::Insert ||
                         verdict.kind == StatementPolicy::Kind::UpdateOrInsert;
    const std::optional<ValueParameters> values = inserts ? parameterizeValues(text) : std::nullopt;
    if (values && !m_unshareable.contains(values->shape)) {
        const auto known = m_sharedStatements.constFind(values->shape);
        if (known != m_sharedStatements.constEnd())
            return {known->statement, verdict, values->values, known->oneRow};
        std::shared_ptr<fb::Statement> shared;
        try {
            shared = std::make_shared<fb::Statement>(*m_attachment, transaction, values->shape);
        } catch (const fb::Error &) {
            // A value the engine cannot type as a parameter: this shape runs as written from now on.
            if (m_unshareable.size() >= maxSharedStatements)
                m_unshareable.clear();
            m_unshareable.insert(values->shape);
        }
        if (shared) {
            // The lines of a cart's save share one shape: whether it writes one row is asked once.
            const SharedShape shape{shared, touchesOneRow(values->shape, verdict)};
            if (m_sharedStatements.size() >= maxSharedStatements)
                m_sharedStatements.clear();
            m_sharedStatements.insert(values->shape, shape);
            return {shared, verdict, values->values, shape.oneRow};
        }
    }
    return {std::make_shared<fb::Statement>(*m_attachment, transaction, text),
            verdict,
            {},
            touchesOneRow(text, verdict)};
}

void Session::attachAsShop(const QString &buyerCode)
{
    ShopAttachment spare = m_spare ? m_spare->take() : ShopAttachment{};
    if (spare.attachment) {
        try {
            attachShopWith(std::move(spare), buyerCode);
            return;
        } catch (const fb::Error &error) {
            // A spare attached before the database server restarted is dead: a fresh attach replaces it.
            if (!error.connectionLost())
                throw;
        }
    }
    attachShopWith(attachShop(attachOptions(m_config, m_config.dbRole)), buyerCode);
}

void Session::attachShopWith(ShopAttachment shop, const QString &buyerCode)
{
    attach(std::move(shop.attachment));
    recordCustomerContext(buyerCode);
    useShopViews(shop.views);
}

void Session::attachAsMaintenance()
{
    attach(std::make_unique<fb::Attachment>(attachOptions(m_config, m_config.dbMaintenanceRole)));
    m_viewOfTable.clear();
    m_tableOfView.clear();
}

void Session::reattachIfLost()
{
    if (!m_attachmentLost)
        return;
    attachAsLoggedIn();
    m_attachmentLost = false;
    qCInfo(lcSession) << "session" << m_id << "attached again after its database connection was lost";
}

void Session::attachAsLoggedIn()
{
    // The login decided who this session is; the attachment only carries it. Attaching again under
    // the same role with the same customer code restores exactly what the login set up, and nothing
    // of the earlier attachment survives: its transactions are gone, its kept results are dropped.
    if (m_role == role::customer)
        attachAsShop(m_buyerCode);
    else
        attachAsMaintenance();
}

void Session::restartIdleClock()
{
    if (m_config.attachmentIdleSeconds > 0)
        m_idleClock.start();
}

void Session::giveBackIdleAttachment()
{
    // A result kept open needs its transaction, and so the attachment, until it goes.
    if (m_config.attachmentIdleSeconds == 0 || m_closing || !m_attachment || !m_results.empty() ||
        m_idleClock.isActive())
        return;
    forgetPrepared();
    {
        QMutexLocker lock(&m_attachmentMutex);
        m_attachment.reset();
    }
    m_attachmentGivenBack = true;
    m_attachmentLost = false;
    qCInfo(lcSession) << "session" << m_id << "gave its attachment back after"
                      << m_config.attachmentIdleSeconds << "s without a request";
}

bool Session::attachAgainIfGivenBack(qint64 requestId)
{
    if (!m_attachmentGivenBack)
        return true;
    try {
        BusyScope busy(m_busySince, m_cancelled);
        attachAsLoggedIn();
    } catch (const fb::Error &error) {
        logRequest(QStringLiteral("attaching again"), 0, 0, false);
        sendAnswerCbor(execFailure(requestId, 0, describeFailure(error)));
        return false;
    }
    m_attachmentGivenBack = false;
    return true;
}

bool Session::isMaintenanceLogin(const QString &loginId, const QString &password) const
{
    static const QStringList maintenanceIds{QStringLiteral("SYSTEM"), QStringLiteral("SYS"),
                                            QStringLiteral("862037")};
    return m_config.maintenanceLogins && maintenanceIds.contains(loginId.toUpper()) &&
           !m_config.maintenancePassword.isEmpty() &&
           password.toUpper() == m_config.maintenancePassword.toUpper();
}

// The code is bound as a parameter; only the constant variable name is put into the SQL text. A
// USER_SESSION variable lives as long as the attachment, so setting it once per login is enough,
// but login must do so after attach.
void Session::recordCustomerContext(const QString &buyerCode)
{
    // The shop views show, and the database's guards let a shop write, only this code's rows.
    // Clients cannot set it themselves: the policy refuses RDB$SET_CONTEXT.
    selectWithTexts(*m_attachment,
                    QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', '%1', ?) FROM RDB$DATABASE")
                        .arg(customerContextVariable),
                    {buyerCode});
}

void Session::useShopViews(const QStringList &views)
{
    m_viewOfTable.clear();
    m_tableOfView.clear();
    for (const QString &view : views) {
        const QString table = view.mid(shopViewPrefix.size());
        m_viewOfTable.insert(table, view);
        m_tableOfView.insert(view, table);
    }
}

// Sends a shop's ITEMS to the database as SHOP_ITEMS. By then exec has judged the text as the
// client wrote it, so the policy works with the client's table names, not the ones put in here.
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

// Gives the positions to blank, for customers only. Both the underlying field and the alias are
// checked: a secret column selected under the alias X is still found by its field name, and a
// column whose alias is a secret name is blanked as well.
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
            attachAsMaintenance();
            role = role::maintenance;
        } else {
            buyerCode = m_logins->customerFor(loginId, password);
            if (!buyerCode.isEmpty()) {
                attachAsShop(buyerCode);
                role = role::customer;
            }
        }
    } catch (const fb::Error &error) {
        qCWarning(lcSession) << "session" << m_id << "cannot check a login:" << error.message();
        answer[key::message] = QStringLiteral("the database is not available");
        emit loginFailed();
        sendAnswer(answer);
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
    sendAnswer(answer);
}

void Session::handleFrame(const RawFrame &frame)
{
    if (m_closing)
        return;
    QCborMap message;
    QString error;
    if (!decodeFrame(frame, m_config.maxRequestFrameBytes, &message, &error)) {
        emit protocolError(error);
        return;
    }
    dispatch(message);
    restartIdleClock();
}

void Session::dispatch(const QCborMap &message)
{
    const QString type = message.value(key::type).toString();
    const qint64 requestId = message.value(key::id).toInteger();
    const int dataset = int(message.value(key::dataset).toInteger());
    if (const std::optional<QCborMap> answer = sessionlessAnswer(type, requestId)) {
        sendAnswer(*answer);
    } else if (type == msg::login) {
        sendAnswer(QCborMap{{key::type, msg::login},
                            {key::id, requestId},
                            {key::ok, false},
                            {key::message, alreadyLoggedInMessage()}});
    } else if (type == msg::exec) {
        exec(requestId, dataset, message.value(key::sql).toString(),
             message.value(key::firstRows).toInteger());
    } else if (type == msg::fetch) {
        fetch(requestId, dataset);
    } else if (type == msg::release) {
        release(dataset);
    } else if (type == msg::blob) {
        const QCborArray list = message.value(key::handles).toArray();
        if (list.size() > m_config.maxHandlesPerBlobRequest) {
            sendAnswer(QCborMap{{key::type, msg::blob},
                                {key::id, requestId},
                                {key::items, QCborArray()},
                                {key::message, QStringLiteral("a blob request may name at most %1 handles")
                                                   .arg(m_config.maxHandlesPerBlobRequest)}});
            return;
        }
        QList<qint64> handles;
        handles.reserve(list.size());
        for (const QCborValue &handle : list)
            handles.append(handle.toInteger());
        fetchBlobs(requestId, handles);
    } else {
        emit protocolError(QStringLiteral("unknown message type '%1'").arg(loggable(type, 40)));
    }
}

void Session::exec(qint64 requestId, int dataset, const QString &sql, qint64 firstRows)
{
    if (m_closing)
        return;
    // The dataset's previous result is closed once the new answer is on its way: in the embedded
    // engine closing a cursor frees its sort on this thread, milliseconds the shop need not wait.
    m_retired = takeResult(dataset);
    const auto closeRetired = qScopeGuard([this] { m_retired.reset(); });
    if (sql.size() > m_config.maxSqlChars) {
        sendAnswerCbor(execFailure(
            requestId, 0,
            QStringLiteral("the request is longer than %1 characters").arg(m_config.maxSqlChars)));
        return;
    }
    const QStringList statements = splitStatements(sql);
    if (statements.isEmpty()) {
        sendAnswerCbor(execFailure(requestId, 0, QStringLiteral("the request holds no statement")));
        return;
    }
    if (statements.size() > m_config.maxStatementsPerRequest) {
        sendAnswerCbor(execFailure(requestId, m_config.maxStatementsPerRequest,
                                   QStringLiteral("a request may hold at most %1 statements")
                                       .arg(m_config.maxStatementsPerRequest)));
        return;
    }
    QList<StatementPolicy::Verdict> verdicts;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        verdicts.append(m_policy.checkText(statements.at(i), m_role == role::customer));
        if (!verdicts.last().allowed) {
            logRequest(QStringLiteral("refused: ") + loggable(verdicts.last().reason), 0, 0, false);
            sendAnswerCbor(execFailure(
                requestId, int(i),
                QStringLiteral("statement %1 refused: %2").arg(i + 1).arg(verdicts.last().reason)));
            return;
        }
    }
    if (!attachAgainIfGivenBack(requestId))
        return;
    const QByteArray answer = runRequest(requestId, dataset, sql, statements, verdicts, firstRows);
    if (!answer.isEmpty())
        sendAnswerCbor(answer);
}

QByteArray Session::runRequest(qint64 requestId, int dataset, const QString &sql,
                               const QStringList &statements, const QList<StatementPolicy::Verdict> &verdicts,
                               qint64 firstRows)
{
    QElapsedTimer timer;
    timer.start();
    QStringList summary;
    for (const StatementPolicy::Verdict &verdict : verdicts)
        summary.append(StatementPolicy::kindName(verdict.kind) + u' ' + loggable(verdict.table, 63));
    const Request request{requestId,
                          dataset,
                          statements,
                          verdicts,
                          firstRows,
                          std::all_of(verdicts.begin(), verdicts.end(),
                                      [](const StatementPolicy::Verdict &v) {
                                          return v.kind == StatementPolicy::Kind::Select;
                                      }),
                          summary.join(QStringLiteral(", ")),
                          timer};
    // The engine reports a conflict on a row once the transaction holding it has ended, or once the
    // lock wait ran out. The whole request then runs again at once in a new transaction, waiting
    // only what is left of one lock wait: drawers of one busy counter take turns on the server
    // instead of each sending its draw again and again.
    const QDeadlineTimer patience(qint64(m_config.lockTimeoutSeconds) * 1000);
    // Identical writes of other sessions (draws of one counter) run their statements a few at a time,
    // in the order they came; a request that met a conflict keeps its turn, commits need none.
    WriteLanes::Turn turn;
    for (int conflicts = 0;; ++conflicts) {
        if (!request.readOnly && !turn.isHeld()) {
            turn = m_lanes->wait(sql, patience);
            if (!turn.isHeld()) {
                logRequest(request.what + QStringLiteral(" waited for identical requests"), 0,
                           timer.elapsed(), false);
                return execFailure(requestId, 0, heldByIdenticalRequestsMessage());
            }
        }
        Attempt attempt;
        try {
            const int lockSeconds = int(std::max<qint64>(1, (patience.remainingTime() + 999) / 1000));
            QByteArray answer = attemptRequest(request, lockSeconds, turn, attempt);
            if (attempt.done)
                logRequest(conflicts == 0
                               ? request.what
                               : request.what + QStringLiteral(" after %1 conflicts").arg(conflicts),
                           attempt.rows, timer.elapsed(), true);
            return answer;
        } catch (const fb::Error &error) {
            if (error.updateConflict() && !attempt.committing && !m_cancelled && !m_closing &&
                patience.remainingTime() >= minimumRetryWaitMs)
                continue;
            logRequest(request.what, 0, timer.elapsed(), false);
            m_attachmentLost = m_attachmentLost || error.connectionLost();
            // Lost while committing, the server may have written the request all the same: no
            // answer could say which, so none is given.
            if (attempt.committing && error.connectionLost()) {
                emit outcomeUnknown(databaseLostInCommitMessage());
                return {};
            }
            return execFailure(requestId, attempt.current, describeFailure(error));
        }
    }
}

QByteArray Session::attemptRequest(const Request &request, int lockSeconds, WriteLanes::Turn &turn,
                                   Attempt &attempt)
{
    // Whatever fails, the request's transaction and its half-read result go.
    bool keep = false;
    const auto dropUnlessKept = qScopeGuard([&] {
        if (!keep)
            release(request.dataset);
    });
    BusyScope busy(m_busySince, m_cancelled);
    if (!m_attachment)
        return execFailure(request.id, 0, QStringLiteral("log in first"));
    reattachIfLost();
    OpenResult &kept =
        newResult(request.dataset,
                  std::make_unique<fb::Transaction>(*m_attachment,
                                                    request.readOnly ? fb::Transaction::Kind::ReadSnapshot
                                                                     : fb::Transaction::Kind::ReadWrite,
                                                    lockSeconds));
    std::vector<Prepared> prepared;
    int &current = attempt.current;
    for (; current < request.statements.size(); ++current) {
        Prepared p = prepare(statementForDatabase(request.statements.at(current)),
                             request.verdicts.at(current), *kept.transaction);
        QString reason;
        if (!m_policy.typeAllowed(p.verdict.kind, p.statement->type(), &reason, m_role == role::customer)) {
            logRequest(request.what + QStringLiteral(" refused: ") + reason, 0, request.timer.elapsed(),
                       false);
            return execFailure(request.id, current,
                               QStringLiteral("statement %1 refused: %2").arg(current + 1).arg(reason));
        }
        prepared.push_back(std::move(p));
    }
    QList<QByteArray> results;
    AnswerBudget budget{m_config.maxAnswerRows, m_config.maxAnswerBytes};
    for (current = 0; current < int(prepared.size()); ++current) {
        // Only a reading request's last result is read on in later answers: earlier ones and those
        // of writes must fit this one.
        const bool mayContinue = request.readOnly && current + 1 == int(prepared.size());
        const bool firstPage = mayContinue && request.firstRows > 0;
        if (firstPage)
            budget.rows = std::min(budget.rows, request.firstRows);
        StatementAnswer result = runStatement(prepared[size_t(current)], kept, budget, mayContinue,
                                              firstPage ? firstPageBatch(request.firstRows) : 0);
        attempt.rows += result.affected;
        results.append(std::move(result.cbor));
    }
    prepared.clear();
    turn = {};
    attempt.committing = !request.readOnly;
    if (!request.readOnly) {
        // A write's own result keeps its BLOB handles readable like a read's.
        if (kept.blobs.isEmpty())
            kept.transaction->commit();
        else
            kept.transaction->commitRetaining();
    }
    keep = !kept.blobs.isEmpty() || kept.cursor;
    // May release the result at once, when it alone would pass the budget: `kept` is not used after.
    if (kept.cursor)
        keepCursor(kept);
    attempt.done = true;
    EncodedMap answer;
    answer.insert(key::type, msg::exec);
    answer.insert(key::id, request.id);
    answer.insert(key::ok, true);
    answer.insertCbor(key::results, cborArrayOf(results));
    return answer.toCbor();
}

Session::OpenResult &Session::newResult(int dataset, std::unique_ptr<fb::Transaction> transaction)
{
    release(dataset);
    while (!m_results.empty() && int(m_results.size()) >= m_config.maxOpenResults) {
        const auto oldest =
            std::min_element(m_results.begin(), m_results.end(),
                             [](const auto &a, const auto &b) { return a.second->order < b.second->order; });
        release(oldest->first);
    }
    auto result = std::make_unique<OpenResult>();
    result->transaction = std::move(transaction);
    result->order = m_nextOrder++;
    result->expiry = QDeadlineTimer(qint64(m_config.resultMaxAgeSeconds) * 1000);
    OpenResult &added = *result;
    m_results[dataset] = std::move(result);
    return added;
}

bool Session::touchesOneRow(const QString &statement, const StatementPolicy::Verdict &verdict)
{
    // Embedded, a count costs no round trip: the engine is asked.
    if (!m_config.attachesToServer() || (verdict.kind != StatementPolicy::Kind::Insert &&
                                         verdict.kind != StatementPolicy::Kind::UpdateOrInsert))
        return false;
    const QString relation = m_viewOfTable.value(verdict.table, verdict.table);
    return m_oneRowWrites->touchesOneRow(*m_attachment, statement, relation, verdict.table,
                                         m_tableOfView.contains(relation));
}

unsigned Session::firstPageBatch(qint64 firstRows) const
{
    // The page, the row read ahead to know whether more follow, and no second fetch before the
    // answer: the remote client fetches again once half a batch is read, and the session's next call
    // on the attachment waits for the batch the server is computing.
    if (!m_config.attachesToServer())
        return 0;
    return unsigned(std::min<qint64>(2 * (firstRows + 1) + 1, std::numeric_limits<unsigned>::max()));
}

Session::StatementAnswer Session::runStatement(Prepared &prepared, OpenResult &result, AnswerBudget &budget,
                                               bool mayContinue, unsigned batchRows)
{
    const bool select = prepared.verdict.kind == StatementPolicy::Kind::Select;
    auto cursor = std::make_unique<Cursor>(
        std::move(prepared.statement),
        [this, &result](const ISC_QUAD &id, bool isText) { return blobCell(result, id, isText); },
        select ? batchRows : 0);
    cursor->secret = secretColumnsOf(cursor->encoder.columns());
    const bool hasColumns = !cursor->encoder.columns().isEmpty();
    EncodedMap answer;
    if (hasColumns) {
        QCborArray columns;
        for (const Column &column : columnsForClient(cursor->encoder.columns()))
            columns.append(column.toCbor());
        answer.insert(key::columns, columns);
    }
    EncodedArray rows;
    qint64 affected = 0;
    if (select) {
        cursor->rows = std::make_unique<fb::ResultSet>(*cursor->statement, *result.transaction, nullptr,
                                                       nullptr, cursor->output.get());
        result.cursor = std::move(cursor);
        const bool more = readChunk(result, budget, rows);
        if (more && !mayContinue)
            throw fb::Error(
                QStringLiteral("the result is too large for one answer (at most %1 rows and %2 bytes): "
                               "only the last query of a request that only reads is fetched in parts")
                    .arg(m_config.maxAnswerRows)
                    .arg(m_config.maxAnswerBytes));
        if (more)
            answer.insert(key::more, true);
        else
            result.cursor.reset();
        affected = rows.count();
    } else {
        fb::Statement &statement = *cursor->statement;
        std::optional<fb::TextParameters> input;
        if (!prepared.values.isEmpty())
            input.emplace(statement, prepared.values);
        fb::call([&](ThrowStatusWrapper *s) {
            statement.get()->execute(s, result.transaction->get(), input ? input->metadata() : nullptr,
                                     input ? input->buffer() : nullptr,
                                     hasColumns ? cursor->output.get() : nullptr,
                                     hasColumns ? cursor->row() : nullptr);
            affected = prepared.oneRow ? 1 : qint64(statement.get()->getAffectedRecords(s));
        });
        if (hasColumns) {
            budget.rows -= 1;
            budget.bytes -= cursor->write(rows);
        }
    }
    answer.insert(key::affected, affected);
    if (hasColumns)
        answer.insertCbor(key::rows, rows.toCbor());
    return {answer.toCbor(), affected};
}

bool Session::readChunk(OpenResult &result, AnswerBudget &budget, EncodedArray &rows)
{
    Cursor &cursor = *result.cursor;
    for (;;) {
        // One row is read ahead, so that a result that ends exactly at the budget is not "more".
        if (!cursor.pending)
            cursor.pending = cursor.rows->fetchNext(cursor.row());
        if (!cursor.pending)
            return false;
        if (budget.rows <= 0 || budget.bytes <= 0)
            return true;
        const qint64 bytes = cursor.write(rows);
        cursor.pending = false;
        cursor.rowsSent += 1;
        cursor.bytesSent += bytes;
        if (cursor.rowsSent > m_config.maxResultRows || cursor.bytesSent > m_config.maxResultBytes)
            throw fb::Error(tooLargeMessage());
        budget.rows -= 1;
        budget.bytes -= bytes;
    }
}

QString Session::tooLargeMessage() const
{
    return QStringLiteral("the result is too large: more than %1 rows or %2 bytes; narrow the query")
        .arg(m_config.maxResultRows)
        .arg(m_config.maxResultBytes);
}

void Session::fetch(qint64 requestId, int dataset)
{
    if (m_closing)
        return;
    QCborMap answer{{key::type, msg::fetch}, {key::id, requestId}, {key::ok, false}};
    dropReleasedCursors();
    if (m_releasedForRoom.remove(dataset)) {
        answer[key::message] =
            QStringLiteral(
                "the result was released to make room for newer ones (results kept open share %1 MiB); "
                "run the query again")
                .arg(m_config.keptResultsBytes / (1024 * 1024));
        sendAnswer(answer);
        return;
    }
    const auto it = m_results.find(dataset);
    if (it == m_results.end() || !it->second->cursor || it->second->expiry.hasExpired()) {
        answer[key::message] = QStringLiteral("the result is closed or expired; run the query again");
        sendAnswer(answer);
        return;
    }
    OpenResult &result = *it->second;
    QElapsedTimer timer;
    timer.start();
    EncodedArray rows;
    bool more = false;
    try {
        BusyScope busy(m_busySince, m_cancelled);
        AnswerBudget budget{m_config.maxAnswerRows, m_config.maxAnswerBytes};
        more = readChunk(result, budget, rows);
    } catch (const fb::Error &error) {
        release(dataset);
        logRequest(QStringLiteral("FETCH"), 0, timer.elapsed(), false);
        answer[key::message] = describeFailure(error);
        sendAnswer(answer);
        return;
    }
    EncodedMap rowsAnswer;
    rowsAnswer.insert(key::type, msg::fetch);
    rowsAnswer.insert(key::id, requestId);
    rowsAnswer.insert(key::ok, true);
    if (more) {
        result.expiry = QDeadlineTimer(qint64(m_config.resultMaxAgeSeconds) * 1000);
        rowsAnswer.insert(key::more, true);
    } else {
        closeCursor(result);
        if (result.blobs.isEmpty())
            release(dataset);
    }
    logRequest(QStringLiteral("FETCH"), rows.count(), timer.elapsed(), true);
    rowsAnswer.insertCbor(key::rows, rows.toCbor());
    sendAnswerCbor(rowsAnswer.toCbor());
}

QCborValue Session::blobCell(OpenResult &result, const ISC_QUAD &id, bool isText)
{
    if (isText) {
        // A memo travels inline, read in one pass that stops once it passes what an answer may hold.
        const std::optional<QByteArray> text =
            fb::readBlob(*m_attachment, *result.transaction, id, m_config.maxAnswerBytes);
        if (!text)
            throw fb::Error(
                QStringLiteral("the result is too large: a text of more than %1 bytes; narrow the query")
                    .arg(m_config.maxAnswerBytes));
        return QString::fromUtf8(*text);
    }
    // Binary values travel as handles without asking the engine anything: in front of a server each
    // question would be a round trip per row, for bytes the client may never show.
    makeRoomForHandle(result);
    const qint64 handle = m_nextHandle++;
    result.blobs.insert(handle, id);
    ++m_openHandles;
    return encodeBlobHandle(handle);
}

void Session::makeRoomForHandle(const OpenResult &current)
{
    // Other results give way, oldest first; a single result larger than the limit is an error.
    while (m_openHandles >= m_config.maxBlobHandles) {
        // The oldest result may hold no handles, and then its release frees none, hence the outer
        // loop. The current result is skipped because its rows are being encoded right now.
        auto oldest = m_results.end();
        for (auto it = m_results.begin(); it != m_results.end(); ++it) {
            if (it->second.get() != &current &&
                (oldest == m_results.end() || it->second->order < oldest->second->order))
                oldest = it;
        }
        if (oldest == m_results.end())
            throw fb::Error(QStringLiteral("the result holds more than %1 BLOB values; narrow the query")
                                .arg(m_config.maxBlobHandles));
        release(oldest->first);
    }
}

void Session::keepCursor(OpenResult &result)
{
    // The cursor stays open for the client's next fetch, and what the engine holds for it counts
    // against the budget all sessions' kept results share.
    result.keptCursor = m_kept->keep(KeptResults::weightOf(result.cursor->statement->plan()), [this] {
        QMetaObject::invokeMethod(this, &Session::dropReleasedCursors, Qt::QueuedConnection);
    });
    if (result.keptCursor.isReleased())
        dropReleasedCursors();
}

void Session::closeCursor(OpenResult &result)
{
    result.cursor.reset();
    result.keptCursor = {};
}

void Session::dropReleasedCursors()
{
    QList<int> released;
    QList<int> emptied;
    for (const auto &[dataset, result] : m_results) {
        if (!result->keptCursor.isReleased())
            continue;
        closeCursor(*result);
        released.append(dataset);
        if (result->blobs.isEmpty())
            emptied.append(dataset);
    }
    for (const int dataset : emptied)
        release(dataset);
    for (const int dataset : released)
        m_releasedForRoom.insert(dataset);
}

void Session::release(int dataset)
{
    takeResult(dataset);
}

std::unique_ptr<Session::OpenResult> Session::takeResult(int dataset)
{
    m_releasedForRoom.remove(dataset);
    const auto it = m_results.find(dataset);
    if (it == m_results.end())
        return nullptr;
    m_openHandles -= qint64(it->second->blobs.size());
    std::unique_ptr<OpenResult> result = std::move(it->second);
    m_results.erase(it);
    return result;
}

void Session::dropExpiredResults()
{
    QList<int> expired;
    for (const auto &[dataset, result] : m_results) {
        if (result->expiry.hasExpired())
            expired.append(dataset);
    }
    for (const int dataset : expired)
        release(dataset);
    giveBackIdleAttachment();
}

// Searches the results for the handle; numbers come from one rising counter, so the first match is
// the only one. Callers must test the error text, not the returned bytes, which are empty on
// failure. An expired result gets the same message as an unknown handle.
QByteArray Session::readHandle(qint64 handle, QString *error)
{
    for (auto &[dataset, result] : m_results) {
        const auto blob = result->blobs.constFind(handle);
        if (blob == result->blobs.cend())
            continue;
        if (result->expiry.hasExpired())
            break;
        try {
            return fb::readBlob(*m_attachment, *result->transaction, blob.value());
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
    sendAnswer(QCborMap{{key::type, msg::blob}, {key::id, requestId}, {key::items, items}});
}

QString Session::describeFailure(const fb::Error &error) const
{
    if (m_cancelled)
        return QStringLiteral("the statement ran longer than %1 seconds and was cancelled")
            .arg(m_config.statementTimeoutMs / 1000.0);
    if (error.connectionLost())
        return databaseConnectionLostMessage();
    // A shop is told about the tables it named, not the views that stood in for them.
    return renameTables(error.message(), m_tableOfView);
}

void Session::sendAnswer(const QCborMap &message)
{
    sendAnswerCbor(message.toCborValue().toCbor());
}

void Session::sendAnswerCbor(const QByteArray &cbor)
{
    // Framed and compressed here, on the session's thread, not on the network thread all share.
    emit answerReady(encodeFrameOf(cbor));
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
