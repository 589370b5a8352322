/*
 * Adds three keyword-matching windows to the fake system, runs one patrol pass at once through
 * Command1, then compares close requests.
 */
#include "OwnWindowsCheck.h"

#include "app/frmMain.h"
#include "platform/fake/FakeWindowSystem.h"

#include <gtest/gtest.h>

#include <vector>

// "1.00" is in all three titles; mine is spared by process id, caption by equalling the main
// caption exactly.
void expectThePatrolSparesItsOwn(frmMain& window, FakeWindowSystem& windows, std::uint32_t ownPid) {
    window.keyList().append(u"1.00");
    const WindowHandle mine = windows.addWindow({0, u"x", 0, true, u"about 1.00", ownPid});
    const WindowHandle caption = windows.addWindow({0, u"x", 0, true, u"墨枫哨兵 1.00", 7});
    const WindowHandle longer = windows.addWindow({0, u"x", 0, true, u"墨枫哨兵 1.00!", 7});
    window.Command1_Click();
    EXPECT_EQ(windows.closeRequests(), std::vector<WindowHandle>{longer});
    EXPECT_EQ(windows.closeRequestCount(mine), 0);
    EXPECT_EQ(windows.closeRequestCount(caption), 0);
}
