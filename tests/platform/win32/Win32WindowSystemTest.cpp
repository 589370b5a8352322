// The Win32 backend against windows of another process, under Wine on a private display.
#include "platform/win32/Win32DesktopFixture.h"

#include "patrol/WindowSearch.h"
#include "platform/win32/MessagePump.h"
#include "platform/win32/Win32WindowHandle.h"

#include <algorithm>
#include <chrono>

namespace {

using Record = Win32DesktopFixture::Record;
using Options = WindowMakerClient::Options;

// Uses the desktop fixture as it is: maker drives the other process, and windows is the backend
// under test.
class Win32WindowSystemTest : public Win32DesktopFixture {};

// Zero or a negative count gives an empty string; repeated("a", 99) + "Z" is 100 bytes.
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// One window to open with title and options, and the record expected when it is read back. Unless
// a row says otherwise, the window should be visible and of the maker's default class.
struct RecordCase {
    const char* name;
    std::string title;
    Options options;
    std::u16string expectedTitle; // as the patrol reads it: at most 79 bytes of code page 936
    std::u16string expectedClass = u"SentinelTestWindow";
    bool visible = true;
};

TEST_F(Win32WindowSystemTest, WindowsGiveTheRecordsTheSearchExpects) {
    const WindowHandle owner = maker.open("owner", "the owner");
    ASSERT_NE(owner, 0u);
    // Titles are cut at 79 bytes of code page 936. 99 'a' plus 'Z' keeps 79 'a'. Each 中 takes 2
    // bytes, so 39 fit in 78 bytes and the 40th is dropped; after "ab" only 38 fit, because the
    // 39th would straddle byte 79. A character the code page lacks becomes a single '?', so 100
    // emoji give 79 '?'.
    const std::vector<RecordCase> cases = {
        {"ascii", "plain page - Browser", {}, u"plain page - Browser"},
        {"chinese", "赌博网页 - 浏览器", {}, u"赌博网页 - 浏览器"},
        {"100 single-byte characters", repeated("a", 99) + "Z", {}, std::u16string(79, u'a')},
        {"50 double-byte characters", repeated("中", 50), {}, std::u16string(39, u'中')},
        {"a double-byte character across the 79th byte",
         "ab" + repeated("中", 50),
         {},
         u"ab" + std::u16string(38, u'中')},
        {"a character code page 936 lacks", "smile 😀", {}, u"smile ?"},
        {"100 characters beyond the basic plane", repeated("😀", 100), {}, std::u16string(79, u'?')},
        {"no title", "", {}, u""},
        {"a class of its own", "classy", Options().ofClass("浏览器窗口"), u"classy", u"浏览器窗口"},
        {"hidden", "not shown", Options().asHidden(), u"not shown", u"SentinelTestWindow", false},
        {"an owned pop-up", "a dialog", Options().ownedBy("owner"), u"a dialog"},
    };
    // Every window is opened before any is read, and handles[i] belongs to cases[i]. The pop-up's
    // owner "owner" was opened above.
    std::vector<WindowHandle> handles;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        handles.push_back(maker.open("w" + std::to_string(i), cases[i].title, cases[i].options));
        ASSERT_NE(handles.back(), 0u) << cases[i].name;
    }

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RecordCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const Record r = read(handles[i]);
        EXPECT_EQ(r.title, c.expectedTitle);
        EXPECT_EQ(r.className, c.expectedClass);
        EXPECT_EQ(r.visible, c.visible);
        // Only the owned pop-up reports a parent, its owner; all the others report 0.
        EXPECT_EQ(r.parent, c.options.owner.empty() ? 0u : owner);
        EXPECT_EQ(r.processId, maker.processId());
        EXPECT_FALSE(r.shell);
    }
}

