/*
 * Checks the X11 window-system backend on an X display. A window-making client, maker, crafts
 * windows with chosen properties. The backend's enumeration, direct per-window reads, close
 * requests and partial enumeration must then report what each test expects. X11WindowSystemTest
 * runs every test twice, once on a bare display and once with a window manager, and picks its
 * expectations through withManager(). X11FrameTest runs only bare and covers frames found through
 * WM_STATE and a stale manager check on the root. A separately started Xvfb without X-Resource
 * covers the process-id fallback, and opening a bad display must give null.
 */
#include "platform/x11/X11DisplayFixture.h"

#include "platform/qt/QtCodec936.h"
#include "support/ChildProcess.h"
#include "support/X11Connection.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <unistd.h>

namespace {

using Record = X11DisplayFixture::WindowRecord;

// Whether a case expects its record's parent to be the owner window made at the start of the test,
// or 0.
enum class Owner { None, OtherWindow };

// One crafted window. fields go to the window maker, and listedBare and listedManaged say whether
// enumeration includes the window without and with a manager. The other members are the record
// values expected when the window is listed.
struct RecordCase {
    const char* name;
    std::vector<std::string> fields; // "@owner" and "@self" stand for ids known at run time
    bool listedBare;
    bool listedManaged;
    QString className;
    Owner owner;
    bool visible;
    QString title;
    bool shell;
};

// Hex text of the bytes, the form that raw and compound-text fields take; for example "ab" gives
// "6162".
std::string hexOf(const QByteArray& bytes) {
    return bytes.toHex().toStdString();
}

// The expected titles show long titles coming back cut. 100 ASCII characters and a megabyte give
// 79 characters, and 50 Chinese ones give 39. The emoji comes back as '?'. A wrong-typed or empty
// _NET_WM_NAME falls back to WM_NAME. A wrong-typed WM_TRANSIENT_FOR or WM_CLASS, or a WM_CLASS
// with no class part, yields no owner or class.
std::vector<RecordCase> recordCases() {
    const std::string chinese = "墨";
    std::string fiftyChinese;
    for (int i = 0; i < 50; ++i)
        fiftyChinese += chinese;
    // Compound-text WM_NAME bytes are built from the escape prefix, the two characters in codec
    // 936's encoding and a plain " ok". The case passes them as hex and expects them decoded back.
    const QByteArray ct = "\x1b$)A" + QtCodec936::encode(QString::fromUtf8("中文")) + " ok";
    return {
        {"plain",
         {"name=普通窗口 plain", "class=plainInst,PlainClass"},
         true,
         true,
         "PlainClass",
         Owner::None,
         true,
         QString::fromUtf8("普通窗口 plain"),
         false},
        {"transient for the root, owned by none",
         {"name=dialog of root", "transient=root"},
         true,
         true,
         "",
         Owner::None,
         true,
         "dialog of root",
         false},
        {"owned by a window",
         {"name=dialog of window", "transient=@owner"},
         true,
         true,
         "",
         Owner::OtherWindow,
         true,
         "dialog of window",
         false},
        {"unmapped",
         {"name=never shown", "map=0"},
         true,
         false,
         "",
         Owner::None,
         false,
         "never shown",
         false},
        {"minimised",
         {"name=minimised", "iconic=1"},
         true,
         true,
         "",
         Owner::None,
         true,
         "minimised",
         false},
        {"override-redirect",
         {"name=popup", "override=1"},
         true,
         false,
         "",
         Owner::None,
         true,
         "popup",
         false},
        {"desktop",
         {"name=desktop", "type=desktop"},
         true,
         true,
         "",
         Owner::None,
         true,
         "desktop",
         true},
        {"dock", {"name=panel", "type=dock"}, true, true, "", Owner::None, true, "panel", true},
        {"fake _NET_WM_PID",
         {"name=fake pid", "pid=@self"},
         true,
         true,
         "",
         Owner::None,
         true,
         "fake pid",
         false},
        {"Chinese and emoji",
         {"name=中文😀标题"},
         true,
         true,
         "",
         Owner::None,
         true,
         QString::fromUtf8("中文?标题"),
         false},
        {"100 characters",
         {"name=" + std::string(100, 'x')},
         true,
         true,
         "",
         Owner::None,
         true,
         QString(79, QLatin1Char('x')),
         false},
        {"50 Chinese characters",
         {"name=" + fiftyChinese},
         true,
         true,
         "",
         Owner::None,
         true,
         QString::fromUtf8("墨").repeated(39),
         false},
        {"WM_NAME only",
         {"wmname=café KEY"},
         true,
         true,
         "",
         Owner::None,
         true,
         QString::fromUtf8("café KEY"),
         false},
        {"WM_NAME in UTF-8",
         {"wmname-utf8=中文 KEY"},
         true,
         true,
         "",
         Owner::None,
         true,
         QString::fromUtf8("中文 KEY"),
         false},
        {"WM_NAME as compound text",
         {"wmname-ct=" + hexOf(ct)},
         true,
         true,
         "",
         Owner::None,
         true,
         QString::fromUtf8("中文 ok"),
         false},
        {"_NET_WM_NAME before WM_NAME",
         {"name=new", "wmname=old"},
         true,
         true,
         "",
         Owner::None,
         true,
         "new",
         false},
        {"_NET_WM_NAME of the wrong type",
         {"raw=_NET_WM_NAME:STRING:8:" + hexOf("wrong"), "wmname=right"},
         true,
         true,
         "",
         Owner::None,
         true,
         "right",
         false},
        {"empty _NET_WM_NAME",
         {"raw=_NET_WM_NAME:UTF8_STRING:8:", "wmname=fallback"},
         true,
         true,
         "",
         Owner::None,
         true,
         "fallback",
         false},
        {"a megabyte of title",
         {"bigname=1000000"},
         true,
         true,
         "",
         Owner::None,
         true,
         QString(79, QLatin1Char('a')),
         false},
        {"untitled", {"class=u,Untitled"}, true, true, "Untitled", Owner::None, true, "", false},
        {"WM_TRANSIENT_FOR of the wrong type",
         {"name=odd owner", "raw=WM_TRANSIENT_FOR:CARDINAL:32:01000000"},
         true,
         true,
         "",
         Owner::None,
         true,
         "odd owner",
         false},
        {"WM_CLASS of the wrong format",
         {"name=odd class", "raw=WM_CLASS:STRING:32:6162000063640000"},
         true,
         true,
         "",
         Owner::None,
         true,
         "odd class",
         false},
        {"WM_CLASS without class part",
         {"name=half class", "class=onlyinstance"},
         true,
         true,
         "",
         Owner::None,
         true,
         "half class",
         false},
    };
}

// WM_STATE of a window, read on a connection of the test's own; -1 when absent.
int wmStateOf(const std::string& display, uint32_t window) {
    const X11Connection x(display);
    const xcb_atom_t wmState = x.atom("WM_STATE", true);
    if (wmState == XCB_ATOM_NONE)
        return -1;
    const std::optional<std::uint32_t> state = x.cardinal(window, wmState, wmState);
    return state ? static_cast<int>(*state) : -1;
}

// Adds nothing to the fixture. The tests use its maker, windows, server and helpers, and
// withManager() for the bool parameter.
class X11WindowSystemTest : public X11DisplayFixture {};

TEST_P(X11WindowSystemTest, CraftedWindowsGiveTheRecordsTheSearchExpects) {
    // Process ids are expected from the server, not from the window, so the X-Resource extension
    // must be present.
    ASSERT_TRUE(windows->hasResourceExtension());
    const uint32_t owner = maker->make({"name=owner"});
    ASSERT_NE(owner, 0u);
    const std::vector<RecordCase> cases = recordCases();
    std::vector<uint32_t> ids;
    for (const RecordCase& c : cases) {
        std::vector<std::string> fields;
        // Placeholders become ids. With owner 4194305, "transient=@owner" drops its six-character
        // tail "@owner" and becomes "transient=4194305", while "@self" (five characters) becomes
        // the test's own pid.
        for (std::string f : c.fields) {
            if (f.ends_with("=@owner"))
                f = f.substr(0, f.size() - 6) + std::to_string(owner);
            if (f.ends_with("=@self"))
                f = f.substr(0, f.size() - 5) + std::to_string(getpid());
            fields.push_back(f);
        }
        // ids keeps the order of cases, so ids[i] belongs to cases[i] in the checking loop.
        ids.push_back(maker->make(fields));
        ASSERT_NE(ids.back(), 0u) << c.name;
    }
    // A single enumeration serves all cases, indexed by handle for lookup.
    const std::vector<Record> records = enumerate();
    std::map<WindowHandle, Record> byHandle;
    for (const Record& r : records)
        byHandle[r.hWnd] = r;
    for (size_t i = 0; i < cases.size(); ++i) {
        const RecordCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const bool listed = withManager() ? c.listedManaged : c.listedBare;
        ASSERT_EQ(byHandle.count(ids[i]), listed ? 1u : 0u);
        // Outside an enumeration the backend asks the server and must tell the same.
        const Record asked = direct(ids[i]);
        // An unlisted window is still read directly, but only its visibility is checked, and it
        // must be false.
        if (!listed) {
            EXPECT_FALSE(asked.visible);
            continue;
        }
        const Record& r = byHandle[ids[i]];
        EXPECT_EQ(r.className, c.className);
        // Owner::None expects parent 0. This covers transient=root and the wrong-typed
        // WM_TRANSIENT_FOR as well as windows with no transient at all.
        const WindowHandle expectedOwner = c.owner == Owner::None ? 0 : owner;
        EXPECT_EQ(r.parent, expectedOwner);
        EXPECT_EQ(r.visible, c.visible);
        // For the "fake _NET_WM_PID" case the window claims the test's own pid, yet processId must
        // still be maker's pid.
        EXPECT_EQ(r.title, c.title);
        // The server's answer, not the window's own claim.
        EXPECT_EQ(r.processId, static_cast<quint32>(maker->pid()));
        EXPECT_EQ(r.shell, c.shell);
        // Whole-record equality with the direct read, after field checks that show which value
        // differs.
        EXPECT_EQ(asked, r);
    }
    if (withManager()) {
        // The minimised window really is iconic, and still counts as visible.
        const auto minimised = std::find_if(cases.begin(), cases.end(), [](const RecordCase& c) {
            return std::string(c.name) == "minimised";
        });
        // The position of the "minimised" case in cases picks its window id. 3 is ICCCM's
        // IconicState.
        EXPECT_EQ(wmStateOf(server->display(), ids[static_cast<size_t>(minimised - cases.begin())]),
                  3);
    }
}

// back is made before front, so front is expected first. child lies inside front and must never be
// listed, nor may the root, and no handle may appear twice.
TEST_P(X11WindowSystemTest, TopLevelWindowsOnlyEachOnceFrontToBack) {
    const uint32_t back = maker->make({"name=back"});
    const uint32_t front = maker->make({"name=front"});
    const uint32_t child = maker->make({"name=child KEY", "parent=" + std::to_string(front)});
    ASSERT_NE(back, 0u);
    ASSERT_NE(front, 0u);
    ASSERT_NE(child, 0u);
    const std::vector<Record> records = enumerate();
    std::vector<WindowHandle> order;
    std::set<WindowHandle> unique;
    for (const Record& r : records) {
        unique.insert(r.hWnd);
        // Only the two known windows go into the order check, since records may include windows of
        // other clients.
        if (r.hWnd == back || r.hWnd == front)
            order.push_back(r.hWnd);
        EXPECT_NE(r.hWnd, child);
        EXPECT_NE(r.hWnd, windows->rootWindow());
    }
    EXPECT_EQ(unique.size(), records.size());
    EXPECT_EQ(order, (std::vector<WindowHandle>{front, back}));
    // Returning false stops the enumeration.
    int visited = 0;
    // The callback returns false at once: ++visited makes 1, and 1 < 1 is false. A count of
    // exactly one therefore shows the enumeration stopped.
    windows->EnumWindows([&](WindowHandle) { return ++visited < 1; });
    EXPECT_EQ(visited, 1);
}

// A window seen and then destroyed must be absent from the next enumeration, and a new window must
// be read with its own title.
TEST_P(X11WindowSystemTest, TwoEnumerationsAreIndependent) {
    const uint32_t first = maker->make({"name=first KEY"});
    ASSERT_TRUE(find(first));
    ASSERT_TRUE(maker->destroy(first));
    const uint32_t second = maker->make({"name=second"});
    const std::vector<Record> records = enumerate();
    EXPECT_TRUE(std::none_of(records.begin(), records.end(),
                             [&](const Record& r) { return r.hWnd == first; }));
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const Record& r) {
        return r.hWnd == second && r.title == "second";
    }));
}

