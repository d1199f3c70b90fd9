/*
 * Talks to the gateway over a plain or TLS socket, blocking until each answer is there, and turns
 * the answers into results. A request gets an id in awaitAnswer, goes out through sendRaw, and
 * readAnswer feeds the socket's bytes to the FrameReader until a message is whole. The functions
 * that run statements and fetch further rows take the sending as a callable, into which exec puts
 * requestAnswer. When no usable answer comes, they return nullopt and the client keeps the reason
 * in m_error. connectTo has to succeed before anything is sent.
 */
#include "protocol/gatewayclient.h"

#include "protocol/frame.h"
#include "protocol/messages.h"

#include <QCborArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QSslSocket>

namespace kestrel::protocol {

// The first match wins when several columns share a name, ignoring case; -1 when there is none.
int StatementResult::columnIndex(QStringView name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

namespace {
// The columns must be filled in before, as they give each cell its type. With 2 columns a row of 3
// cells loses the third, and a row of 1 cell stays at 1.
void appendRows(const QCborArray &rows, StatementResult *result)
{
    result->rows.reserve(result->rows.size() + rows.size());
    for (const QCborValue &rowValue : rows) {
        const QCborArray cells = rowValue.toArray();
        QList<QVariant> row;
        row.reserve(cells.size());
        for (qsizetype i = 0; i < cells.size() && i < result->columns.size(); ++i)
            row.append(decodeCell(cells.at(i), result->columns.at(i).type));
        result->rows.append(std::move(row));
    }
}

// The rows of `map`: those decoded as they were read when `typed` holds them under `index`, else
// those left in the map.
void addRows(const QCborMap &map, QHash<qsizetype, QList<QList<QVariant>>> &typed, qsizetype index,
             StatementResult *result)
{
    // Typed rows are moved out of the hash, so an index can be used only once.
    const auto rows = typed.find(index);
    if (rows == typed.end())
        appendRows(map[key::rows].toArray(), result);
    else if (result->rows.isEmpty())
        result->rows = std::move(*rows);
    else
        result->rows.append(std::move(*rows));
}

StatementResult statementFrom(const QCborMap &map, QHash<qsizetype, QList<QList<QVariant>>> &typed,
                              qsizetype index)
{
    StatementResult result;
    result.affected = map[key::affected].toInteger();
    const QCborArray columns = map[key::columns].toArray();
    // Goes by the presence of the columns, not of rows, so a query that found nothing still counts
    // as having rows.
    result.hasRows = map.contains(key::columns);
    for (const QCborValue &column : columns)
        result.columns.append(Column::fromCbor(column.toMap()));
    // Comes after the columns: rows left in the map are decoded by them, and without columns every
    // cell would be dropped.
    addRows(map, typed, index, &result);
    result.more = map[key::more].toBool();
    return result;
}

// A given certificate file replaces the default authorities instead of adding to them. A
// configuration is returned even on failure, so the caller must look at *error before using it.
QSslConfiguration tlsConfiguration(const TlsOptions &tls, QString *error)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (!tls.caFile.isEmpty()) {
        const QList<QSslCertificate> trusted = QSslCertificate::fromPath(tls.caFile);
        if (trusted.isEmpty())
            *error = QStringLiteral("cannot read the certificate file %1").arg(tls.caFile);
        config.setCaCertificates(trusted);
    }
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return config;
}
} // namespace

QCborMap loginMessage(const QString &loginId, const QString &password)
{
    return QCborMap{{key::type, msg::login}, {key::loginId, loginId}, {key::password, password}};
}

// `failure` is the message when no answer came.
LoginResult loginResultFromCbor(const std::optional<QCborMap> &answer, const QString &failure)
{
    LoginResult result;
    if (!answer) {
        result.message = failure;
        return result;
    }
    result.ok = answer->value(key::ok).toBool();
    result.role = answer->value(key::role).toString();
    result.buyerCode = answer->value(key::buyerCode).toString();
    // Counts only for a login that failed, so ok and refused are never both true.
    result.refused = !result.ok && answer->value(key::refused).toBool();
    result.message = answer->value(key::message).toString();
    return result;
}

ExecResult execResultFromCbor(const QCborMap &answer)
{
    // Without typed rows addRows falls back to those in the map.
    return execResultFrom(Answer{answer, {}});
}

// Takes the answer by value because its typed rows are moved into the result.
ExecResult execResultFrom(Answer answer)
{
    const QCborMap &message = answer.message;
    ExecResult result;
    result.ok = message[key::ok].toBool();
    result.error = message[key::message].toString();
    result.failedStatement = int(message[key::statement].toInteger(-1));
    const QCborArray statements = message[key::results].toArray();
    // The position in the results is also the key of that result's typed rows, so every result
    // keeps its index, with rows or without.
    for (qsizetype i = 0; i < statements.size(); ++i)
        result.statements.append(statementFrom(statements.at(i).toMap(), answer.rows, i));
    return result;
}

std::optional<ExecResult> execFirstRows(const AnswerRequest &request, const QString &sql, int dataset,
                                        qint64 firstRows)
{
    QCborMap message{{key::type, msg::exec}, {key::dataset, dataset}, {key::sql, sql}};
    // 0 or less leaves the limit out of the message, which is how execWholeResult asks.
    if (firstRows > 0)
        message[key::firstRows] = firstRows;
    // No columns are passed, as the results of an exec answer bring their own.
    std::optional<Answer> answer = request(message, nullptr);
    if (!answer)
        return std::nullopt;
    return execResultFrom(std::move(*answer));
}

// Returns nullopt when no answer came, the gateway's message when it refused, and an empty string
// when all rows are there. If the first answer held 100 of 250 rows and each part brings up to
// 100, two fetches follow. Rows added before a failure stay in *result.
std::optional<QString> fetchRest(const AnswerRequest &request, int dataset, StatementResult *result)
{
    while (result->more) {
        // A fetch answer's rows are typed by the columns of the first answer. The pointer stays
        // good through the loop because only the rows and `more` change.
        std::optional<Answer> part =
            request(QCborMap{{key::type, msg::fetch}, {key::dataset, dataset}}, &result->columns);
        if (!part)
            return std::nullopt;
        if (!part->message.value(key::ok).toBool())
            return part->message.value(key::message).toString();
        addRows(part->message, part->rows, Answer::fetchedRows, result);
        result->more = part->message.value(key::more).toBool();
    }
    return QString();
}

std::optional<ExecResult> execWholeResult(const AnswerRequest &request, const QString &sql, int dataset)
{
    std::optional<ExecResult> result = execFirstRows(request, sql, dataset, 0);
    // No answer, a failed run and a run without results go back as they are, since there is
    // nothing to fetch.
    if (!result || !result->ok || result->statements.isEmpty())
        return result;
    // Only the last statement's rows are completed here; those of earlier ones stay as the first
    // answer gave them.
    const std::optional<QString> failure = fetchRest(request, dataset, &result->statements.last());
    if (!failure)
        return std::nullopt;
    // A refused fetch gives up the whole result, rows already received included, and blames the
    // last statement: index 2 of 3 statements.
    if (!failure->isEmpty()) {
        ExecResult failed;
        failed.error = *failure;
        failed.failedStatement = int(result->statements.size()) - 1;
        return failed;
    }
    return result;
}

GatewayClient::GatewayClient()
    : m_reader(std::make_unique<FrameReader>())
{}

GatewayClient::~GatewayClient() = default;

bool GatewayClient::connectTo(const QString &host, quint16 port, const TlsOptions &tls, int timeoutMs)
{
    disconnect();
    // A new reader drops any half frame and the error left from the previous connection, either of
    // which would spoil the new stream.
    m_reader = std::make_unique<FrameReader>();
    m_error.clear();
    if (!tls.enabled) {
        m_socket = std::make_unique<QTcpSocket>();
        if (!m_localAddress.isNull())
            m_socket->bind(m_localAddress);
        m_socket->connectToHost(host, port);
        if (!m_socket->waitForConnected(timeoutMs)) {
            m_error = m_socket->errorString();
            return false;
        }
        return true;
    }
    // Kept local until the handshake is done, so after a TLS failure m_socket is empty and
    // isConnected() is false.
    auto socket = std::make_unique<QSslSocket>();
    socket->setSslConfiguration(tlsConfiguration(tls, &m_error));
    // m_error was cleared above, so any text here comes from tlsConfiguration.
    if (!m_error.isEmpty())
        return false;
    // The certificate is checked against peerName when one is given, which allows connecting by an
    // address that the certificate does not name.
    socket->connectToHostEncrypted(host, port, tls.peerName.isEmpty() ? host : tls.peerName);
    const bool encrypted = socket->waitForEncrypted(timeoutMs);
    if (!encrypted) {
        // A handshake error names what is wrong with the certificate, so it is preferred to the
        // socket's general text.
        const QList<QSslError> errors = socket->sslHandshakeErrors();
        m_error = errors.isEmpty() ? socket->errorString() : errors.first().errorString();
        return false;
    }
    m_socket = std::move(socket);
    return true;
}

void GatewayClient::disconnect()
{
    if (m_socket) {
        // abort() closes at once and discards unsent bytes, where a normal close would first try
        // to write them.
        m_socket->abort();
        m_socket.reset();
    }
}

bool GatewayClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool GatewayClient::sendRaw(const QByteArray &bytes)
{
    if (!isConnected()) {
        m_error = QStringLiteral("not connected");
        return false;
    }
    m_socket->write(bytes);
    m_bytesSent += bytes.size();
    // write() may only queue the bytes, so this waits until the socket has taken them all. The
    // timeout applies to each wait, not to the whole message.
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(m_timeoutMs)) {
            m_error = m_socket->errorString();
            return false;
        }
    }
    return true;
}

