// Reading and writing a list of 32,767 keywords of eight Chinese characters, and the same
// read with the repeat test made the old way: each line compared with every entry in turn.
#include "keywords/ListFile.h"
#include "keywords/PlainKeywordList.h"
#include "platform/fake/ScriptedPrompts.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/linux/PosixFileSystem.h"
#include "platform/qt/QtText.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kKeywords = 32767;

// Each word is i written as eight base-23 digits, lowest first, with each digit choosing one of
// the 23 characters; e.g. i = 24 gives characters 1, 1, then 0 six times. 23^8 far exceeds 32,767,
// so no two words repeat.
QStringList keywords() {
    // Eight Chinese characters each, all different.
    const QString chars = QString::fromUtf8("墨枫哨兵关键字游戏网站视频图片新闻论坛下载音乐");
    QStringList out;
    out.reserve(kKeywords);
    for (int i = 0; i < kKeywords; ++i) {
        QString word;
        int n = i;
        for (int c = 0; c < 8; ++c) {
            word += chars.at(n % chars.size());
            n /= static_cast<int>(chars.size());
        }
        out.append(word);
    }
    return out;
}

// The repeat test as a linear walk over every entry held, in order.
class EveryEntryList : public KeywordList {
public:
    int count() const override { return static_cast<int>(m_entries.size()); }
    std::u16string at(int index) const override { return m_entries.at(index); }
    // Every append advances the revision, so anything comparing revisions sees the list change.
    void append(const std::u16string& keyword) override {
        m_entries.push_back(keyword);
        ++m_revision;
    }
    // Compares with each held entry from the first; testing 32,767 distinct lines, each against
    // the entries before it, makes about 537 million string comparisons.
    bool contains(const std::u16string& keyword) const override {
        const int n = count();
        for (int i = 0; i < n; ++i) {
            if (m_entries.at(i) == keyword)
                return true;
        }
        return false;
    }
    std::uint64_t revision() const override { return m_revision; }

private:
    std::vector<std::u16string> m_entries;
    std::uint64_t m_revision = 0;
};

// A list file of the keywords in a temporary folder, for the whole run.
struct Fixture {
    // Members start in declaration order: dir exists before path reads its folder, and files and
    // codec exist before the body writes the file, so reordering the fields would break this.
    Fixture()
        : path(QtText::fromQ(dir.path() + QStringLiteral("/KeyList.dat"))),
          list(QtText::fromQ(keywords())) {
        ScriptedPrompts prompts;
        // The file is written once and untimed, so every read benchmark parses the same existing
        // file.
        ListFile(prompts, files, codec).OutputList(path, list);
    }
    QTemporaryDir dir;
    std::u16string path;
    PlainKeywordList list;
    // Mutable so that benchmarks holding the fixture as const can still hand its file system to
    // ListFile.
    mutable PosixFileSystem files;
    const IconvCodec936 codec;
};

// A fresh List each iteration, so every read fills an empty list; a count other than 32,767 marks
// the run as failed instead of timing a wrong read.
template <class List> void readList(benchmark::State& state, const Fixture& fixture) {
    ScriptedPrompts prompts;
    ListFile listFile(prompts, fixture.files, fixture.codec);
    for (auto _ : state) {
        List list;
        listFile.InputList(fixture.path, list);
        if (list.count() != kKeywords)
            state.SkipWithError("wrong number of keywords read");
        benchmark::DoNotOptimize(list.count());
    }
}

// Writes to its own file beside KeyList.dat, so the read benchmarks' input is never replaced.
void writeList(benchmark::State& state, const Fixture& fixture) {
    const std::u16string path = QtText::fromQ(fixture.dir.path() + QStringLiteral("/written.lst"));
    ScriptedPrompts prompts;
    ListFile listFile(prompts, fixture.files, fixture.codec);
    for (auto _ : state) {
        if (!listFile.OutputList(path, fixture.list))
            state.SkipWithError("write failed");
    }
}

// Prints the runs as usual and keeps their times for the summary.
class Reporter : public benchmark::ConsoleReporter {
public:
    // Converts each run's adjusted real time from its unit to milliseconds: at kMillisecond the
    // multiplier is 1000, so 12.5 stays 12.5; at kMicrosecond, 12,500 becomes 12.5. A later run of
    // the same name replaces an earlier one.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            times[QString::fromStdString(run.benchmark_name())] =
                run.GetAdjustedRealTime() * 1000.0 /
                static_cast<double>(benchmark::GetTimeUnitMultiplier(run.time_unit));
    }
    QMap<QString, double> times; // milliseconds
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Built before registration and kept to the end of main, since the registered lambdas capture
    // it by reference.
    const Fixture fixture;
    benchmark::RegisterBenchmark(
        "BM_Read_HashSet",
        [&](benchmark::State& state) { readList<PlainKeywordList>(state, fixture); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
    benchmark::RegisterBenchmark(
        "BM_Read_EveryEntry",
        [&](benchmark::State& state) { readList<EveryEntryList>(state, fixture); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("BM_Write",
                                 [&](benchmark::State& state) { writeList(state, fixture); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Matches by prefix because registration options add suffixes such as /min_time or /iterations
    // to the reported names. Returns -1 for a benchmark that did not run, e.g. one excluded by a
    // filter, and the checks below then skip its line.
    const auto find = [&](const char* prefix) {
        for (auto it = reporter.times.cbegin(); it != reporter.times.cend(); ++it) {
            if (it.key().startsWith(QLatin1String(prefix)))
                return it.value();
        }
        return -1.0;
    };
    const double hashed = find("BM_Read_HashSet");
    const double literal = find("BM_Read_EveryEntry");
    const double written = find("BM_Write");
    std::printf("\n%d keywords of 8 Chinese characters (goal: under 50 ms each)\n", kKeywords);
    if (hashed > 0)
        std::printf("  read, hash-set repeat test:    %8.2f ms  %s\n", hashed,
                    hashed < 50 ? "ok" : "OVER");
    if (written > 0)
        std::printf("  write, atomic replace:         %8.2f ms  %s\n", written,
                    written < 50 ? "ok" : "OVER");
    if (literal > 0)
        std::printf("  read, every-entry comparison:  %8.2f ms\n", literal);
    if (hashed > 0 && literal > 0)
        std::printf("  every-entry / hash-set ratio:  %8.1f\n", literal / hashed);
    benchmark::Shutdown();
    return 0;
}