TEST_P(X11WindowSystemTest, CloseRequestReachesTheWindow) {
    const uint32_t target = maker->make({"name=close me", "onclose=ignore"});
    const uint32_t bystander = maker->make({"name=leave me"});
    ASSERT_TRUE(find(target));
    windows->PostClose(target);
    EXPECT_TRUE(maker->waitClosed(target, 10000));
    // A window that refuses is asked again at the next request.
    windows->PostClose(target);
    // roundTrip and maker->sync give the second request time to arrive before closed() is read.
    // closed() is a set, so a second delivery still compares equal to {target}. The bystander must
    // receive nothing and stay listed.
    roundTrip();
    ASSERT_TRUE(maker->sync());
    EXPECT_EQ(maker->closed(), std::set<uint32_t>{target});
    EXPECT_TRUE(find(bystander));
}

TEST_P(X11WindowSystemTest, WindowWithoutDeleteProtocolHasItsClientEnded) {
    // A second client owns the target, so ending that client leaves maker and its bystander
    // running. delete=0 leaves the delete protocol off the window.
    WindowMaker stubborn;
    ASSERT_TRUE(stubborn.ok());
    const uint32_t target = stubborn.make({"name=no delete", "delete=0"});
    const uint32_t bystander = maker->make({"name=other client"});
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(find(target));
    windows->PostClose(target);
    // waitExit gives a non-negative value once the stubborn client has ended within the 10000
    // limit.
    EXPECT_GE(stubborn.waitExit(10000), 0);
    // The server may drop the windows a little later, so the enumeration is polled until the
    // target is gone.
    EXPECT_TRUE(waitFor([&](const std::vector<Record>& rs) {
        return std::none_of(rs.begin(), rs.end(),
                            [&](const Record& r) { return r.hWnd == target; });
    }));
    EXPECT_TRUE(maker->sync());
    EXPECT_TRUE(find(bystander));
}

