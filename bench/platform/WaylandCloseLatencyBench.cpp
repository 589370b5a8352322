// Time from a title change to the close request on a private headless sway: the patrol as
// the main window runs it (the 500 ms timer, and each window that changes checked at once)
// against the timer alone, side by side in one run. 200 windows gain a keyword title in turn,
// 16 a second; each delay is measured by the window's own client, from its title change to
// the request's arrival.
#include "platform/DelaySummary.h"
#include "platform/PatrolRunner.h"
#include "platform/wayland/WaylandClient.h"
#include "support/SwayServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kChanges = 200;
constexpr int kPerSecond = 16;

using Summary = DelaySummary;

// One run with a fresh client: calm windows first, then each gains the keyword in turn.
Summary run(bool listen, int round) {
    WaylandClient client;
    PatrolRunner runner({.keywords = {"KEY"}, .timer = true, .listen = listen, .wayland = true});
    if (!client.ok() || !runner.ok())
        return {.missed = kChanges};
    std::vector<std::string> names;
    for (int i = 0; i < kChanges; ++i) {
        names.push_back("r" + std::to_string(round) + "w" + std::to_string(i));
        if (!client.open(names.back(), "bench", "calm " + std::to_string(i)))
            return {.missed = kChanges};
    }
    if (!runner.settledStats())
        return {.missed = kChanges};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kChanges; ++i) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / kPerSecond) * i);
        client.retitle(names[static_cast<std::size_t>(i)], "now KEY " + std::to_string(i));
    }
    std::vector<double> ms;
    int missed = 0;
    for (const std::string& name : names) {
        if (const auto latency = client.waitCloseLatency(name, 5000))
            ms.push_back(*latency);
        else
            ++missed;
    }
    return DelaySummary::of(ms, missed);
}

struct Scenario {
    const char* name;
    bool listen;
};

} // namespace

int main(int argc, char** argv) {
    SwayServer sway;
    if (!sway.ok()) {
        std::fprintf(stderr, "bench_wayland_close_latency: headless sway did not start\n");
        return 1;
    }
    const std::vector<Scenario> scenarios = {
        {"WaylandCloseLatency/changes_and_timer/16_per_s", true},
        {"WaylandCloseLatency/timer_alone/16_per_s", false},
    };
    std::map<std::string, Summary> results;
    int round = 0;
    for (const Scenario& sc : scenarios)
        benchmark::RegisterBenchmark(sc.name,
                                     [&, sc](benchmark::State& state) {
                                         for (auto _ : state)
                                             results[sc.name] = run(sc.listen, ++round);
                                         results[sc.name].count(state);
                                     })
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("title change to close request on headless sway, %d changes, %d a second:\n",
                kChanges, kPerSecond);
    for (const Scenario& sc : scenarios) {
        const auto it = results.find(sc.name);
        if (it == results.end())
            continue;
        const Summary& s = it->second;
        std::printf("  %-48s median %7.2f ms   p99 %7.2f ms   worst %7.2f ms   missed %d\n",
                    sc.name, s.median, s.p99, s.worst, s.missed);
    }
    std::printf("  goal: p99 under 30 ms with the changes heard\n");
    return 0;
}
