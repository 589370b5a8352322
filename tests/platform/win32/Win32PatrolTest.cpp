// The patrol pass over the Win32 backend under Wine: what it closes and what it spares among
// the windows of another process and of its own.
#include "platform/win32/Win32DesktopFixture.h"

#include "common/AppInfo.h"
#include "keywords/PlainKeywordList.h"
#include "patrol/PatrolPass.h"
#include "patrol/WindowSearch.h"
#include "platform/win32/MessagePump.h"
#include "platform/win32/Win32WindowHandle.h"

#include <chrono>

namespace {

using Options = WindowMakerClient::Options;

// Answers the pass as the program's own host would, with the main caption and this process's id,
// whose windows the pass spares.
class TestHost : public PatrolHost {
public:
    std::u16string mainCaption() const override { return AppInfo::mainCaption(); }
    std::uint32_t ownProcessId() const override { return GetCurrentProcessId(); }
};

// A visible top-level window of this process that counts the close requests it receives.
class OwnWindow {
public:
    explicit OwnWindow(const wchar_t* title) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"SentinelTestOwnWindow";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, windowClass.lpszClassName, title, WS_OVERLAPPEDWINDOW, 60, 60,
                                   300, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
        // The window procedure finds the counter through the window's user data, so each OwnWindow
        // counts into its own m_closes.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_closes));
        // The window must be shown, since the table shows hidden windows are spared;
        // SW_SHOWNOACTIVATE leaves the active window as it was.
        ShowWindow(m_window, SW_SHOWNOACTIVATE);
    }
    ~OwnWindow() { DestroyWindow(m_window); }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    bool ok() const { return m_window != nullptr; }
    int closes() const { return m_closes; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_CLOSE)
            return DefWindowProcW(window, message, wParam, lParam);
        // Returning 0 without DefWindowProcW leaves the window open, so every WM_CLOSE is counted
        // and none destroys it.
        if (auto* closes = reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            ++*closes;
        return 0;
    }

    HWND m_window = nullptr;
    int m_closes = 0;
};

struct Target {
    std::string name;
    std::string title;
    Options options;
    // Whether a close request is expected; the test wants exactly 1 when true and 0 when false.
    bool closed;
};

struct PatrolCase {
    const char* name;
    std::vector<std::u16string> keywords;
    std::vector<Target> targets;
};