TEST_P(X11WindowSystemTest, CloseRequestIsPostedNotWaitedFor) {
    WindowMaker frozen;
    ASSERT_TRUE(frozen.ok());
    const uint32_t target = frozen.make({"name=frozen program"});
    ASSERT_TRUE(find(target));
    // The window's program cannot answer while it is stopped; the request still goes out.
    ASSERT_EQ(kill(frozen.pid(), SIGSTOP), 0);
    windows->PostClose(target);
    // PostClose has returned while the program is stopped, and the window is still there.
    EXPECT_TRUE(find(target));
    ASSERT_EQ(kill(frozen.pid(), SIGCONT), 0);
    // After SIGCONT the request already sent is handled and the window closes.
    EXPECT_TRUE(frozen.waitClosed(target, 10000));
}

TEST_P(X11WindowSystemTest, VanishedWindowReadsAsNothing) {
    const uint32_t gone = maker->make({"name=gone KEY", "class=g,Gone"});
    ASSERT_TRUE(find(gone));
    ASSERT_TRUE(maker->destroy(gone));
    const Record r = direct(gone);
    // Every field but the handle reads as empty, zero or false for a destroyed window.
    EXPECT_EQ(r, (Record{gone, "", 0, false, "", 0, false}));
    windows->PostClose(gone);
    // A handle none of the test's windows has. Posting to it and to the destroyed window must
    // reach no window and leave the backend usable, as the later find shows.
    windows->PostClose(0x7ffffff0);
    roundTrip();
    ASSERT_TRUE(maker->sync());
    EXPECT_TRUE(maker->closed().empty());
    const uint32_t later = maker->make({"name=later"});
    EXPECT_TRUE(find(later));
}

