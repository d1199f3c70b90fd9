#pragma once

#include <functional>

namespace kestrel {

// Server requests are synchronous for their callers but keep the event loop running (repaints,
// progress). Timer work that replaces the socket, deletes a window or talks to the server must not
// run under a waiting caller: such handlers hand their work to whenIdle(), which runs it at once
// when no request is waiting, or from the event loop once the request and its caller have returned.
// Clicks and keys that arrive meanwhile are held and delivered afterwards the same way.
class RequestGuard
{
public:
    static bool isBusy();
    static void whenIdle(std::function<void()> work);

private:
    friend class RequestScope;
    static void enter();
    static void leave();
};

// Marks one request in flight for its lifetime.
class RequestScope
{
public:
    RequestScope() { RequestGuard::enter(); }
    ~RequestScope() { RequestGuard::leave(); }
    RequestScope(const RequestScope &) = delete;
    RequestScope &operator=(const RequestScope &) = delete;
};

} // namespace kestrel
