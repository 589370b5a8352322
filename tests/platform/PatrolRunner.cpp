/*
 * Starts the program named by PATROL_RUNNER, with flags taken from Options, and speaks its line
 * protocol through HelperProcess: one line out, one answer back. If the helper fails to say
 * "ready", it is closed, so ok() is false and every query returns nullopt. The stats variants poll
 * the parsed reply until a condition holds or a deadline passes.
 */
#include "platform/PatrolRunner.h"

#include <chrono>
#include <poll.h>
#include <sstream>

#ifndef PATROL_RUNNER
#error "PATROL_RUNNER must name the helper program"
#endif

namespace {

// Joins with a tab between keywords and none before the first: {"a", "b"} gives "a\tb", and no
// keywords give "".
std::string joinedKeywords(const std::vector<std::string>& keywords) {
    std::string out;
    for (size_t i = 0; i < keywords.size(); ++i)
        out += (i ? "\t" : "") + keywords[i];
    return out;
}

} // namespace

PatrolRunner::PatrolRunner(const Options& options) {
    // The keyword argument is always passed, even when empty; each flag is added only when its
    // option is set.
    std::vector<std::string> argv = {PATROL_RUNNER, "--keywords", joinedKeywords(options.keywords)};
    if (options.timer)
        argv.push_back("--timer");
    if (options.listen)
        argv.push_back("--listen");
    if (options.wholePasses)
        argv.push_back("--whole-passes");
    if (options.wayland)
        argv.push_back("--wayland");
    // Waits up to 15000 ms for the first answer. Anything other than "ready", including a timeout,
    // closes the helper.
    if (m_helper.start(argv) && m_helper.nextAnswer(15000) != "ready")
        m_helper.close();
}

std::optional<std::string> PatrolRunner::request(const std::string& line, int timeoutMs) {
    return m_helper.request(line, timeoutMs);
}

// The reply must start with "stats ", and substr(6) skips that prefix. Six numbers follow; pending
// and rested are true when nonzero. "stats 3 10 0 1 5 7" gives 3 extra passes, 10 timer passes,
// not pending, rested, 5 checks and 7 windows checked. A short or malformed reply gives nullopt.
std::optional<PatrolRunner::Stats> PatrolRunner::stats() {
    if (!ok())
        return std::nullopt;
    const auto reply = request("stats", 10000);
    if (!reply || reply->rfind("stats ", 0) != 0)
        return std::nullopt;
    std::istringstream in(reply->substr(6));
    Stats s;
    int pending = 0;
    int rested = 0;
    if (!(in >> s.extraPasses >> s.timerPasses >> pending >> rested >> s.checks >>
          s.windowsChecked))
        return std::nullopt;
    s.pending = pending != 0;
    s.rested = rested != 0;
    return s;
}

std::optional<PatrolRunner::Stats> PatrolRunner::settledStats(int timeoutMs) {
    return statsWhen([](const Stats& s) { return !s.pending; }, timeoutMs);
}

std::optional<PatrolRunner::Stats> PatrolRunner::restedStats(int timeoutMs) {
    return statsWhen([](const Stats& s) { return !s.pending && s.rested; }, timeoutMs);
}

// Returns the first stats that satisfy done, or passes through a failed query's nullopt. The
// deadline is checked only after a query, so even a zero timeout asks once. poll with no
// descriptors just sleeps 5 ms.
std::optional<PatrolRunner::Stats>
PatrolRunner::statsWhen(const std::function<bool(const Stats&)>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const auto s = stats();
        if (!s || done(*s))
            return s;
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        // The pending pass waits for the runner's event loop; ask again a little later.
        poll(nullptr, 0, 5);
    }
}

// Times the whole request from before sending until "pong" arrives. Any other answer or a timeout
// gives nullopt.
std::optional<double> PatrolRunner::ping(int timeoutMs) {
    if (!ok())
        return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    if (request("ping", timeoutMs) != "pong")
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

std::optional<double> PatrolRunner::cpuMs() {
    if (!ok())
        return std::nullopt;
    const auto reply = request("cpu", 10000);
    if (!reply || reply->rfind("cpu ", 0) != 0)
        return std::nullopt;
    // std::stod throws if the text after "cpu " does not start with a number.
    return std::stod(reply->substr(4));
}