// What WM_TRANSIENT_FOR may name, and whether that makes an owner.
struct OwnerCase {
    const char* name;
    bool ownedBare;
    bool ownedManaged;
};

// Static, so both loops in the test walk the same list. "the window itself" has no entry in the
// test's named map and stands for the dialog.
const std::vector<OwnerCase>& ownerCases() {
    static const std::vector<OwnerCase> cases = {
        {"a shown window", true, true},
        {"a minimised window", true, true},
        {"a hidden leader window", false, false},
        {"a withdrawn window", false, false},
        {"a destroyed window", false, false},
        {"a child window", false, false},
        // A top-level window of the bare display; a manager does not list it.
        {"an override-redirect window", true, false},
        {"the window itself", false, false},
        {"the root", false, false},
    };
    return cases;
}

TEST_P(X11WindowSystemTest, OnlyAnotherShownTopLevelWindowIsAnOwner) {
    const uint32_t shown = maker->make({"name=shown owner"});
    ASSERT_NE(shown, 0u);
    // Candidate owners are made up front. The withdrawn and destroyed ones are changed only after
    // creation, below.
    const std::map<std::string, uint32_t> named = {
        {"a shown window", shown},
        {"a minimised window", maker->make({"name=minimised owner", "iconic=1"})},
        {"a hidden leader window", maker->make({"name=leader", "map=0"})},
        {"a withdrawn window", maker->make({"name=withdrawn owner"})},
        {"a destroyed window", maker->make({"name=destroyed owner"})},
        {"a child window", maker->make({"name=child", "parent=" + std::to_string(shown)})},
        {"an override-redirect window", maker->make({"name=popup owner", "override=1"})},
        {"the root", windows->rootWindow()},
    };
    for (const auto& [name, id] : named)
        ASSERT_NE(id, 0u) << name;
    const uint32_t withdrawn = named.at("a withdrawn window");
    // The withdrawn window is mapped at creation and withdrawn afterwards. The wait below makes
    // sure the change is seen before any dialog names it.
    ASSERT_TRUE(maker->set(withdrawn, {"withdraw=1"}));
    ASSERT_TRUE(maker->destroy(named.at("a destroyed window")));
    ASSERT_TRUE(waitFor([&](const std::vector<Record>& rs) {
        return std::none_of(rs.begin(), rs.end(),
                            [&](const Record& r) { return r.hWnd == withdrawn && r.visible; });
    }));

    std::map<std::string, uint32_t> owners, dialogs;
    for (const OwnerCase& c : ownerCases()) {
        // Each dialog is made first and set transient afterwards, so "the window itself" can name
        // the dialog's own id.
        const uint32_t dialog = maker->make({std::string("name=dialog of ") + c.name});
        ASSERT_NE(dialog, 0u) << c.name;
        owners[c.name] = named.count(c.name) ? named.at(c.name) : dialog;
        ASSERT_TRUE(maker->set(dialog, {"transient=" + std::to_string(owners[c.name])}));
        dialogs[c.name] = dialog;
    }
    std::map<WindowHandle, Record> listed;
    for (const Record& r : enumerate())
        listed[r.hWnd] = r;
    for (const OwnerCase& c : ownerCases()) {
        SCOPED_TRACE(c.name);
        const bool owned = withManager() ? c.ownedManaged : c.ownedBare;
        // Every dialog is listed and shown whatever it names. Only its parent changes, either to
        // the named window or to 0.
        ASSERT_EQ(listed.count(dialogs[c.name]), 1u);
        const Record& r = listed[dialogs[c.name]];
        EXPECT_TRUE(r.visible);
        EXPECT_EQ(r.parent, owned ? owners[c.name] : 0);
        // Outside an enumeration the backend asks the server and must tell the same.
        EXPECT_EQ(direct(dialogs[c.name]), r);
    }
}

