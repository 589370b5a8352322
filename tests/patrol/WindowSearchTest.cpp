/*
 * Tests WindowSearch against an in-memory FakeWindowSystem and a code page 936 codec. Each test
 * adds windows to the fake and calls SearchWindows with a visibility mode and an owner mode. It
 * then checks the WindowInfo records appended, the per-window queries the fake counted, and how
 * many enumerations ran. Two parameterized suites run one test body over a table of filter modes
 * and a table of titles, and each instance is named after its row.
 */
#include "patrol/WindowSearch.h"
#include "platform/fake/FakeWindowSystem.h"
#include "SystemCodec936.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Query = FakeWindowSystem::Query;
using Window = FakeWindowSystem::Window;

// Reduces records to their handles in result order, so one EXPECT_EQ checks both which windows
// were kept and their order.
std::vector<WindowHandle> handlesOf(const std::vector<WindowInfo>& list) {
    std::vector<WindowHandle> out;
    for (const WindowInfo& w : list)
        out.push_back(w.hWnd);
    return out;
}

// Four windows, one of each kind, in this enumeration order.
constexpr WindowHandle kShown = 11, kHidden = 12, kOwnedShown = 13, kOwnedHidden = 14;

// Fields go handle, class name, owner, visible, title, process id. Both owned windows have kShown
// as owner, so an owner mode of 0 can only ever keep kShown and kHidden.
void addFourKinds(FakeWindowSystem& ws) {
    ws.addWindow({kShown, u"Shown", 0, true, u"shown", 101});
    ws.addWindow({kHidden, u"Hidden", 0, false, u"hidden", 102});
    ws.addWindow({kOwnedShown, u"Dialog", kShown, true, u"dialog", 103});
    ws.addWindow({kOwnedHidden, u"Dialog", kShown, false, u"hidden dialog", 104});
}

// The search over windows in memory that every test makes; the test adds the windows.
class WindowSearchTest : public ::testing::Test {
protected:
    FakeWindowSystem ws;
    const SystemCodec936 codec;
    // Declared after ws and codec, which it is built from, so both exist before it is constructed.
    WindowSearch search{ws, codec};
    std::vector<WindowInfo> result;
};

// Gives every parameterized suite the same ws, codec, search and result members as the plain
// fixture.
template <typename Case>
class SearchCaseTest : public WindowSearchTest, public ::testing::WithParamInterface<Case> {};

// One row: a listing name, the two modes passed straight to SearchWindows, and the expected
// handles in enumeration order.
struct FilterCase {
    const char* name;
    std::int32_t visibleMode;
    std::int32_t parentMode;
    std::vector<WindowHandle> expected;
};

// Cases show by name in test listings.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

using WindowSearchFilters = SearchCaseTest<FilterCase>;

TEST_P(WindowSearchFilters, KeepsTheWindowsTheFiltersAskForInEnumerationOrder) {
    const FilterCase& c = GetParam();
    addFourKinds(ws);
    // Whatever the modes, one search walks the desktop exactly once.
    EXPECT_TRUE(search.SearchWindows(result, c.visibleMode, c.parentMode));
    EXPECT_EQ(handlesOf(result), c.expected);
    EXPECT_EQ(ws.enumerationCount(), 1);
}

