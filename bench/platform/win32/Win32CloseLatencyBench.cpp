// Time from a title change to the close request under Wine, on a private display with
// openbox: the patrol as the main window runs it (the 500 ms timer, and each window that
// changes checked at once) against the timer alone. 200 windows of another program gain a
// keyword title in turn, 16 a second; each delay is measured by that program, from its title
// change to the request's arrival. Wine 8 raises no name-change event of its own: the window
// maker raises it after each change, as Windows does. Google Benchmark has no Windows build
// here, so the program times itself.
#include "platform/DelaySummary.h"
#include "platform/win32/MessagePump.h"
#include "platform/win32/Win32Codec936.h"
#include "platform/win32/Win32EventLoop.h"
#include "platform/win32/Win32Patrol.h"
#include "platform/win32/Win32WindowSystem.h"
#include "platform/win32/WindowMakerClient.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kChanges = 200;
constexpr int kPerSecond = 16;

using Summary = DelaySummary;

// One run with a fresh maker: calm windows first, then each gains the keyword in turn.
Summary run(bool listen) {
    const Win32Codec936 codec;
    Win32EventLoop loop;
    Win32WindowSystem windows(codec, loop);
    WindowMakerClient maker;
    if (!maker.ok())
        return {.missed = kChanges};
    std::vector<std::string> names;
    for (int i = 0; i < kChanges; ++i) {
        names.push_back("w" + std::to_string(i));
        // They refuse to close, so that a window is never gone before its delay is measured.
        if (!maker.open(names.back(), "calm " + std::to_string(i),
                        WindowMakerClient::Options().asStubborn()))
            return {.missed = kChanges};
    }
    Win32Patrol patrol(windows, codec, loop,
                       {.keywords = {u"KEY"}, .timer = true, .listen = listen});
    MessagePump::runFor(1000);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kChanges; ++i) {
        const auto due = start + std::chrono::microseconds(1000000 / kPerSecond) * i;
        MessagePump::until([&] { return std::chrono::steady_clock::now() >= due; }, 1000);
        maker.retitle(names[static_cast<std::size_t>(i)], "now KEY " + std::to_string(i));
    }
    std::vector<double> ms;
    int missed = 0;
    for (const std::string& name : names) {
        if (const auto latency = maker.waitCloseLatency(name, 5000))
            ms.push_back(*latency);
        else
            ++missed;
    }
    return DelaySummary::of(ms, missed);
}

void print(const char* name, const Summary& s) {
    std::printf("  %-44s median %7.2f ms   p99 %7.2f ms   worst %7.2f ms   missed %d\n", name,
                s.median, s.p99, s.worst, s.missed);
}

} // namespace

int main() {
    const Summary heard = run(true);
    const Summary timerAlone = run(false);
    std::printf("title change to close request under Wine, %d changes, %d a second:\n", kChanges,
                kPerSecond);
    print("Win32CloseLatency/changes_and_timer/16_per_s", heard);
    print("Win32CloseLatency/timer_alone/16_per_s", timerAlone);
    std::printf("  goal: p99 under 30 ms with the changes heard\n");
    return heard.missed == 0 ? 0 : 1;
}
