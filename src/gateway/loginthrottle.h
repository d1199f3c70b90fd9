#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace kestrel::gateway {

// Slows down guessing: every login attempt waits according to the recent failures of its login ID
// and of its client address. Counting per connection would not do, since a client reconnects for
// every attempt.
class LoginThrottle
{
public:
    // The wait after one failure; it doubles with every further failure, up to 8 s.
    explicit LoginThrottle(qint64 firstDelayMs)
        : m_firstDelayMs(firstDelayMs)
    {}

    // How long the next attempt for this ID from this address must wait, in milliseconds.
    qint64 delayFor(const QString &loginId, const QString &address) const;
    void recordFailure(const QString &loginId, const QString &address);
    void recordSuccess(const QString &loginId);

    // Failures older than this are forgotten.
    static constexpr qint64 memoryMs = 15 * 60 * 1000;

private:
    struct Failures
    {
        int count = 0;
        qint64 lastMs = 0;
    };
    int recentFailures(const QHash<QString, Failures> &table, const QString &key) const;
    void forgetOld();

    qint64 m_firstDelayMs;
    QHash<QString, Failures> m_byId;
    QHash<QString, Failures> m_byAddress;
};

} // namespace kestrel::gateway
