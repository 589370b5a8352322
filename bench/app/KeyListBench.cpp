// The main window's keyword list at its largest: merging a list file of 32,767 keywords
// into Key_List (the Qt toolkit's list box), and a patrol pass that reads the list box.
#include "keywords/ListBoxKeywords.h"
#include "keywords/ListFile.h"
#include "keywords/PlainKeywordList.h"
#include "patrol/PatrolPass.h"
#include "platform/fake/FakeWindowSystem.h"
#include "platform/fake/MemorySource.h"
#include "platform/fake/ScriptedPrompts.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/linux/PosixFileSystem.h"
#include "platform/qt/QtListBox.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// Returns n distinct strings, a fixed Chinese prefix followed by the index 0 to n-1; reserving
// first avoids regrowth at 32,767.
QStringList keywords(int n) {
    QStringList list;
    list.reserve(n);
    for (int i = 0; i < n; ++i)
        list << QStringLiteral("关键字%1").arg(i);
    return list;
}

// Serializes the keywords once, outside the timed loop, so each iteration times only the merge of
// those bytes into a list box. Window, box, keyword list and source are built anew each iteration,
// so every import starts from an empty list instead of merging into the previous one's entries.
void BM_ImportIntoKeyList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ScriptedPrompts prompts;
    PosixFileSystem files;
    const IconvCodec936 codec;
    ListFile file(prompts, files, codec);
    const std::string bytes = file.ListBytes(PlainKeywordList(QtText::fromQ(keywords(n))));
    for (auto _ : state) {
        QWidget window;
        QtListBox box(window, QRect(0, 0, 329, 352));
        ListBoxKeywords list(box);
        MemorySource source(bytes);
        file.InputListFrom(source, list);
        benchmark::DoNotOptimize(list.count());
    }
    // Items processed are iterations times n, so the report gives keywords per second as well as
    // time per import.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ImportIntoKeyList)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

// Supplies the caption and process id the patrol pass asks its host for; the values are fixed
// because no main window runs here.
class Host : public PatrolHost {
public:
    std::u16string mainCaption() const override { return u"墨枫哨兵 1.00"; }
    std::uint32_t ownProcessId() const override { return 1; }
};

// The list box is filled before timing, and none of the 50 fake window titles contains any keyword
// as text, so the timed runs measure passes in which no title holds a keyword.
void BM_PatrolPassOverKeyList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    QWidget window;
    QtListBox box(window, QRect(0, 0, 329, 352));
    ListBoxKeywords list(box);
    for (const QString& k : keywords(n))
        list.append(QtText::fromQ(k));
    FakeWindowSystem windows;
    windows.setRecordQueries(false);
    for (int i = 0; i < 50; ++i)
        windows.addWindow({0, u"App", 0, true,
                           QtText::fromQ(QStringLiteral("一个普通的窗口标题 %1 - Browser").arg(i)),
                           100u + i});
    const IconvCodec936 codec;
    WindowSearch search(windows, codec);
    Host host;
    PatrolPass pass(search, list, host);
    pass.run(); // builds the matcher once, as the first tick does
    for (auto _ : state)
        pass.run();
}
BENCHMARK(BM_PatrolPassOverKeyList)->Arg(100)->Arg(32767)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, since Qt chooses its platform plugin then; offscreen
    // lets widgets exist with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
