#pragma once

#include "gateway/loginthrottle.h"
#include "protocol/frame.h"

#include <QCborMap>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QTcpSocket;
class QThread;

namespace kestrel::gateway {

class LoginDirectory;
class Session;
class SpareAttachment;
struct GatewayConfig;
class StatementPolicy;

// One client connection on the network thread: reads frames, enforces the session state
// (nothing but hello, login and ping before a login), and hands database work to the session's
// own thread.
class Connection : public QObject
{
    Q_OBJECT

public:
    Connection(QTcpSocket *socket, const GatewayConfig &config, const StatementPolicy &policy,
               LoginThrottle &throttle, SpareAttachment *spare, LoginDirectory *logins, int id,
               QObject *parent = nullptr);
    ~Connection() override;

    int id() const { return m_id; }
    qint64 idleMs() const { return m_lastActivity.elapsed(); }
    Session *session() const { return m_session; }
    void close();

signals:
    void closed(kestrel::gateway::Connection *connection);

private:
    void onReadyRead();
    void handle(const QCborMap &message);
    void handleLogin(const QCborMap &message);
    void send(const QCborMap &message);
    void protocolError(const QString &reason);
    void onLoginDecided(bool ok);
    // Ends the attempt in progress, if any, in the throttle.
    void finishLogin(LoginThrottle::Outcome outcome);
    void closeNow(const QString &why);

    QTcpSocket *m_socket; // owned (child)
    const GatewayConfig &m_config;
    LoginThrottle &m_throttle;
    const int m_id;
    protocol::FrameReader m_reader;
    QThread *m_thread;
    Session *m_session; // lives on m_thread; deleted there
    QString m_peer;
    QString m_pendingLoginId;
    bool m_pendingKnownHere = false;
    QElapsedTimer m_lastActivity;
    bool m_loggedIn = false;
    bool m_loginPending = false;
    bool m_closing = false;
};

} // namespace kestrel::gateway
