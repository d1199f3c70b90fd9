/*
 * Grants turns to run a request, at most m_width at a time for each text, and queues the rest by
 * age. wait() creates the text's lane on demand and returns a Turn whose destruction calls
 * giveBack(), which hands the turn on or drops a lane no longer in use. m_mutex guards the lanes,
 * and the WriteLanes object must outlive its turns.
 */
#include "gateway/writelanes.h"

#include <chrono>
#include <condition_variable>
#include <deque>

namespace kestrel::gateway {

namespace {
struct Waiter
{
    std::condition_variable woken;
    bool granted = false;
};
} // namespace

struct WriteLanes::Lane
{
    int running = 0;
    std::deque<Waiter *> waiting; // oldest first
};

WriteLanes::WriteLanes(int width)
    : m_width(width)
{}

// Defined here, where Lane is complete, as destroying the map's unique_ptr entries requires.
WriteLanes::~WriteLanes() = default;

WriteLanes::Turn::Turn(Turn &&other) noexcept
    : m_lanes(std::exchange(other.m_lanes, nullptr))
    , m_text(std::move(other.m_text))
{}

WriteLanes::Turn &WriteLanes::Turn::operator=(Turn &&other) noexcept
{
    if (this != &other) {
        giveBack();
        m_lanes = std::exchange(other.m_lanes, nullptr);
        m_text = std::move(other.m_text);
    }
    return *this;
}

WriteLanes::Turn::~Turn()
{
    giveBack();
}

void WriteLanes::Turn::giveBack()
{
    if (m_lanes)
        std::exchange(m_lanes, nullptr)->giveBack(m_text);
}

void WriteLanes::giveBack(const QString &text)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_lanes.find(text);
    Lane &lane = *found->second;
    if (lane.waiting.empty()) {
        if (--lane.running == 0)
            m_lanes.erase(found);
        return;
    }
    // The turn passes straight to the oldest waiter.
    Waiter *next = lane.waiting.front();
    lane.waiting.pop_front();
    // `running` stays as it is, since one holder replaces another.
    next->granted = true;
    // Notified with the mutex still held: the Waiter lives on the waiting thread's stack and could
    // be gone once that thread runs on.
    next->woken.notify_one();
}

WriteLanes::Turn WriteLanes::wait(const QString &text, QDeadlineTimer deadline)
{
    std::unique_lock lock(m_mutex);
    std::unique_ptr<Lane> &entry = m_lanes[text];
    if (!entry)
        entry = std::make_unique<Lane>();
    Lane &lane = *entry;
    if (lane.running < m_width && lane.waiting.empty()) {
        ++lane.running;
        return Turn(this, text);
    }
    Waiter waiter;
    lane.waiting.push_back(&waiter);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline.remainingTime());
    // The predicate decides, so a grant that arrives just as time runs out still yields a turn.
    if (waiter.woken.wait_until(lock, until, [&] { return waiter.granted; }))
        return Turn(this, text);
    // Running turns keep the lane; a lane with only waiters always has one running.
    std::erase(lane.waiting, &waiter);
    return {};
}

qsizetype WriteLanes::laneCount() const
{
    const std::lock_guard lock(m_mutex);
    return qsizetype(m_lanes.size());
}

qsizetype WriteLanes::waitingFor(const QString &text) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_lanes.find(text);
    return found == m_lanes.end() ? 0 : qsizetype(found->second->waiting.size());
}

} // namespace kestrel::gateway
