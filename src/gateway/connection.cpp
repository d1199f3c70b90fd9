#include "gateway/connection.h"

#include "gateway/gatewayconfig.h"
#include "gateway/loginthrottle.h"
#include "gateway/logtext.h"
#include "gateway/session.h"
#include "protocol/messages.h"

#include <QCborArray>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace kestrel::gateway {

using namespace protocol;

Q_LOGGING_CATEGORY(lcConnection, "kestrel.gateway.connection")

Connection::Connection(QTcpSocket *socket, const GatewayConfig &config, const StatementPolicy &policy,
                       LoginThrottle &throttle, SpareAttachment *spare, LoginDirectory *logins, int id,
                       QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_config(config)
    , m_throttle(throttle)
    , m_id(id)
    , m_reader(config.maxFrameBeforeLogin)
    , m_thread(new QThread(this))
    , m_session(new Session(config, policy, spare, logins, id))
    , m_peer(socket->peerAddress().toString())
{
    m_socket->setParent(this);
    m_reader.setLimits(config.maxFrameBeforeLogin, false);
    m_lastActivity.start();
    // A client that never logs in holds a connection for nothing.
    QTimer::singleShot(qint64(config.loginTimeoutSeconds) * 1000, this, [this] {
        if (!m_loggedIn && !m_loginPending)
            closeNow(QStringLiteral("no login within %1 s").arg(m_config.loginTimeoutSeconds));
    });
    m_session->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_session, &QObject::deleteLater);
    connect(m_session, &Session::answerReady, this, &Connection::send);
    connect(m_session, &Session::loginDecided, this,
            [this](const QString &, bool ok) { onLoginDecided(ok); });
    // A login that could not be checked may be tried again on this connection; it is no refusal
    // and does not slow the next one down.
    connect(m_session, &Session::loginFailed, this,
            [this] { finishLogin(LoginThrottle::Outcome::NotChecked); });
    connect(m_socket, &QTcpSocket::readyRead, this, &Connection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &Connection::close);
    m_thread->start();
    qCInfo(lcConnection).noquote() << "session" << m_id << "connected from" << m_peer;
}

Connection::~Connection()
{
    m_session->markClosing();
    m_session->cancelRunning();
    // The session detaches in its destructor, on its own thread, when the thread finishes.
    m_thread->quit();
    m_thread->wait();
}

void Connection::close()
{
    if (m_closing)
        return;
    m_closing = true;
    // A client that leaves while its attempt waits has spent it: it stays counted.
    finishLogin(LoginThrottle::Outcome::Refused);
    m_session->markClosing();
    m_session->cancelRunning();
    m_socket->disconnectFromHost();
    qCInfo(lcConnection).noquote() << "session" << m_id << "closed";
    emit closed(this);
}

void Connection::onReadyRead()
{
    m_lastActivity.restart();
    m_reader.append(m_socket->readAll());
    for (;;) {
        QCborMap message;
        switch (m_reader.next(&message)) {
        case FrameReader::Status::NeedMore:
            return;
        case FrameReader::Status::Error:
            protocolError(m_reader.errorString());
            return;
        case FrameReader::Status::Message:
            handle(message);
            if (m_closing)
                return;
            break;
        }
    }
}

void Connection::handle(const QCborMap &message)
{
    const QString type = message.value(key::type).toString();
    const qint64 requestId = message.value(key::id).toInteger();
    if (type == msg::ping) {
        send(QCborMap{{key::type, msg::pong}, {key::id, requestId}});
    } else if (type == msg::hello) {
        send(QCborMap{{key::type, msg::hello},
                      {key::id, requestId},
                      {key::server, QStringLiteral("kestrel-gateway")},
                      {key::version, protocolVersion}});
    } else if (type == msg::login) {
        handleLogin(message);
    } else if (type != msg::exec && type != msg::blob && type != msg::release) {
        protocolError(QStringLiteral("unknown message type '%1'").arg(loggable(type, 40)));
    } else if (!m_loggedIn) {
        send(QCborMap{{key::type, type},
                      {key::id, requestId},
                      {key::ok, false},
                      {key::message, QStringLiteral("not logged in")}});
    } else if (type == msg::exec) {
        const QString sql = message.value(key::sql).toString();
        const int dataset = int(message.value(key::dataset).toInteger());
        QMetaObject::invokeMethod(
            m_session,
            [session = m_session, requestId, dataset, sql] { session->exec(requestId, dataset, sql); },
            Qt::QueuedConnection);
    } else if (type == msg::blob) {
        QList<qint64> handles;
        const QCborArray list = message.value(key::handles).toArray();
        for (const QCborValue &handle : list)
            handles.append(handle.toInteger());
        QMetaObject::invokeMethod(
            m_session, [session = m_session, requestId, handles] { session->fetchBlobs(requestId, handles); },
            Qt::QueuedConnection);
    } else {
        const int dataset = int(message.value(key::dataset).toInteger());
        QMetaObject::invokeMethod(
            m_session, [session = m_session, dataset] { session->release(dataset); }, Qt::QueuedConnection);
    }
}