TEST_F(Win32WindowSystemTest, TopLevelWindowsOnlyEachOnceInTheSystemsOrder) {
    std::vector<WindowHandle> made;
    for (const char* name : {"one", "two", "three"})
        made.push_back(maker.open(name, std::string("title ") + name));
    const WindowHandle child = maker.open("kid", "a child 赌博", Options().childOf("one"));
    ASSERT_NE(child, 0u);

    std::vector<WindowHandle> ours;
    windows.EnumWindows([&](WindowHandle w) {
        ours.push_back(w);
        return true;
    });
    std::vector<WindowHandle> system;
    ::EnumWindows(
        [](HWND w, LPARAM list) {
            // Win32WindowHandle::of turns each HWND into the same handle form the backend reports,
            // so the two lists can be compared.
            reinterpret_cast<std::vector<WindowHandle>*>(list)->push_back(Win32WindowHandle::of(w));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&system));
    EXPECT_EQ(ours, system) << "the system's top-level windows, in its order";
    // Each of the three made windows appears exactly once.
    for (const WindowHandle w : made)
        EXPECT_EQ(std::count(ours.begin(), ours.end(), w), 1) << w;
    EXPECT_EQ(std::count(ours.begin(), ours.end(), child), 0) << "a child window is never listed";
}

TEST_F(Win32WindowSystemTest, AnEnumerationStopsWhenItsProcSaysSo) {
    maker.open("one", "one");
    maker.open("two", "two");
    int visits = 0;
    // Returning false after the first window must stop the walk; two windows make sure there is
    // more than one to visit.
    windows.EnumWindows([&](WindowHandle) {
        ++visits;
        return false;
    });
    EXPECT_EQ(visits, 1);
}

TEST_F(Win32WindowSystemTest, TwoSearchesInARowAreIndependent) {
    const WindowHandle one = maker.open("one", "title one");
    const WindowHandle two = maker.open("two", "title two");
    WindowSearch search(windows, codec);
    std::vector<WindowInfo> first;
    ASSERT_TRUE(search.SearchWindows(first, 1, 0));
    // Counts the entries whose hWnd is w.
    const auto listed = [](const std::vector<WindowInfo>& found, WindowHandle w) {
        return std::count_if(found.begin(), found.end(),
                             [w](const WindowInfo& i) { return i.hWnd == w; });
    };
    EXPECT_EQ(listed(first, one), 1);
    EXPECT_EQ(listed(first, two), 1);

    // Destroyed between the two searches made with the same WindowSearch object.
    ASSERT_TRUE(maker.destroy("two"));
    std::vector<WindowInfo> second;
    ASSERT_TRUE(search.SearchWindows(second, 1, 0));
    EXPECT_EQ(listed(second, one), 1);
    EXPECT_EQ(listed(second, two), 0) << "nothing left over from the first search";
    EXPECT_EQ(listed(first, two), 1) << "the first result stays as it was";
}

TEST_F(Win32WindowSystemTest, ACloseRequestIsPostedNotWaitedForAndReachesTheWindow) {
    const WindowHandle w = maker.open("stubborn", "refuses to close", Options().asStubborn());
    ASSERT_NE(w, 0u);
    // The maker runs no messages for two seconds: a window that does not answer.
    ASSERT_TRUE(maker.hang(2000));
    const auto before = std::chrono::steady_clock::now();
    windows.PostClose(w);
    windows.PostClose(w);
    // Both posts return well within 500 ms while the maker is hung, so PostClose does not wait for
    // the window.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
    // The maker runs no messages while it hangs, so it has reported no requests yet.
    EXPECT_EQ(maker.closeCount("stubborn"), 0);
    // Both posts arrive as two separate requests.
    EXPECT_TRUE(maker.waitClosed("stubborn", 2, 10000)) << "both requests arrive once it answers";
    EXPECT_TRUE(find(u"refuses to close")) << "it refused: still there";
}

