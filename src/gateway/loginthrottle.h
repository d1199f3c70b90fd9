#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace kestrel::gateway {

// Slows down guessing. Every attempt that goes on to its check counts as a failure of its login ID
// and of its client address the moment it arrives (a success takes it back), so parallel connections
// gain nothing: a login ID has at most one attempt in progress and an address a few, others are
// turned away at once, unchecked and uncounted (two PCs of one shop starting together must not lock
// it). Each attempt waits according to its ID's failures; failures of other IDs from the same
// address slow it only a little, so a shop sharing an address with a guesser is not held up for
// long; an ID that logged in from an address before is not held up by that address at all (neither
// its cap nor its failures), so guesses spread over made-up IDs cannot crowd it out. An ID that keeps
// failing is locked for a while, whatever password comes.
class LoginThrottle
{
public:
    struct Limits
    {
        qint64 firstDelayMs = 250;       // after one failure; doubles with every further one
        qint64 maxDelayMs = 8000;        // the most an ID's own failures make an attempt wait
        qint64 maxAddressDelayMs = 1000; // the most other IDs' failures from its address add
        int pendingPerAddress = 4;       // attempts in progress from one address
        int lockAfter = 10;              // failures of an ID that lock it
        qint64 lockMs = 15 * 60 * 1000;  // for this long
    };

    enum class Verdict { Proceed, IdBusy, AddressBusy, Locked };
    struct Decision
    {
        Verdict verdict = Verdict::Proceed;
        qint64 delayMs = 0;     // Proceed: wait this long before checking the password
        qint64 lockedMs = 0;    // Locked: time left
        bool knownHere = false; // the ID logged in from this address before; give it back to finish()
    };
    enum class Outcome { Accepted, Refused, NotChecked };

    explicit LoginThrottle(const Limits &limits)
        : m_limits(limits)
    {}

    // An attempt arrives. Every Proceed must be followed by exactly one finish() for the same ID
    // and address.
    Decision arrive(const QString &loginId, const QString &address);
    // Accepted clears the ID's failures; NotChecked (the database could not answer) takes the
    // attempt back; Refused keeps it counted.
    void finish(const QString &loginId, const QString &address, bool knownHere, Outcome outcome);

    // A shop has logged in from this address within knownMs.
    bool isKnownAddress(const QString &address) const;

    // Attempts refused at once since the start, for the log.
    qint64 refusedAtOnce() const { return m_refusedAtOnce; }
    // True at most once a second: a flood of refusals must not become a flood of log lines.
    bool reportDue();

    // Failures older than this are forgotten.
    static constexpr qint64 memoryMs = 15 * 60 * 1000;
    // A login from an address vouches for its ID there this long.
    static constexpr qint64 knownMs = 24 * 60 * 60 * 1000;

private:
    struct Failures
    {
        int count = 0;
        qint64 lastMs = 0;
        qint64 lockedUntilMs = 0;
    };
    qint64 backoff(int failures, qint64 maxMs) const;
    void countFailure(const QString &idKey, const QString &address);
    void takeBack(QHash<QString, Failures> &table, const QString &key);
    void forgetOld();

    const Limits m_limits;
    QHash<QString, Failures> m_byId;
    QHash<QString, Failures> m_byAddress;
    QSet<QString> m_pendingIds;
    QHash<QString, int> m_pendingByAddress;
    QHash<QString, qint64> m_knownSince;        // address and ID key -> last accepted login
    QHash<QString, qint64> m_addressKnownSince; // address -> last accepted login of any ID
    qint64 m_refusedAtOnce = 0;
    qint64 m_lastReportMs = 0;
};

} // namespace kestrel::gateway
