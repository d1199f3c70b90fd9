#pragma once

#include "gateway/firebird.h"

#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrel::gateway {

// A shop reads and writes the table T through the view SHOP_T.
inline constexpr QLatin1StringView shopViewPrefix("SHOP_");

// An attachment under the shops' role, with the shop views the database holds read on it.
struct ShopAttachment
{
    std::unique_ptr<fb::Attachment> attachment;
    QStringList views; // shopViewPrefix followed by the table's name, upper case
};

// Attaches under the shops' role and reads the views (the database's own list, so a view added to the
// schema is used without a gateway change). Throws fb::Error.
ShopAttachment attachShop(const fb::AttachOptions &options);

// Keeps a few fresh shop attachments ready so that logins do not wait for the attach; several threads
// refill them side by side, so a burst of logins (shops coming back after an outage) finds them
// ready sooner. An attachment handed out is never taken back: each serves exactly one session.
class SpareAttachments
{
public:
    SpareAttachments(const fb::AttachOptions &options, int ready, int refillers);
    ~SpareAttachments();
    SpareAttachments(const SpareAttachments &) = delete;
    SpareAttachments &operator=(const SpareAttachments &) = delete;

    // A ready attachment; while none is, waits for the refills under way (more attaches at once would
    // only wait for each other in the engine). Without an attachment when no refill is under way or the
    // last one failed: the caller then attaches itself.
    ShopAttachment take();

private:
    void refill();
    bool full() const;

    const fb::AttachOptions m_options;
    const int m_ready;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<ShopAttachment> m_spares;
    int m_attaching = 0;
    bool m_failing = false; // the last refill could not attach
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace kestrel::gateway
