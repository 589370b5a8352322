// One patrol pass over 200 windows of another program under Wine, on a private display with
// openbox: the window search alone (what the pass asks of the system), the whole pass with
// 1,000 keywords that match nothing, and as a baseline the same user32 calls made directly.
// Under Wine each of them is a round trip to the wineserver. Google Benchmark has no Windows
// build here, so the program times itself: medians of 41 passes.
#include "common/Text.h"
#include "keywords/PlainKeywordList.h"
#include "patrol/PatrolPass.h"
#include "patrol/WindowSearch.h"
#include "platform/win32/MessagePump.h"
#include "platform/win32/Win32Codec936.h"
#include "platform/win32/Win32EventLoop.h"
#include "platform/win32/Win32WindowHandle.h"
#include "platform/win32/Win32WindowSystem.h"
#include "platform/win32/WindowMakerClient.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWindows = 200;
constexpr int kPasses = 41;

class Host : public PatrolHost {
public:
    std::u16string mainCaption() const override { return u"墨枫哨兵 1.00"; }
    std::uint32_t ownProcessId() const override { return GetCurrentProcessId(); }
};

double medianMs(const std::function<void()>& pass) {
    std::vector<double> ms;
    for (int i = 0; i < kPasses; ++i) {
        // Between two passes the program runs its messages, as its loop does between ticks.
        MessagePump::runFor(20);
        const auto start = std::chrono::steady_clock::now();
        pass();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::nth_element(ms.begin(), ms.begin() + kPasses / 2, ms.end());
    return ms[kPasses / 2];
}

// The same questions straight to user32, as the search asks them, without the search, the
// backend or the code page: what Wine's calls alone cost.
std::size_t systemCallsAlone() {
    std::size_t listed = 0;
    EnumWindows(
        [](HWND window, LPARAM count) {
            wchar_t name[257];
            GetClassNameW(window, name, 257);
            if (GetParent(window) || !IsWindowVisible(window))
                return TRUE;
            wchar_t title[159];
            GetWindowTextW(window, title, 159);
            DWORD processId = 0;
            GetWindowThreadProcessId(window, &processId);
            ++*reinterpret_cast<std::size_t*>(count);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&listed));
    return listed;
}

// Every tenth window a pop-up owned by the first, the others unowned, all shown.
bool makeWindows(WindowMakerClient& maker) {
    for (int i = 0; i < kWindows; ++i) {
        const std::string n = std::to_string(i);
        WindowMakerClient::Options options;
        if (i > 0 && i % 10 == 0)
            options.ownedBy("w0");
        if (maker.open("w" + n, "窗口 " + n + " window - 浏览器", options) == 0)
            return false;
    }
    return maker.sync();
}

} // namespace

int main() {
    const Win32Codec936 codec;
    Win32EventLoop loop;
    Win32WindowSystem windows(codec, loop);
    WindowMakerClient maker;
    if (!maker.ok() || !makeWindows(maker)) {
        std::fprintf(stderr, "bench_win32_pass: the windows were not made\n");
        return 1;
    }
    MessagePump::runFor(500);

    WindowSearch search(windows, codec);
    std::vector<WindowInfo> found;
    if (!search.SearchWindows(found, 1, 0) || found.size() < kWindows - kWindows / 10) {
        std::fprintf(stderr, "bench_win32_pass: the search found %zu windows\n", found.size());
        return 1;
    }
    std::vector<std::u16string> keywords;
    for (int i = 0; i < 1000; ++i)
        keywords.push_back(u"关键字 " + Text::fromUtf8(std::to_string(i)));
    PlainKeywordList list(keywords);
    Host host;
    PatrolPass pass(search, list, host);

    std::size_t visited = 0;
    windows.EnumWindows([&](WindowHandle) {
        ++visited;
        return true;
    });
    const double searchMs = medianMs([&] { search.SearchWindows(found, 1, 0); });
    const double passMs = medianMs([&] { pass.run(); });
    const double systemMs = medianMs([] { systemCallsAlone(); });
    std::printf("pass over %d windows of another program under Wine (%zu top-level windows in "
                "all, %zu listed), medians of %d passes:\n",
                kWindows, visited, found.size(), kPasses);
    std::printf("  Win32Pass/search/200                     %7.2f ms\n", searchMs);
    std::printf("  Win32Pass/patrol_1000_keywords/200       %7.2f ms\n", passMs);
    std::printf("  Win32Pass/user32_calls_alone/200         %7.2f ms\n", systemMs);
    std::printf("  goal: under 5 ms\n");
    return 0;
}
