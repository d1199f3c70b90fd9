#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

class QTcpServer;
class QTcpSocket;

// A TCP relay on loopback that holds every chunk for a fixed time in each direction, standing in
// for an internet line (this kernel has no netem). It counts the bytes it carries both ways.
class DelayProxy
{
public:
    DelayProxy(quint16 upstreamPort, int oneWayDelayMs);
    ~DelayProxy();

    quint16 port() const { return m_port; }
    qint64 bytes() const { return m_bytes; }
    void resetBytes() { m_bytes = 0; }

private:
    QThread m_thread;
    quint16 m_port = 0;
    std::atomic<qint64> m_bytes{0};
};
