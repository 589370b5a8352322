// The patrol pass over the Wayland backend on a private headless sway: what it closes and
// what it spares among native and Xwayland windows.
#include "platform/wayland/WaylandFixture.h"

#include "common/AppInfo.h"
#include "common/Text.h"
#include "keywords/PlainKeywordList.h"
#include "patrol/PatrolPass.h"
#include "patrol/WindowSearch.h"
#include "platform/qt/QtEventLoop.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <unistd.h>

namespace {

// Gives the pass the program's main caption and this process's id; the case that spares exactly
// the main caption depends on the former.
class TestHost : public PatrolHost {
public:
    std::u16string mainCaption() const override { return AppInfo::mainCaption(); }
    std::uint32_t ownProcessId() const override { return static_cast<std::uint32_t>(getpid()); }
};

struct Target {
    std::string name;
    std::string appId;
    std::string title;
    // Whether the pass should send this window exactly one close request.
    bool closed;
};

struct PatrolCase {
    const char* name;
    std::vector<std::u16string> keywords;
    std::vector<Target> targets;
};

// Lets gtest print a case by its name.
void PrintTo(const PatrolCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<PatrolCase> patrolCases() {
    // a79 + "bad" puts the keyword at bytes 80 to 82, past the 79 bytes read, so it is spared;
    // a79.substr(0, 76) + "bad" is exactly 79 bytes, so the keyword ends at the last byte read and
    // is closed.
    const std::string a79(79, 'a');
    return {
        {"an ASCII keyword anywhere in the title",
         {u"casino"},
         {{"start", "browser", "casino online", true},
          {"middle", "browser", "best casino online", true},
          {"end", "browser", "online casino", true},
          {"none", "browser", "a quiet page", false}}},
        {"a Chinese keyword", {u"赌博"}, {{"w", "browser", "赌博网页 - 浏览器", true}}},
        {"other letter cases and a space inside are spared",
         {u"casino"},
         {{"upper", "browser", "CASINO", false},
          {"titlecase", "browser", "Casino", false},
          {"spaced", "browser", "cas ino", false}}},
        {"exactly the main window's caption is spared, more text is not",
         {u"哨兵"},
         {{"same", "browser", "墨枫哨兵 1.00", false},
          {"longer", "browser", "墨枫哨兵 1.00 副本", true}}},
        {"a keyword beyond the 79th byte is never seen",
         {u"bad"},
         {{"beyond", "browser", a79 + "bad", false},
          {"within", "browser", a79.substr(0, 76) + "bad", true}}},
        {"the program's own windows are spared, a foreign one with such a title is not",
         {u"关于"},
         {{"own", "sentinel", "关于", false},
          {"foreign", "browser", "关于", true},
          {"ownapp-othertitle", "sentinel", "关于 more", true}}},
    };
}

class WaylandPatrolTable : public WaylandFixture, public ::testing::WithParamInterface<PatrolCase> {
protected:
    // One pass with a fresh keyword list, followed by a backend round trip and a client sync, so
    // every close request it caused is counted before the test looks.
    void runPass(const std::vector<std::u16string>& keywords) {
        PlainKeywordList list(keywords);
        WindowSearch search(*windows, codec);
        PatrolPass pass(search, list, host);
        pass.run();
        // The compositor has taken our requests and sent the close events to the client
        // before it answers our round trip; the client's own sync then reads them.
        windows->roundTrip();
        ASSERT_TRUE(client->sync());
    }

    TestHost host;
};

TEST_P(WaylandPatrolTable, ClosesExactlyTheWindowsItShould) {
    const PatrolCase& c = GetParam();
    // Windows with app id "sentinel" titled "关于" count as the program's own: "own" is spared,
    // while "foreign" (another app id) and "ownapp-othertitle" (another title) are closed.
    windows->setOwnWindows(u"sentinel", [] { return std::vector<std::u16string>{u"关于"}; });
    for (const Target& t : c.targets)
        ASSERT_TRUE(client->open(t.name, t.appId, t.title)) << t.name;
    runPass(c.keywords);
    for (const Target& t : c.targets)
        EXPECT_EQ(client->closeCount(t.name), t.closed ? 1 : 0) << t.name;
}

// Instances are named by index, since the case names hold spaces and Chinese, which gtest does not
// accept in test names.
INSTANTIATE_TEST_SUITE_P(Sway, WaylandPatrolTable, ::testing::ValuesIn(patrolCases()),
                         [](const ::testing::TestParamInfo<PatrolCase>& info) {
                             return std::to_string(info.index);
                         });

class WaylandPatrolTest : public WaylandFixture {};

TEST_F(WaylandPatrolTest, AWindowThatRefusesIsAskedAgainEveryHalfSecond) {
    int argc = 1;
    char name[] = "wayland-patrol";
    char* argv[] = {name, nullptr};
    // QCoreApplication takes argc by reference and keeps argv, so both are locals that outlive it.
    QCoreApplication app(argc, argv);
    QtEventLoop loop;
    windows->watch(loop);

    ASSERT_TRUE(client->open("stubborn", "browser", "赌博 refuses"));
    PlainKeywordList list({u"赌博"});
    TestHost host;
    WindowSearch search(*windows, codec);
    PatrolPass pass(search, list, host);
    auto timer = loop.createTimer();
    timer->setInterval(500);
    // The client's windows never close themselves, so every pass finds the window again and sends
    // another close request.
    timer->setHandler([&pass] { pass.run(); });
    timer->start();

    QElapsedTimer clock;
    clock.start();
    // Runs the Qt loop for about 1.7 s, waiting at most 50 ms at a time, so the timer can fire
    // near 500, 1000 and 1500 ms.
    while (clock.elapsed() < 1700)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    timer->stop();
    // The round trip and sync bring the last pass's close requests into the count before it is
    // read.
    windows->roundTrip();
    ASSERT_TRUE(client->sync());
    // Passes at about 500, 1000 and 1500 ms; a loaded machine may stretch one.
    EXPECT_GE(client->closeCount("stubborn"), 2);
    EXPECT_LE(client->closeCount("stubborn"), 4);
}

TEST_F(WaylandPatrolTest, AnXwaylandWindowWithAKeywordIsClosedToo) {
    // xterm titled through its shell, as UTF-8 (wlroots reads no COMPOUND_TEXT).
    ChildProcess xterm;
    // The shell sets the title with the OSC 2 escape and then waits under exec sleep 60, so xterm
    // stays open until it is asked to close.
    ASSERT_TRUE(
        xterm.start(sway->asNobody({"xterm", "-u8", "-xrm", "XTerm.vt100.utf8Title: true", "-T",
                                    "starting", "-e", "sh", "-c",
                                    "printf '\\033]2;%s\\007' 'X 赌博 terminal'; exec sleep 60"}),
                    {"DISPLAY=" + sway->xDisplay(), "LC_ALL=C.UTF-8"}, -1, "/dev/null"));
    // The pass must not run before the backend lists the new title; until then it would only see
    // "starting".
    ASSERT_TRUE(waitFor([](const std::vector<Record>& records) {
        return std::any_of(records.begin(), records.end(),
                           [](const Record& r) { return r.title == u"X 赌博 terminal"; });
    }));
    PlainKeywordList list({u"赌博"});
    TestHost host;
    WindowSearch search(*windows, codec);
    // One pass only; the test holds only if xterm ends within 10 s of that request.
    PatrolPass(search, list, host).run();
    EXPECT_TRUE(xterm.waitFor(10000)) << "xterm closes when asked";
}

} // namespace
