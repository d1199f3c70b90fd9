/*
 * Relays loopback TCP connections to an upstream port and holds each chunk back for a fixed time
 * in both directions. Each accepted client gets an upstream socket and two pipes, one per
 * direction; a pipe queues what it reads with a due time and a timer writes it out. Everything
 * runs on the proxy's own thread, so traffic keeps moving while the caller blocks. The byte total
 * is the one value the pipes share, hence atomic.
 */
#include "delayproxy.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QQueue>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// One direction of one connection: chunks leave in order, each `delay` ms after it arrived.
class DelayedPipe : public QObject
{
public:
    DelayedPipe(QTcpSocket *from, QTcpSocket *to, int delayMs, std::atomic<qint64> &bytes)
        : QObject(from)
        , m_to(to)
        , m_delayMs(delayMs)
        , m_bytes(bytes)
    {
        m_clock.start();
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &DelayedPipe::flush);
        connect(from, &QTcpSocket::readyRead, this, [this, from] {
            const QByteArray chunk = from->readAll();
            m_bytes += chunk.size();
            m_queue.enqueue({m_clock.elapsed() + m_delayMs, chunk});
            schedule();
        });
    }

private:
    void schedule()
    {
        // One delay for all chunks keeps due times in arrival order, so a running timer already
        // aims at the earliest one. With 15 ms, chunks arriving at 100 and 103 are due at 115 and
        // 118.
        if (m_queue.isEmpty() || m_timer.isActive())
            return;
        m_timer.start(int(std::max<qint64>(0, m_queue.head().first - m_clock.elapsed())));
    }
    void flush()
    {
        while (!m_queue.isEmpty() && m_queue.head().first <= m_clock.elapsed()) {
            if (m_to)
                m_to->write(m_queue.dequeue().second);
            else
                m_queue.dequeue();
        }
        schedule();
    }

    QPointer<QTcpSocket> m_to;
    int m_delayMs;
    std::atomic<qint64> &m_bytes;
    QElapsedTimer m_clock;
    QTimer m_timer;
    QQueue<std::pair<qint64, QByteArray>> m_queue;
};

void relay(QTcpSocket *client, quint16 upstreamPort, int delayMs, std::atomic<qint64> &bytes)
{
    auto *upstream = new QTcpSocket(client);
    upstream->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    new DelayedPipe(client, upstream, delayMs, bytes);
    new DelayedPipe(upstream, client, delayMs, bytes);
    QObject::connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
    QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    upstream->connectToHost(QStringLiteral("127.0.0.1"), upstreamPort);
}
} // namespace

DelayProxy::DelayProxy(quint16 upstreamPort, int oneWayDelayMs)
{
    QSemaphore listening;
    auto *server = new QTcpServer;
    server->moveToThread(&m_thread);
    // The constructor waits on the semaphore, which keeps the locals captured by reference alive
    // and the port set before port() can be called. The inner lambda runs later, so it copies its
    // values.
    QObject::connect(&m_thread, &QThread::started, server, [&, server] {
        server->listen(QHostAddress::LocalHost, 0);
        m_port = server->serverPort();
        QObject::connect(server, &QTcpServer::newConnection, server,
                         [this, server, upstreamPort, oneWayDelayMs] {
                             while (QTcpSocket *client = server->nextPendingConnection())
                                 relay(client, upstreamPort, oneWayDelayMs, m_bytes);
                         });
        listening.release();
    });
    QObject::connect(&m_thread, &QThread::finished, server, &QObject::deleteLater);
    m_thread.start();
    listening.acquire();
}

DelayProxy::~DelayProxy()
{
    // The pipes write to m_bytes, so the thread must have ended before the members go.
    m_thread.quit();
    m_thread.wait();
}
