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
#include <QThreadPool>
#include <QTimer>

#include <atomic>

#include <malloc.h>

namespace kestrel::gateway {

using namespace protocol;

Q_LOGGING_CATEGORY(lcConnection, "kestrel.gateway.connection")

namespace {
// An answer this large leaves freed memory behind worth giving back to the system.
constexpr qsizetype largeAnswerBytes = 1024 * 1024;

QThreadPool &loginChecks()
{
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(Connection::loginCheckThreads);
        return created;
    }();
    return *pool;
}

// Hands freed memory back to the system (glibc keeps it otherwise). Under AddressSanitizer glibc's
// allocator is never used: trimming its empty arenas from two threads at once crashed in their set-up.
void returnFreedMemory()
{
#ifndef __SANITIZE_ADDRESS__
    malloc_trim(0);
#endif
}

// After a large result: once at a time and off the network thread.
void trimFreedMemory()
{
    static std::atomic<bool> queued{false};
    if (queued.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        queued = false;
        returnFreedMemory();
    });
}
} // namespace

void Connection::waitForLoginChecks()
{
    loginChecks().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
}

Connection::Connection(QTcpSocket *socket, const GatewayConfig &config, const StatementPolicy &policy,
                       LoginThrottle &throttle, SpareAttachments *spare, LoginDirectory *logins,
                       KeptResults *kept, WriteLanes *lanes, OneRowWrites *oneRowWrites, int id,
                       QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_config(config)
    , m_throttle(throttle)
    , m_id(id)
    , m_reader(config.maxFrameBeforeLogin)
    , m_session(std::make_shared<Session>(config, policy, spare, logins, kept, lanes, oneRowWrites, id))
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
    Session *session = m_session.get();
    connect(session, &Session::answerReady, this, &Connection::sendFrame, Qt::QueuedConnection);
    connect(session, &Session::protocolError, this, &Connection::protocolError, Qt::QueuedConnection);
    connect(
        session, &Session::outcomeUnknown, this, [this](const QString &why) { closeNow(why); },
        Qt::QueuedConnection);
    connect(session, &Session::loginDecided, this, [this](const QString &, bool ok) { onLoginDecided(ok); });
    // A login that could not be checked may be tried again on this connection; it is no refusal
    // and does not slow the next one down.
    connect(session, &Session::loginFailed, this,
            [this] { finishLogin(LoginThrottle::Outcome::NotChecked); });
    connect(m_socket, &QTcpSocket::readyRead, this, &Connection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &Connection::close);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_largeAnswerSent && m_socket->bytesToWrite() == 0) {
            m_largeAnswerSent = false;
            trimFreedMemory();
        }
    });
    qCInfo(lcConnection).noquote() << "session" << m_id << "connected from" << m_peer;
}

Connection::~Connection()
{
    m_session->markClosing();
    m_session->cancelRunning();
    retireSession();
}

void Connection::retireSession()
{
    // The session finishes what it is doing (its statement is cancelled) and detaches on a thread
    // other than this one; nobody waits for it but the gateway's shutdown.
    if (!m_thread) {
        loginChecks().start([session = std::move(m_session)]() mutable { session.reset(); });
        return;
    }
    QThread *thread = m_thread;
    thread->setParent(parent());
    connect(
        thread, &QThread::finished, thread,
        [session = std::move(m_session)]() mutable {
            session.reset();
            returnFreedMemory();
        },
        Qt::DirectConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->quit();
}

void Connection::startSessionThread()
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("session %1").arg(m_id));
    // The engine parses and compiles the session's statements on this thread, recursing as deep
    // as they nest.
    m_thread->setStackSize(uint(sessionStackBytes(m_config)));
    m_session->moveToThread(m_thread);
    m_thread->start();
    QMetaObject::invokeMethod(m_session.get(), &Session::restartIdleClock, Qt::QueuedConnection);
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

void Connection::displace()
{
    finishLogin(LoginThrottle::Outcome::NotChecked);
    closeNow(QStringLiteral("displaced by a newer connection: the oldest without a login"));
}

void Connection::onReadyRead()
{
    m_lastActivity.restart();
    m_reader.append(m_socket->readAll());
    for (;;) {
        if (m_loggedIn) {
            // Framing only: the session's thread decodes.
            RawFrame frame;
            switch (m_reader.nextFrame(&frame)) {
            case FrameReader::Status::NeedMore:
                return;
            case FrameReader::Status::Error:
                protocolError(m_reader.errorString());
                return;
            case FrameReader::Status::Message:
                QMetaObject::invokeMethod(
                    m_session.get(), [session = m_session.get(), frame] { session->handleFrame(frame); },
                    Qt::QueuedConnection);
                continue;
            }
        }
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
    if (const std::optional<QCborMap> answer = sessionlessAnswer(type, requestId)) {
        send(*answer);
    } else if (type == msg::login) {
        handleLogin(message);
    } else if (type != msg::exec && type != msg::blob && type != msg::release && type != msg::fetch) {
        protocolError(QStringLiteral("unknown message type '%1'").arg(loggable(type, 40)));
    } else {
        send(QCborMap{{key::type, type},
                      {key::id, requestId},
                      {key::ok, false},
                      {key::message, QStringLiteral("not logged in")}});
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
                      {key::message, alreadyLoggedInMessage()}});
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
        loginChecks().start([session = m_session, requestId, loginId, password] {
            session->login(requestId, loginId, password);
        });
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
    if (ok) {
        m_reader.setLimits(m_config.maxRequestFrameBytes, true);
        startSessionThread();
        emit loggedIn();
    }
}

void Connection::send(const QCborMap &message)
{
    sendFrame(encodeFrame(message));
}

void Connection::sendFrame(const QByteArray &frame)
{
    if (m_closing)
        return;
    m_lastActivity.restart();
    m_socket->write(frame);
    if (frame.size() >= largeAnswerBytes)
        m_largeAnswerSent = true;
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
