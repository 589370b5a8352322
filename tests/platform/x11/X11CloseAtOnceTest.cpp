// The patrol on window changes, in a runner process of its own with a real event loop, on
// private displays bare and with openbox. The close requests' delays are measured by the
// window's own process, from the moment it maps the window or changes its title.
#include "platform/PatrolRunner.h"
#include "platform/x11/X11DisplayFixture.h"

#include "patrol/WindowChecks.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The goal is tens of milliseconds; a shared test machine gets room up to this.
constexpr double kBoundMs = 200;
// And this while another client floods the server (without the timer, a change that went
// unreported would get no request at all).
constexpr double kStormBoundMs = 400;

class X11CloseAtOnceTest : public X11DisplayFixture {};

using Stats = PatrolRunner::Stats;

// Without its timer the runner can only close a window because it heard of the change.
PatrolRunner::Options onChangesOnly() {
    return {.keywords = {"KEY"}, .timer = false, .listen = true};
}

// Pings the runner all through a flicker that has been started, until the flicker ends.
struct Flicker {
    double slowestPing = 0;
    int pings = 0;
    long changes = -1; // how many title changes the flicker made; -1: it did not end
    double elapsedS = 0;
    bool answered = true; // every ping was answered
};

Flicker pingThroughFlicker(PatrolRunner& runner, WindowMaker& maker) {
    Flicker f;
    const auto start = std::chrono::steady_clock::now();
    while (f.changes < 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        const auto ping = runner.ping();
        if (!ping) {
            f.answered = false;
            break;
        }
        f.slowestPing = std::max(f.slowestPing, *ping);
        ++f.pings;
        f.changes = maker.finishFlicker(20);
    }
    f.elapsedS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return f;
}

// A window that ignores close requests and whose title flips a thousand times a second for
// 3 s between one with the keyword and one without, the runner pinged all through, and the
// runner's settled figures before and after.
struct FlickerRun {
    uint32_t window = 0;
    Stats before;
    Flicker flicker;
    Stats after;
};

void runFlicker(PatrolRunner& runner, WindowMaker& maker, FlickerRun& run) {
    run.window = maker.make({"name=flicker", "onclose=ignore"});
    ASSERT_NE(run.window, 0u);
    const auto before = runner.settledStats();
    ASSERT_TRUE(before);
    run.before = *before;
    ASSERT_TRUE(maker.startFlicker(run.window, 3000, 1000, {"flicker KEY", "flicker calm"}));
    run.flicker = pingThroughFlicker(runner, maker);
    ASSERT_TRUE(run.flicker.answered);
    ASSERT_GT(run.flicker.changes, 0);
    const auto after = runner.settledStats();
    ASSERT_TRUE(after);
    run.after = *after;
}

// Through the flicker the window was asked to close, the timer went on and the runner's
// loop answered every ping at once.
void expectTheTimerAndTheLoopWentOn(const FlickerRun& run, WindowMaker& maker) {
    EXPECT_GT(maker.closeCount(run.window), 0);
    EXPECT_GE(run.after.timerPasses - run.before.timerPasses, 4u);
    EXPECT_GT(run.flicker.pings, 20);
    EXPECT_LT(run.flicker.slowestPing, 250) << run.flicker.pings << " pings";
}

TEST_P(X11CloseAtOnceTest, ANewWindowWithAKeywordIsAskedToCloseAtOnce) {
    PatrolRunner runner(onChangesOnly());
    ASSERT_TRUE(runner.ok());
    // Several trials: each new window's reports come in a different batch of reads.
    for (int trial = 0; trial < 8; ++trial) {
        ASSERT_TRUE(runner.restedStats()) << trial;
        const uint32_t w = maker->make({"name=new KEY window " + std::to_string(trial)});
        ASSERT_NE(w, 0u) << trial;
        const auto latency = maker->waitCloseLatency(w, 5000);
        ASSERT_TRUE(latency) << "trial " << trial;
        EXPECT_LT(*latency, kBoundMs) << "trial " << trial;
    }
}

