// The patrol on the Wayland backend answers a change at once, without waiting for its
// 500 ms timer: measured by the window's own client, in a patrol runner with no timer at all.
#include "platform/PatrolRunner.h"
#include "platform/wayland/WaylandFixture.h"

#include <memory>
#include <string>

namespace {

// The goal is tens of milliseconds; the 500 ms timer alone would take 250 on average. The
// bound leaves room for a loaded machine.
constexpr double kBoundMs = 200;

class WaylandCloseAtOnceTest : public WaylandFixture {
protected:
    void SetUp() override {
        WaylandFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Without its timer the runner can only close a window because it heard of it.
        runner = std::make_unique<PatrolRunner>(
            PatrolRunner::Options{.keywords = {"KEY"}, .listen = true, .wayland = true});
        ASSERT_TRUE(runner->ok());
    }

    std::unique_ptr<PatrolRunner> runner;
};

TEST_F(WaylandCloseAtOnceTest, ANewWindowWithAKeywordIsAskedToCloseAtOnce) {
    for (int trial = 0; trial < 8; ++trial) {
        const std::string name = "new" + std::to_string(trial);
        ASSERT_TRUE(runner->restedStats()) << trial;
        ASSERT_TRUE(client->open(name, "browser", "a KEY window " + std::to_string(trial)));
        const auto latency = client->waitCloseLatency(name, 5000);
        ASSERT_TRUE(latency) << "trial " << trial;
        EXPECT_LT(*latency, kBoundMs) << "trial " << trial;
    }
}

TEST_F(WaylandCloseAtOnceTest, AWindowWhoseTitleGainsAKeywordIsAskedToCloseAtOnce) {
    for (int trial = 0; trial < 8; ++trial) {
        const std::string name = "calm" + std::to_string(trial);
        ASSERT_TRUE(client->open(name, "browser", "calm " + std::to_string(trial)));
        // The runner has looked at the new window and found nothing to do, and the change
        // comes after a quiet spell.
        ASSERT_TRUE(runner->restedStats()) << trial;
        ASSERT_TRUE(client->sync());
        EXPECT_EQ(client->closeCount(name), 0) << trial;
        ASSERT_TRUE(client->retitle(name, "now with KEY " + std::to_string(trial)));
        const auto latency = client->waitCloseLatency(name, 5000);
        ASSERT_TRUE(latency) << "trial " << trial;
        EXPECT_LT(*latency, kBoundMs) << "trial " << trial;
    }
}

} // namespace
