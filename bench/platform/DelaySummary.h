#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The delays of a latency benchmark, summed up: the median, the 99th percentile (nearest
// rank), the worst, and how many changes got no answer in time.
struct DelaySummary {
    double median = 0;
    double p99 = 0;
    double worst = 0;
    int missed = 0; // changes whose request did not come within the benchmark's time

    static DelaySummary of(std::vector<double> ms, int missed) {
        DelaySummary s;
        s.missed = missed;
        if (ms.empty())
            return s;
        std::sort(ms.begin(), ms.end());
        const std::size_t n = ms.size();
        s.median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
        s.p99 = ms[static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1];
        s.worst = ms.back();
        return s;
    }

    // The figures as a Google Benchmark state's counters; a template, so that the Windows
    // benchmarks, which time themselves, include this header without that library.
    template <class State>
    void count(State& state) const {
        state.counters["median_ms"] = median;
        state.counters["p99_ms"] = p99;
        state.counters["worst_ms"] = worst;
        state.counters["missed"] = missed;
    }
};
