/*
 * Checks the scripted window system. addWindow() takes a window's facts, and EnumWindows() visits
 * handles in the order they were added. Each per-window query answers from those facts and is
 * recorded by kind and handle. Close requests are logged, and a visit hook lets a test change the
 * windows in the middle of an enumeration.
 */
#include "platform/fake/FakeWindowSystem.h"

#include <gtest/gtest.h>

namespace {

using Query = FakeWindowSystem::Query;

// Asks each per-window query once and checks the answer against the facts expected.
void expectAnswers(FakeWindowSystem& ws, WindowHandle handle,
                   const FakeWindowSystem::Window& expected) {
    // Facts are given in the order handle, class name, owner, visibility, title, process id and
    // shell flag; the owner is what GetParent answers.
    EXPECT_EQ(ws.GetClassName(handle), expected.className);
    EXPECT_EQ(ws.GetParent(handle), expected.owner);
    EXPECT_EQ(ws.IsWindowVisible(handle), expected.visible);
    EXPECT_EQ(ws.GetWindowText(handle), expected.title);
    EXPECT_EQ(ws.GetWindowProcessId(handle), expected.pid);
    EXPECT_EQ(ws.IsShellWindow(handle), expected.shell);
}

TEST(FakeWindowSystem, EnumeratesInOrderAndGivesHandlesWhenAskedTo) {
    FakeWindowSystem ws;
    // A handle of 0 asks the fake for a fresh one; a nonzero handle, such as 5 for C, is kept as
    // given.
    const WindowHandle a = ws.addWindow({0, u"A"});
    const WindowHandle b = ws.addWindow({0, u"B"});
    const WindowHandle c = ws.addWindow({5, u"C"});
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(c, 5u);
    std::vector<WindowHandle> seen;
    ws.EnumWindows([&](WindowHandle h) {
        seen.push_back(h);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<WindowHandle>{a, b, c}));
    EXPECT_EQ(ws.enumerationCount(), 1);
}

TEST(FakeWindowSystem, ReplacingAHandleKeepsItsPlace) {
    FakeWindowSystem ws;
    ws.addWindow({1, u"A"});
    ws.addWindow({2, u"B"});
    // Handle 1 again replaces A's facts in place: class A2, owner 0, hidden, titled "new".
    ws.addWindow({1, u"A2", 0, false, u"new"});
    EXPECT_EQ(ws.handles(), (std::vector<WindowHandle>{1, 2}));
    EXPECT_EQ(ws.GetClassName(1), u"A2");
    EXPECT_FALSE(ws.IsWindowVisible(1));
}

TEST(FakeWindowSystem, StopsWhenTheCallbackSaysSo) {
    FakeWindowSystem ws;
    ws.addWindow({1});
    ws.addWindow({2});
    int visited = 0;
    ws.EnumWindows([&](WindowHandle) {
        ++visited;
        return false;
    });
    EXPECT_EQ(visited, 1);
}

TEST(FakeWindowSystem, AnswersAndRecordsEveryQuery) {
    FakeWindowSystem ws;
    const FakeWindowSystem::Window facts{1, u"Cls", 9, true, u"Title", 33, true};
    ws.addWindow(facts);
    expectAnswers(ws, 1, facts);
    EXPECT_EQ(ws.GetWindowText(1), u"Title");
    // Six queries from expectAnswers and one more title read make 7; a count without a handle
    // covers all handles.
    EXPECT_EQ(ws.queries().size(), 7);
    EXPECT_EQ(ws.queryCount(Query::Title, 1), 2);
    EXPECT_EQ(ws.queryCount(Query::Title), 2);
    EXPECT_EQ(ws.queryCount(Query::Title, 2), 0);

    ws.setRecordQueries(false);
    ws.GetWindowText(1);
    EXPECT_EQ(ws.queries().size(), 7);
    ws.clearRecords();
    EXPECT_TRUE(ws.queries().empty());
}

TEST(FakeWindowSystem, UnknownHandleReadsAsAVanishedWindow) {
    FakeWindowSystem ws;
    // An unknown handle answers empty strings, zeros and false, the same as a window that was
    // removed.
    expectAnswers(ws, 8, {8, u"", 0, false, u"", 0, false});
}

TEST(FakeWindowSystem, CloseRequestsAreRecordedAndOnlyObedientWindowsGo) {
    FakeWindowSystem ws;
    ws.addWindow({1, u"Stubborn"});
    FakeWindowSystem::Window obedient{2, u"Obedient"};
    obedient.closesOnRequest = true;
    ws.addWindow(obedient);
    ws.PostClose(1);
    ws.PostClose(2);
    // Handle 2 is already gone after the first request, yet the second request is still logged.
    ws.PostClose(2);
    EXPECT_EQ(ws.closeRequests(), (std::vector<WindowHandle>{1, 2, 2}));
    EXPECT_EQ(ws.closeRequestCount(2), 2);
    EXPECT_TRUE(ws.hasWindow(1));
    EXPECT_FALSE(ws.hasWindow(2));
    EXPECT_EQ(ws.handles(), std::vector<WindowHandle>{1});
}

TEST(FakeWindowSystem, WindowsRemovedDuringAnEnumerationAreStillVisited) {
    FakeWindowSystem ws;
    ws.addWindow({1});
    ws.addWindow({2});
    ws.setVisitHook([&](WindowHandle h) {
        if (h == 1) {
            ws.removeWindow(2);
            ws.addWindow({3});
        }
    });
    std::vector<WindowHandle> seen;
    ws.EnumWindows([&](WindowHandle h) {
        seen.push_back(h);
        return true;
    });
    // The hook runs as 1 is visited. 2 is still visited though removed, and 3 is not visited
    // though added, so the walk follows the handles held when it began.
    EXPECT_EQ(seen, (std::vector<WindowHandle>{1, 2}));
    EXPECT_EQ(ws.handles(), (std::vector<WindowHandle>{1, 3}));
}

} // namespace
