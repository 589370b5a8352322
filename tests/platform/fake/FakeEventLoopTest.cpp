/*
 * Checks the fake loop's virtual clock. Timers made by the fixture record their name and the
 * clock's millisecond reading when they fire. advance() moves the clock and fires whatever falls
 * due, in time order, and turn() runs one pass. makeReadable() calls the handlers watching a
 * descriptor, and handlers may start, stop or destroy timers and watches while the loop is calling
 * them.
 */
#include "platform/fake/FakeEventLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

class FakeEventLoopTest : public ::testing::Test {
protected:
    // A timer that notes its name and the loop's time, in ms from the start, each time it
    // fires.
    std::unique_ptr<Timer> timer(const std::string& name, int interval, bool singleShot) {
        auto t = loop.createTimer();
        t->setInterval(interval);
        t->setSingleShot(singleShot);
        // The name is captured by value, so the argument may go after the call; the time is read
        // at firing, giving entries such as "tick@300".
        t->setHandler([this, name] { fired.push_back(name + "@" + std::to_string(msNow())); });
        return t;
    }
    long msNow() const {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(loop.now() - start).count());
    }

    FakeEventLoop loop;
    // Initialised after loop because it is declared after it; every msNow() reading counts from
    // this point.
    const FakeEventLoop::TimePoint start = loop.now();
    std::vector<std::string> fired;
};

TEST_F(FakeEventLoopTest, TimersFireInTheOrderTheyFallDueAtTheirMoment) {
    auto repeating = timer("tick", 300, false);
    auto once = timer("once", 450, true);
    auto zero = timer("zero", 0, true);
    repeating->start();
    once->start();
    zero->start();
    EXPECT_TRUE(fired.empty()) << "nothing fires from start() itself";
    EXPECT_EQ(loop.activeTimers(), 3);
    // Trace: zero falls due at 0, tick at 300, 600 and 900, once at 450; the next tick, at 1200,
    // lies beyond the advance, so the repeater stays active while both single shots end.
    loop.advance(1000ms);
    const std::vector<std::string> expected{"zero@0", "tick@300", "once@450", "tick@600",
                                            "tick@900"};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(msNow(), 1000);
    EXPECT_FALSE(once->isActive());
    EXPECT_TRUE(repeating->isActive());
    EXPECT_EQ(loop.activeTimers(), 1);
}

TEST_F(FakeEventLoopTest, StartRestartsFromNowAndStopHolds) {
    auto t = timer("t", 100, true);
    t->start();
    loop.advance(60ms);
    t->start(); // now due at 160, not at 100
    loop.advance(60ms);
    EXPECT_TRUE(fired.empty());
    // 60 + 60 + 40 reaches 160 exactly, so a timer due at the very end of an advance fires in it.
    loop.advance(40ms);
    EXPECT_EQ(fired, std::vector<std::string>{"t@160"});
    t->start();
    t->stop();
    loop.advance(500ms);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(FakeEventLoopTest, HandlersMayStartStopAndDestroyTimers) {
    auto later = timer("later", 50, true);
    // The handler below holds this by reference and destroys it before its moment at 20, so the
    // loop must skip it.
    std::unique_ptr<Timer> doomed = timer("doomed", 20, true);
    auto first = loop.createTimer();
    first->setInterval(10);
    first->setSingleShot(true);
    first->setHandler([&] {
        fired.push_back("first@" + std::to_string(msNow()));
        later->start(); // due at 60
        doomed.reset(); // due at 20, never fires
    });
    first->start();
    doomed->start();
    loop.advance(100ms);
    EXPECT_EQ(fired, (std::vector<std::string>{"first@10", "later@60"}));
}

TEST_F(FakeEventLoopTest, ARepeatingZeroTimerFiresOncePerTurn) {
    auto t = timer("idle", 0, false);
    t->start();
    loop.turn();
    loop.turn();
    // The advance adds only one firing, still at 0, so a zero-interval repeater does not hold the
    // clock in place.
    loop.advance(5ms);
    EXPECT_EQ(fired, (std::vector<std::string>{"idle@0", "idle@0", "idle@0"}));
}

} // namespace

TEST_F(FakeEventLoopTest, AWatchHearsOfItsDescriptorUntilItGoes) {
    int heard = 0;
    auto watch = loop.watchReadable(7, [&heard] { ++heard; });
    EXPECT_TRUE(loop.makeReadable(7));
    EXPECT_FALSE(loop.makeReadable(8));
    EXPECT_EQ(heard, 1);
    watch.reset();
    // With no watch left, makeReadable reports that nobody heard, as it did for 8, which was never
    // watched.
    EXPECT_FALSE(loop.makeReadable(7));
    EXPECT_EQ(heard, 1);
}

TEST_F(FakeEventLoopTest, AWatchMayEndItselfFromItsHandler) {
    std::unique_ptr<EventLoop::Watch> watch;
    int heard = 0;
    watch = loop.watchReadable(3, [&] {
        ++heard;
        watch.reset();
    });
    EXPECT_TRUE(loop.makeReadable(3));
    EXPECT_FALSE(loop.makeReadable(3));
    EXPECT_EQ(heard, 1);
}
