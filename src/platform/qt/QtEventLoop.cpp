/*
 * Supplies timers and descriptor watches on Qt's loop. A watch is a QSocketNotifier for reading
 * that calls the handler each time it fires, and it stops once the returned object is destroyed.
 */
#include "platform/qt/QtEventLoop.h"

#include "platform/qt/QtTimer.h"

#include <QSocketNotifier>

namespace {

class QtWatch final : public EventLoop::Watch {
public:
    QtWatch(int descriptor, std::function<void()> onReadable)
        : m_notifier(descriptor, QSocketNotifier::Read) {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, &m_notifier,
                         [handler = std::move(onReadable)] { handler(); });
    }

private:
    // A member, not a pointer, so the notifier and its connection go with the watch.
    QSocketNotifier m_notifier;
};

} // namespace

std::unique_ptr<Timer> QtEventLoop::createTimer() {
    return std::make_unique<QtTimer>();
}

std::unique_ptr<EventLoop::Watch> QtEventLoop::watchReadable(int descriptor,
                                                             std::function<void()> onReadable) {
    return std::make_unique<QtWatch>(descriptor, std::move(onReadable));
}
