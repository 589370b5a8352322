/*
 * Keeps the fake loop's timers and readability watches as plain lists that register and unregister
 * themselves and must be gone before the loop is. advance picks the next due timer afresh after
 * each firing, and makeReadable calls a descriptor's watchers one by one.
 */
#include "platform/fake/FakeEventLoop.h"

#include "platform/fake/FakeTimer.h"

#include <algorithm>
#include <cassert>

// Ends the watch when it goes.
class FakeEventLoop::FakeWatch final : public EventLoop::Watch {
public:
    explicit FakeWatch(FakeEventLoop& loop) : m_loop(loop) {}
    ~FakeWatch() override {
        // Erasing the entry is what keeps a destroyed watch from being called by a later
        // makeReadable.
        std::erase_if(m_loop.m_watchers, [this](const Watcher& w) { return w.watch == this; });
    }

private:
    FakeEventLoop& m_loop;
};

FakeEventLoop::~FakeEventLoop() {
    // Timers and watches must not outlive their loop.
    assert(m_timers.empty());
    assert(m_watchers.empty());
}

std::unique_ptr<Timer> FakeEventLoop::createTimer() {
    return std::make_unique<FakeTimer>(*this);
}

std::unique_ptr<EventLoop::Watch> FakeEventLoop::watchReadable(int descriptor,
                                                               std::function<void()> onReadable) {
    auto watch = std::make_unique<FakeWatch>(*this);
    m_watchers.push_back({descriptor, std::move(onReadable), watch.get()});
    return watch;
}

bool FakeEventLoop::makeReadable(int descriptor) {
    // A handler may end watches: each is looked up afresh.
    std::vector<const FakeWatch*> due;
    for (const Watcher& w : m_watchers)
        if (w.descriptor == descriptor)
            due.push_back(w.watch);
    for (const FakeWatch* watch : due) {
        auto it = std::find_if(m_watchers.begin(), m_watchers.end(),
                               [watch](const Watcher& w) { return w.watch == watch; });
        if (it != m_watchers.end()) {
            // The handler is copied before it runs, because it may destroy its own watch, which
            // erases the entry holding the stored function.
            const std::function<void()> handler = it->onReadable;
            handler();
        }
    }
    return !due.empty();
}

int FakeEventLoop::activeTimers() const {
    return static_cast<int>(std::count_if(m_timers.begin(), m_timers.end(),
                                          [](const FakeTimer* t) { return t->m_active; }));
}

void FakeEventLoop::add(FakeTimer* timer) {
    m_timers.push_back(timer);
}

void FakeEventLoop::remove(FakeTimer* timer) {
    m_timers.erase(std::remove(m_timers.begin(), m_timers.end(), timer), m_timers.end());
}

FakeTimer* FakeEventLoop::nextDue(TimePoint until, std::uint64_t turn) const {
    FakeTimer* next = nullptr;
    for (FakeTimer* timer : m_timers) {
        if (!timer->m_active || timer->m_due > until)
            continue;
        // An interval-0 timer that already fired in this call waits for the next one, so one that
        // restarts itself at the same moment fires once per turn.
        if (timer->m_interval == 0 && timer->m_firedInTurn == turn)
            continue;
        // Ties at one moment go to the lower m_order, the timer started first.
        if (!next || timer->m_due < next->m_due ||
            (timer->m_due == next->m_due && timer->m_order < next->m_order))
            next = timer;
    }
    return next;
}

void FakeEventLoop::advance(std::chrono::milliseconds by) {
    const TimePoint until = m_now + by;
    const std::uint64_t turn = ++m_turns;
    // Each timer is looked up afresh, since a handler may start, stop or destroy timers.
    while (FakeTimer* timer = nextDue(until, turn)) {
        // The clock never moves back: a timer due earlier than now fires at the current time.
        m_now = std::max(m_now, timer->m_due);
        timer->fire(turn);
    }
    // The clock ends at the end of the span even when nothing fell due.
    m_now = until;
}
