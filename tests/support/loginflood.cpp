/*
 * Keeps a set of sockets busy with login attempts from one background thread. The public calls
 * hand work to a Worker living on that thread, so its links, clock and attempt counter need no
 * lock, while the tallies in m_counts are shared with callers and guarded by m_mutex. A connected
 * socket sends one login, each decoded answer is tallied and followed by the next login, and a
 * lost link is replaced through the event loop.
 */
#include "support/loginflood.h"

#include "protocol/frame.h"
#include "protocol/gatewayclient.h"
#include "protocol/messages.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>

#include <vector>

namespace kestrel::test {

using namespace protocol;

class LoginFlood::Worker : public QObject
{
public:
    Worker(LoginFlood *flood, quint16 port, int connections, const QString &loginId, const QString &password,
           const QHostAddress &from)
        : m_flood(flood)
        , m_port(port)
        , m_connections(connections)
        , m_loginId(loginId)
        , m_password(password)
        , m_from(from)
    {}

    void start()
    {
        m_clock.start();
        for (int i = 0; i < m_connections; ++i)
            open();
    }

    void stop()
    {
        m_stopping = true;
        for (const auto &link : m_links)
            drop(*link);
        m_links.clear();
    }

private:
    struct Link
    {
        QTcpSocket *socket; // child of the worker
        FrameReader reader;
    };

    // Signals are cut first, because abort() can emit disconnected and would re-enter reopen() for
    // the same link. The socket goes through deleteLater() since this may run inside one of its
    // own signals.
    void drop(Link &link)
    {
        link.socket->disconnect(this);
        link.socket->abort();
        link.socket->deleteLater();
    }

    void open()
    {
        auto link = std::make_unique<Link>(Link{new QTcpSocket(this), FrameReader()});
        // The handlers below keep this pointer. Holding the Link by unique_ptr keeps its address
        // the same when m_links grows or shifts.
        Link *raw = link.get();
        QTcpSocket *socket = raw->socket;
        socket->bind(m_from);
        QObject::connect(socket, &QTcpSocket::connected, this,
                         [socket, this] { socket->write(nextLogin()); });
        QObject::connect(socket, &QTcpSocket::readyRead, this, [raw, this] { onReadyRead(raw); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [raw, this] { reopen(raw); });
        // A refused connection was never connected, so it reports an error without disconnected.
        // The state check leaves errors on a socket that is still open to the disconnected
        // handler.
        QObject::connect(socket, &QTcpSocket::errorOccurred, this, [raw, this] {
            if (raw->socket->state() == QAbstractSocket::UnconnectedState)
                reopen(raw);
        });
        socket->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), m_port);
        m_links.push_back(std::move(link));
    }

    void reopen(Link *gone)
    {
        if (m_stopping)
            return;
        for (auto it = m_links.begin(); it != m_links.end(); ++it) {
            if (it->get() != gone)
                continue;
            drop(**it);
            m_links.erase(it);
            {
                QMutexLocker lock(&m_flood->m_mutex);
                ++m_flood->m_counts.reconnects;
            }
            // Queued, so the new socket is made after the old one's signal handler has returned
            // and repeated failures do not nest calls.
            QMetaObject::invokeMethod(
                this, [this] { open(); }, Qt::QueuedConnection);
            return;
        }
    }

    // m_sent is shared by the links, so with guess%1 the first three attempts send guess0, guess1
    // and guess2, whichever sockets carry them.
    QByteArray nextLogin()
    {
        const QString id = m_loginId.contains(QStringLiteral("%1")) ? m_loginId.arg(m_sent) : m_loginId;
        ++m_sent;
        return encodeFrame(loginMessage(id, m_password));
    }

    void onReadyRead(Link *link)
    {
        link->reader.append(link->socket->readAll());
        QCborMap answer;
        // One read may bring several answers, and each is followed by another login.
        while (link->reader.next(&answer) == FrameReader::Status::Message) {
            record(loginResultFromCbor(answer, QString()));
            link->socket->write(nextLogin());
        }
    }

    void record(const LoginResult &result)
    {
        QMutexLocker lock(&m_flood->m_mutex);
        Counts &counts = m_flood->m_counts;
        if (result.ok) {
            ++counts.accepted;
        } else if (result.refused) {
            ++counts.checked;
            counts.lastCheckMs = m_clock.elapsed();
            // The initial -1 means no check seen yet, so this is set once while lastCheckMs moves
            // on.
            if (counts.firstCheckMs < 0)
                counts.firstCheckMs = counts.lastCheckMs;
        } else {
            ++counts.turnedAway;
            if (!counts.reasons.contains(result.message))
                counts.reasons.append(result.message);
        }
    }

    LoginFlood *m_flood;
    const quint16 m_port;
    const int m_connections;
    const QString m_loginId;
    const QString m_password;
    int m_sent = 0;
    const QHostAddress m_from;
    QElapsedTimer m_clock;
    std::vector<std::unique_ptr<Link>> m_links;
    bool m_stopping = false;
};

LoginFlood::LoginFlood(quint16 port, int connections, const QString &loginId, const QString &password,
                       const QHostAddress &from)
    : m_worker(new Worker(this, port, connections, loginId, password, from))
{
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

LoginFlood::~LoginFlood()
{
    // The links are dropped while the event loop still runs. Waiting for the thread afterwards
    // keeps m_mutex and m_counts alive for as long as the worker can use them.
    stop();
    m_thread.quit();
    m_thread.wait();
}

void LoginFlood::start()
{
    // Posted rather than called, so that the sockets are created on the worker's own thread.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->start(); }, Qt::QueuedConnection);
}

void LoginFlood::stop()
{
    // A blocking call to a thread that is not running would never return, nor would one made from
    // the worker's own thread.
    if (m_thread.isRunning())
        QMetaObject::invokeMethod(
            m_worker, [worker = m_worker] { worker->stop(); }, Qt::BlockingQueuedConnection);
}

LoginFlood::Counts LoginFlood::counts() const
{
    QMutexLocker lock(&m_mutex);
    return m_counts;
}

} // namespace kestrel::test