// Visible mode 1 keeps shown windows, 2 hidden ones, and any other value (0, 3, -1) both. Owner
// mode 0 keeps unowned windows, 1 owned ones, and any other value (2, -1, 7) both. For example, 2
// with -1 gives kHidden and kOwnedHidden.
INSTANTIATE_TEST_SUITE_P(
    Modes, WindowSearchFilters,
    ::testing::Values(FilterCase{"VisibleUnowned", 1, 0, {kShown}},
                      FilterCase{"HiddenUnowned", 2, 0, {kHidden}},
                      FilterCase{"AnyUnowned", 0, 0, {kShown, kHidden}},
                      FilterCase{"OtherVisibleValue", 3, 0, {kShown, kHidden}},
                      FilterCase{"NegativeVisibleValue", -1, 0, {kShown, kHidden}},
                      FilterCase{"VisibleOwned", 1, 1, {kOwnedShown}},
                      FilterCase{"HiddenOwned", 2, 1, {kOwnedHidden}},
                      FilterCase{"VisibleAnyParent", 1, 2, {kShown, kOwnedShown}},
                      FilterCase{"HiddenAnyParent", 2, -1, {kHidden, kOwnedHidden}},
                      FilterCase{"All", 0, 7, {kShown, kHidden, kOwnedShown, kOwnedHidden}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(WindowSearchTest, FillsEveryFieldOfTheRecord) {
    // The trailing flag sets Shell; window 23 leaves it out.
    ws.addWindow({21, u"Navigator", 0, true, u"Example - Browser", 555, false});
    ws.addWindow({22, u"Panel", 0, true, u"", 556, true});
    ws.addWindow({23, u"Dialog", 21, false, u"Question", 557});
    // Owner mode 9 falls under "any other value", so all three windows come back.
    ASSERT_TRUE(search.SearchWindows(result, 0, 9));
    ASSERT_EQ(result.size(), 3);
    EXPECT_EQ(result[0].hWnd, 21u);
    EXPECT_EQ(result[0].ProcessID, 555u);
    EXPECT_EQ(result[0].Parent, 0u);
    EXPECT_EQ(result[0].Title, u"Example - Browser");
    EXPECT_EQ(result[0].ClassName, u"Navigator");
    // A visible window records Visible as -1, a hidden one as 0.
    EXPECT_EQ(result[0].Visible, -1);
    EXPECT_FALSE(result[0].Shell);
    EXPECT_TRUE(result[1].Shell);
    EXPECT_EQ(result[1].Title, u"");
    EXPECT_EQ(result[2].Parent, 21u);
    EXPECT_EQ(result[2].Visible, 0);
    EXPECT_EQ(result[2].ProcessID, 557u);
}

// With modes 1 and 0 only kShown is kept. Every window costs one class-name query and one owner
// query. Only the unowned ones are also asked for visibility, and only the kept one for title,
// process, shell and Own.
TEST_F(WindowSearchTest, ReadsClassOfEveryWindowButTitleAndProcessOnlyOfKeptOnes) {
    addFourKinds(ws);
    ASSERT_TRUE(search.SearchWindows(result, 1, 0));
    for (WindowHandle h : {kShown, kHidden, kOwnedShown, kOwnedHidden}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(ws.queryCount(Query::ClassName, h), 1);
        EXPECT_EQ(ws.queryCount(Query::Parent, h), 1);
        const bool unowned = h == kShown || h == kHidden;
        // The owner test comes first: an owned window's visibility is never asked.
        EXPECT_EQ(ws.queryCount(Query::Visible, h), unowned ? 1 : 0);
        const int kept = h == kShown ? 1 : 0;
        EXPECT_EQ(ws.queryCount(Query::Title, h), kept);
        EXPECT_EQ(ws.queryCount(Query::ProcessId, h), kept);
        EXPECT_EQ(ws.queryCount(Query::Shell, h), kept);
        EXPECT_EQ(ws.queryCount(Query::Own, h), kept);
    }
    // The class name comes before the owner.
    ASSERT_GE(ws.queries().size(), 2);
    EXPECT_EQ(ws.queries()[0].query, Query::ClassName);
    EXPECT_EQ(ws.queries()[1].query, Query::Parent);
}

// Window 31 fails the visibility filter and 32 the owner filter. The false result then leaves the
// earlier record with handle 999 untouched.
TEST_F(WindowSearchTest, NoWindowPassingLeavesTheCallersListAsItWas) {
    ws.addWindow({31, u"Hidden", 0, false, u"x", 1});
    ws.addWindow({32, u"Dialog", 31, true, u"y", 1});
    WindowInfo before;
    before.hWnd = 999;
    before.Title = u"kept";
    result = {before};
    EXPECT_FALSE(search.SearchWindows(result, 1, 0));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].hWnd, 999u);
    EXPECT_EQ(result[0].Title, u"kept");
}

// An empty desktop still costs one enumeration and appends nothing.
TEST_F(WindowSearchTest, EmptyDesktopGivesFalse) {
    EXPECT_FALSE(search.SearchWindows(result, 0, 2));
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(ws.enumerationCount(), 1);
}

// Each search fills only the list it is given. Records are independent values, so editing
// second[0] leaves first[1] as it was.
TEST_F(WindowSearchTest, SecondSearchHoldsNoLeftoversOfTheFirst) {
    ws.addWindow({41, u"A", 0, true, u"a", 1});
    ws.addWindow({42, u"B", 0, true, u"b", 1});
    ws.addWindow({43, u"C", 0, true, u"c", 1});
    std::vector<WindowInfo> first, second;
    ASSERT_TRUE(search.SearchWindows(first, 1, 0));
    ws.removeWindow(41);
    ws.removeWindow(43);
    ASSERT_TRUE(search.SearchWindows(second, 1, 0));
    EXPECT_EQ(handlesOf(second), std::vector<WindowHandle>{42});
    EXPECT_EQ(handlesOf(first), (std::vector<WindowHandle>{41, 42, 43}));
    second[0].Title = u"changed";
    EXPECT_EQ(first[1].Title, u"b");

    // Searching into the same list replaces its content.
    ASSERT_TRUE(search.SearchWindows(first, 1, 0));
    EXPECT_EQ(handlesOf(first), std::vector<WindowHandle>{42});
}

TEST_F(WindowSearchTest, WindowVanishingDuringTheEnumerationReadsAsGone) {
    ws.addWindow({51, u"A", 0, true, u"a", 1});
    ws.addWindow({52, u"B", 0, true, u"b", 2});
    ws.addWindow({53, u"C", 0, true, u"c", 3});
    // The fake calls the hook as it visits each handle. Visiting 51 removes 52 after the
    // enumeration has already listed it.
    ws.setVisitHook([&](WindowHandle h) {
        if (h == 51)
            ws.removeWindow(52);
    });
    std::vector<WindowInfo> visible;
    // Window 52 is gone by the time it is asked about, so it reads as not visible and the filter
    // drops it.
    ASSERT_TRUE(search.SearchWindows(visible, 1, 0));
    EXPECT_EQ(handlesOf(visible), (std::vector<WindowHandle>{51, 53}));

    // Without the visibility filter the vanished window is listed, with nothing known.
    ws.addWindow({52, u"B", 0, true, u"b", 2});
    std::vector<WindowInfo> all;
    ASSERT_TRUE(search.SearchWindows(all, 0, 0));
    ASSERT_EQ(handlesOf(all), (std::vector<WindowHandle>{51, 53, 52}));
    // The neighbour 53 is read normally; only 52 comes back with every field empty or zero.
    EXPECT_EQ(all[1].ClassName, u"C");
    EXPECT_EQ(all[2].ClassName, u"");
    EXPECT_EQ(all[2].Title, u"");
    EXPECT_EQ(all[2].ProcessID, 0u);
    EXPECT_EQ(all[2].Visible, 0);
}

// The callback answers true, meaning go on, for kept windows, filtered ones and the unknown handle
// 77 alike.
TEST_F(WindowSearchTest, ProcSaysGoOnForKeptAndSkippedWindows) {
    addFourKinds(ws);
    search.SearchWindows(result, 1, 0);
    for (WindowHandle h : {kShown, kHidden, kOwnedShown, kOwnedHidden, WindowHandle(77)})
        EXPECT_TRUE(search.SearchWindowsProc(h, 0));
}

// A title given to the fake and the title expected in the record.
struct TextCase {
    const char* name;
    std::u16string title;
    std::u16string expected;
};

// Cases show by name in test listings.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

using WindowSearchTitles = SearchCaseTest<TextCase>;

// In code page 936 an ASCII character takes one byte and 中 takes two. The stored title is cut to
// at most 79 of those bytes.
TEST_P(WindowSearchTitles, TitleHoldsAtMost79BytesOfCodePage936) {
    const TextCase& c = GetParam();
    ws.addWindow({61, u"C", 0, true, c.title, 1});
    ASSERT_TRUE(search.SearchWindows(result, 1, 0));
    EXPECT_EQ(result[0].Title, c.expected);
}

// 100 x's keep 79. Fifty 中 keep 39 (78 bytes; a 40th would need bytes 79 and 80). "a" plus 39 中
// fills exactly 79 bytes. A NUL ends the title, and the short Chinese title fits whole.
INSTANTIATE_TEST_SUITE_P(
    Limits, WindowSearchTitles,
    ::testing::Values(
        TextCase{"Empty", u"", u""},
        TextCase{"Exactly79", std::u16string(79, u'x'), std::u16string(79, u'x')},
        TextCase{"HundredSingleBytes", std::u16string(100, u'x'), std::u16string(79, u'x')},
        TextCase{"FiftyDoubleBytes", std::u16string(50, u'中'), std::u16string(39, u'中')},
        TextCase{"OddByteLeftOver", u"a" + std::u16string(50, u'中'),
                 u"a" + std::u16string(39, u'中')},
        // 2 + 2 * 38 = 78: one more character would need bytes 79 and 80.
        TextCase{"NeverSplitsADoubleByte", u"aa" + std::u16string(50, u'中'),
                 u"aa" + std::u16string(38, u'中')},
        TextCase{"CutAtNul", std::u16string(u"abc") + u'\0' + u"def", u"abc"},
        TextCase{"ShortChineseUntouched", u"新闻 - 浏览器", u"新闻 - 浏览器"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The class name limit is 254 bytes: 300 k's keep 254, and 200 类 at two bytes each keep 127.
// Records come back in enumeration order, 71 then 72.
TEST_F(WindowSearchTest, ClassNameHoldsAtMost254Bytes) {
    ws.addWindow({71, std::u16string(300, u'k'), 0, true, u"t", 1});
    ws.addWindow({72, std::u16string(200, u'类'), 0, true, u"t", 1});
    ASSERT_TRUE(search.SearchWindows(result, 1, 0));
    EXPECT_EQ(result[0].ClassName, std::u16string(254, u'k'));
    EXPECT_EQ(result[1].ClassName, std::u16string(127, u'类'));
}

// PostClose passes the record's handle to the window system as a close request. The fake records
// it even for a handle it does not know.
TEST_F(WindowSearchTest, PostClosePostsToTheRecordsWindow) {
    ws.addWindow({81, u"A", 0, true, u"a", 1});
    WindowInfo info;
    info.hWnd = 81;
    search.PostClose(info);
    info.hWnd = 4711; // long gone: nothing happens, nothing is reported
    search.PostClose(info);
    EXPECT_EQ(ws.closeRequests(), (std::vector<WindowHandle>{81, 4711}));
    EXPECT_TRUE(ws.hasWindow(81)); // a request, not a close
}

} // namespace
