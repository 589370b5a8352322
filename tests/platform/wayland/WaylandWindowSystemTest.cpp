// The Wayland backend on a private headless sway, against windows of another program.
#include "platform/wayland/WaylandFixture.h"

#include "common/Text.h"
#include "support/ChildProcess.h"
#include "support/Wait.h"

#include <algorithm>
#include <chrono>

namespace {

using Record = WaylandFixture::Record;

// The fixture supplies client, windows, sway, enumerate, find, waitFor and lostCount; the test
// class adds nothing.
class WaylandWindowSystemTest : public WaylandFixture {};

struct RecordCase {
    const char* name;
    std::string appId;
    std::string title;
    std::u16string expectedTitle; // as the patrol reads it: at most 79 bytes of code page 936
};

// Concatenates piece times times; zero or a negative count gives an empty string.
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST_F(WaylandWindowSystemTest, NativeWindowsGiveTheRecordsTheSearchExpects) {
    // The titles are cut to 79 bytes in code page 936. 99 'a' plus 'Z' is 100 bytes, so 79 'a'
    // remain and the Z is lost. 中 takes two bytes, so 50 of them give 39 whole characters (78
    // bytes), since a 40th would need 80. The emoji has no code page 936 form and reads as '?'.
    const std::vector<RecordCase> cases = {
        {"ascii", "org.example.Browser", "plain page - Browser", u"plain page - Browser"},
        {"chinese", "browser", "赌博网页 - 浏览器", u"赌博网页 - 浏览器"},
        {"100 single-byte characters", "long", repeated("a", 99) + "Z", std::u16string(79, u'a')},
        {"50 double-byte characters", "long2", repeated("中", 50), std::u16string(39, u'中')},
        {"a character code page 936 lacks", "emoji", "smile 😀", u"smile ?"},
    };
    // The windows open in case order, and records are matched by index, so this relies on
    // enumerate keeping the order announced.
    for (std::size_t i = 0; i < cases.size(); ++i)
        ASSERT_TRUE(client->open("w" + std::to_string(i), cases[i].appId, cases[i].title))
            << cases[i].name;

    const std::vector<Record> records = enumerate();
    ASSERT_EQ(records.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RecordCase& c = cases[i];
        const Record& r = records[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.title, c.expectedTitle);
        // The class name is the app id, converted from UTF-8.
        EXPECT_EQ(r.className, Text::fromUtf8(c.appId));
        EXPECT_EQ(r.parent, 0u);
        EXPECT_TRUE(r.visible);
        EXPECT_EQ(r.processId, 0u) << "the protocol names no process";
        EXPECT_FALSE(r.shell);
        EXPECT_FALSE(r.own);
    }
}

// Two enumerations on the same backend: the second shows what changed after the first, with no
// state carried from it.
TEST_F(WaylandWindowSystemTest, EachToplevelOnceInTheOrderAnnouncedAndEnumerationsIndependent) {
    for (const char* name : {"one", "two", "three"})
        ASSERT_TRUE(client->open(name, "app", std::string("title ") + name));
    const std::vector<Record> first = enumerate();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].title, u"title one");
    EXPECT_EQ(first[1].title, u"title two");
    EXPECT_EQ(first[2].title, u"title three");
    std::vector<WindowHandle> handles;
    for (const Record& r : first)
        handles.push_back(r.hWnd);
    // After sorting, unique returns end only when no two adjacent handles are equal, that is, when
    // each handle appears once.
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::unique(handles.begin(), handles.end()), handles.end()) << "each once";

    // Destroying the middle window leaves the other two in their original order.
    ASSERT_TRUE(client->destroy("two"));
    const std::vector<Record> second = enumerate();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].title, u"title one");
    EXPECT_EQ(second[1].title, u"title three");
}

