// The event loop over the thread's message queue, under Wine: its timers as the patrol and the
// forms use them, run by whatever runs the thread's messages (here the tests' own pump, and a
// message box's modal loop).
#include "platform/win32/Win32EventLoop.h"
#include "platform/win32/MessagePump.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Win32EventLoopTest : public ::testing::Test {
protected:
    std::unique_ptr<Timer> counting(int interval, bool singleShot, int& count) {
        auto timer = loop.createTimer();
        timer->setInterval(interval);
        timer->setSingleShot(singleShot);
        timer->setHandler([&count] { ++count; });
        return timer;
    }

    Win32EventLoop loop;
};

// The three ways a timer counts: a posted message, a multimedia timer, SetTimer.
class Win32TimerKinds : public Win32EventLoopTest, public ::testing::WithParamInterface<int> {};

TEST_P(Win32TimerKinds, ASingleShotFiresOnceFromTheLoopAndStops) {
    const int interval = GetParam();
    int fired = 0;
    auto timer = counting(interval, true, fired);
    const auto start = Clock::now();
    timer->start();
    EXPECT_EQ(fired, 0) << "never from start() itself";
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(MessagePump::until([&] { return fired == 1; }, 2000));
    EXPECT_GE(msSince(start), interval - 1) << "never early";
    EXPECT_FALSE(timer->isActive());
    MessagePump::runFor(std::max(3 * interval, 100));
    EXPECT_EQ(fired, 1);
}

TEST_P(Win32TimerKinds, AStoppedTimerHolds) {
    const int interval = GetParam();
    int fired = 0;
    auto timer = counting(interval, false, fired);
    timer->start();
    timer->stop();
    EXPECT_FALSE(timer->isActive());
    MessagePump::runFor(std::max(3 * interval, 100));
    EXPECT_EQ(fired, 0);
}

TEST_P(Win32TimerKinds, ARepeatingTimerGoesOnUntilStopped) {
    const int interval = GetParam();
    int fired = 0;
    auto timer = counting(interval, false, fired);
    timer->start();
    EXPECT_TRUE(MessagePump::until([&] { return fired >= 3; }, 3000));
    EXPECT_TRUE(timer->isActive());
    timer->stop();
    const int stoppedAt = fired;
    MessagePump::runFor(std::max(3 * interval, 100));
    EXPECT_EQ(fired, stoppedAt);
}

INSTANTIATE_TEST_SUITE_P(Intervals, Win32TimerKinds, ::testing::Values(0, 3, 60),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

TEST_F(Win32EventLoopTest, ARepeatingTimerFiresAtItsInterval) {
    int fired = 0;
    auto timer = counting(50, false, fired);
    timer->start();
    MessagePump::runFor(525);
    timer->stop();
    // Ten at 50 ms; a loaded machine may lose one or two.
    EXPECT_GE(fired, 7);
    EXPECT_LE(fired, 10);
}

TEST_F(Win32EventLoopTest, AZeroTimerFiresAsSoonAsTheLoopComesRound) {
    int fired = 0;
    auto timer = counting(0, true, fired);
    timer->start();
    MessagePump::runPending();
    EXPECT_EQ(fired, 1);
}

TEST_F(Win32EventLoopTest, WaitsOfAFewMillisecondsAreNotStretchedToTheSystemTimer) {
    // Twenty waits of 2 ms in a row: the system timer (SetTimer) would make each 10 ms at
    // least, 200 ms in all.
    auto timer = loop.createTimer();
    timer->setInterval(2);
    timer->setSingleShot(true);
    int waits = 0;
    timer->setHandler([&] {
        if (++waits < 20)
            timer->start();
    });
    const auto start = Clock::now();
    timer->start();
    ASSERT_TRUE(MessagePump::until([&] { return waits == 20; }, 5000));
    const double took = msSince(start);
    EXPECT_GE(took, 39);
    EXPECT_LT(took, 150);
}

TEST_F(Win32EventLoopTest, StartingAgainCountsFromNow) {
    int fired = 0;
    auto timer = counting(300, true, fired);
    timer->start();
    MessagePump::runFor(150);
    const auto restarted = Clock::now();
    timer->start();
    MessagePump::runFor(200); // past the first start's 300 ms
    EXPECT_EQ(fired, 0);
    ASSERT_TRUE(MessagePump::until([&] { return fired == 1; }, 2000));
    EXPECT_GE(msSince(restarted), 299);
}

TEST_F(Win32EventLoopTest, HandlersMayStopAndDestroyTimers) {
    int stoppedFired = 0;
    auto stopped = counting(40, true, stoppedFired);
    std::unique_ptr<Timer> self = loop.createTimer();
    self->setInterval(10);
    self->setSingleShot(true);
    bool ran = false;
    self->setHandler([&] {
        ran = true;
        stopped->stop();
        self.reset(); // its own timer, from its own handler
    });
    stopped->start();
    self->start();
    MessagePump::runFor(150);
    EXPECT_TRUE(ran);
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(stoppedFired, 0);
}

// Finds this thread's message box and presses its OK button.
bool pressOk() {
    HWND box = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wstring(name) != L"#32770")
                return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&box));
    if (!box)
        return false;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return true;
}

TEST_F(Win32EventLoopTest, TimersFireWhileAModalMessageBoxIsOpen) {
    bool open = false;
    int ticksWhileOpen = 0;
    auto ticking = loop.createTimer();
    ticking->setInterval(50);
    ticking->setHandler([&] { ticksWhileOpen += open ? 1 : 0; });
    // Timers of each kind started from within the box's loop fire there too.
    int zeroFired = 0;
    int shortFired = 0;
    auto zero = counting(0, true, zeroFired);
    auto quick = counting(3, true, shortFired);
    auto starter = loop.createTimer();
    starter->setInterval(100);
    starter->setSingleShot(true);
    starter->setHandler([&] {
        zero->start();
        quick->start();
    });
    auto closer = loop.createTimer();
    closer->setInterval(500);
    closer->setHandler([&] {
        if (ticksWhileOpen >= 5 && pressOk())
            closer->stop();
    });
    ticking->start();
    starter->start();
    closer->start();

    open = true;
    const int answer = MessageBoxW(nullptr, L"计时器在对话框打开时继续运行", L"墨枫哨兵", MB_OK);
    open = false;
    EXPECT_EQ(answer, IDOK);
    EXPECT_GE(ticksWhileOpen, 5);
    EXPECT_EQ(zeroFired, 1);
    EXPECT_EQ(shortFired, 1);
}

} // namespace
