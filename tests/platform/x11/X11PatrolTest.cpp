/*
 * Runs real patrol passes, made of a WindowSearch over a plain keyword list, against the X11
 * backend on the fixture's display, once bare and once managed. CountingWindows sits between the
 * search and the backend and counts each close request per window, so a test can check which
 * windows were asked and how often. The tests make windows through WindowMaker, the test's own xcb
 * connection, or real clients (xmessage, xterm, the Qt helper). They then run passes and compare
 * the posted requests, and the clients' own handling of them, with what each case expects. Other
 * tests cover an empty keyword list, a GBK xterm title and a storm of short-lived windows.
 */
#include "platform/x11/X11DisplayFixture.h"

#include "common/AppInfo.h"
#include "keywords/PlainKeywordList.h"
#include "patrol/PatrolPass.h"
#include "patrol/WindowSearch.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/qt/QtCodec936.h"
#include "platform/qt/QtText.h"
#include "support/ChildProcess.h"
#include "support/TestEnv.h"
#include "support/X11Connection.h"

#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <unistd.h>

#ifndef QT_DIALOG
#error "QT_DIALOG must name the helper program"
#endif

namespace {

using Record = X11DisplayFixture::WindowRecord;

// Forwards to the backend and counts the close requests the patrol posts.
class CountingWindows : public WindowSystem {
public:
    // Holds a reference only, so the backend must outlive this object.
    explicit CountingWindows(WindowSystem& inner) : m_inner(inner) {}
    void EnumWindows(const std::function<bool(WindowHandle)>& proc) override {
        m_inner.EnumWindows(proc);
    }
    std::u16string GetClassName(WindowHandle w) override { return m_inner.GetClassName(w); }
    WindowHandle GetParent(WindowHandle w) override { return m_inner.GetParent(w); }
    bool IsWindowVisible(WindowHandle w) override { return m_inner.IsWindowVisible(w); }
    std::u16string GetWindowText(WindowHandle w) override { return m_inner.GetWindowText(w); }
    std::uint32_t GetWindowProcessId(WindowHandle w) override {
        return m_inner.GetWindowProcessId(w);
    }
    bool IsShellWindow(WindowHandle w) override { return m_inner.IsShellWindow(w); }
    void PostClose(WindowHandle w) override {
        // operator[] starts an unseen window at zero, so reading posted[w] for a window never
        // asked yields 0.
        ++posted[w];
        m_inner.PostClose(w);
    }
    std::map<WindowHandle, int> posted;

private:
    WindowSystem& m_inner;
};

// The program under patrol: the main window's caption and this process.
class TestHost : public PatrolHost {
public:
    std::u16string mainCaption() const override { return AppInfo::mainCaption(); }
    // ClosesExactlyTheWindowsItShould expects no close request for the window that OwnWindow makes
    // in this process.
    std::uint32_t ownProcessId() const override { return static_cast<std::uint32_t>(getpid()); }
};

// The backend under a real patrol pass.
class Patrol {
public:
    // Members are built in declaration order: counting, codec, search, list, host, pass. Search
    // needs counting and codec, and pass needs search, list and host, so reordering the
    // declarations would hand out unbuilt objects.
    Patrol(X11WindowSystem& windows, const std::vector<std::u16string>& keywords)
        : counting(windows), search(counting, codec), list(keywords), pass(search, list, host) {}
    void run() { pass.run(); }