std::optional<QCborMap> GatewayClient::readMessage(int timeoutMs)
{
    std::optional<Answer> answer = readAnswer(timeoutMs, {});
    if (!answer)
        return std::nullopt;
    return std::move(answer->message);
}

std::optional<Answer> GatewayClient::readAnswer(int timeoutMs, Decoding decoding)
{
    // A negative timeout stands for the client's own. The deadline covers the whole message,
    // however many pieces it arrives in.
    QDeadlineTimer deadline(timeoutMs < 0 ? m_timeoutMs : timeoutMs);
    for (;;) {
        Answer answer;
        // The reader is asked before the socket, because an earlier readAll() may have brought
        // this frame along; waiting first could time out with the answer already here.
        const FrameReader::Status status = decoding.typedRows
                                               ? m_reader->nextAnswer(&answer, decoding.fetchColumns)
                                               : m_reader->next(&answer.message);
        switch (status) {
        case FrameReader::Status::Message:
            return answer;
        case FrameReader::Status::Error:
            m_error = m_reader->errorString();
            return std::nullopt;
        case FrameReader::Status::NeedMore:
            break;
        }
        if (!m_socket) {
            m_error = QStringLiteral("not connected");
            return std::nullopt;
        }
        // waitForReadyRead() waits for new data only, so bytes already available must be looked
        // for first.
        if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(int(deadline.remainingTime()))) {
            m_error = deadline.hasExpired()
                          ? QStringLiteral("the gateway did not answer in time")
                          : QStringLiteral("connection closed: %1").arg(m_socket->errorString());
            return std::nullopt;
        }
        const QByteArray bytes = m_socket->readAll();
        m_bytesReceived += bytes.size();
        m_reader->append(bytes);
    }
}

