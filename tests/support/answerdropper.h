#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <mutex>

// A relay on loopback between a client and a gateway that passes everything on, except that once
// armed it cuts both connections at one request: before the request reaches the gateway (it never
// runs), or when the gateway answers it (it has run, its answer never reaches the client). Runs on a
// thread of its own, since the client waits for its answer in the test's thread.
class AnswerDropper
{
public:
    enum class Cut { Request, Answer };

    explicit AnswerDropper(quint16 upstreamPort);
    ~AnswerDropper();
    AnswerDropper(const AnswerDropper &) = delete;
    AnswerDropper &operator=(const AnswerDropper &) = delete;

    quint16 port() const { return m_port; }
    // The next request whose SQL contains `text` (an exec) is cut.
    void dropAnswerTo(const QString &text) { arm(Cut::Answer, text); }
    void dropRequest(const QString &text) { arm(Cut::Request, text); }
    // The next BLOB request loses its answer.
    void dropAnswerToBlobRequest() { arm(Cut::Answer, QString(), true); }
    int cuts() const { return m_cuts; }

    // Used by the relay's thread: whether this message is the one to cut, and where.
    bool armedFor(const QString &type, const QString &sql, Cut *cut);
    void counted() { ++m_cuts; }

private:
    void arm(Cut cut, const QString &text, bool blob = false);

    QThread m_thread;
    quint16 m_port = 0;
    std::mutex m_mutex;
    bool m_armed = false;
    Cut m_cut = Cut::Answer;
    QString m_text;
    bool m_blob = false;
    std::atomic<int> m_cuts{0};
};