TEST_F(Win32WindowSystemTest, AnOrdinaryWindowClosesWhenAsked) {
    const WindowHandle w = maker.open("plain", "closes when asked");
    ASSERT_NE(w, 0u);
    windows.PostClose(w);
    EXPECT_TRUE(maker.waitClosed("plain"));
    // The maker reports the close before it destroys the window, so sync waits until the
    // destruction has been done before the search.
    ASSERT_TRUE(maker.sync());
    EXPECT_FALSE(find(u"closes when asked"));
}

TEST_F(Win32WindowSystemTest, CloseRequestsGoOnlyToWindowsThatExist) {
    ASSERT_NE(maker.open("a", "window a"), 0u);
    ASSERT_NE(maker.open("b", "window b"), 0u);
    const WindowHandle gone = maker.open("gone", "soon gone");
    ASSERT_TRUE(maker.destroy("gone"));
    // No window, every window (HWND_BROADCAST) and a window that has gone.
    for (const WindowHandle w : {WindowHandle{0}, WindowHandle{0xFFFF}, gone})
        windows.PostClose(w);
    // Once the maker has run everything posted to it, any close that reached a or b would already
    // have been reported.
    ASSERT_TRUE(maker.sync());
    EXPECT_EQ(maker.closeCount("a"), 0);
    EXPECT_EQ(maker.closeCount("b"), 0);
    MSG msg;
    // PostMessage with a null window posts to the calling thread, so a WM_CLOSE here would mean
    // the 0 handle was passed on.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE))
        << "nothing posted to this thread's own queue";
}

TEST_F(Win32WindowSystemTest, AVanishedWindowReadsAsNothing) {
    const WindowHandle w = maker.open("gone", "soon gone");
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(maker.destroy("gone"));
    // The handle is stale by now, and every field reads as empty, false or 0.
    const Record r = read(w);
    EXPECT_TRUE(r.title.empty());
    EXPECT_TRUE(r.className.empty());
    EXPECT_FALSE(r.visible);
    EXPECT_EQ(r.parent, 0u);
    EXPECT_EQ(r.processId, 0u);
}

TEST_F(Win32WindowSystemTest, HandlesTurnBackIntoTheSameWindows) {
    const WindowHandle w = maker.open("w", "a handle");
    const HWND window = Win32WindowHandle::window(w);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(Win32WindowHandle::of(window), w);
    // The upper half of a 64-bit handle is the sign of the lower, as LongToHandle gives it.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(Win32WindowHandle::window(0x80001234u)),
              static_cast<std::intptr_t>(static_cast<std::int32_t>(0x80001234u)));
}

// The listener's reports, kept in order.
class Win32ChangeTest : public Win32DesktopFixture {
protected:
    void listen() {
        // Appends each reported handle to heard in the order the reports come.
        windows.setChangeListener([this](WindowHandle w) { heard.push_back(w); });
    }
    bool heardOf(WindowHandle w) const {
        return std::find(heard.begin(), heard.end(), w) != heard.end();
    }
    // What was heard of the maker's windows (other programs of the prefix make windows too).
    std::vector<WindowHandle> heardOfMaker() {
        std::vector<WindowHandle> ofMaker;
        for (const WindowHandle w : heard)
            if (windows.GetWindowProcessId(w) == maker.processId())
                ofMaker.push_back(w);
        return ofMaker;
    }
    bool waitHeard(WindowHandle w) {
        // Reports arrive only while this thread runs its messages, which waitHeard does for up to
        // 5 s.
        return MessagePump::until([&] { return heardOf(w); }, 5000);
    }

    std::vector<WindowHandle> heard;
};

TEST_F(Win32ChangeTest, TheListenerHearsOfANewWindowAndOfARetitle) {
    listen();
    const WindowHandle w = maker.open("w", "first title");
    EXPECT_TRUE(waitHeard(w)) << "a new window";
    // Gives late reports time to arrive before heard is checked.
    MessagePump::runFor(100);
    // The maker's own hidden windows (Wine's per-thread IME window) may come too; its
    // message-only window may not.
    for (const WindowHandle h : heard)
        EXPECT_EQ(GetAncestor(Win32WindowHandle::window(h), GA_PARENT), GetDesktopWindow())
            << "top-level windows only";

    heard.clear();
    ASSERT_TRUE(maker.retitle("w", "second title"));
    EXPECT_TRUE(waitHeard(w)) << "a retitled window";
    MessagePump::runFor(100);
    // The retitle yields exactly one report among the maker's windows: w, once.
    EXPECT_EQ(heardOfMaker(), std::vector<WindowHandle>{w});
}