// Asking for some windows must give the same records as enumerateOnly for the same handles, both
// for each window alone and for all together. The list includes handles that are never listed: the
// child, the destroyed window and the root.
TEST_P(X11WindowSystemTest, SomeWindowsGiveTheRecordsOfAWholeEnumeration) {
    const uint32_t owner = maker->make({"name=owner", "class=o,Owner"});
    ASSERT_NE(owner, 0u);
    struct SomeCase {
        const char* name;
        std::vector<std::string> fields;
    };
    const std::vector<SomeCase> cases = {
        {"normal", {"name=normal KEY", "class=n,Normal"}},
        {"owned", {"name=owned", "transient=" + std::to_string(owner)}},
        {"hidden", {"name=hidden", "map=0"}},
        {"minimised", {"name=minimised", "iconic=1"}},
        {"override-redirect", {"name=popup", "override=1"}},
        {"dock", {"name=panel", "type=dock"}},
        {"WM_NAME only", {"wmname=old style"}},
        {"child window", {"name=child", "parent=" + std::to_string(owner)}},
    };
    std::vector<WindowHandle> all{owner};
    for (const SomeCase& c : cases) {
        all.push_back(maker->make(c.fields));
        ASSERT_NE(all.back(), 0u) << c.name;
    }
    const uint32_t vanished = maker->make({"name=gone"});
    ASSERT_NE(vanished, 0u);
    ASSERT_TRUE(maker->destroy(vanished));
    // Wait until the destroyed window has left the enumeration, so it is asked for as a vanished
    // handle.
    ASSERT_TRUE(waitFor([&](const std::vector<Record>& records) {
        return std::none_of(records.begin(), records.end(),
                            [&](const Record& r) { return r.hWnd == vanished; });
    }));
    all.push_back(vanished);
    all.push_back(windows->rootWindow());

    for (WindowHandle w : all) {
        SCOPED_TRACE(w);
        EXPECT_EQ(enumerateSome({w}), enumerateOnly({w}));
    }
    // All at once, some named twice: each once, in the order of a whole enumeration.
    std::vector<WindowHandle> twice = all;
    // twice is all plus its first three entries, reversed. The order asked therefore differs from
    // stacking order, and owner, normal and owned appear twice.
    twice.insert(twice.end(), all.begin(), all.begin() + 3);
    std::reverse(twice.begin(), twice.end());
    const std::vector<Record> some = enumerateSome(twice);
    EXPECT_EQ(some, enumerateOnly(all));
    // all holds 11 handles. On a bare display the child, the vanished window and the root are not
    // listed, leaving 8. A manager also lists neither the hidden nor the override-redirect window,
    // leaving 6.
    EXPECT_EQ(some.size(), withManager() ? 6u : 8u);
    EXPECT_TRUE(enumerateSome({}).empty());
    // Returning false stops it.
    int visited = 0;
    // As with EnumWindows, false from the first call must end it after a single visit.
    windows->EnumSomeWindows(all, [&](WindowHandle) { return ++visited < 1; });
    EXPECT_EQ(visited, 1);
}