    CountingWindows counting;
    const IconvCodec936 codec;
    WindowSearch search;
    PlainKeywordList list;
    TestHost host;
    PatrolPass pass;
};

// A window of the test's own process, on a connection of its own.
class OwnWindow {
public:
    // The window is created from this process over a fresh connection, not through the window
    // maker.
    OwnWindow(const std::string& display, const std::string& title) {
        m_c = xcb_connect(display.c_str(), nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 100, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // 11 and 12 are the byte lengths of the atom names. The replies are malloc'd by xcb and
        // freed below.
        xcb_intern_atom_reply_t* utf8 =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, 11, "UTF8_STRING"), nullptr);
        xcb_intern_atom_reply_t* name =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, 12, "_NET_WM_NAME"), nullptr);
        // The length is a byte count, because the format is 8 and the title is UTF-8.
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, name->atom, utf8->atom, 8,
                            static_cast<uint32_t>(title.size()), title.data());
        free(utf8);
        free(name);
        xcb_map_window(m_c, m_window);
        // A request with a reply is a round trip: once it returns, the create, property and map
        // requests have reached the server.
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    // Closing the connection makes the server destroy the window along with it.
    ~OwnWindow() { xcb_disconnect(m_c); }
    uint32_t id() const { return m_window; }

private:
    xcb_connection_t* m_c;
    uint32_t m_window;
};

class X11PatrolTest : public X11DisplayFixture {};

// The expected outcome is kept separately for the bare display and the managed one. See the
// override-redirect case.
struct PatrolCase {
    const char* name;
    std::vector<std::string> fields;
    bool closedBare;
    bool closedManaged;
};

// Each field is a key=value setting for WindowMaker::make. In "keyword beyond 79 bytes" the title
// is 79 'x' followed by KEY, so the keyword starts at byte 79 and the window must stay.
std::vector<PatrolCase> patrolCases() {
    return {
        {"keyword at the start", {"name=KEY first"}, true, true},
        {"keyword in the middle", {"name=the KEY here"}, true, true},
        {"keyword at the end", {"name=last KEY"}, true, true},
        {"other letter case", {"name=a key in lower case"}, false, false},
        {"space inside", {"name=K EY"}, false, false},
        {"two keywords, one request", {"name=KEY and 关键字"}, true, true},
        {"Chinese keyword beside an emoji", {"name=中文关键字😀"}, true, true},
        // "@shown", "@minimised", "@leader" and "@gone" stand for the owners made for them.
        {"owned dialog", {"name=owned KEY", "transient=@shown"}, false, false},
        {"dialog of a minimised window", {"name=owned KEY", "transient=@minimised"}, false, false},
        // What a parentless dialog names: its program's hidden leader window.
        {"dialog of a hidden leader", {"name=leader's KEY", "transient=@leader"}, true, true},
        {"dialog of a destroyed window", {"name=orphan KEY", "transient=@gone"}, true, true},
        {"dialog of the root", {"name=root's KEY", "transient=root"}, true, true},
        {"hidden", {"name=hidden KEY", "map=0"}, false, false},
        {"minimised", {"name=minimised KEY", "iconic=1"}, true, true},
        {"desktop", {"name=desktop KEY", "type=desktop"}, false, false},
        {"dock", {"name=panel KEY", "type=dock"}, false, false},
        {"main window's caption", {"name=墨枫哨兵 1.00"}, false, false},
        {"caption and more", {"name=墨枫哨兵 1.00 KEY"}, true, true},
        // Its claim to be this process must not protect it.
        {"fake _NET_WM_PID", {"name=fake pid KEY", "pid=@self"}, true, true},
        {"keyword beyond 79 bytes", {"name=" + std::string(79, 'x') + "KEY"}, false, false},
        {"WM_NAME only", {"wmname=old style KEY"}, true, true},
        // Unmanaged, it is a top-level window of the bare display; a manager does not list it.
        {"override-redirect", {"name=popup KEY", "override=1"}, true, false},
    };
}

