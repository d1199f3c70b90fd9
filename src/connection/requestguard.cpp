#include "connection/requestguard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QThread>

#include <memory>
#include <vector>

namespace kestrel {

namespace {
// Per thread: the user interface runs on one, but tools and tests may drive connections on others.
thread_local int busyDepth = 0;

QList<std::function<void()>> &pendingWork()
{
    thread_local QList<std::function<void()>> work;
    return work;
}

// Input only ever reaches the application's own thread.
bool onApplicationThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool isDeferredInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool isDroppedInput(QEvent::Type type)
{
    return type == QEvent::MouseMove || type == QEvent::ShortcutOverride || type == QEvent::HoverMove;
}

// Holds back clicks and keys that reach the application while a request waits, whatever their
// source, and hands them to their receivers once it has returned.
class InputHold : public QObject
{
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (isDroppedInput(event->type()))
            return true;
        if (!isDeferredInput(event->type()))
            return false;
        m_held.push_back({QPointer<QObject>(receiver), std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

    void release()
    {
        auto held = std::move(m_held);
        m_held.clear();
        for (auto &[receiver, event] : held) {
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
        }
    }

private:
    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> m_held;
};

void runPendingWork()
{
    // Work queued meanwhile runs in order; a request it makes holds back the rest until it returns.
    while (!pendingWork().isEmpty() && busyDepth == 0)
        pendingWork().takeFirst()();
}

InputHold &inputHold()
{
    static InputHold hold;
    return hold;
}
} // namespace

bool RequestGuard::isBusy()
{
    return busyDepth > 0;
}

void RequestGuard::whenIdle(std::function<void()> work)
{
    if (busyDepth == 0) {
        work();
        return;
    }
    pendingWork().append(std::move(work));
}

void RequestGuard::enter()
{
    if (busyDepth++ == 0 && onApplicationThread())
        QCoreApplication::instance()->installEventFilter(&inputHold());
}

void RequestGuard::leave()
{
    if (--busyDepth > 0)
        return;
    if (onApplicationThread()) {
        QCoreApplication::instance()->removeEventFilter(&inputHold());
        inputHold().release();
    }
    // The caller of the request is still on the stack: deferred work waits for the event loop.
    if (!pendingWork().isEmpty() && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &runPendingWork, Qt::QueuedConnection);
}

} // namespace kestrel
