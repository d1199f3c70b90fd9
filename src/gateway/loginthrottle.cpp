/*
 * Decides whether a login attempt may go on to its password check and how long it waits first,
 * from failures kept per ID and per address. An attempt that may proceed is marked pending and
 * counted as failed in arrive(); finish() then clears the mark and keeps, takes back or wipes the
 * count by outcome. Old entries are dropped on each arrival, not by a timer. The tables are plain
 * hashes without a lock, so calls must not overlap.
 */
#include "gateway/loginthrottle.h"

#include <QDateTime>

#include <algorithm>

namespace kestrel::gateway {

namespace {
// IDs are compared as the login check compares them; a client's text is cut so that a long one
// costs no more memory than a short one.
constexpr qsizetype idKeyLength = 64;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString idKey(const QString &loginId)
{
    // Trimmed before the cut, so blanks in front do not use up the length: " shop1 " and "SHOP1"
    // share one key.
    return loginId.trimmed().toUpper().left(idKeyLength);
}

QString knownKey(const QString &address, const QString &idKey)
{
    // The line break keeps the two parts apart: "a1" with "2" and "a" with "12" would otherwise
    // give the same key.
    return address + u'\n' + idKey;
}
} // namespace

qint64 LoginThrottle::backoff(int failures, qint64 maxMs) const
{
    if (failures <= 0)
        return 0;
    // With the default 250 ms: 1 failure gives 250, 3 give 1000, 6 give 8000. The shift stops at
    // 20 so that a high count cannot overflow before the cap applies.
    return std::min(maxMs, m_limits.firstDelayMs << std::min(failures - 1, 20));
}

LoginThrottle::Decision LoginThrottle::arrive(const QString &loginId, const QString &address)
{
    // Must come first: the lookup of knownHere below tests presence alone, not age.
    forgetOld();
    const QString key = idKey(loginId);
    const qint64 now = nowMs();
    // A copy from before this attempt is counted, so the delay reflects earlier failures and a
    // first attempt does not wait.
    const Failures id = m_byId.value(key);
    Decision decision;
    decision.knownHere = m_knownSince.contains(knownKey(address, key));
    if (id.lockedUntilMs > now) {
        decision.verdict = Verdict::Locked;
        decision.lockedMs = id.lockedUntilMs - now;
    } else if (m_pendingIds.contains(key)) {
        decision.verdict = Verdict::IdBusy;
    } else if (!decision.knownHere && m_pendingByAddress.value(address) >= m_limits.pendingPerAddress) {
        decision.verdict = Verdict::AddressBusy;
    }
    if (decision.verdict != Verdict::Proceed) {
        // No password was looked at: nothing to count. A flood at one ID still gets one check at a
        // time, each after its back-off.
        ++m_refusedAtOnce;
        return decision;
    }
    const int addressFailures = decision.knownHere ? 0 : m_byAddress.value(address).count;
    decision.delayMs = std::max(backoff(id.count, m_limits.maxDelayMs),
                                backoff(addressFailures, m_limits.maxAddressDelayMs));
    m_pendingIds.insert(key);
    if (!decision.knownHere)
        ++m_pendingByAddress[address];
    countFailure(key, address);
    return decision;
}

void LoginThrottle::finish(const QString &loginId, const QString &address, bool knownHere, Outcome outcome)
{
    const QString key = idKey(loginId);
    m_pendingIds.remove(key);
    // Mirrors arrive(), which counted the address only for an unknown ID. The flag is handed back
    // because the ID may have become known, or been forgotten, in between.
    if (!knownHere && --m_pendingByAddress[address] <= 0)
        m_pendingByAddress.remove(address);
    switch (outcome) {
    case Outcome::Accepted:
        m_byId.remove(key);
        // Takes back this attempt alone; failures of other IDs from the address stay.
        takeBack(m_byAddress, address);
        m_knownSince.insert(knownKey(address, key), nowMs());
        m_addressKnownSince.insert(address, nowMs());
        break;
    case Outcome::NotChecked:
        takeBack(m_byId, key);
        takeBack(m_byAddress, address);
        break;
    case Outcome::Refused:
        break;
    }
}

void LoginThrottle::countFailure(const QString &idKey, const QString &address)
{
    const qint64 now = nowMs();
    Failures &id = m_byId[idKey];
    ++id.count;
    id.lastMs = now;
    // With the default of 10, the tenth attempt sets the lock as it arrives but still gets its own
    // check; the next one is turned away.
    if (id.count >= m_limits.lockAfter && id.lockedUntilMs <= now) {
        id.lockedUntilMs = now + m_limits.lockMs;
        // After the lock the ID starts again from a short wait, not from the longest.
        id.count = 0;
    }
    Failures &fromAddress = m_byAddress[address];
    ++fromAddress.count;
    fromAddress.lastMs = now;
}

void LoginThrottle::takeBack(QHash<QString, Failures> &table, const QString &key)
{
    const auto it = table.find(key);
    if (it == table.end())
        return;
    // An entry whose lock still runs is kept even without failures, or removing it would lift the
    // lock.
    if (--it->count <= 0 && it->lockedUntilMs <= nowMs())
        table.erase(it);
}

bool LoginThrottle::isKnownAddress(const QString &address) const
{
    const auto since = m_addressKnownSince.constFind(address);
    // Checks the age itself, since old entries stay until the next arrival.
    return since != m_addressKnownSince.cend() && nowMs() - *since <= knownMs;
}

bool LoginThrottle::reportDue()
{
    const qint64 now = nowMs();
    if (now - m_lastReportMs < 1000)
        return false;
    m_lastReportMs = now;
    return true;
}

void LoginThrottle::forgetOld()
{
    const qint64 now = nowMs();
    for (QHash<QString, Failures> *table : {&m_byId, &m_byAddress})
        table->removeIf([now](const auto &entry) {
            return now - entry.value().lastMs > memoryMs && entry.value().lockedUntilMs <= now;
        });
    for (QHash<QString, qint64> *table : {&m_knownSince, &m_addressKnownSince})
        table->removeIf([now](const auto &entry) { return now - entry.value() > knownMs; });
}

} // namespace kestrel::gateway