TEST_P(X11PatrolTest, ClosesExactlyTheWindowsItShould) {
    // The owners are made before the cases so that their ids can fill the placeholders.
    // onclose=ignore keeps the shown and minimised owners alive even if asked.
    const std::map<std::string, std::string> placeholders = {
        {"@self", std::to_string(getpid())},
        {"@shown", std::to_string(maker->make({"name=shown owner", "onclose=ignore"}))},
        {"@minimised",
         std::to_string(maker->make({"name=minimised owner", "iconic=1", "onclose=ignore"}))},
        {"@leader", std::to_string(maker->make({"name=leader", "map=0"}))},
        {"@gone", std::to_string(maker->make({"name=gone"}))},
    };
    for (const auto& [placeholder, value] : placeholders)
        ASSERT_NE(value, "0") << placeholder;
    // @gone is destroyed at once, so its id names no window when the dialog citing it is made.
    ASSERT_TRUE(maker->destroy(static_cast<uint32_t>(std::stoul(placeholders.at("@gone")))));
    const std::vector<PatrolCase> cases = patrolCases();
    std::vector<uint32_t> ids;
    for (const PatrolCase& c : cases) {
        // onclose=ignore keeps a window after a close request, so the second pass meets it again
        // and must ask again.
        std::vector<std::string> fields = {"onclose=ignore"};
        for (std::string f : c.fields) {
            // For "transient=@shown", at points at '=' and substr(at + 1) is "@shown", giving
            // "transient=" plus the owner's id. "transient=root" and unknown placeholders stay
            // unchanged.
            const size_t at = f.find("=@");
            if (at != std::string::npos && placeholders.count(f.substr(at + 1)))
                f = f.substr(0, at + 1) + placeholders.at(f.substr(at + 1));
            fields.push_back(f);
        }
        // ids[i] belongs to cases[i]; the checks below rely on that pairing.
        ids.push_back(maker->make(fields));
        ASSERT_NE(ids.back(), 0u) << c.name;
    }
    // The child is made inside the parent, so it is no top-level window and must never be asked,
    // despite the keyword in its name.
    const uint32_t parent = maker->make({"name=parent", "onclose=ignore"});
    const uint32_t child = maker->make({"name=child KEY", "parent=" + std::to_string(parent)});
    OwnWindow own(server->display(), "own window KEY");
    // Waiting until the backend sees the own window as visible ensures that the passes judge it
    // and do not simply miss it.
    ASSERT_TRUE(waitFor([&](const std::vector<Record>& rs) {
        return std::any_of(rs.begin(), rs.end(),
                           [&](const Record& r) { return r.hWnd == own.id() && r.visible; });
    }));

    Patrol patrol(*windows, {u"KEY", u"关键字"});
    // Ignoring windows survive, so after pass 1 a closed case shows 1 request and after pass 2 it
    // shows 2.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        patrol.run();
        // roundTrip gets the backend's requests to the server, and sync then lets the maker take
        // them in before closeCount is read; in the other order the counts could lag.
        roundTrip();
        ASSERT_TRUE(maker->sync());
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            // Only the override-redirect case differs between the two displays.
            const bool closed = withManager() ? cases[i].closedManaged : cases[i].closedBare;
            // A window that does not close is asked again at every pass, once each time.
            EXPECT_EQ(patrol.counting.posted[ids[i]], closed ? pass : 0);
            EXPECT_EQ(maker->closeCount(ids[i]), closed ? pass : 0);
        }
        EXPECT_EQ(patrol.counting.posted[child], 0);
        EXPECT_EQ(patrol.counting.posted[own.id()], 0);
        EXPECT_EQ(maker->closeCount(child), 0);
    }
}

TEST_P(X11PatrolTest, NothingIsEnumeratedWithAnEmptyList) {
    const uint32_t window = maker->make({"name=anything"});
    ASSERT_NE(window, 0u);
    int enumerations = 0;
    // Counts the enumerations and keeps the close counting of the base class.
    class Watching : public CountingWindows {
    public:
        Watching(WindowSystem& inner, int& n) : CountingWindows(inner), m_n(n) {}
        void EnumWindows(const std::function<bool(WindowHandle)>& proc) override {
            ++m_n;
            CountingWindows::EnumWindows(proc);
        }

    private:
        int& m_n;
    } watching(*windows, enumerations);
    const IconvCodec936 codec;
    WindowSearch search(watching, codec);
    PlainKeywordList empty;
    TestHost host;
    // An empty list must end the pass before it enumerates anything.
    PatrolPass(search, empty, host).run();
    EXPECT_EQ(enumerations, 0);
    // The empty keyword matches every title, so one pass enumerates once and asks the only window
    // once.
    PlainKeywordList everything({u""});
    PatrolPass(search, everything, host).run();
    EXPECT_EQ(enumerations, 1);
    EXPECT_EQ(watching.posted[window], 1);
}

