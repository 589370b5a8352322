// The real sentinel.exe under Wine, patrolling: it closes the windows whose titles hold a
// keyword and spares its own and one titled exactly like its main window.
#include "e2e/win32/ProgramCopy.h"
#include "e2e/win32/RunningProgram.h"

#include "app/frmMain.h"
#include "platform/win32/WindowMakerClient.h"

#include <gtest/gtest.h>

namespace {

// Long enough for several passes of the 500 ms patrol.
constexpr int kSpareMs = 1500;

TEST(ProgramPatrol, AnAutomaticStartPatrolsHiddenAndClosesMatchingWindows) {
    ProgramCopy copy;
    copy.writeKeyList({u"色情网站", u"哨兵"});
    WindowMakerClient maker;
    ASSERT_TRUE(maker.ok());
    ASSERT_NE(maker.open("target", "一个色情网站 - 浏览器"), 0u);
    ASSERT_NE(maker.open("twin", "墨枫哨兵 1.00"), 0u);
    ASSERT_NE(maker.open("quiet", "记事本"), 0u);

    RunningProgram program(copy.exe(), u"/AUTO");
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(maker.waitClosed("target", 1, 15000)) << "the matching window was not closed";
    EXPECT_FALSE(maker.waitClosed("twin", 1, kSpareMs)) << "titled like the main window";
    EXPECT_EQ(maker.closeCount("quiet"), 0);
    // A window that comes later is closed too.
    ASSERT_NE(maker.open("later", "哨兵之外"), 0u);
    EXPECT_TRUE(maker.waitClosed("later", 1, 5000));

    EXPECT_FALSE(program.showsAnyWindow()) << "an automatic start shows nothing";
    EXPECT_FALSE(program.exitCode(0).has_value()) << "and keeps running";
    EXPECT_NE(program.window(u"墨枫哨兵 1.00", false, 1000), nullptr) << "its main window, hidden";
}

TEST(ProgramPatrol, ItsOwnWindowsAreSparedWhateverTheirTitles) {
    ProgramCopy copy;
    copy.writeKeyList({u"关于", u"墨枫"});
    WindowMakerClient maker;
    ASSERT_TRUE(maker.ok());
    RunningProgram program(copy.exe(), u"");
    HWND main = program.window(u"墨枫哨兵 1.00");
    ASSERT_NE(main, nullptr) << "without a password the main window shows";
    RunningProgram::press(RunningProgram::control(main, frmMain::layout(), "cmdAbout"));
    HWND about = program.window(u"关于");
    ASSERT_NE(about, nullptr);

    ASSERT_NE(maker.open("other", "关于我们 - 网页"), 0u);
    EXPECT_TRUE(maker.waitClosed("other", 1, 10000));
    Sleep(kSpareMs);
    EXPECT_TRUE(IsWindowVisible(about));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_FALSE(program.exitCode(0).has_value());
}

} // namespace
