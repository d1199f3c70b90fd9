/*
 * Runs the socket to the gateway and turns its asynchronous answers into blocking calls. open()
 * starts the socket; once it is up the hello goes out, and the answer to it sets m_helloDone and
 * emits connected(). After that await() can stamp a message with an id and spin a local event loop
 * until handleMessage() sees that id, the connection ends or the timer expires. Every way of
 * losing or closing the connection goes through dropSocket(), which resets the hello and login
 * state and wakes a waiting request.
 */
#include "connection/serverconnection.h"

#include "connection/requestguard.h"
#include "protocol/frame.h"
#include "protocol/messages.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTimer>

#include <utility>

namespace kestrel {

using namespace protocol;

namespace {
constexpr int longRequestAfterMs = 400;
constexpr char applicationName[] = "Selwyn";
} // namespace

ServerConnection::ServerConnection(QObject *parent)
    : QObject(parent)
{}

ServerConnection::~ServerConnection()
{
    // m_socket is declared before the other members and so is destroyed after them. A signal it
    // emitted on the way down would reach handlers that use members already gone.
    if (m_socket)
        m_socket->disconnect(this);
}

void ServerConnection::open()
{
    // If the old connection was still active, its disconnected() is emitted here, before the new
    // attempt begins.
    close();
    // A fresh reader, so that half a frame left from the old connection is not joined to the first
    // bytes of the new one.
    m_reader = std::make_unique<FrameReader>();
    m_error.clear();
    if (m_tls.enabled) {
        auto socket = std::make_unique<QSslSocket>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        if (!m_tls.caFile.isEmpty())
            config.setCaCertificates(QSslCertificate::fromPath(m_tls.caFile));
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        socket->setSslConfiguration(config);
        // The hello waits for the end of the TLS handshake, not just for the TCP connection.
        connect(socket.get(), &QSslSocket::encrypted, this, &ServerConnection::onSocketConnected);
        connect(socket.get(), &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
            // Never fall back to a plain or unverified connection.
            m_error = errors.isEmpty() ? QString() : errors.first().errorString();
        });
        m_socket = std::move(socket);
    } else {
        m_socket = std::make_unique<QTcpSocket>();
        connect(m_socket.get(), &QTcpSocket::connected, this, &ServerConnection::onSocketConnected);
    }
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &ServerConnection::onReadyRead);
    connect(m_socket.get(), &QTcpSocket::disconnected, this, &ServerConnection::dropSocket);
    connect(m_socket.get(), &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // A certificate error stored by the sslErrors handler comes first and says more than the
        // general socket error that follows, so it is kept.
        if (m_error.isEmpty())
            m_error = m_socket->errorString();
        // A refused or timed-out connect leaves the socket unconnected before this signal: it still
        // ends the attempt, and the keeper must hear of it to try again.
        m_attemptFailed = true;
        dropSocket();
    });
    if (!m_localAddress.isNull() && !m_socket->bind(m_localAddress)) {
        // No such local address: the attempt fails as a refused connect would (the socket's error
        // signal may have ended it already).
        if (m_socket) {
            m_error = m_socket->errorString();
            m_attemptFailed = true;
            dropSocket();
        }
        return;
    }
    if (m_tls.enabled)
        static_cast<QSslSocket *>(m_socket.get())
            ->connectToHostEncrypted(m_address, m_port,
                                     m_tls.peerName.isEmpty() ? m_address : m_tls.peerName);
    else
        m_socket->connectToHost(m_address, m_port);
}

void ServerConnection::close()
{
    dropSocket();
}

void ServerConnection::dropSocket()
{
    if (!m_socket)
        return;
    // When the socket reports its own disconnect its state is already UnconnectedState;
    // m_helloDone still tells that there was a working connection to report as lost.
    const bool wasActive = m_socket->state() != QAbstractSocket::UnconnectedState || m_helloDone;
    // Must come before abort(), which can emit disconnected() and would enter this function again.
    m_socket->disconnect(this);
    m_socket->abort();
    // Deleted later: this may run inside one of the socket's own signals.
    m_socket.release()->deleteLater();
    m_helloDone = false;
    m_loggedIn = false;
    // quit() only marks the loop to end. await() goes on after this function has returned, finds
    // no answer and reports the lost connection.
    if (m_loop)
        m_loop->quit();
    // Reset before the signal, because a slot may start the next attempt at once and must not
    // inherit this flag.
    const bool attemptFailed = std::exchange(m_attemptFailed, false);
    if (wasActive || m_waitingFor || attemptFailed)
        emit disconnected();
}

bool ServerConnection::isActive() const
{
    return m_socket && m_socket->state() != QAbstractSocket::UnconnectedState;
}