// Programs no one here wrote, closed through their own handling of the request.
TEST_P(X11PatrolTest, RealClientsAreClosedByAKeywordInTheirTitle) {
    ChildProcess xmessageKey, xmessageCalm, xtermKey, xtermCalm;
    ASSERT_TRUE(xmessageKey.start({"xmessage", "-title", "xmessage KEYWORD", "closing"}, {}, -1,
                                  "/dev/null"));
    ASSERT_TRUE(xmessageCalm.start({"xmessage", "-title", "xmessage calm", "staying"}, {}, -1,
                                   "/dev/null"));
    ASSERT_TRUE(xtermKey.start({"xterm", "-T", "xterm KEYWORD", "-e", "sleep", "600"}, {}, -1,
                               "/dev/null"));
    ASSERT_TRUE(
        xtermCalm.start({"xterm", "-T", "xterm calm", "-e", "sleep", "600"}, {}, -1, "/dev/null"));
    const std::set<QString> titles = {"xmessage KEYWORD", "xmessage calm", "xterm KEYWORD",
                                      "xterm calm"};
    // Only visible top-level windows (parent 0) count, and all four titles must be seen in the
    // same enumeration.
    ASSERT_TRUE(waitFor([&](const std::vector<Record>& rs) {
        std::set<QString> seen;
        for (const Record& r : rs)
            if (r.visible && r.parent == 0 && titles.count(r.title))
                seen.insert(r.title);
        return seen == titles;
    }));

    Patrol patrol(*windows, {u"KEYWORD"});
    patrol.run();
    // Each process ending within 10 s shows that the client itself acted on the request.
    EXPECT_TRUE(xmessageKey.waitFor(10000));
    EXPECT_TRUE(xtermKey.waitFor(10000));
    // Another pass finds nothing more to close.
    patrol.run();
    // The round trip gets any requests posted by the second pass to the server before the calm
    // clients are checked.
    roundTrip();
    EXPECT_TRUE(xmessageCalm.running());
    EXPECT_TRUE(xtermCalm.running());
    // The closed windows must also leave the backend's enumeration.
    EXPECT_TRUE(waitFor([&](const std::vector<Record>& rs) {
        return std::none_of(rs.begin(), rs.end(),
                            [](const Record& r) { return r.title.contains("KEYWORD"); });
    }));
}

// The WM_NAME of a window as its client wrote it: type name and bytes, read on a
// connection of the test's own.
std::pair<std::string, QByteArray> rawWmName(const std::string& display, uint32_t window) {
    // A connection of its own reads the raw property and bypasses the backend's decoding of
    // titles.
    const X11Connection x(display);
    const std::optional<X11Connection::Property> p = x.property(window, XCB_ATOM_WM_NAME);
    // A missing property yields an empty type name and no bytes.
    if (!p)
        return {};
    return {x.atomName(p->type), QByteArray::fromStdString(p->bytes)};
}

