/*
 * Summarizes one run's delays: sorts its own copy, then takes the median, the nearest-rank 99th
 * percentile and the maximum, and keeps the missed count as given.
 */
#include "LatencySummary.h"

#include <algorithm>
#include <cmath>

LatencySummary LatencySummary::of(std::vector<double> ms, int missed) {
    LatencySummary s;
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
