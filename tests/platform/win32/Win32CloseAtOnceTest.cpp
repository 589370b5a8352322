// The patrol on the Win32 backend answers a change at once, without waiting for its 500 ms
// timer: a patrol with no timer at all, on this thread, and the delay measured by the window's
// own program.
#include "platform/win32/Win32DesktopFixture.h"
#include "platform/win32/Win32Patrol.h"

#include "platform/win32/MessagePump.h"

namespace {

using Options = WindowMakerClient::Options;

// The goal is a few milliseconds; the 500 ms timer alone would take 250 on average. The bound
// leaves room for a loaded machine.
constexpr double kBoundMs = 200;

class Win32CloseAtOnceTest : public Win32DesktopFixture {
protected:
    Win32Patrol patrol{windows, codec, loop, {.keywords = {u"KEY"}, .listen = true}};
};

TEST_F(Win32CloseAtOnceTest, ANewWindowWithAKeywordIsAskedToCloseAtOnce) {
    for (int trial = 0; trial < 8; ++trial) {
        const std::string name = "new" + std::to_string(trial);
        MessagePump::runFor(100); // a quiet spell before each
        ASSERT_NE(maker.open(name, "a KEY window " + std::to_string(trial), Options().asStubborn()),
                  0u);
        const auto latency = maker.waitCloseLatency(name, 5000);
        ASSERT_TRUE(latency) << "trial " << trial;
        EXPECT_LT(*latency, kBoundMs) << "trial " << trial;
    }
}

TEST_F(Win32CloseAtOnceTest, AWindowWhoseTitleGainsAKeywordIsAskedToCloseAtOnce) {
    for (int trial = 0; trial < 8; ++trial) {
        const std::string name = "calm" + std::to_string(trial);
        ASSERT_NE(maker.open(name, "calm " + std::to_string(trial), Options().asStubborn()), 0u);
        // The patrol has looked at the new window and found nothing to do.
        MessagePump::runFor(100);
        ASSERT_TRUE(maker.sync());
        EXPECT_EQ(maker.closeCount(name), 0) << trial;
        ASSERT_TRUE(maker.retitle(name, "now with KEY " + std::to_string(trial)));
        const auto latency = maker.waitCloseLatency(name, 5000);
        ASSERT_TRUE(latency) << "trial " << trial;
        EXPECT_LT(*latency, kBoundMs) << "trial " << trial;
    }
}

TEST_F(Win32CloseAtOnceTest, AWindowShownWithAKeywordIsAskedToCloseAtOnce) {
    for (int trial = 0; trial < 4; ++trial) {
        const std::string name = "late" + std::to_string(trial);
        ASSERT_NE(maker.open(name, "a hidden KEY window", Options().asHidden().asStubborn()), 0u);
        MessagePump::runFor(100);
        ASSERT_TRUE(maker.sync());
        EXPECT_EQ(maker.closeCount(name), 0) << "hidden: spared";
        ASSERT_TRUE(maker.retitle(name, "a KEY window shown later")); // the moment measured
        ASSERT_TRUE(maker.show(name));
        const auto latency = maker.waitCloseLatency(name, 5000);
        ASSERT_TRUE(latency) << "trial " << trial;
        EXPECT_LT(*latency, kBoundMs) << "trial " << trial;
    }
}

} // namespace