std::optional<QCborMap> GatewayClient::request(const QCborMap &message, int timeoutMs)
{
    std::optional<Answer> answer = awaitAnswer(message, timeoutMs, {});
    if (!answer)
        return std::nullopt;
    return std::move(answer->message);
}

std::optional<Answer> GatewayClient::requestAnswer(const QCborMap &message, const QList<Column> *fetchColumns)
{
    return awaitAnswer(message, -1, {true, fetchColumns});
}

// Sends a copy of the message with a fresh id and reads until the answer with that id. Each
// message read gets the full timeout again.
std::optional<Answer> GatewayClient::awaitAnswer(const QCborMap &message, int timeoutMs, Decoding decoding)
{
    QCborMap withId = message;
    const qint64 id = m_nextId++;
    withId[key::id] = id;
    if (!sendRaw(encodeFrame(withId)))
        return std::nullopt;
    for (;;) {
        std::optional<Answer> answer = readAnswer(timeoutMs, decoding);
        if (!answer)
            return std::nullopt;
        // An error message ends the wait whatever id it carries.
        if (answer->message.value(key::type).toString() == msg::error) {
            m_error = answer->message.value(key::message).toString();
            return std::nullopt;
        }
        // Other ids are passed over. If request 7 timed out and its answer arrives during request
        // 8, it is dropped here and the reading goes on.
        if (answer->message.value(key::id).toInteger() == id)
            return answer;
    }
}