// Each test runs twice, with false and true as the parameter, and managerName gives the two
// instances their names.
INSTANTIATE_TEST_SUITE_P(Display, X11WindowSystemTest, ::testing::Values(false, true), managerName);

// Hex of 32-bit values in the client's byte order, for raw properties.
std::string longsHex(std::initializer_list<uint32_t> values) {
    QByteArray bytes;
    for (uint32_t v : values)
        bytes.append(reinterpret_cast<const char*>(&v), 4);
    return hexOf(bytes);
}

// Without an EWMH manager, a manager of the older kind may still frame its clients; the
// client beneath a frame is found by WM_STATE.
class X11FrameTest : public X11DisplayFixture {};

// frame has no WM_STATE, and client beneath it carries state 1, ICCCM's NormalState, with no icon.
// The enumeration must list client instead of frame and search more than one level down for
// deepClient. It must list hiddenClient as not visible, and list plain, which has no client
// beneath it, as itself and never its child.
TEST_P(X11FrameTest, ClientBeneathAFrameStandsForIt) {
    const std::string normalState = "raw=WM_STATE:WM_STATE:32:" + longsHex({1, 0});
    const uint32_t frame = maker->make({"name=frame"});
    const uint32_t client =
        maker->make({"name=client KEY", "parent=" + std::to_string(frame), normalState});
    const uint32_t outer = maker->make({"name=outer frame"});
    const uint32_t inner = maker->make({"name=inner", "parent=" + std::to_string(outer)});
    const uint32_t deepClient = maker->make(
        {"name=deep client", "class=d,Deep", "parent=" + std::to_string(inner), normalState});
    const uint32_t hiddenFrame = maker->make({"name=hidden frame", "map=0"});
    const uint32_t hiddenClient =
        maker->make({"name=hidden client", "parent=" + std::to_string(hiddenFrame), normalState});
    const uint32_t plain = maker->make({"name=no frame"});
    const uint32_t plainChild = maker->make({"name=a child", "parent=" + std::to_string(plain)});
    for (uint32_t id :
         {frame, client, outer, inner, deepClient, hiddenFrame, hiddenClient, plain, plainChild})
        ASSERT_NE(id, 0u);

    std::map<WindowHandle, Record> listed;
    for (const Record& r : enumerate())
        listed[r.hWnd] = r;
    for (uint32_t notListed : {frame, outer, inner, hiddenFrame, plainChild})
        EXPECT_EQ(listed.count(notListed), 0u) << notListed;
    ASSERT_EQ(listed.count(client), 1u);
    EXPECT_EQ(listed[client].title, "client KEY");
    EXPECT_TRUE(listed[client].visible);
    ASSERT_EQ(listed.count(deepClient), 1u);
    EXPECT_EQ(listed[deepClient].title, "deep client");
    EXPECT_EQ(listed[deepClient].className, "Deep");
    // Beneath an unmapped frame the client is not viewable.
    ASSERT_EQ(listed.count(hiddenClient), 1u);
    EXPECT_FALSE(listed[hiddenClient].visible);
    ASSERT_EQ(listed.count(plain), 1u);
    EXPECT_EQ(listed[plain].title, "no frame");
}

