// The program at rest on a private headless sway: its resident memory and its CPU use while
// it patrols 100 native windows of another program with 1,000 keywords, none of which
// matches (as bench/app/at_rest.sh measures it on X11), and the cost of one pass over those
// windows in this process. SENTINEL_AT_REST_SECONDS changes the measurement's length (30).
#include "keywords/PlainKeywordList.h"
#include "patrol/PatrolPass.h"
#include "patrol/WindowSearch.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/wayland/WaylandClient.h"
#include "platform/wayland/WaylandWindowSystem.h"
#include "support/ChildProcess.h"
#include "support/KeyListFile.h"
#include "support/SwayServer.h"
#include "support/TestEnv.h"
#include "support/Wait.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kWindows = 100;
constexpr int kKeywords = 1000;

// Chinese and Latin keywords by turns, none of which occurs in a title below.
QStringList keywords() {
    QStringList list;
    for (int i = 0; i < kKeywords; ++i)
        list << (i % 2 ? QStringLiteral("禁止网站%1").arg(i, 4, 10, QLatin1Char('0'))
                       : QStringLiteral("blocked-site-%1").arg(i, 4, 10, QLatin1Char('0')));
    return list;
}

// User and system time of the process, in clock ticks.
long cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = all.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

double residentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

bool programIsUp(pid_t pid) {
    // Up once it has read its list and settled: its memory stops growing.
    const double before = residentMb(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return before > 0 && residentMb(pid) == before;
}

} // namespace

int main(int argc, char** argv) {
    TestEnv env;
    SwayServer sway;
    WaylandClient client;
    if (!sway.ok() || !client.ok()) {
        std::fprintf(stderr, "bench_wayland_at_rest: headless sway or its client did not start\n");
        return 1;
    }
    for (int i = 0; i < kWindows; ++i)
        if (!client.open("w" + std::to_string(i), "editor",
                         "Document " + std::to_string(i) + " - Editor"))
            return 1;

    // The pass over those windows, in this process.
    const IconvCodec936 codec;
    auto windows = WaylandWindowSystem::open(codec);
    if (!windows)
        return 1;
    class Host : public PatrolHost {
        std::u16string mainCaption() const override { return u"墨枫哨兵 1.00"; }
        std::uint32_t ownProcessId() const override { return static_cast<std::uint32_t>(getpid()); }
    } host;
    std::vector<std::u16string> list;
    for (const QString& k : keywords())
        list.push_back(k.toStdU16String());
    PlainKeywordList keywordList(list);
    WindowSearch search(*windows, codec);
    PatrolPass pass(search, keywordList, host);
    benchmark::RegisterBenchmark("WaylandPass/100_windows/1000_keywords", [&](benchmark::State& s) {
        for (auto _ : s)
            pass.run();
    })->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The program, hidden and patrolling, its own windows on the compositor too.
    const QString exe = env.copyExecutable();
    if (exe.isEmpty() || !KeyListFile::writeBeside(exe, keywords()))
        return 1;
    ChildProcess program;
    if (!program.start({exe.toStdString(), "/auto"}, {"QT_QPA_PLATFORM=wayland", "DISPLAY="}, -1,
                       "/dev/null") ||
        !Wait::until([&] { return programIsUp(program.pid()); }, 20000))
        return 1;
    const char* secondsText = std::getenv("SENTINEL_AT_REST_SECONDS");
    const int seconds = secondsText ? std::atoi(secondsText) : 30;
    const long before = cpuTicks(program.pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long after = cpuTicks(program.pid());
    const double cpuPct = 100.0 * static_cast<double>(after - before) /
                          static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("at rest on headless sway, %d native windows, %d keywords, %d s: resident %.1f MB, "
                "CPU %.2f %% of one core\n",
                kWindows, kKeywords, seconds, residentMb(program.pid()), cpuPct);
    std::printf("  goal: below the X11 backend's (bench/app/at_rest.sh)\n");
    return 0;
}
