/*
 * Keeps at most one database attachment open ahead of demand. A background thread fills the slot
 * and sleeps while it is full; take() empties the slot and wakes that thread. The mutex guards the
 * slot and the stop flag but is released during the attach, so take() does not wait for the
 * database.
 */
#include "gateway/spareattachment.h"

#include <QLoggingCategory>

#include <chrono>

namespace kestrel::gateway {

Q_LOGGING_CATEGORY(lcSpare, "kestrel.gateway.attach")

SpareAttachment::SpareAttachment(const fb::AttachOptions &options)
    : m_options(options)
    , m_thread([this] { refill(); })
{}

SpareAttachment::~SpareAttachment()
{
    {
        // Set under the mutex, or refill() could test the flag, miss the notify and sleep on while
        // join() waits for it.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

std::unique_ptr<fb::Attachment> SpareAttachment::take()
{
    std::unique_ptr<fb::Attachment> taken;
    {
        std::lock_guard lock(m_mutex);
        taken = std::move(m_spare);
    }
    m_wake.notify_all();
    return taken;
}

void SpareAttachment::refill()
{
    using namespace std::chrono_literals;
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_spare) {
            m_wake.wait(lock, [this] { return m_stopping || !m_spare; });
            continue;
        }
        lock.unlock();
        std::unique_ptr<fb::Attachment> fresh;
        try {
            fresh = std::make_unique<fb::Attachment>(m_options);
        } catch (const fb::Error &error) {
            // Sessions attach by themselves meanwhile and report the error to their clients.
            qCWarning(lcSpare) << "cannot attach ahead:" << error.message();
        }
        lock.lock();
        // After a failed attach only a stop ends the wait early. A take() notifies too, but the
        // predicate stays false.
        if (fresh && !m_stopping)
            m_spare = std::move(fresh);
        else if (!fresh)
            m_wake.wait_for(lock, 5s, [this] { return m_stopping; });
    }
    // The spare is detached here, on this thread, before the engine shuts down.
    std::unique_ptr<fb::Attachment> last = std::move(m_spare);
    lock.unlock();
}

} // namespace kestrel::gateway