// lone and stray carry WM_STATE at the top level. Asking for frame alone gives nothing, while
// asking for client gives its one record.
TEST_P(X11FrameTest, SomeWindowsAmongFramesGiveTheRecordsOfAWholeEnumeration) {
    const std::string normalState = "raw=WM_STATE:WM_STATE:32:" + longsHex({1, 0});
    const uint32_t frame = maker->make({"name=frame"});
    const uint32_t client =
        maker->make({"name=client", "parent=" + std::to_string(frame), normalState});
    const uint32_t lone = maker->make({"name=lone client", normalState});
    const uint32_t stray = maker->make({"name=stray state", normalState, "map=0"});
    const uint32_t plain = maker->make({"name=plain"});
    for (uint32_t id : {frame, client, lone, stray, plain})
        ASSERT_NE(id, 0u);
    const std::vector<std::vector<WindowHandle>> asked = {
        {frame}, {client}, {lone}, {stray}, {plain}, {plain, lone}, {frame, client, plain}};
    for (const std::vector<WindowHandle>& handles : asked) {
        SCOPED_TRACE(handles.size());
        EXPECT_EQ(enumerateSome(handles), enumerateOnly(handles));
    }
    EXPECT_TRUE(enumerateSome({frame}).empty());
    EXPECT_EQ(enumerateSome({client}).size(), 1u);
}