namespace {
// Why an attempt was turned away before its password was looked at; the client shows this text.
QString throttledMessage(const LoginThrottle::Decision &decision)
{
    switch (decision.verdict) {
    case LoginThrottle::Verdict::Locked:
        return QStringLiteral("too many failed logins: this login ID is locked for %1 more minutes")
            .arg((decision.lockedMs + 59999) / 60000);
    case LoginThrottle::Verdict::IdBusy:
        return QStringLiteral("another login with this ID is in progress; try again shortly");
    case LoginThrottle::Verdict::AddressBusy:
        return QStringLiteral("too many logins in progress from this address; try again shortly");
    case LoginThrottle::Verdict::Proceed:
        break;
    }
    return {};
}
} // namespace

void Connection::handleLogin(const QCborMap &message)
{
    const qint64 requestId = message.value(key::id).toInteger();
    if (m_loggedIn || m_loginPending) {
        send(QCborMap{{key::type, msg::login},
                      {key::id, requestId},
                      {key::ok, false},
                      {key::message, QStringLiteral("this session has already logged in")}});
        return;
    }
    const QString loginId = message.value(key::loginId).toString();
    const QString password = message.value(key::password).toString();
    const LoginThrottle::Decision decision = m_throttle.arrive(loginId, m_peer);
    if (decision.verdict != LoginThrottle::Verdict::Proceed) {
        const QString why = throttledMessage(decision);
        if (m_throttle.reportDue())
            qCWarning(lcConnection).noquote() << "session" << m_id << "login for" << loggable(loginId, 40)
                                              << "from" << m_peer << "turned away:" << why << "-"
                                              << m_throttle.refusedAtOnce() << "attempts turned away so far";
        // Not a refusal of the password: the client shows the reason and does not count a try.
        send(QCborMap{{key::type, msg::login}, {key::id, requestId}, {key::ok, false}, {key::message, why}});
        return;
    }
    m_loginPending = true;
    m_pendingLoginId = loginId;
    m_pendingKnownHere = decision.knownHere;
    QTimer::singleShot(decision.delayMs, Qt::PreciseTimer, this, [this, requestId, loginId, password] {
        QMetaObject::invokeMethod(
            m_session,
            [session = m_session, requestId, loginId, password] {
                session->login(requestId, loginId, password);
            },
            Qt::QueuedConnection);
    });
}

void Connection::finishLogin(LoginThrottle::Outcome outcome)
{
    if (!m_loginPending)
        return;
    m_loginPending = false;
    m_throttle.finish(m_pendingLoginId, m_peer, m_pendingKnownHere, outcome);
    m_pendingLoginId.clear();
}

void Connection::onLoginDecided(bool ok)
{
    if (m_closing)
        return;
    finishLogin(ok ? LoginThrottle::Outcome::Accepted : LoginThrottle::Outcome::Refused);
    m_loggedIn = ok;
    if (ok)
        m_reader.setLimits(m_config.maxFrameBytes, true);
}

void Connection::send(const QCborMap &message)
{
    if (m_closing)
        return;
    m_lastActivity.restart();
    m_socket->write(encodeFrame(message));
    // Answers a client does not read would pile up here without end.
    const qsizetype limit = m_loggedIn ? qMax(m_config.maxUnsentBytes, m_config.maxFrameBytes + 65536)
                                       : m_config.maxUnsentBeforeLogin;
    if (m_socket->bytesToWrite() > limit)
        closeNow(QStringLiteral("%1 answer bytes left unread").arg(m_socket->bytesToWrite()));
}

void Connection::closeNow(const QString &why)
{
    qCWarning(lcConnection).noquote() << "session" << m_id << "closing:" << why;
    m_socket->abort();
    close();
}

void Connection::protocolError(const QString &reason)
{
    qCWarning(lcConnection).noquote() << "session" << m_id << "protocol error:" << reason;
    send(QCborMap{{key::type, msg::error}, {key::message, QStringLiteral("protocol error: %1").arg(reason)}});
    m_socket->flush();
    close();
}

} // namespace kestrel::gateway
