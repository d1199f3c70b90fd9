#pragma once

#include "gateway/firebird.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrel::gateway {

// Checks shop logins over attachments of the gateway's own, under a role that reads the customer
// table and nothing else: the shops' role never reads a password. A few checkers keep one attachment
// each, with the check prepared on it, so a login costs one query and no attach. Each checker attaches,
// checks and detaches on a thread of its own that lives as long as the directory (an attachment left
// behind by a thread that has ended cannot be detached cleanly by the embedded engine).
class LoginDirectory
{
public:
    LoginDirectory(const fb::AttachOptions &options, int checkers);
    // Every kept attachment is detached on its own checker's thread.
    ~LoginDirectory();
    LoginDirectory(const LoginDirectory &) = delete;
    LoginDirectory &operator=(const LoginDirectory &) = delete;

    // The customer code whose login ID and password match exactly, empty when none does; waits for a
    // free checker. Throws fb::Error when the database cannot be reached.
    QString customerFor(const QString &loginId, const QString &password);

private:
    struct Check;
    class Checker;

    void serve();
    Check *nextCheck();

    const fb::AttachOptions m_options;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Check *> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace kestrel::gateway