bool ServerConnection::isConnected() const
{
    return m_helloDone && m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void ServerConnection::onSocketConnected()
{
    // Turns off the delay that gathers small packets, so that short requests leave at once.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The hello answer completes the connection; only then is it reported.
    const QCborMap hello{{key::type, msg::hello},
                         {key::id, m_nextId++},
                         {key::app, QLatin1StringView(applicationName)},
                         {key::user, m_userName}};
    const QByteArray frame = encodeFrame(hello);
    m_bytesSent += frame.size();
    m_socket->write(frame);
}

void ServerConnection::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    m_bytesReceived += bytes.size();
    m_reader->append(bytes);
    // One read may bring several frames or only part of one: whole frames are handled in turn, and
    // the rest stays in the reader until more bytes come.
    for (;;) {
        Answer answer;
        const FrameReader::Status status =
            m_typedRows ? m_reader->nextAnswer(&answer, m_fetchColumns) : m_reader->next(&answer.message);
        if (status == FrameReader::Status::NeedMore)
            return;
        if (status == FrameReader::Status::Error) {
            m_error = QStringLiteral("protocol error: ") + m_reader->errorString();
            dropSocket();
            return;
        }
        handleMessage(std::move(answer));
        // handleMessage() may emit connected(), and a slot that closes the connection leaves no
        // socket to read from.
        if (!m_socket)
            return;
    }
}

void ServerConnection::handleMessage(Answer &&answer)
{
    const QCborMap &message = answer.message;
    const QString type = message.value(key::type).toString();
    // Only the text is stored; the wait is not ended. If the connection then drops, await() adds
    // this text in brackets to its own message.
    if (type == msg::error) {
        m_error = message.value(key::message).toString();
        return;
    }
    if (type == msg::hello && !m_helloDone) {
        m_helloDone = true;
        emit connected();
        return;
    }
    // Ids start at 1, so 0 in m_waitingFor can mean that nobody waits. If the hello took id 1 and
    // the first request 2, only an answer with id 2 ends that wait; others are ignored.
    if (m_waitingFor && message.value(key::id).toInteger() == m_waitingFor) {
        m_answer = std::move(answer);
        if (m_loop)
            m_loop->quit();
    }
}

std::optional<QCborMap> ServerConnection::request(const QCborMap &message)
{
    std::optional<Answer> answer = await(message);
    if (!answer)
        return std::nullopt;
    return std::move(answer->message);
}

std::optional<Answer> ServerConnection::requestAnswer(const QCborMap &message,
                                                      const QList<Column> *fetchColumns)
{
    // A request made while another waits is refused by await(); the waiting one keeps its decoding.
    const bool typedBefore = std::exchange(m_typedRows, true);
    // The list is borrowed for the length of the wait. The earlier pointer is put back before
    // returning, so the caller's list need not outlive the call.
    const QList<Column> *columnsBefore = std::exchange(m_fetchColumns, fetchColumns);
    std::optional<Answer> answer = await(message);
    m_typedRows = typedBefore;
    m_fetchColumns = columnsBefore;
    return answer;
}

std::optional<Answer> ServerConnection::await(const QCborMap &message)
{
    if (!isConnected()) {
        m_error = QStringLiteral("서버와 연결되어 있지 않습니다");
        return std::nullopt;
    }
    if (m_waitingFor) {
        m_error = QStringLiteral("a request is already waiting for the server");
        return std::nullopt;
    }
    // Entered only after both refusals, so RequestGuard counts just the requests that really wait.
    // Its destructor ends the busy state on each return below.
    RequestScope scope;
    QCborMap withId = message;
    m_waitingFor = m_nextId++;
    withId[key::id] = m_waitingFor;
    m_answer.reset();
    // Any text found here after the wait therefore arose during this request.
    m_error.clear();
    const QByteArray frame = encodeFrame(withId);
    m_bytesSent += frame.size();
    m_socket->write(frame);

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QTimer longWait;
    longWait.setSingleShot(true);
    bool showedLongWait = false;
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&longWait, &QTimer::timeout, this, [&] {
        showedLongWait = true;
        emit longRequestStarted();
    });
    timeout.start(m_requestTimeoutMs);
    longWait.start(longRequestAfterMs);
    // Repaints and timers go on; clicks and keys wait until the answer is in.
    m_loop = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_loop = nullptr;
    // Emitted only if longRequestStarted() was, so the two signals stay paired; a request answered
    // within 400 ms emits neither.
    if (showedLongWait)
        emit longRequestFinished();
    m_waitingFor = 0;
    if (m_answer)
        return std::exchange(m_answer, std::nullopt);
    // No answer came. A timer still running means that dropSocket() ended the loop; a single-shot
    // timer that has fired is inactive, which means a time-out.
    if (timeout.isActive()) {
        // The shop reads why in Korean; the socket's own words, when it had any, follow in brackets.
        m_error = m_error.isEmpty() ? QStringLiteral("서버와의 연결이 끊어졌습니다")
                                    : QStringLiteral("서버와의 연결이 끊어졌습니다 (") + m_error + u')';
    } else {
        // Whatever the server answers later belongs to a request nobody waits for any more.
        m_error = QStringLiteral("서버가 응답하지 않습니다");
        dropSocket();
    }
    return std::nullopt;
}

void ServerConnection::post(const QCborMap &message)
{
    // Without a connection the message is dropped silently, and m_error is left as it was.
    if (!isConnected())
        return;
    const QByteArray frame = encodeFrame(message);
    m_bytesSent += frame.size();
    m_socket->write(frame);
}

LoginResult ServerConnection::login(const QString &loginId, const QString &password)
{
    const std::optional<QCborMap> answer = request(loginMessage(loginId, password));
    // m_error supplies the reason when the request brought no answer.
    const LoginResult result = loginResultFromCbor(answer, m_error);
    m_loggedIn = result.ok;
    return result;
}

} // namespace kestrel