TEST_F(WaylandWindowSystemTest, AClosedWindowReadsAsNothing) {
    ASSERT_TRUE(client->open("gone", "app", "soon gone"));
    const std::optional<Record> r = find(u"soon gone");
    ASSERT_TRUE(r);
    ASSERT_TRUE(client->destroy("gone"));
    // The round trip lets the closed event arrive before the handle is read.
    windows->roundTrip();
    EXPECT_TRUE(windows->GetWindowText(r->hWnd).empty());
    EXPECT_TRUE(windows->GetClassName(r->hWnd).empty());
    EXPECT_FALSE(windows->IsWindowVisible(r->hWnd));
    windows->PostClose(r->hWnd); // asks nothing of anyone
    // Posting a close to a handle that is gone does not count as losing the compositor.
    EXPECT_EQ(lostCount, 0);
}

TEST_F(WaylandWindowSystemTest, ACloseRequestReachesTheWindowAndIsNotWaitedFor) {
    ASSERT_TRUE(client->open("stubborn", "app", "refuses to close"));
    const std::optional<Record> r = find(u"refuses to close");
    ASSERT_TRUE(r);
    // Two close requests in under a second show that PostClose does not wait for the window to
    // answer.
    const auto before = std::chrono::steady_clock::now();
    windows->PostClose(r->hWnd);
    windows->PostClose(r->hWnd);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    // The counts 2 and then 3 follow the close requests posted so far; this window ignores them
    // and stays open.
    EXPECT_TRUE(client->waitClosed("stubborn", 2));
    // It refused: still there, and asked again it is asked again.
    ASSERT_TRUE(find(u"refuses to close"));
    windows->PostClose(r->hWnd);
    EXPECT_TRUE(client->waitClosed("stubborn", 3));
}

TEST_F(WaylandWindowSystemTest, AChildNamesItsParentOrNoneButNothingElse) {
    ASSERT_TRUE(client->open("parent", "app", "the parent"));
    // The child names its parent by the client's name for it, "parent".
    ASSERT_TRUE(client->openChild("child", "parent", "app", "the child"));
    const std::optional<Record> parent = find(u"the parent");
    const std::optional<Record> child = find(u"the child");
    ASSERT_TRUE(parent && child);
    EXPECT_EQ(parent->parent, 0u);
    // sway 1.7 sends no parent at all; a compositor that does names the parent's handle.
    EXPECT_TRUE(child->parent == 0 || child->parent == parent->hWnd) << child->parent;
}

TEST_F(WaylandWindowSystemTest, TheProgramsOwnWindowsNeedItsAppIdAndOneOfItsOpenTitles) {
    std::vector<std::u16string> open = {u"关于", u"询问"};
    // Own windows need the app id "sentinel" and a title in the list the callback returns. The
    // callback is read at each check, so changing open changes the answer for the next find.
    windows->setOwnWindows(u"sentinel", [&open] { return open; });
    ASSERT_TRUE(client->open("about", "sentinel", "关于"));
    // The app id matches, but the title is not exactly one of the open titles.
    ASSERT_TRUE(client->open("impostor", "sentinel", "关于 赌博"));
    ASSERT_TRUE(client->open("foreign", "browser", "询问"));
    EXPECT_TRUE(find(u"关于")->own);
    EXPECT_FALSE(find(u"关于 赌博")->own) << "the app id alone is not enough";
    EXPECT_FALSE(find(u"询问")->own) << "the title alone is not enough";
    open = {u"询问"};
    EXPECT_FALSE(find(u"关于")->own) << "a window the program no longer shows";
}

TEST_F(WaylandWindowSystemTest, TheListenerHearsOfNewAndRetitledWindowsOnce) {
    std::vector<WindowHandle> heard;
    windows->setChangeListener([&heard](WindowHandle w) { heard.push_back(w); });
    ASSERT_TRUE(client->open("w", "app", "first title"));
    // The round trip delivers the new toplevel's done, which reaches the listener before the
    // check.
    windows->roundTrip();
    const std::optional<Record> r = find(u"first title");
    ASSERT_TRUE(r);
    EXPECT_EQ(heard, std::vector<WindowHandle>{r->hWnd}) << "a new window";

    heard.clear();
    ASSERT_TRUE(client->retitle("w", "second title"));
    windows->roundTrip();
    EXPECT_EQ(heard, std::vector<WindowHandle>{r->hWnd}) << "a retitled window";

    heard.clear();
    // A repeated title and a destroyed window are both outside what the listener is told of.
    ASSERT_TRUE(client->retitle("w", "second title"));
    ASSERT_TRUE(client->destroy("w"));
    windows->roundTrip();
    EXPECT_TRUE(heard.empty()) << "the same title again, and a window that goes";

    // An empty std::function turns the reports off.
    windows->setChangeListener({});
    ASSERT_TRUE(client->open("v", "app", "unheard"));
    windows->roundTrip();
    EXPECT_TRUE(heard.empty()) << "an empty listener stops the reports";
}

