#pragma once

#include "ui/EventLoop.h"

#include <cstdint>
#include <unordered_map>

struct HWND__;
class Win32Timer;

// The event loop of the calling thread's message queue. Its timers come as messages to a
// message-only window of the loop's, so whatever runs the thread's messages runs them: the
// program's own loop, a modal dialog's, a message box's. The loop and its timers belong to the
// thread that made the loop; destroy the timers before the loop.
//
// How a timer counts its interval:
// - 0: a message posted at once, so it fires as soon as the loop comes round. Posted messages
//   come before input and painting, so a repeating one goes on at SetTimer's shortest
//   interval (10 ms) rather than posting again and again.
// - below kSystemTimerMinimum: a multimedia timer (about 1 ms precise) whose callback, on the
//   system's timer thread, only posts that message. SetTimer would make a wait of 2 ms one of
//   10 ms at least, rounded up to the system's tick (about 15.6 ms).
// - the rest: SetTimer (WM_TIMER), which leaves the system's timer resolution alone, as a
//   timer that runs for good (the patrol's 500 ms) should.
// Every start gets a token of its own that its message names, so a message of a timer stopped
// or restarted since finds no token and is dropped.
//
// Nothing here runs the messages: the program's main loop (GetMessage, TranslateMessage,
// DispatchMessage, with the toolkit's dialog handling) belongs to the toolkit.
class Win32EventLoop final : public EventLoop {
public:
    static constexpr int kSystemTimerMinimum = 20;

    Win32EventLoop();
    ~Win32EventLoop() override;
    Win32EventLoop(const Win32EventLoop&) = delete;
    Win32EventLoop& operator=(const Win32EventLoop&) = delete;

    std::unique_ptr<Timer> createTimer() override;
    // Windows gives this program nothing to watch by descriptor: the window system's changes
    // and the wake-up both come as messages. The watch it returns never fires.
    std::unique_ptr<Watch> watchReadable(int descriptor, std::function<void()> onReadable) override;

private:
    friend class Win32Timer;
    struct Dispatch;
    enum class Kind { Posted, Multimedia, System };
    struct Armed {
        Win32Timer* timer;
        Kind kind;
    };

    // Arms the timer to fire after the interval, and returns the token of this arming; again:
    // for the next period of a repeating timer.
    std::uint32_t arm(Win32Timer& timer, int milliseconds, bool again = false);
    void disarm(std::uint32_t token);
    // A message of the arming has come.
    void fire(std::uint32_t token);
    std::uint32_t nextToken();
    bool post(std::uint32_t token);

    HWND__* m_window = nullptr;
    std::unordered_map<std::uint32_t, Armed> m_armed;
    std::uint32_t m_lastToken = 0;
};
