#pragma once

#include "protocol/gatewayclient.h"

#include <QCborMap>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QEventLoop;
class QTcpSocket;

namespace kestrel {

namespace protocol {
class FrameReader;
}

// The one connection of the client to the gateway (the main window owns it). Opening is
// asynchronous and reported by connected()/disconnected(), as the login and reconnect logic expect;
// requests are synchronous for their caller (see request()).
class ServerConnection : public QObject
{
    Q_OBJECT

public:
    explicit ServerConnection(QObject *parent = nullptr);
    ~ServerConnection() override;

    // Replaced before every open, as the login dialog and the reconnect do.
    void setAddress(const QString &address) { m_address = address; }
    QString address() const { return m_address; }
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    void setTls(const protocol::TlsOptions &tls) { m_tls = tls; }
    // The local address the socket binds before connecting; null (the default) lets the system
    // choose. Kept across reconnects. Load tests spread many shops over loopback addresses with it.
    void setLocalAddress(const QHostAddress &address) { m_localAddress = address; }
    QHostAddress localAddress() const { return m_localAddress; }
    // Sent with hello; the supplier name once it is known.
    void setUserName(const QString &name) { m_userName = name; }
    // How long a request may take before the client gives up; longer than the gateway's
    // statement limit, so the gateway's own cancel message normally arrives first.
    void setRequestTimeoutMs(int ms) { m_requestTimeoutMs = ms; }

    // Starts connecting; connected() or disconnected() follows.
    void open();
    void close();
    bool isActive() const;    // connecting or connected
    bool isConnected() const; // connected, hello answered

    // Login checked by the gateway. Synchronous. The password the shop typed stays with the caller.
    protocol::LoginResult login(const QString &loginId, const QString &password);
    bool isLoggedIn() const { return m_loggedIn; }

    // Sends one message and waits for its answer. While waiting, user input does not reach the
    // program and only one request is in flight; repaints and timers still run (timer work that must
    // not run meanwhile goes through RequestGuard::whenIdle). Returns nullopt with errorString() on a
    // lost connection, a time-out or a protocol error.
    std::optional<QCborMap> request(const QCborMap &message);
    // The same with the answer's rows decoded into typed cells as they are read, those of a fetch by
    // the columns given (see protocol::decodeAnswer).
    std::optional<protocol::Answer> requestAnswer(const QCborMap &message,
                                                  const QList<protocol::Column> *fetchColumns);
    // Sends a message that has no answer (a release), without waiting.
    void post(const QCborMap &message);
    QString errorString() const { return m_error; }

    // Bytes moved, for progress and benchmarks.
    qint64 bytesReceived() const { return m_bytesReceived; }
    qint64 bytesSent() const { return m_bytesSent; }

signals:
    void connected();
    void disconnected();
    // A request has been waiting long enough that the window should show it is busy.
    void longRequestStarted();
    void longRequestFinished();

private:
    void onSocketConnected();
    void onReadyRead();
    void dropSocket();
    void handleMessage(protocol::Answer &&answer);
    std::optional<protocol::Answer> await(const QCborMap &message);

    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<protocol::FrameReader> m_reader;
    QString m_address = QStringLiteral("127.0.0.1");
    quint16 m_port = 55200;
    QHostAddress m_localAddress;
    protocol::TlsOptions m_tls;
    QString m_userName;
    QString m_error;
    int m_requestTimeoutMs = 180000;
    qint64 m_nextId = 1;
    qint64 m_waitingFor = 0;
    std::optional<protocol::Answer> m_answer;
    // While a request waits for rows: they are typed as they are read, a fetch's by these columns.
    bool m_typedRows = false;
    const QList<protocol::Column> *m_fetchColumns = nullptr;
    bool m_helloDone = false;
    bool m_attemptFailed = false;
    bool m_loggedIn = false;
    QEventLoop *m_loop = nullptr; // the wait of the request in flight
    qint64 m_bytesReceived = 0;
    qint64 m_bytesSent = 0;
};

} // namespace kestrel