// Lets gtest print a failing case by its name rather than its bytes.
void PrintTo(const PatrolCase& c, std::ostream* os) {
    *os << c.name;
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::vector<PatrolCase> patrolCases() {
    // Seventy-six bytes of 'a' followed directly by "bad" end at the 79th byte, so the keyword is
    // found; behind "xxx" it starts at the 80th. Each 中 takes two bytes in code page 936, so 38 of
    // them leave bytes 77 to 79 for "bad", while 39 push it to bytes 79 to 81.
    const std::string a76(76, 'a');
    return {
        {"an ASCII keyword anywhere in the title",
         {u"casino"},
         {{"start", "casino online", {}, true},
          {"middle", "best casino online", {}, true},
          {"end", "online casino", {}, true},
          {"none", "a quiet page", {}, false}}},
        {"a Chinese keyword", {u"赌博"}, {{"w", "赌博网页 - 浏览器", {}, true}}},
        {"other letter cases and a space inside are spared",
         {u"casino"},
         {{"upper", "CASINO", {}, false},
          {"titlecase", "Casino", {}, false},
          {"spaced", "cas ino", {}, false}}},
        {"exactly the main window's caption is spared, more text is not",
         {u"哨兵"},
         {{"same", "墨枫哨兵 1.00", {}, false}, {"longer", "墨枫哨兵 1.00 副本", {}, true}}},
        {"a keyword beyond the 79th byte is never seen",
         {u"bad"},
         {{"beyond", a76 + "xxxbad", {}, false},
          {"within", a76 + "bad", {}, true},
          {"beyond, double-byte", repeated("中", 39) + "bad", {}, false},
          {"within, double-byte", repeated("中", 38) + "bad", {}, true}}},
        {"hidden, owned and child windows are spared, their owners are not",
         {u"赌博"},
         {{"owner", "赌博 owner", {}, true},
          {"hidden", "赌博 hidden", Options().asHidden(), false},
          {"popup", "赌博 dialog", Options().ownedBy("owner"), false},
          {"child", "赌博 child", Options().childOf("owner"), false}}},
        {"a title with two keywords gets one request",
         {u"casino", u"赌博"},
         {{"both", "casino 赌博", Options().asStubborn(), true}}},
    };
}

class Win32PatrolTable : public Win32DesktopFixture,
                         public ::testing::WithParamInterface<PatrolCase> {
protected:
    // Builds a fresh list, search and pass each time, and runs the pass once against the maker's
    // windows.
    void runPass(const std::vector<std::u16string>& keywords) {
        PlainKeywordList list(keywords);
        WindowSearch search(windows, codec);
        PatrolPass(search, list, host).run();
        // The requests were posted before the maker's answer to this.
        ASSERT_TRUE(maker.sync());
    }

    TestHost host;
};

// Opens every target first, so that one pass sees them all, then checks the close requests each
// one got.
TEST_P(Win32PatrolTable, ClosesExactlyTheWindowsItShould) {
    const PatrolCase& c = GetParam();
    for (const Target& t : c.targets)
        ASSERT_NE(maker.open(t.name, t.title, t.options), 0u) << t.name;
    runPass(c.keywords);
    for (const Target& t : c.targets)
        EXPECT_EQ(maker.closeCount(t.name), t.closed ? 1 : 0) << t.name;
}

// Cases are named by index, since gtest accepts only letters, digits and underscores in a
// parameter name and the case names hold spaces and Chinese text.
INSTANTIATE_TEST_SUITE_P(Wine, Win32PatrolTable, ::testing::ValuesIn(patrolCases()),
                         [](const ::testing::TestParamInfo<PatrolCase>& info) {
                             return std::to_string(info.index);
                         });

class Win32PatrolTest : public Win32DesktopFixture {
protected:
    TestHost host;
};

// Both windows bear the keyword, and only the one in another process may be asked to close.
TEST_F(Win32PatrolTest, TheWindowsOfItsOwnProcessAreSpared) {
    OwnWindow own(L"赌博 of this process");
    ASSERT_TRUE(own.ok());
    ASSERT_NE(maker.open("foreign", "赌博 of this process"), 0u);
    PlainKeywordList list({u"赌博"});
    WindowSearch search(windows, codec);
    PatrolPass(search, list, host).run();
    EXPECT_TRUE(maker.waitClosed("foreign"));
    // Gives any WM_CLOSE posted to the own window time to be dispatched before its count is read.
    MessagePump::runFor(100);
    EXPECT_EQ(own.closes(), 0);
}

TEST_F(Win32PatrolTest, AWindowThatRefusesIsAskedAgainEveryHalfSecond) {
    ASSERT_NE(maker.open("stubborn", "赌博 refuses", Options().asStubborn()), 0u);
    PlainKeywordList list({u"赌博"});
    WindowSearch search(windows, codec);
    PatrolPass pass(search, list, host);
    auto timer = loop.createTimer();
    timer->setInterval(500);
    timer->setHandler([&pass] { pass.run(); });
    timer->start();
    // The pump dispatches the timer ticks, and each tick is a pass; the window refuses every
    // request, so each pass asks again.
    MessagePump::runFor(1700);
    timer->stop();
    // Waits until the maker has handled the requests posted before this, so the count is complete.
    ASSERT_TRUE(maker.sync());
    // Passes at about 500, 1000 and 1500 ms; a loaded machine may stretch one.
    EXPECT_GE(maker.closeCount("stubborn"), 2);
    EXPECT_LE(maker.closeCount("stubborn"), 4);
}

} // namespace
