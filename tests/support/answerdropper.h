#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <mutex>

// A relay on loopback between a client and a gateway that passes everything on, except that once
// armed it cuts both connections when the gateway answers a request whose SQL holds a given text:
// the request has run, its answer never reaches the client. Runs on a thread of its own, since the
// client waits for its answer in the test's thread.
class AnswerDropper
{
public:
    explicit AnswerDropper(quint16 upstreamPort);
    ~AnswerDropper();
    AnswerDropper(const AnswerDropper &) = delete;
    AnswerDropper &operator=(const AnswerDropper &) = delete;

    quint16 port() const { return m_port; }
    // The next request whose SQL contains `text` loses its answer.
    void dropAnswerTo(const QString &text);
    int answersDropped() const { return m_dropped; }

    // Used by the relay's thread.
    bool armedFor(const QString &sql);

private:
    QThread m_thread;
    quint16 m_port = 0;
    std::mutex m_mutex;
    QString m_text;
    std::atomic<int> m_dropped{0};

};
