/*
 * Opens database attachments ahead of need on background threads and hands them out one at a time.
 * Each refill thread reserves a place in the stock, attaches with the mutex released and puts the
 * result in m_spares; take() removes one and wakes the threads to replace it. The stock, the
 * counter and both flags are guarded by m_mutex. One condition variable serves takers and
 * refillers alike, hence the notify_all calls.
 */
#include "gateway/spareattachments.h"

#include "gateway/boundquery.h"

#include <QLoggingCategory>

#include <chrono>
#include <optional>

namespace kestrel::gateway {

Q_LOGGING_CATEGORY(lcSpare, "kestrel.gateway.attach")

ShopAttachment attachShop(const fb::AttachOptions &options)
{
    ShopAttachment shop{std::make_unique<fb::Attachment>(options), {}};
    const QList<QCborArray> rows = selectWithTexts(
        *shop.attachment,
        QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                       "WHERE RDB$VIEW_BLR IS NOT NULL AND RDB$RELATION_NAME STARTING WITH ?"),
        {shopViewPrefix});
    for (const QCborArray &row : rows)
        shop.views.append(row.at(0).toString());
    return shop;
}

SpareAttachments::SpareAttachments(const fb::AttachOptions &options, int ready, int refillers)
    : m_options(options)
    , m_ready(ready)
{
    for (int i = 0; i < refillers; ++i)
        m_threads.emplace_back([this] { refill(); });
}

SpareAttachments::~SpareAttachments()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

ShopAttachment SpareAttachments::take()
{
    ShopAttachment taken;
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock,
                    [this] { return !m_spares.empty() || m_attaching == 0 || m_failing || m_stopping; });
        if (m_spares.empty())
            return taken;
        taken = std::move(m_spares.back());
        m_spares.pop_back();
    }
    m_wake.notify_all();
    return taken;
}

bool SpareAttachments::full() const
{
    // The caller holds m_mutex. Attaches under way count too: with m_ready at 4, three spares and
    // one attach keep another thread from starting a fifth.
    return int(m_spares.size()) + m_attaching >= m_ready;
}

void SpareAttachments::refill()
{
    using namespace std::chrono_literals;
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (full()) {
            m_wake.wait(lock, [this] { return m_stopping || !full(); });
            continue;
        }
        // Counted before the mutex is released, or another thread would see the place as still
        // free.
        ++m_attaching;
        lock.unlock();
        std::optional<ShopAttachment> fresh;
        try {
            fresh = attachShop(m_options);
        } catch (const fb::Error &error) {
            // Sessions attach by themselves meanwhile and report the error to their clients.
            qCWarning(lcSpare) << "cannot attach ahead:" << error.message();
        }
        lock.lock();
        --m_attaching;
        m_failing = !fresh;
        if (fresh)
            m_spares.push_back(std::move(*fresh));
        m_wake.notify_all();
        if (m_failing)
            m_wake.wait_for(lock, 5s, [this] { return m_stopping; });
    }
    // The spares are detached here, on a refill thread, before the engine shuts down.
    const std::vector<ShopAttachment> left = std::move(m_spares);
    m_spares.clear();
    // `left` is destroyed after this unlock, so the detaching does not hold the mutex.
    lock.unlock();
}

} // namespace kestrel::gateway
