#pragma once

#include "protocol/answerreader.h"
#include "protocol/values.h"

#include <QCborMap>
#include <QHostAddress>
#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QSslSocket;
class QTcpSocket;

namespace kestrel::protocol {

class FrameReader;

struct StatementResult
{
    qint64 affected = 0;
    bool hasRows = false; // a SELECT or a RETURNING clause
    QList<Column> columns;
    QList<QList<QVariant>> rows;
    bool more = false; // the gateway holds further rows of this result for fetch

    int columnIndex(QStringView name) const;
};

struct ExecResult
{
    bool ok = false;
    QString error;
    int failedStatement = -1; // 0-based index of the statement that failed or was refused
    QList<StatementResult> statements;
};

struct LoginResult
{
    bool ok = false;
    QString role; // role::customer or role::maintenance
    QString buyerCode;
    // Not ok and refused: the ID and password were not accepted (which of them is never told).
    // Not ok and not refused: the login could not be checked; the message says why.
    bool refused = false;
    QString message;
};

struct BlobItem
{
    bool ok = false;
    QByteArray bytes;
    QString error;
};

struct TlsOptions
{
    bool enabled = false;
    QString caFile;   // trusted CA, or the server's own (pinned) certificate
    QString peerName; // the name to verify; the address when empty
};

// A blocking client of the gateway, for tools, tests and benchmarks. The desktop client has its own
// event-driven connection; both speak through the frame and value code of this library.
class GatewayClient
{
public:
    GatewayClient();
    ~GatewayClient();

    bool connectTo(const QString &host, quint16 port, const TlsOptions &tls = {}, int timeoutMs = 10000);
    void disconnect();
    bool isConnected() const;
    QString errorString() const { return m_error; }

    bool hello(const QString &app, const QString &user);
    LoginResult login(const QString &loginId, const QString &password);
    ExecResult exec(const QString &sql, int dataset = 0);
    QList<BlobItem> fetchBlobs(const QList<qint64> &handles);
    void release(int dataset);
    bool ping();

    // Low level: send one message and wait for the answer (or any message when expectAnswer is false).
    std::optional<QCborMap> request(const QCborMap &message, int timeoutMs = -1);
    // The same with the answer's rows decoded into typed cells as they are read (see decodeAnswer).
    std::optional<Answer> requestAnswer(const QCborMap &message, const QList<Column> *fetchColumns = nullptr);
    bool sendRaw(const QByteArray &bytes);
    std::optional<QCborMap> readMessage(int timeoutMs);

    void setTimeout(int ms) { m_timeoutMs = ms; }
    // The local address plain connections leave from (tests stand for another client machine).
    void setLocalAddress(const QHostAddress &address) { m_localAddress = address; }
    qint64 bytesSent() const { return m_bytesSent; }
    qint64 bytesReceived() const { return m_bytesReceived; }

private:
    // How answers are decoded: as a plain map, or with their rows typed (see decodeAnswer).
    struct Decoding
    {
        bool typedRows = false;
        const QList<Column> *fetchColumns = nullptr;
    };
    std::optional<Answer> readAnswer(int timeoutMs, Decoding decoding);
    std::optional<Answer> awaitAnswer(const QCborMap &message, int timeoutMs, Decoding decoding);

    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<FrameReader> m_reader;
    QString m_error;
    qint64 m_nextId = 1;
    int m_timeoutMs = 120000;
    QHostAddress m_localAddress;
    qint64 m_bytesSent = 0;
    qint64 m_bytesReceived = 0;
};

// Messages both clients send and answers both read.
QCborMap loginMessage(const QString &loginId, const QString &password);
LoginResult loginResultFromCbor(const std::optional<QCborMap> &answer, const QString &failure);
ExecResult execResultFromCbor(const QCborMap &answer);
ExecResult execResultFrom(Answer answer);

// One request-answer round trip, the answer's rows typed as they are read (a fetch's by the columns
// given); nullopt when no answer came (the caller knows why).
using AnswerRequest =
    std::function<std::optional<Answer>(const QCborMap &message, const QList<Column> *fetchColumns)>;
// Runs one exec and, when the gateway hands its last result out in parts, fetches the rest.
// Nullopt when a round trip failed.
std::optional<ExecResult> execWholeResult(const AnswerRequest &request, const QString &sql, int dataset);
// Runs one exec whose last result brings at most `firstRows` rows at once (0: as many as an answer
// holds); the rest stay with the gateway for fetchRest. Nullopt when the round trip failed.
std::optional<ExecResult> execFirstRows(const AnswerRequest &request, const QString &sql, int dataset,
                                        qint64 firstRows);
// Fetches the rows of `result` that the gateway still holds for `dataset`. Nullopt when a round trip
// failed; otherwise the gateway's message when it could not deliver them, empty when all came.
std::optional<QString> fetchRest(const AnswerRequest &request, int dataset, StatementResult *result);

} // namespace kestrel::protocol