struct TitleCase {
    const char* name;
    std::string calm;
    std::string keyed;
};

TEST_P(X11CloseAtOnceTest, AWindowWhoseTitleGainsAKeywordIsAskedToCloseAtOnce) {
    const std::vector<TitleCase> cases = {
        {"_NET_WM_NAME", "name=calm", "name=now with KEY"},
        {"WM_NAME", "wmname=calm", "wmname=now with KEY"},
    };
    PatrolRunner runner(onChangesOnly());
    ASSERT_TRUE(runner.ok());
    for (const TitleCase& c : cases)
        for (int trial = 0; trial < 3; ++trial) {
            const uint32_t w = maker->make({c.calm});
            ASSERT_NE(w, 0u) << c.name;
            // The runner has looked at the new window and found nothing to do, and the change
            // comes after a quiet spell.
            ASSERT_TRUE(runner.restedStats()) << c.name;
            EXPECT_EQ(maker->closeCount(w), 0) << c.name;
            ASSERT_TRUE(maker->set(w, {c.keyed + " " + std::to_string(trial)})) << c.name;
            const auto latency = maker->waitCloseLatency(w, 5000);
            ASSERT_TRUE(latency) << c.name << " trial " << trial;
            EXPECT_LT(*latency, kBoundMs) << c.name << " trial " << trial;
        }
}

// Sets both title properties of the window at once.
bool retitleBoth(WindowMaker& maker, uint32_t w, int trial) {
    return maker.set(w, {"name=still calm " + std::to_string(trial),
                         "wmname=still calm " + std::to_string(trial)});
}

// The runner's settled figures once the counter has moved past its value in before (or 10 s
// have gone by). The server has sent every report of a change before it answers the question
// that settles.
std::optional<Stats> settledAfter(PatrolRunner& runner, const Stats& before,
                                  uint64_t Stats::*counter) {
    std::optional<Stats> after;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do
        after = runner.settledStats();
    while (after && (*after).*counter == before.*counter &&
           std::chrono::steady_clock::now() < deadline);
    return after;
}

// Three trials in which both title properties of a calm window change together; check sees
// the runner's settled figures before and after each (once counter has moved on).
void retitleBothThrice(PatrolRunner& runner, WindowMaker& maker, uint64_t Stats::*counter,
                       const std::function<void(const Stats&, const Stats&, int)>& check) {
    ASSERT_TRUE(runner.ok());
    const uint32_t w = maker.make({"name=calm", "wmname=calm"});
    ASSERT_NE(w, 0u);
    for (int trial = 0; trial < 3; ++trial) {
        const auto before = runner.settledStats();
        ASSERT_TRUE(before);
        ASSERT_TRUE(retitleBoth(maker, w, trial));
        const auto after = settledAfter(runner, *before, counter);
        ASSERT_TRUE(after);
        check(*before, *after, trial);
    }
}

TEST_P(X11CloseAtOnceTest, BothTitlePropertiesChangingTogetherLeadToOneCheckOfThatWindow) {
    PatrolRunner runner(onChangesOnly());
    retitleBothThrice(
        runner, *maker, &Stats::checks, [](const Stats& before, const Stats& after, int trial) {
            // Once for the batch of reads that brings both; a busy machine may
            // split them.
            const auto checks = after.checks - before.checks;
            EXPECT_GE(checks, 1u) << "trial " << trial;
            EXPECT_LE(checks, 2u) << "trial " << trial;
            EXPECT_EQ(after.windowsChecked - before.windowsChecked, checks) << "trial " << trial;
            EXPECT_EQ(after.extraPasses, before.extraPasses) << "trial " << trial;
        });
}