// An xterm left as it comes, started in a GBK locale (made for the test), writes its
// Chinese title in COMPOUND_TEXT as an extended segment of GBK.
TEST_P(X11PatrolTest, XtermInAGbkLocaleIsClosedByAChineseKeyword) {
    // The GBK locale is compiled into a temporary directory, allowing up to 60 s, because the
    // system may lack it.
    QTemporaryDir locales;
    ASSERT_TRUE(locales.isValid());
    const std::string localeDir = locales.path().toStdString();
    ChildProcess localedef;
    ASSERT_TRUE(localedef.start({"localedef", "-i", "zh_CN", "-f", "GBK", localeDir + "/zh_CN.GBK"},
                                {}, -1, "/dev/null"));
    ASSERT_TRUE(localedef.waitFor(60000));
    ASSERT_EQ(localedef.exitCode(), 0);
    // LOCPATH sends libc to the compiled locale, and LC_ALL selects it for xterm.
    const std::vector<std::string> gbkLocale = {"LOCPATH=" + localeDir, "LC_ALL=zh_CN.GBK"};
    // The title is passed as GBK bytes, as a program in that locale would receive it.
    const auto gbk = [](const char* utf8) {
        return QtCodec936::encode(QString::fromUtf8(utf8)).toStdString();
    };
    ChildProcess xtermKey, xtermCalm;
    ASSERT_TRUE(xtermKey.start({"xterm", "-T", gbk("色情 xterm"), "-e", "sleep", "600"}, gbkLocale,
                               -1, "/dev/null"));
    ASSERT_TRUE(xtermCalm.start({"xterm", "-T", gbk("平静 xterm"), "-e", "sleep", "600"}, gbkLocale,
                                -1, "/dev/null"));
    const std::set<QString> titles = {QString::fromUtf8("色情 xterm"),
                                      QString::fromUtf8("平静 xterm")};
    std::map<QString, WindowHandle> byTitle;
    ASSERT_TRUE(waitFor([&](const std::vector<Record>& rs) {
        // Cleared on each attempt, so handles from an earlier enumeration never satisfy the wait.
        byTitle.clear();
        for (const Record& r : rs)
            if (r.visible && r.parent == 0 && titles.count(r.title))
                byTitle[r.title] = r.hWnd;
        return byTitle.size() == titles.size();
    }));
    const auto [type, bytes] =
        rawWmName(server->display(), byTitle[QString::fromUtf8("色情 xterm")]);
    // These checks confirm that the title reached the server in the encoding described above, so
    // the patrol's decoding of it is what the test exercises.
    EXPECT_EQ(type, "COMPOUND_TEXT");
    EXPECT_TRUE(bytes.startsWith("\x1b%/2")) << bytes.toHex().toStdString();
    EXPECT_TRUE(bytes.contains("gbk-0\x02" + gbk("色情"))) << bytes.toHex().toStdString();

    Patrol patrol(*windows, {u"色情"});
    patrol.run();
    EXPECT_TRUE(xtermKey.waitFor(10000));
    patrol.run();
    roundTrip();
    EXPECT_TRUE(xtermCalm.running());
    // The calm xterm must never be asked, not merely survive.
    EXPECT_EQ(patrol.counting.posted[byTitle[QString::fromUtf8("平静 xterm")]], 0);
}

// WM_TRANSIENT_FOR of a window, read on a connection of the test's own; 0 when absent.
uint32_t rawTransientFor(const std::string& display, uint32_t window) {
    const X11Connection x(display);
    const std::optional<X11Connection::Property> p =
        x.property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
    if (!p || p->bytes.size() != 4)
        return 0;
    uint32_t owner = 0;
    // The four bytes are copied as a 32-bit value in this host's byte order.
    std::memcpy(&owner, p->bytes.data(), 4);
    return owner;
}

