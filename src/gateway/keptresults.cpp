/*
 * Keeps the ledger behind the shared budget: keep() books a share and hands out a move-only
 * ticket, and the end of that ticket calls drop() to give the share back. An evicted share leaves
 * m_held at once, but its id stays in m_released until its ticket goes, so the owner can still
 * learn of it. One mutex guards both containers and the total; the ledger must outlive its
 * tickets.
 */
#include "gateway/keptresults.h"

#include <QRegularExpression>

#include <utility>

namespace kestrel::gateway {

KeptResults::Ticket::Ticket(Ticket &&other) noexcept
    : m_ledger(std::exchange(other.m_ledger, nullptr))
    , m_id(other.m_id)
{}

KeptResults::Ticket &KeptResults::Ticket::operator=(Ticket &&other) noexcept
{
    if (this != &other) {
        if (m_ledger)
            m_ledger->drop(m_id);
        m_ledger = std::exchange(other.m_ledger, nullptr);
        m_id = other.m_id;
    }
    return *this;
}

KeptResults::Ticket::~Ticket()
{
    if (m_ledger)
        m_ledger->drop(m_id);
}

bool KeptResults::Ticket::isReleased() const
{
    return m_ledger && m_ledger->isReleased(m_id);
}

qint64 KeptResults::weightOf(const QString &plan)
{
    // A plan with two sorts weighs 2 * 10 MiB + 128 KiB = 21102592 bytes.
    constexpr qint64 perSort = 10 * 1024 * 1024;
    constexpr qint64 cursor = 128 * 1024;
    // Sessions weigh their results on threads of their own: a pattern of each call's own.
    return cursor + perSort * plan.count(QRegularExpression(QStringLiteral("\\bSORT \\(")));
}

KeptResults::Ticket KeptResults::keep(qint64 bytes, std::function<void()> released)
{
    std::lock_guard lock(m_mutex);
    const quint64 id = m_next++;
    if (bytes > m_budget) {
        m_released.insert(id);
        return Ticket(this, id);
    }
    // Ends at the latest with m_held empty and m_total 0, as bytes fits the budget by now.
    while (m_total + bytes > m_budget) {
        const auto oldest = m_held.begin();
        m_total -= oldest->second.bytes;
        m_released.insert(oldest->first);
        oldest->second.released();
        m_held.erase(oldest);
    }
    m_held.emplace(id, Held{bytes, std::move(released)});
    m_total += bytes;
    return Ticket(this, id);
}

qint64 KeptResults::heldBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_total;
}

void KeptResults::drop(quint64 id)
{
    std::lock_guard lock(m_mutex);
    m_released.erase(id);
    const auto held = m_held.find(id);
    // An evicted share was already subtracted in keep().
    if (held == m_held.end())
        return;
    m_total -= held->second.bytes;
    m_held.erase(held);
}

bool KeptResults::isReleased(quint64 id) const
{
    std::lock_guard lock(m_mutex);
    return m_released.count(id) != 0;
}

} // namespace kestrel::gateway
