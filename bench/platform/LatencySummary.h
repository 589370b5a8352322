#pragma once

#include <vector>

// The delays of one run of a close-latency benchmark: median, 99th percentile (nearest rank)
// and worst, in milliseconds, and how many changes got no close request in time.
struct LatencySummary {
    double median = 0;
    double p99 = 0;
    double worst = 0;
    int missed = 0;
    double cpuPct = -1; // of one core, over the run; -1 when not measured

    static LatencySummary of(std::vector<double> ms, int missed);
};