// The scheduler of whole passes, which changes that name no window still call for.
TEST_P(X11CloseAtOnceTest, BothTitlePropertiesChangingTogetherLeadToOnePass) {
    PatrolRunner runner({.keywords = {"KEY"}, .timer = false, .wholePasses = true});
    retitleBothThrice(runner, *maker, &Stats::extraPasses,
                      [](const Stats& before, const Stats& after, int trial) {
                          EXPECT_EQ(after.extraPasses, before.extraPasses + 1) << "trial " << trial;
                      });
}

TEST_P(X11CloseAtOnceTest, AWindowThatRefusesStillGetsARequestEveryHalfSecond) {
    PatrolRunner runner({.keywords = {"KEY"}, .timer = true, .listen = true});
    ASSERT_TRUE(runner.ok());
    const uint32_t w = maker->make({"name=stubborn KEY", "onclose=ignore"});
    ASSERT_NE(w, 0u);
    const auto latency = maker->waitCloseLatency(w, 5000);
    ASSERT_TRUE(latency);
    EXPECT_LT(*latency, kBoundMs);
    const auto before = runner.settledStats();
    ASSERT_TRUE(before);
    const int firstCount = maker->closeCount(w);
    const auto start = std::chrono::steady_clock::now();
    // Four more requests come from the timer alone: no change, no extra pass.
    const auto deadline = start + std::chrono::seconds(10);
    while (maker->closeCount(w) < firstCount + 4 && std::chrono::steady_clock::now() < deadline)
        maker->waitClosed(0, 20);
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(maker->closeCount(w), firstCount + 4);
    EXPECT_GT(elapsedMs, 1400);
    EXPECT_LT(elapsedMs, 3500);
    const auto after = runner.settledStats();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->extraPasses, before->extraPasses);
    EXPECT_GE(after->timerPasses, before->timerPasses + 4);
}

TEST_P(X11CloseAtOnceTest, ATitleChangingAThousandTimesASecondIsCheckedAtAPace) {
    PatrolRunner runner({.keywords = {"KEY"}, .timer = true, .listen = true});
    ASSERT_TRUE(runner.ok());
    FlickerRun run;
    ASSERT_NO_FATAL_FAILURE(runFlicker(runner, *maker, run));
    ASSERT_GT(run.flicker.changes, 1500);
    const auto checks = run.after.checks - run.before.checks;
    EXPECT_GE(checks, 10u);
    // Each check is of that one window, and they keep their gap.
    EXPECT_EQ(run.after.windowsChecked - run.before.windowsChecked, checks);
    const double perSecond = 1000.0 / static_cast<double>(WindowChecks::kMinGap.count());
    const double elapsedS = run.flicker.elapsedS;
    EXPECT_LE(static_cast<double>(checks), perSecond * elapsedS + 1) << "in " << elapsedS << " s";
    // Nothing called for a whole pass.
    EXPECT_EQ(run.after.extraPasses, run.before.extraPasses);
    expectTheTimerAndTheLoopWentOn(run, *maker);
}

TEST_P(X11CloseAtOnceTest, ManyQuickRetitlesAmidAStormAreAllAnswered) {
    PatrolRunner runner(onChangesOnly());
    ASSERT_TRUE(runner.ok());
    constexpr int kWindows = 60;
    std::vector<uint32_t> calm;
    for (int i = 0; i < kWindows; ++i) {
        calm.push_back(maker->make({"name=calm " + std::to_string(i)}));
        ASSERT_NE(calm.back(), 0u) << i;
    }
    ASSERT_TRUE(runner.restedStats());
    WindowMaker storm;
    ASSERT_TRUE(storm.ok());
    ASSERT_TRUE(storm.startStorm(kWindows * 60 + 1000, withManager()));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kWindows; ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(60 * i));
        ASSERT_TRUE(
            maker->set(calm[static_cast<size_t>(i)], {"name=now KEY " + std::to_string(i)}));
    }
    std::vector<double> late;
    for (int i = 0; i < kWindows; ++i) {
        const auto latency = maker->waitCloseLatency(calm[static_cast<size_t>(i)], 5000);
        ASSERT_TRUE(latency) << "window " << i;
        if (*latency >= kStormBoundMs)
            late.push_back(*latency);
    }
    EXPECT_TRUE(late.empty()) << late.size() << " of " << kWindows << " late, first "
                              << (late.empty() ? 0 : late.front()) << " ms";
    EXPECT_GT(storm.finishStorm(30000), 10);
}

