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
void relay(QTcpSocket *client, quint16 upstreamPort, AnswerDropper &dropper)
{
    auto *upstream = new QTcpSocket(client);
    auto *reader = new FrameReader;
    auto *cutAnswer = new bool(false);
    QObject::connect(client, &QObject::destroyed, [reader, cutAnswer] {
        delete reader;
        delete cutAnswer;
    });
    const auto cutBoth = [=, &dropper] {
        dropper.counted();
        upstream->abort();
        client->abort();
    };
    QObject::connect(client, &QTcpSocket::readyRead, upstream, [=, &dropper] {
        const QByteArray bytes = client->readAll();
        reader->append(bytes);
        QCborMap message;
        while (reader->next(&message) == FrameReader::Status::Message) {
            AnswerDropper::Cut cut;
            if (!dropper.armedFor(message.value(key::type).toString(), message.value(key::sql).toString(), &cut))
                continue;
            if (cut == AnswerDropper::Cut::Request)
                return cutBoth();
            *cutAnswer = true;
        }
        upstream->write(bytes);
    });
    QObject::connect(upstream, &QTcpSocket::readyRead, client, [=] {
        const QByteArray bytes = upstream->readAll();
        if (*cutAnswer)
            return cutBoth();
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
                relay(client, upstreamPort, *this);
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

void AnswerDropper::arm(Cut cut, const QString &text, bool blob)
{
    std::lock_guard lock(m_mutex);
    m_armed = true;
    m_cut = cut;
    m_text = text;
    m_blob = blob;
}

bool AnswerDropper::armedFor(const QString &type, const QString &sql, Cut *cut)
{
    std::lock_guard lock(m_mutex);
    const bool matches = m_blob ? type == msg::blob : type == msg::exec && sql.contains(m_text);
    if (!m_armed || !matches)
        return false;
    m_armed = false;
    *cut = m_cut;
    return true;
}
