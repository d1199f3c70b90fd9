#pragma once

#include "gateway/loginthrottle.h"
#include "protocol/frame.h"

#include <QCborMap>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <memory>

class QTcpSocket;
class QThread;

namespace kestrel::gateway {

class KeptResults;
class OneRowWrites;
class WriteLanes;
class LoginDirectory;
class Session;
class SpareAttachments;
struct GatewayConfig;
class StatementPolicy;

// One client connection on the network thread: reads frames, enforces the session state
// (nothing but hello, login and ping before a login), and hands database work to the session.
// Before a login the session has no thread: the login check runs on a small shared pool. After it
// the session gets a thread of its own, which decodes the client's frames and runs its requests;
// the network thread never waits for it.
class Connection : public QObject
{
    Q_OBJECT

public:
    Connection(QTcpSocket *socket, const GatewayConfig &config, const StatementPolicy &policy,
               LoginThrottle &throttle, SpareAttachments *spare, LoginDirectory *logins, KeptResults *kept,
               WriteLanes *lanes, OneRowWrites *oneRowWrites, int id, QObject *parent = nullptr);
    ~Connection() override;

    int id() const { return m_id; }
    qint64 idleMs() const { return m_lastActivity.elapsed(); }
    Session *session() const { return m_session.get(); }
    bool isLoggedIn() const { return m_loggedIn; }
    void close();
    // Closes a connection without a login to make room for a newer one; a login attempt it has in
    // progress is not counted against its ID.
    void displace();

    // Login checks of all connections share this many threads: a client that has not logged in costs
    // no thread of its own. A check mostly waits for the database (in front of a server, for its round
    // trips), so a burst of shops coming back needs many at once.
    static constexpr int loginCheckThreads = 16;
    // Waits for login checks still running (the gateway's shutdown, before the engine stops).
    static void waitForLoginChecks();

signals:
    void closed(kestrel::gateway::Connection *connection);
    void loggedIn();

private:
    void onReadyRead();
    void handle(const QCborMap &message);
    void handleLogin(const QCborMap &message);
    void send(const QCborMap &message);
    void sendFrame(const QByteArray &frame);
    void protocolError(const QString &reason);
    void onLoginDecided(bool ok);
    // Ends the attempt in progress, if any, in the throttle.
    void finishLogin(LoginThrottle::Outcome outcome);
    void closeNow(const QString &why);
    void startSessionThread();
    void retireSession();

    QTcpSocket *m_socket; // owned (child)
    const GatewayConfig &m_config;
    LoginThrottle &m_throttle;
    const int m_id;
    protocol::FrameReader m_reader;
    std::shared_ptr<Session> m_session; // a login check in flight holds it too
    QThread *m_thread = nullptr;        // from the login on; outlives this connection until it ends
    QString m_peer;
    QString m_pendingLoginId;
    bool m_pendingKnownHere = false;
    QElapsedTimer m_lastActivity;
    bool m_loggedIn = false;
    bool m_loginPending = false;
    bool m_closing = false;
    bool m_largeAnswerSent = false;
};

} // namespace kestrel::gateway
