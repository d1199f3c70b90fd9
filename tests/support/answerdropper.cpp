#include "support/answerdropper.h"

#include "protocol/frame.h"
#include "protocol/messages.h"

#include <QCborMap>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>

using namespace kestrel::protocol;

namespace {
// One client's connection: requests are read as they pass to see which one to cut.
void relay(QTcpSocket *client, quint16 upstreamPort, AnswerDropper &dropper, std::atomic<int> &dropped)
{
    auto *upstream = new QTcpSocket(client);
    auto *reader = new FrameReader;
    auto *cutNext = new bool(false);
    QObject::connect(client, &QObject::destroyed, [reader, cutNext] {
        delete reader;
        delete cutNext;
    });
    QObject::connect(client, &QTcpSocket::readyRead, upstream, [=, &dropper] {
        const QByteArray bytes = client->readAll();
        reader->append(bytes);
        QCborMap message;
        while (reader->next(&message) == FrameReader::Status::Message) {
            if (message.value(key::type).toString() == msg::exec &&
                dropper.armedFor(message.value(key::sql).toString()))
                *cutNext = true;
        }
        upstream->write(bytes);
    });
    QObject::connect(upstream, &QTcpSocket::readyRead, client, [=, &dropped] {
        const QByteArray bytes = upstream->readAll();
        if (*cutNext) {
            ++dropped;
            upstream->abort();
            client->abort();
            return;
        }
        client->write(bytes);
    });
    QObject::connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
    QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    upstream->connectToHost(QStringLiteral("127.0.0.1"), upstreamPort);
}
} // namespace

AnswerDropper::AnswerDropper(quint16 upstreamPort)
{
    QSemaphore listening;
    auto *server = new QTcpServer;
    server->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::started, server, [&, server] {
        server->listen(QHostAddress::LocalHost, 0);
        m_port = server->serverPort();
        QObject::connect(server, &QTcpServer::newConnection, server, [this, server, upstreamPort] {
            while (QTcpSocket *client = server->nextPendingConnection())
                relay(client, upstreamPort, *this, m_dropped);
        });
        listening.release();
    });
    QObject::connect(&m_thread, &QThread::finished, server, &QObject::deleteLater);
    m_thread.start();
    listening.acquire();
}

AnswerDropper::~AnswerDropper()
{
    m_thread.quit();
    m_thread.wait();
}

void AnswerDropper::dropAnswerTo(const QString &text)
{
    std::lock_guard lock(m_mutex);
    m_text = text;
}

bool AnswerDropper::armedFor(const QString &sql)
{
    std::lock_guard lock(m_mutex);
    if (m_text.isEmpty() || !sql.contains(m_text))
        return false;
    m_text.clear();
    return true;
}