// The scheduler of whole passes holds to its pace however fast the changes come.
TEST_P(X11CloseAtOnceTest, ATitleChangingAThousandTimesASecondCannotMakeThePatrolSpin) {
    PatrolRunner runner({.keywords = {"KEY"}, .timer = true, .wholePasses = true});
    ASSERT_TRUE(runner.ok());
    FlickerRun run;
    ASSERT_NO_FATAL_FAILURE(runFlicker(runner, *maker, run));
    const auto extra = run.after.extraPasses - run.before.extraPasses;

    // Most of the 3,000 changes reached the server, and the patrol heard of them.
    EXPECT_GT(run.flicker.changes, 1500);
    EXPECT_GE(extra, 10u);
    // At most 20 extra passes in any second.
    const double elapsedS = run.flicker.elapsedS;
    EXPECT_LE(static_cast<double>(extra), 20 * elapsedS + 1) << "in " << elapsedS << " s";
    expectTheTimerAndTheLoopWentOn(run, *maker);
}

TEST_P(X11CloseAtOnceTest, AStormOfWindowsKeepsThePatrolResponsiveAndWithinItsPace) {
    PatrolRunner runner({.keywords = {"STORM"}, .timer = true, .listen = true});
    ASSERT_TRUE(runner.ok());
    const uint32_t steady = maker->make({"name=steady window"});
    ASSERT_NE(steady, 0u);
    WindowMaker storm;
    ASSERT_TRUE(storm.ok());
    const auto before = runner.settledStats();
    ASSERT_TRUE(before);

    // Windows made and destroyed as fast as the helper can, each taken on by the manager
    // when one runs.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(storm.startStorm(3000, withManager()));
    std::vector<double> pings;
    long made = -1;
    while (made < 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        const auto ping = runner.ping();
        ASSERT_TRUE(ping);
        pings.push_back(*ping);
        made = storm.finishStorm(20);
    }
    const double elapsedS =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_GT(made, 10);
    const auto after = runner.settledStats();
    ASSERT_TRUE(after);
    // The new windows are checked, at the checks' pace, and call for no whole pass.
    const auto checks = after->checks - before->checks;
    EXPECT_GE(checks, 5u);
    const double perSecond = 1000.0 / static_cast<double>(WindowChecks::kMinGap.count());
    EXPECT_LE(static_cast<double>(checks), perSecond * elapsedS + 1) << "in " << elapsedS << " s";
    EXPECT_EQ(after->extraPasses, before->extraPasses);
    // A pass waits for a server that the storm floods, so one answer may wait for a slow
    // pass; never for passes run back to back, which would hold up answer after answer. The
    // machine itself may stall one answer (once for 1.3 s on two shared cores), so the
    // second slowest keeps to the bound and the slowest to a wider one.
    ASSERT_GE(pings.size(), 2u);
    std::sort(pings.begin(), pings.end(), std::greater<>());
    EXPECT_LT(pings[1], 1000) << pings.size() << " pings, slowest " << pings[0] << " ms";
    EXPECT_LT(pings[0], 3000);
    EXPECT_EQ(maker->closeCount(steady), 0);
    // And the patrol is as quick as before.
    ASSERT_TRUE(runner.restedStats());
    const uint32_t late = maker->make({"name=after the STORM"});
    ASSERT_NE(late, 0u);
    const auto latency = maker->waitCloseLatency(late, 5000);
    ASSERT_TRUE(latency);
    EXPECT_LT(*latency, kBoundMs);
}

INSTANTIATE_TEST_SUITE_P(Display, X11CloseAtOnceTest, ::testing::Values(false, true), managerName);

} // namespace