// A manager that died leaves its check on the root, naming a window that no longer names
// itself; its client list is then no list of anything.
TEST_P(X11FrameTest, StaleManagerCheckIsNoManager) {
    // listedOnly is unmapped and appears only in the root's stale client list.
    const uint32_t listedOnly = maker->make({"name=in the stale list", "map=0"});
    const uint32_t shown = maker->make({"name=shown"});
    const uint32_t stale = maker->make({"name=stale check", "map=0"});
    // The root's check names stale, which carries no check of its own, and the client list names
    // only listedOnly.
    ASSERT_TRUE(maker->set(windows->rootWindow(),
                           {"raw=_NET_SUPPORTING_WM_CHECK:WINDOW:32:" + longsHex({stale}),
                            "raw=_NET_CLIENT_LIST:WINDOW:32:" + longsHex({listedOnly})}));
    std::map<WindowHandle, Record> listed;
    for (const Record& r : enumerate())
        listed[r.hWnd] = r;
    ASSERT_EQ(listed.count(shown), 1u);
    EXPECT_TRUE(listed[shown].visible);
    // Both windows read as on a bare display: listedOnly is listed as an unmapped top-level
    // window, not visible.
    ASSERT_EQ(listed.count(listedOnly), 1u);
    EXPECT_FALSE(listed[listedOnly].visible);
    EXPECT_FALSE(direct(listedOnly).visible);
    EXPECT_TRUE(direct(shown).visible);
}

INSTANTIATE_TEST_SUITE_P(Bare, X11FrameTest, ::testing::Values(false), managerName);

// A server without the X-Resource extension, on a display number it chooses itself.
class ServerWithoutResourceExtension {
public:
    // Xvfb's -displayfd makes the server write the display number it chose, ended by a newline, to
    // the given descriptor.
    ServerWithoutResourceExtension() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const bool started = m_server.start({"Xvfb", "-displayfd", std::to_string(fds[1]),
                                             "-nolisten", "tcp", "-extension", "X-Resource"},
                                            {}, fds[1], "/dev/null");
        // The parent closes its copy of the write end, so the read loop sees end of file if the
        // server exits without writing.
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // Reads until a newline arrives, the pipe ends, or 20000 ms pass with nothing to read,
        // joining partial reads.
        while (started && number.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        // For example "99\n" gives ":99". Without a newline, display stays empty and the test
        // stops at its assertion.
        if (number.find('\n') != std::string::npos)
            display = ":" + number.substr(0, number.find('\n'));
    }

    // ":N" once the server has reported its number, otherwise empty.
    std::string display;

private:
    // Holds the Xvfb child for the life of this object.
    ChildProcess m_server;
};

// Where the server cannot name a window's process, the window's own claim is all there is.
TEST(X11WindowSystemWithoutResourceExtension, ProcessIsTheWindowsOwnClaim) {
    ServerWithoutResourceExtension server;
    ASSERT_FALSE(server.display.empty());
    // DISPLAY points at the new server while the inner block runs. It is restored, or removed if
    // it was unset, after maker and the backend have ended.
    const char* before = std::getenv("DISPLAY");
    const std::string saved = before ? before : "";
    setenv("DISPLAY", server.display.c_str(), 1);
    {
        WindowMaker maker;
        ASSERT_TRUE(maker.ok());
        auto windows = X11WindowSystem::open(QByteArray::fromStdString(server.display));
        ASSERT_TRUE(windows);
        EXPECT_FALSE(windows->hasResourceExtension());
        // pid=4242 is the window's own claim. silent claims none and must read 0.
        const uint32_t claimed = maker.make({"name=claims a process", "pid=4242"});
        const uint32_t silent = maker.make({"name=claims nothing"});
        std::map<WindowHandle, quint32> pids;
        // The pid is read inside the enumeration callback and once outside it, and both reads must
        // give the claim.
        windows->EnumWindows([&](WindowHandle w) {
            pids[w] = windows->GetWindowProcessId(w);
            return true;
        });
        EXPECT_EQ(pids[claimed], 4242u);
        EXPECT_EQ(pids[silent], 0u);
        EXPECT_EQ(windows->GetWindowProcessId(claimed), 4242u);
    }
    if (before)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

TEST(X11WindowSystemOpen, NoDisplayGivesNothing) {
    EXPECT_EQ(X11WindowSystem::open(":4711"), nullptr);
    EXPECT_EQ(X11WindowSystem::open("not a display"), nullptr);
}

} // namespace
