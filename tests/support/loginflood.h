#pragma once

#include <QHostAddress>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

namespace kestrel::test {

// Guesses one login ID's password over many parallel connections, each sending its next login as
// soon as the last one is answered, on a thread of its own so that the caller can log in beside it.
// A login ID holding %1 becomes a new ID for every attempt (guess0, guess1, ...). Loopback only: used by
// the gateway tests and the login attack benchmark.
class LoginFlood
{
public:
    struct Counts
    {
        int checked = 0;    // the gateway looked at the password and refused it
        int turnedAway = 0; // refused before any check (busy, locked), with a reason
        int accepted = 0;
        int reconnects = 0;
        qint64 firstCheckMs = -1; // since start()
        qint64 lastCheckMs = -1;
        QStringList reasons; // each distinct reason for turning an attempt away
    };

    LoginFlood(quint16 port, int connections, const QString &loginId, const QString &password,
               const QHostAddress &from = QHostAddress(QStringLiteral("127.0.0.1")));
    ~LoginFlood();
    LoginFlood(const LoginFlood &) = delete;
    LoginFlood &operator=(const LoginFlood &) = delete;

    void start();
    void stop();
    Counts counts() const;

private:
    class Worker;
    friend class Worker;

    QThread m_thread;
    Worker *m_worker = nullptr; // lives on m_thread
    mutable QMutex m_mutex;
    Counts m_counts;
};

} // namespace kestrel::test