TEST_F(Win32ChangeTest, AWindowRetitledManyTimesIsNamedOncePerBatch) {
    const WindowHandle w = maker.open("w", "calm");
    // Listening starts after the window is open, and the clear below drops stragglers, so only the
    // flicker's reports are counted.
    listen();
    MessagePump::runFor(100);
    heard.clear();
    // All twenty changes are there before this thread runs its messages again.
    ASSERT_TRUE(maker.flicker("w", 20, "flickering"));
    EXPECT_TRUE(waitHeard(w));
    MessagePump::runFor(100);
    // Twenty retitles must give a single report of w.
    EXPECT_EQ(heardOfMaker(), std::vector<WindowHandle>{w});
}

TEST_F(Win32ChangeTest, ChildWindowsAreNeverNamed) {
    ASSERT_NE(maker.open("parent", "the parent"), 0u);
    listen();
    const WindowHandle child = maker.open("kid", "the child", Options().childOf("parent"));
    ASSERT_NE(child, 0u);
    ASSERT_TRUE(maker.retitle("kid", "the child retitled"));
    // Events come in order: once the next window is heard of, the child's have all come.
    const WindowHandle marker = maker.open("marker", "after the child");
    EXPECT_TRUE(waitHeard(marker));
    // Neither the child's creation nor its retitle was reported.
    EXPECT_FALSE(heardOf(child));
}

TEST_F(Win32ChangeTest, AWindowShownLaterIsNamedWhenShown) {
    const WindowHandle w = maker.open("late", "shown later", Options().asHidden());
    // Opened hidden before the listener exists, so only the show can report it.
    listen();
    MessagePump::runFor(100);
    heard.clear();
    ASSERT_TRUE(maker.show("late"));
    EXPECT_TRUE(waitHeard(w));
}

TEST_F(Win32ChangeTest, AnEmptyListenerStopsTheReports) {
    listen();
    const WindowHandle first = maker.open("first", "heard");
    EXPECT_TRUE(waitHeard(first));
    // An empty function removes the listener; neither the new window nor the retitle may be heard
    // within 300 ms.
    windows.setChangeListener({});
    heard.clear();
    maker.open("second", "unheard");
    ASSERT_TRUE(maker.retitle("first", "unheard too"));
    MessagePump::runFor(300);
    EXPECT_TRUE(heard.empty());

    listen();
    ASSERT_TRUE(maker.retitle("first", "heard again"));
    EXPECT_TRUE(waitHeard(first)) << "a new listener hears again";
}

TEST_F(Win32ChangeTest, TwoWindowSystemsOnOneThreadEachHearTheirOwn) {
    // A second backend on the same codec and loop, with its own listener.
    Win32WindowSystem other(codec, loop);
    std::vector<WindowHandle> otherHeard;
    other.setChangeListener([&](WindowHandle w) { otherHeard.push_back(w); });
    listen();
    const WindowHandle w = maker.open("w", "for both");
    EXPECT_TRUE(waitHeard(w));
    EXPECT_TRUE(MessagePump::until(
        [&] { return std::count(otherHeard.begin(), otherHeard.end(), w) > 0; }, 5000));

    // Removing the other backend's listener must leave this one's reports flowing.
    other.setChangeListener({});
    otherHeard.clear();
    heard.clear();
    ASSERT_TRUE(maker.retitle("w", "for one"));
    EXPECT_TRUE(waitHeard(w)) << "the other's hooks went, this one's stay";
    EXPECT_TRUE(otherHeard.empty());
}

} // namespace
