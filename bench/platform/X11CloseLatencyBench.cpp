// Time from a title change to the close request, on a private display with openbox: the
// patrol as the main window runs it (the 500 ms timer, and each window that changes checked
// at once) against the earlier way (a whole extra pass through the scheduler on every
// change), side by side in one run. 60 windows gain a keyword title in turn, 16 a second,
// once on a quiet desktop and once while another client retitles a window 1,000 times a
// second. Each delay is measured by the window's own process, from its title change to the
// request's arrival; the patrolling process's processor time is taken over the busy runs.
#include "platform/DelaySummary.h"
#include "platform/PatrolRunner.h"
#include "platform/x11/WindowMaker.h"
#include "support/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWindows = 60;
constexpr int kPerSecond = 16;
constexpr int kStormPerSecond = 1000;

struct Summary : DelaySummary {
    double cpuPct = -1; // of one core, over the run; -1 when not measured
};

// A run that could not start.
Summary allMissed() {
    Summary s;
    s.missed = kWindows;
    return s;
}

enum class Patrol { Checks, WholePasses };

PatrolRunner::Options optionsFor(Patrol patrol) {
    return {.keywords = {"KEY"},
            .timer = true,
            .listen = patrol == Patrol::Checks,
            .wholePasses = patrol == Patrol::WholePasses};
}

// One run: the windows gain the keyword one after another, kPerSecond a second; with
// storm, another client retitles a window of its own kStormPerSecond times a second
// meanwhile, with titles the patrol leaves alone.
Summary run(WindowMaker& maker, Patrol patrol, bool storm) {
    PatrolRunner runner(optionsFor(patrol));
    if (!runner.ok())
        return allMissed();
    std::vector<uint32_t> windows;
    for (int i = 0; i < kWindows; ++i) {
        const uint32_t w = maker.make({"name=calm " + std::to_string(i)});
        if (w == 0)
            return allMissed();
        windows.push_back(w);
    }
    if (!runner.settledStats())
        return allMissed();
    constexpr int kRunMs = kWindows * 1000 / kPerSecond;
    WindowMaker noise;
    uint32_t noisy = 0;
    if (storm) {
        noisy = noise.make({"name=noise"});
        if (noisy == 0 ||
            !noise.startFlicker(noisy, kRunMs + 500, kStormPerSecond, {"noise a", "noise b"}))
            return allMissed();
        // The storm is under way before the first change.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    const auto cpuBefore = runner.cpuMs();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kWindows; ++i) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / kPerSecond) * i);
        maker.set(windows[static_cast<size_t>(i)], {"name=now KEY " + std::to_string(i)});
    }
    std::vector<double> ms;
    int missed = 0;
    for (uint32_t w : windows) {
        if (const auto latency = maker.waitCloseLatency(w, 5000))
            ms.push_back(*latency);
        else
            ++missed;
    }
    const auto cpuAfter = runner.cpuMs();
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (storm)
        noise.finishFlicker(10000);
    Summary s{DelaySummary::of(ms, missed)};
    if (cpuBefore && cpuAfter && elapsedMs > 0)
        s.cpuPct = 100 * (*cpuAfter - *cpuBefore) / elapsedMs;
    return s;
}

void report(benchmark::State& state, const Summary& s) {
    s.count(state);
    state.counters["cpu_pct"] = s.cpuPct;
}

struct Scenario {
    const char* name;
    Patrol patrol;
    bool storm;
};

} // namespace

int main(int argc, char** argv) {
    XvfbServer server(true);
    if (!server.ok()) {
        std::fprintf(stderr, "bench_x11_close_latency: the private display did not start\n");
        return 1;
    }
    WindowMaker maker;
    if (!maker.ok())
        return 1;
    const std::vector<Scenario> scenarios = {
        {"CloseLatency/checks/16_per_s", Patrol::Checks, false},
        {"CloseLatency/whole_passes/16_per_s", Patrol::WholePasses, false},
        {"CloseLatency/checks/1000_per_s", Patrol::Checks, true},
        {"CloseLatency/whole_passes/1000_per_s", Patrol::WholePasses, true},
    };
    std::map<std::string, Summary> results;
    for (const Scenario& sc : scenarios)
        benchmark::RegisterBenchmark(sc.name,
                                     [&, sc](benchmark::State& state) {
                                         for (auto _ : state)
                                             results[sc.name] = run(maker, sc.patrol, sc.storm);
                                         report(state, results[sc.name]);
                                     })
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("title change to close request, %d windows gaining a keyword %d a second, "
                "openbox:\n",
                kWindows, kPerSecond);
    for (const Scenario& sc : scenarios) {
        const auto it = results.find(sc.name);
        if (it == results.end())
            continue;
        const Summary& s = it->second;
        std::printf("  %-38s median %7.2f ms   p99 %7.2f ms   worst %7.2f ms   missed %d", sc.name,
                    s.median, s.p99, s.worst, s.missed);
        if (sc.storm && s.cpuPct >= 0)
            std::printf("   cpu %5.1f %%", s.cpuPct);
        std::printf("\n");
    }
    std::printf("  goal: p99 under 10 ms at 16/s and under 30 ms amid %d/s, for the checks\n",
                kStormPerSecond);
    return 0;
}