TEST_F(WaylandWindowSystemTest, ChangesReachTheListenerThroughAWatchOfTheEventLoop) {
    // The backend's socket, watched as the toolkit's loop does: readable means read.
    std::vector<WindowHandle> heard;
    windows->setChangeListener([&heard](WindowHandle w) { heard.push_back(w); });
    ASSERT_TRUE(client->open("w", "app", "watched"));
    EXPECT_TRUE(Wait::until(
        [&] {
            // processEvents reads whatever the socket holds, and Wait::until repeats it for up to
            // 5000 ms.
            windows->processEvents();
            return !heard.empty();
        },
        5000));
}

TEST_F(WaylandWindowSystemTest, ALostCompositorIsReportedOnceAndNothingIsListedAfter) {
    ASSERT_TRUE(client->open("w", "app", "before the loss"));
    ASSERT_EQ(enumerate().size(), 1u);
    // Killing the compositor closes the backend's connection, and processEvents must notice it and
    // raise lostCount.
    sway->kill();
    EXPECT_TRUE(Wait::until(
        [&] {
            windows->processEvents();
            return lostCount > 0;
        },
        5000));
    EXPECT_TRUE(enumerate().empty());
    // A close posted after the loss, and another processEvents, leave lostCount at 1, so the loss
    // is reported once.
    windows->PostClose(1);
    windows->processEvents();
    EXPECT_EQ(lostCount, 1);
    EXPECT_TRUE(windows->connectionLost());
}

TEST_F(WaylandWindowSystemTest, XwaylandWindowsAreListedAndClosedToo) {
    // The title as UTF-8 (_NET_WM_NAME), set as a shell in the terminal sets it: wlroots
    // reads no COMPOUND_TEXT, which is what xterm makes of a title given with -T.
    ChildProcess xterm;
    ASSERT_TRUE(xterm.start(
        sway->asNobody({"xterm", "-u8", "-xrm", "XTerm.vt100.utf8Title: true", "-T", "starting",
                        "-e", "sh", "-c",
                        "printf '\\033]2;%s\\007' 'an X terminal 赌博'; exec sleep 60"}),
        {"DISPLAY=" + sway->xDisplay(), "LC_ALL=C.UTF-8"}, -1, "/dev/null"));
    // The terminal sets its title only after starting, so the records are polled until one carries
    // it.
    ASSERT_TRUE(waitFor([](const std::vector<Record>& records) {
        return std::any_of(records.begin(), records.end(),
                           [](const Record& r) { return r.title == u"an X terminal 赌博"; });
    }));
    const std::optional<Record> r = find(u"an X terminal 赌博");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->visible);
    windows->PostClose(r->hWnd);
    // The close request reaches an Xwayland window as well, and xterm exits on it.
    EXPECT_TRUE(xterm.waitFor(10000)) << "xterm closes when asked";
}

TEST(WaylandWindowSystemOpen, NoCompositorGivesNothingAndSaysSo) {
    const IconvCodec936 codec;
    // why starts as None, so NoCompositor afterwards shows that open wrote it.
    WaylandWindowSystem::Failure why = WaylandWindowSystem::Failure::None;
    EXPECT_EQ(WaylandWindowSystem::open(codec, &why, "/nonexistent/wayland-9"), nullptr);
    EXPECT_EQ(why, WaylandWindowSystem::Failure::NoCompositor);
}

} // namespace