// A parentless Qt dialog or tool window, the main window of many small programs, names its
// program's hidden leader window in WM_TRANSIENT_FOR: it is owned by none all the same.
TEST_P(X11PatrolTest, ParentlessQtDialogAndToolWindowAreClosed) {
    TestEnv env; // Qt reads and writes nothing of the real user's
    struct QtCase {
        const char* name;
        std::vector<std::string> argv;
        QString title;
    };
    const std::vector<QtCase> cases = {
        {"dialog", {QT_DIALOG, "Qt 对话框 KEY"}, QString::fromUtf8("Qt 对话框 KEY")},
        {"tool window", {QT_DIALOG, "--tool", "Qt 工具 KEY"}, QString::fromUtf8("Qt 工具 KEY")},
    };
    std::vector<ChildProcess> programs(cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        ASSERT_TRUE(programs[i].start(cases[i].argv, {"QT_QPA_PLATFORM=xcb"}, -1, "/dev/null"))
            << cases[i].name;
    std::map<QString, Record> byTitle;
    // Titles are keyed from visible windows only; the wait ends once both titles are present.
    ASSERT_TRUE(waitFor([&](const std::vector<Record>& rs) {
        byTitle.clear();
        for (const Record& r : rs)
            if (r.visible)
                byTitle[r.title] = r;
        return std::all_of(cases.begin(), cases.end(),
                           [&](const QtCase& c) { return byTitle.count(c.title) == 1; });
    }));
    for (const QtCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Record& r = byTitle[c.title];
        // The owner named is non-zero and not the window itself, yet the backend reports no
        // parent; that is the case under test.
        const uint32_t leader = rawTransientFor(server->display(), r.hWnd);
        EXPECT_NE(leader, 0u);
        EXPECT_NE(leader, r.hWnd);
        EXPECT_EQ(r.parent, 0u);
    }

    Patrol patrol(*windows, {u"KEY"});
    patrol.run();
    // Each program ending shows that the close request went to its window.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(programs[i].waitFor(10000)) << cases[i].name;
}

// Windows come and go as fast as a client can make them while passes run back to back for
// ten seconds. A manager swamped by such a flood takes on none of them, so with one the
// first half has each window managed before it goes: clients vanish under the passes.
TEST_P(X11PatrolTest, StormOfWindowsNeverCrashesOrStalls) {
    // "class=s,Steady" should read back as className "Steady", as checked at the end.
    const uint32_t steady = maker->make({"name=steady window", "class=s,Steady"});
    ASSERT_NE(steady, 0u);
    using std::chrono::milliseconds;
    constexpr int kStormMs = 10000;
    // Managed, each half runs 5000 ms: the first half with managedStorm, the second with storm.
    // Bare, the second storm takes all 10000 ms.
    const int managedMs = withManager() ? kStormMs / 2 : 0;
    WindowMaker managedStorm;
    WindowMaker storm;
    ASSERT_TRUE(managedStorm.ok());
    ASSERT_TRUE(storm.ok());
    Patrol patrol(*windows, {u"STORM"});
    int passes = 0;
    std::chrono::steady_clock::duration longest{};
    // Runs passes back to back for ms milliseconds, counting them and keeping the longest single
    // pass.
    const auto patrolFor = [&](int ms) {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < milliseconds(ms)) {
            const auto before = std::chrono::steady_clock::now();
            patrol.run();
            longest = std::max(longest, std::chrono::steady_clock::now() - before);
            ++passes;
        }
    };
    if (managedMs > 0) {
        ASSERT_TRUE(managedStorm.startStorm(managedMs, true));
        patrolFor(managedMs);
        // finishStorm waits up to 30 s, and its count must exceed 10 here and 100 below.
        EXPECT_GT(managedStorm.finishStorm(30000), 10);
    }
    ASSERT_TRUE(storm.startStorm(kStormMs - managedMs));
    patrolFor(kStormMs - managedMs);
    EXPECT_GT(storm.finishStorm(30000), 100);
    // More than 20 passes in 10 s means an average pass under 500 ms.
    EXPECT_GT(passes, 20);
    // Loose bound on a machine shared with others: a pass that waited on a vanished window
    // would never end. A manager grabs the server while it takes on a window, and every
    // request waits meanwhile.
    EXPECT_LT(longest, std::chrono::seconds(5));
    // Summed over every window the storm produced; at least one must have been asked to close.
    int stormCloses = 0;
    for (const auto& [window, count] : patrol.counting.posted)
        stormCloses += count;
    EXPECT_GT(stormCloses, 0);
    EXPECT_EQ(patrol.counting.posted[steady], 0);
    // After the storm, the steady window is still enumerated with its title, class and the maker's
    // pid intact.
    const std::optional<Record> after = find(steady);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->title, "steady window");
    EXPECT_EQ(after->className, "Steady");
    EXPECT_EQ(after->processId, static_cast<quint32>(maker->pid()));
}

// false runs bare and true runs with a manager; managerName turns these into the suffixes "bare"
// and "openbox".
INSTANTIATE_TEST_SUITE_P(Display, X11PatrolTest, ::testing::Values(false, true), managerName);

} // namespace
