#pragma once

#include "gateway/firebird.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace kestrel::gateway {

// Keeps one fresh attachment ready so that a login does not wait for the attach. An attachment
// handed out is never taken back: each serves exactly one session.
class SpareAttachment
{
public:
    explicit SpareAttachment(const fb::AttachOptions &options);
    ~SpareAttachment();
    SpareAttachment(const SpareAttachment &) = delete;
    SpareAttachment &operator=(const SpareAttachment &) = delete;

    // The ready attachment, or null when none is ready yet (the caller then attaches itself).
    std::unique_ptr<fb::Attachment> take();

private:
    void refill();

    const fb::AttachOptions m_options;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<fb::Attachment> m_spare;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace kestrel::gateway
