#include "gateway/loginthrottle.h"

#include <algorithm>

namespace kestrel::gateway {

namespace {
constexpr qint64 maxDelayMs = 8000;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString idKey(const QString &loginId)
{
    return loginId.trimmed().toUpper();
}
} // namespace

int LoginThrottle::recentFailures(const QHash<QString, Failures> &table, const QString &key) const
{
    const auto it = table.constFind(key);
    if (it == table.cend() || nowMs() - it->lastMs > memoryMs)
        return 0;
    return it->count;
}

qint64 LoginThrottle::delayFor(const QString &loginId, const QString &address) const
{
    const int failures =
        std::max(recentFailures(m_byId, idKey(loginId)), recentFailures(m_byAddress, address));
    if (failures == 0)
        return 0;
    return std::min(maxDelayMs, m_firstDelayMs << std::min(failures - 1, 10));
}

void LoginThrottle::recordFailure(const QString &loginId, const QString &address)
{
    forgetOld();
    for (auto [table, key] : {std::pair{&m_byId, idKey(loginId)}, std::pair{&m_byAddress, address}}) {
        Failures &entry = (*table)[key];
        entry.count = recentFailures(*table, key) + 1;
        entry.lastMs = nowMs();
    }
}

void LoginThrottle::recordSuccess(const QString &loginId)
{
    m_byId.remove(idKey(loginId));
}

void LoginThrottle::forgetOld()
{
    const qint64 now = nowMs();
    for (QHash<QString, Failures> *table : {&m_byId, &m_byAddress})
        table->removeIf([now](const auto &entry) { return now - entry.value().lastMs > memoryMs; });
}

} // namespace kestrel::gateway