bool GatewayClient::hello(const QString &app, const QString &user)
{
    QCborMap message{{key::type, msg::hello}, {key::app, app}, {key::user, user}};
    return request(message).has_value();
}

LoginResult GatewayClient::login(const QString &loginId, const QString &password)
{
    const std::optional<QCborMap> answer = request(loginMessage(loginId, password));
    // m_error is read after the request has run, so it holds the reason when there is no answer.
    return loginResultFromCbor(answer, m_error);
}

ExecResult GatewayClient::exec(const QString &sql, int dataset)
{
    const std::optional<ExecResult> result = execWholeResult(
        [this](const QCborMap &message, const QList<Column> *fetchColumns) {
            return requestAnswer(message, fetchColumns);
        },
        sql, dataset);
    // Only a missing answer ends here; an answer that reports a failed statement comes back as a
    // result with its own error.
    if (!result) {
        ExecResult failed;
        failed.error = m_error;
        return failed;
    }
    return *result;
}

// Gives one item per handle, in the same order, even when no answer came.
QList<BlobItem> GatewayClient::fetchBlobs(const QList<qint64> &handles)
{
    QCborArray list;
    for (const qint64 handle : handles)
        list.append(handle);
    QCborMap message{{key::type, msg::blob}, {key::handles, list}};
    QList<BlobItem> items;
    const std::optional<QCborMap> answer = request(message);
    const QCborArray got = answer ? answer->value(key::items).toArray() : QCborArray();
    for (qsizetype i = 0; i < handles.size(); ++i) {
        BlobItem item;
        // Past the end of a short list this is an undefined value, neither bytes nor a map. For 3
        // handles and 2 items the third therefore fails with the message of the whole answer.
        const QCborValue value = got.at(i);
        item.ok = value.isByteArray();
        item.bytes = value.toByteArray();
        const QString refusal = answer ? answer->value(key::message).toString() : m_error;
        item.error = item.ok ? QString() : value.isMap() ? value.toMap()[key::message].toString() : refusal;
        items.append(item);
    }
    return items;
}

// Carries no id and waits for nothing. A failed send shows only in m_error.
void GatewayClient::release(int dataset)
{
    sendRaw(encodeFrame(QCborMap{{key::type, msg::release}, {key::dataset, dataset}}));
}

bool GatewayClient::ping()
{
    const std::optional<QCborMap> answer = request(QCborMap{{key::type, msg::ping}});
    return answer && answer->value(key::type).toString() == msg::pong;
}

} // namespace kestrel::protocol
