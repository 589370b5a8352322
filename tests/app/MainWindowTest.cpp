// The main window's logic on the toolkit in memory: its table, load and save, the editing
// commands, the default button, the patrol, the close question and the run-at-logon box.
#include "MainWindowDoubles.h"
#include "OwnWindowsCheck.h"

#include "about/frmAbout.h"
#include "app/frmMain.h"
#include "keywords/PlainKeywordList.h"
#include "platform/fake/FakeCheckBox.h"
#include "platform/fake/FakeCommandButton.h"
#include "platform/fake/FakeEventLoop.h"
#include "platform/fake/FakeForm.h"
#include "platform/fake/FakeRegistry.h"
#include "platform/fake/FakeToolkit.h"
#include "platform/fake/FakeWindowSystem.h"
#include "platform/fake/MemoryFileSystem.h"
#include "platform/fake/RecordingShell.h"
#include "platform/fake/ScriptedPrompts.h"
#include "SystemCodec936.h"
#include "registry/AutoRun.h"
#include "ui/CheckBox.h"
#include "ui/CommandButton.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/TextBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::u16string>;
using std::chrono::milliseconds;
// Process id handed to the window as its own; windows added with it count as the program's, while
// the tests give foreign windows the id 7.
constexpr std::uint32_t kOwnPid = 4242;

// Each test gets a fresh fixture: the doubles from MainWindowDoubles, plus an in-memory file
// system, scripted prompts and a fake event loop whose time the test drives with advance and turn.
class MainWindow : public ::testing::Test, protected MainWindowDoubles {
protected:
    // Put before any window is made, so every load finds the key.
    MainWindow() {
        // The run key is there on every installed system.
        registry.putKey(Reg::HkeyLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    }

    // Builds the window without showing it; construction already loads the store and starts the
    // patrol, as the load and patrol tests show on windows never shown.
    std::unique_ptr<frmMain> make() {
        MainWindowServices s = services(prompts, app, codec, files, toolkit, kOwnPid);
        // The two outside services become counters, so a test sees the request without a dialog
        // opening or the process ending.
        s.setPassword = [this] { ++passwordRequests; };
        s.endProcess = [this] { ++endRequests; };
        return std::make_unique<frmMain>(std::move(s));
    }
    // Works only because the fake toolkit builds FakeForm windows; otherwise the reference cast
    // throws std::bad_cast.
    static FakeForm& form(frmMain& w) { return dynamic_cast<FakeForm&>(w.form()); }
    // A shown window, as the start-up leaves it after the login.
    std::unique_ptr<frmMain> shown() {
        auto w = make();
        w->form().show();
        return w;
    }

    // Path of the keyword store, derived by AppInfo from the folder given to app.
    std::u16string store() const { return app.keyListPath(); }
    // Builds the bytes the program's own ListFile writes for these keywords, so tests compare
    // files without spelling out the format; the prompts it gets are never read.
    std::string listBytes(const Entries& keywords) {
        ScriptedPrompts unused;
        return ListFile(unused, files, codec).ListBytes(PlainKeywordList(keywords));
    }
    // Only message boxes are kept; input and file dialogs in asked() are left out.
    std::vector<std::u16string> messageTexts() const {
        std::vector<std::u16string> texts;
        for (const auto& a : prompts.asked())
            if (a.kind == ScriptedPrompts::Asked::Message)
                texts.push_back(a.text);
        return texts;
    }

    // Members are built in declaration order, so toolkit, declared last, receives a loop and
    // prompts that already exist; moving it above them would hand it unbuilt objects.
    const SystemCodec936 codec;
    // The folder name holds hanzi, so the store path built from it is not plain ASCII.
    const AppInfo app{u"/opt/墨枫", u"sentinel"};
    ScriptedPrompts prompts;
    MemoryFileSystem files;
    FakeEventLoop loop;
    FakeToolkit toolkit{loop, prompts};
    int passwordRequests = 0;
    int endRequests = 0;
};

// Compares the form with the table below row by row: the i-th row must describe the i-th control
// spec, so inserting a control shifts every later row.
TEST_F(MainWindow, ItsWindowAndControlsAreThoseOfTheLayout) {
    auto w = make();
    FakeForm& f = form(*w);
    EXPECT_FALSE(f.visible()) << "loaded, not shown";
    EXPECT_EQ(f.caption(), u"墨枫哨兵 1.00");
    EXPECT_EQ((std::array{f.spec().width, f.spec().height}), (std::array{6795, 6810}));
    EXPECT_TRUE(f.spec().minButton);
    EXPECT_EQ(f.spec().icon, FormSpec::Icon::Program);

    struct Expect {
        const char* name;
        ControlKind kind;
        std::u16string caption;
        std::array<int, 4> place;
        int tab;
        bool visible;
    };
    using K = ControlKind;
    const Expect expects[] = {
        {"Key_List", K::ListBox, u"", {90, 990, 4935, 5280}, 0, true},
        {"AddKey_Cmd", K::CommandButton, u"添加关键字", {5265, 540, 1215, 510}, 1, true},
        {"Key_Text", K::TextBox, u"", {90, 585, 4935, 270}, 2, true},
        {"lblKeyword", K::Label, u"关键字(区分大小写)：", {120, 360, 1800, 180}, 3, true},
        {"Command1", K::CommandButton, u"Command1", {5355, 0, 915, 465}, 4, false},
        {"Update_cmd", K::CommandButton, u"修改关键字", {5265, 1170, 1215, 465}, 5, true},
        {"SetMima_cmd", K::CommandButton, u"密码设置", {5280, 4080, 1230, 420}, 6, true},
        {"cmdOutList", K::CommandButton, u"导出列表", {5265, 2295, 1230, 420}, 7, true},
        {"cmdInputList", K::CommandButton, u"导入列表", {5265, 1755, 1230, 420}, 8, true},
        {"cmdHide", K::CommandButton, u"隐藏", {5265, 4680, 1230, 420}, 9, true},
        {"cmdAbout", K::CommandButton, u"关于", {5265, 5280, 1230, 420}, 10, true},
        {"cmdDelList", K::CommandButton, u"清除列表", {5280, 3480, 1215, 420}, 11, true},
        {"cmdDelOne", K::CommandButton, u"清除选定项", {5280, 2880, 1215, 420}, 12, true},
        {"cekAutoRun", K::CheckBox, u"开机自动运行", {5280, 5880, 1455, 255}, 13, true},
        {"Command2", K::CommandButton, u"Command2", {4200, 0, 975, 375}, 14, false},
        {"lblNotice",
         K::Label,
         u"说明：当软件窗口标题包含关键字列表中的任意一条关键字时，窗口就会立即被关闭！",
         {120, 6360, 6255, 375},
         15,
         true},
    };
    // Checked first so the loop never indexes past the end of the controls.
    ASSERT_EQ(f.spec().controls.size(), std::size(expects));
    for (size_t i = 0; i < std::size(expects); ++i) {
        const Expect& e = expects[i];
        const ControlSpec& c = f.spec().controls[i];
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(c.kind, e.kind) << e.name;
        EXPECT_EQ(c.caption, e.caption) << e.name;
        EXPECT_EQ((std::array{c.left, c.top, c.width, c.height}), e.place) << e.name;
        EXPECT_EQ(c.tabIndex, e.tab) << e.name;
        EXPECT_EQ(c.visible, e.visible) << e.name;
    }
    // lblNotice, the last control, is red and wraps its text.
    EXPECT_EQ(f.spec().controls.back().foreColour, Colour::rgb(255, 0, 0));
    EXPECT_TRUE(f.spec().controls.back().wordWrap);
    // After loading, the key list has focus, the add button is the default, the box is unchecked
    // and the list is empty.
    EXPECT_EQ(f.focused(), "Key_List");
    EXPECT_TRUE(f.button("AddKey_Cmd").isDefault());
    EXPECT_EQ(f.checkBox("cekAutoRun").value(), 0);
    EXPECT_EQ(f.listBox("Key_List").count(), 0);
    // click() returns false for a control no user can reach, here a hidden button.
    EXPECT_FALSE(f.click("Command1")) << "hidden: no user reaches it";
}

// The patrol ticks at 500, 1000 and 1500 ms: after 499 ms no request, 1 ms more gives the first,
// 1000 ms more two further, so 3; the calm window never matches KEY.
TEST_F(MainWindow, TheTimerPatrolsEveryHalfSecondFromLoadOnShownOrNot) {
    auto w = make();
    w->keyList().append(u"KEY");
    const WindowHandle bad = windows.addWindow({0, u"x", 0, true, u"a KEY window", 7});
    const WindowHandle calm = windows.addWindow({0, u"x", 0, true, u"calm", 7});
    loop.advance(milliseconds(499));
    EXPECT_EQ(windows.closeRequestCount(bad), 0);
    loop.advance(milliseconds(1));
    EXPECT_EQ(windows.closeRequestCount(bad), 1);
    loop.advance(milliseconds(1000));
    EXPECT_EQ(windows.closeRequestCount(bad), 3) << "a window that stays is asked again";
    EXPECT_EQ(windows.closeRequestCount(calm), 0);
    // Hidden, it goes on.
    w->cmdHide_Click();
    loop.advance(milliseconds(500));
    EXPECT_EQ(windows.closeRequestCount(bad), 4);
}

TEST_F(MainWindow, AReportedWindowIsCheckedAtOnce) {
    auto w = make();
    w->keyList().append(u"KEY");
    // At 100 ms, far from the 500 ms tick, a change notice plus one turn of the loop must be
    // enough for the new window to be asked to close.
    loop.advance(milliseconds(100));
    const WindowHandle fresh = windows.addWindow({0, u"x", 0, true, u"new KEY", 7});
    windows.notifyChanged(fresh);
    loop.turn();
    EXPECT_EQ(windows.closeRequestCount(fresh), 1) << "before the next tick";
}

TEST_F(MainWindow, ThePatrolSparesTheProgramsOwnWindowsAndItsCaption) {
    auto w = make();
    // The shared check, run on the fake window system with the fixture's own process id.
    expectThePatrolSparesItsOwn(*w, windows, kOwnPid);
}

TEST_F(MainWindow, Command2ListsTheWindowsInPlaceOfTheKeywords) {
    auto w = make();
    w->keyList().append(u"old");
    windows.addWindow({0, u"Cls", 0, true, u"Title", 7});
    // Command2 replaces the old entries with one per window, written as title, then "><", then
    // class name.
    w->Command2_Click();
    EXPECT_EQ(w->keyList().entries(), Entries{u"Title><Cls"});
}

TEST_F(MainWindow, LoadReadsTheStoreAndAnUnreadableOneIsKeptAsideBeforeItIsOverwritten) {
    {
        auto w = make();
        EXPECT_EQ(w->keyList().count(), 0);
        EXPECT_TRUE(prompts.asked().empty()) << "no store: silently empty";
        EXPECT_EQ(files.writes(), 0) << "loading writes nothing";
    }
    // Entries come back exactly as written, blanks and hanzi included, in file order.
    files.put(store(), listBytes({u"色情", u" b "}));
    EXPECT_EQ(make()->keyList().entries(), (Entries{u"色情", u" b "}));

    // Bytes that are not a list: the load must report them and not wipe them.
    const std::string unread = "not a list file\r\n";
    files.put(store(), unread);
    // Cleared so the check below sees only what the unreadable store causes.
    prompts.clear();
    auto w = shown();
    EXPECT_EQ(w->keyList().count(), 0);
    EXPECT_FALSE(prompts.asked().empty()) << "the user is told";
    w->keyList().append(u"new");
    // Hiding saves: the unreadable bytes go to the store path plus ".bak" first, then the store
    // gets the new list.
    w->cmdHide_Click();
    ASSERT_NE(files.bytes(store() + u".bak"), nullptr);
    EXPECT_EQ(*files.bytes(store() + u".bak"), unread);
    EXPECT_EQ(*files.bytes(store()), listBytes({u"new"}));
}

// If the .bak copy cannot be written, the save gives up: the store keeps its unread bytes and the
// user sees the export failure message.
TEST_F(MainWindow, WithoutASafeCopyAnUnreadStoreIsNotOverwritten) {
    const std::string unread = "not a list file\r\n";
    files.put(store(), unread);
    files.failWrites(store() + u".bak");
    auto w = shown();
    // Cleared after showing, so only the save's message is left to compare.
    prompts.clear();
    w->keyList().append(u"new");
    w->cmdHide_Click();
    EXPECT_EQ(*files.bytes(store()), unread);
    EXPECT_EQ(messageTexts(), Entries{u"导出列表失败！无法创建文件。"});
}

TEST_F(MainWindow, HideSavesTheListAndHides) {
    auto w = shown();
    w->keyList().append(u"abc");
    // The click must save the list, hide the window and ask nothing.
    EXPECT_TRUE(form(*w).click("cmdHide"));
    EXPECT_FALSE(w->form().visible());
    ASSERT_NE(files.bytes(store()), nullptr);
    EXPECT_EQ(*files.bytes(store()), listBytes({u"abc"}));
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(MainWindow, TheCloseBoxSavesAsksAndOnlyYesEnds) {
    auto w = shown();
    w->keyList().append(u"abc");
    std::string onDiskWhileAsked;
    prompts.answerMessage(Msg::No);
    // The hook reads the file while the question is open, proving the list reached disk before
    // asking.
    prompts.whileOpen([&] { onDiskWhileAsked = *files.bytes(store()); });
    form(*w).closeBox();
    EXPECT_EQ(onDiskWhileAsked, listBytes({u"abc"})) << "saved before the question";
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].text, u"你确定要退出吗？");
    EXPECT_EQ(prompts.asked()[0].style, Msg::YesNo | Msg::Question);
    EXPECT_EQ(prompts.asked()[0].caption, u"询问");
    EXPECT_TRUE(w->form().visible()) << "No keeps the window";
    EXPECT_EQ(endRequests, 0);
    // No keeps the window, and its patrol timer still runs.
    EXPECT_GT(loop.activeTimers(), 0) << "the patrol goes on";

    // A second request while the question is open is the same request.
    prompts.answerMessage(Msg::Yes);
    // During the second question the form is closed again from inside; that nested close asks
    // nothing more, so two questions in all, and Yes ends the process once.
    prompts.whileOpen([&] { w->form().close(); });
    form(*w).closeBox();
    EXPECT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(endRequests, 1) << "Yes ends the process";
}

// Each row starts from a freshly shown window, fills the list, chooses an entry, types into
// Key_Text, queues the prompts' answers and clicks one of four buttons; then it checks the list,
// the text left behind and which prompts came.
TEST_F(MainWindow, TheEditingCommands) {
    enum Action { Add, Change, RemoveOne, Clear };
    struct Case {
        const char* name;
        Entries initial;
        int select; // -1: nothing chosen
        std::u16string typed;
        Action action;
        std::vector<int> messageAnswers;
        Entries inputAnswers;
        Entries expected;
        std::u16string textAfter;
        bool askedShort;
    };
    const Entries abc = {u"alpha", u"beta", u"gamma"};
    // The rows show the rules: an all-blank entry is refused and left in the box; blanks around
    // text are kept; repeats are allowed; up to four letters, even with blanks around, or one
    // hanzi are short and need a Yes; five letters or two hanzi pass unasked.
    const Case cases[] = {
        {"add blanks only", {}, -1, u"   ", Add, {}, {}, {}, u"   ", false},
        {"add keeps blanks", {}, -1, u"  words  ", Add, {}, {}, {u"  words  "}, u"", false},
        {"add twice", {u"w5678"}, -1, u"w5678", Add, {}, {}, {u"w5678", u"w5678"}, u"", false},
        {"one letter, Yes", {}, -1, u"a", Add, {Msg::Yes}, {}, {u"a"}, u"", true},
        {"one letter, No", {}, -1, u"a", Add, {Msg::No}, {}, {}, u"a", true},
        {"four letters are short", {}, -1, u" abcd ", Add, {Msg::Yes}, {}, {u" abcd "}, u"", true},
        {"five are not", {}, -1, u"abcde", Add, {}, {}, {u"abcde"}, u"", false},
        {"one hanzi is short", {}, -1, u"色", Add, {Msg::Yes}, {}, {u"色"}, u"", true},
        {"two are not", {}, -1, u"色情", Add, {}, {}, {u"色情"}, u"", false},
        {"change keeps the place",
         abc,
         1,
         u"",
         Change,
         {},
         {u"X"},
         {u"alpha", u"X", u"gamma"},
         u"",
         false},
        {"change cancelled", abc, 2, u"", Change, {}, {u""}, abc, u"", false},
        {"change with nothing chosen", abc, -1, u"", Change, {}, {u"X"}, abc, u"", false},
        {"remove the chosen", abc, 1, u"", RemoveOne, {}, {}, {u"alpha", u"gamma"}, u"", false},
        {"remove with nothing chosen", abc, -1, u"", RemoveOne, {}, {}, abc, u"", false},
        {"clear", abc, 1, u"", Clear, {}, {}, {}, u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the prompts are reset per row; files and the loop are shared, so the write count
        // below covers every row so far.
        prompts = ScriptedPrompts();
        auto w = shown();
        FakeForm& f = form(*w);
        for (const std::u16string& k : c.initial)
            w->keyList().append(k);
        // A row with -1 chooses nothing, and then change and remove leave the list as it was.
        if (c.select >= 0) {
            EXPECT_TRUE(f.choose("Key_List", c.select));
        }
        EXPECT_TRUE(f.type("Key_Text", c.typed));
        for (int answer : c.messageAnswers)
            prompts.answerMessage(answer);
        for (const std::u16string& answer : c.inputAnswers)
            prompts.answerInput(answer);
        // Indexed by Action, so this array must keep the enum's order.
        const char* buttonName[] = {"AddKey_Cmd", "Update_cmd", "cmdDelOne", "cmdDelList"};
        EXPECT_TRUE(f.click(buttonName[c.action]));

        EXPECT_EQ(w->keyList().entries(), c.expected);
        EXPECT_EQ(f.textBox("Key_Text").text(), c.textAfter);
        EXPECT_EQ(messageTexts(),
                  c.askedShort ? Entries{u"关键字很短，你确定要添加吗?"} : Entries{});
        // Only a change with an entry chosen opens the input box, prefilled with that entry; an
        // empty answer acts as a cancel and keeps the list.
        const bool prompted = c.action == Change && c.select >= 0;
        ASSERT_EQ(prompts.asked().size(), (c.askedShort || prompted) ? 1u : 0u);
        if (prompted) {
            EXPECT_EQ(prompts.asked()[0].text, u"请输入关键字");
            EXPECT_EQ(prompts.asked()[0].caption, u"墨枫哨兵");
            EXPECT_EQ(prompts.asked()[0].defaultText, c.initial[static_cast<size_t>(c.select)]);
        }
        // After an add that went through, focus returns to Key_Text for the next keyword.
        if (c.action == Add && c.textAfter.empty() && !c.expected.empty()) {
            EXPECT_EQ(f.focused(), "Key_Text") << "ready for the next keyword";
        }
        if (c.action == RemoveOne) {
            EXPECT_EQ(f.focused(), "Key_List");
        }
        // Because files is shared, this also shows that ending the previous row's window, without
        // hide or close, wrote nothing.
        EXPECT_EQ(files.writes(), 0) << "edits reach the disk only on hide or close";
    }
}

TEST_F(MainWindow, KeywordsTheListFileCannotHoldAreRefusedWithTheirCodes) {
    auto w = shown();
    FakeForm& f = form(*w);
    // A no-break space and an emoji, characters the list file cannot hold, make the add refuse.
    EXPECT_TRUE(f.type("Key_Text", u"a\u00A0b😀"));
    EXPECT_TRUE(f.click("AddKey_Cmd"));
    EXPECT_EQ(w->keyList().count(), 0);
    ASSERT_EQ(prompts.asked().size(), 1u);
    // The message names each such character with its U+ code, in the order typed.
    EXPECT_EQ(prompts.asked()[0].text, u"关键字中有无法保存的字符：“\u00A0”(U+00A0)、“😀”(U+1F600)\n"
                                       u"请删除这些字符后再试。");
    EXPECT_EQ(prompts.asked()[0].style, Msg::OkOnly | Msg::Critical);
    EXPECT_EQ(f.textBox("Key_Text").text(), u"a\u00A0b😀") << "left to be mended";
}

TEST_F(MainWindow, AFullListTakesNoMore) {
    auto w = shown();
    // The list is filled to ListFile::kMaxKeywords first; one more add leaves the count there and
    // shows the full-list message.
    for (int i = 0; i < ListFile::kMaxKeywords; ++i)
        w->keyList().append(u"k");
    EXPECT_TRUE(form(*w).type("Key_Text", u"one more"));
    EXPECT_TRUE(form(*w).click("AddKey_Cmd"));
    EXPECT_EQ(w->keyList().count(), ListFile::kMaxKeywords);
    EXPECT_EQ(messageTexts(), Entries{u"关键字列表已满，最多只能容纳 32767 个关键字。"});
}

TEST_F(MainWindow, EnterPressesTheButtonThatFollowsWhereTheUserWorks) {
    auto w = shown();
    FakeForm& f = form(*w);
    w->keyList().append(u"alpha");
    // Choosing an entry makes the change button the default.
    EXPECT_TRUE(f.choose("Key_List", 0));
    EXPECT_TRUE(f.button("Update_cmd").isDefault());
    EXPECT_FALSE(f.button("AddKey_Cmd").isDefault());
    prompts.answerInput(u"beta");
    f.pressEnter();
    EXPECT_EQ(w->keyList().entries(), Entries{u"beta"});
    // Back in the text box, Enter adds.
    EXPECT_TRUE(f.type("Key_Text", u"gamma"));
    EXPECT_TRUE(f.button("AddKey_Cmd").isDefault());
    EXPECT_FALSE(f.button("Update_cmd").isDefault());
    f.pressEnter();
    EXPECT_EQ(w->keyList().entries(), (Entries{u"beta", u"gamma"}));
}

TEST_F(MainWindow, ImportMergesAndExportWritesThroughTheFileDialogs) {
    const std::u16string path = u"/home/user/list.lst";
    // The file holds a1, b2, a1; merged into a list holding b2 it gives b2, a1, skipping both
    // entries already present and repeats inside the file.
    files.put(path, listBytes({u"a1", u"b2", u"a1"}));
    auto w = shown();
    w->keyList().append(u"b2");
    prompts.answerFile(path);
    EXPECT_TRUE(form(*w).click("cmdInputList"));
    EXPECT_EQ(w->keyList().entries(), (Entries{u"b2", u"a1"})) << "merged, without repeats";
    ASSERT_FALSE(prompts.asked().empty());
    // The first prompt is the open dialog: not a save dialog, with two filters, the first for .lst
    // files.
    const auto& asked = prompts.asked()[0];
    EXPECT_EQ(asked.kind, ScriptedPrompts::Asked::File);
    EXPECT_FALSE(asked.file.save);
    ASSERT_EQ(asked.file.filters.size(), 2u);
    EXPECT_EQ(asked.file.filters[0].first, u"列表文件(*.lst)");

    const std::u16string out = u"/home/user/out.lst";
    prompts.answerFile(out);
    EXPECT_TRUE(form(*w).click("cmdOutList"));
    ASSERT_NE(files.bytes(out), nullptr);
    EXPECT_EQ(*files.bytes(out), listBytes({u"b2", u"a1"}));
    // Cancelled dialogs do nothing.
    const int writes = files.writes();
    EXPECT_TRUE(form(*w).click("cmdOutList"));
    EXPECT_TRUE(form(*w).click("cmdInputList"));
    EXPECT_EQ(files.writes(), writes);
    EXPECT_EQ(w->keyList().count(), 2);
}

TEST_F(MainWindow, TheAboutBoxIsOneAtATimeAndLoadsAfresh) {
    auto w = shown();
    EXPECT_TRUE(form(*w).click("cmdAbout"));
    frmAbout* first = w->aboutBox();
    ASSERT_NE(first, nullptr);
    // A second click brings back the same box instead of a new one, and it is shown modeless.
    EXPECT_TRUE(form(*w).click("cmdAbout"));
    EXPECT_EQ(w->aboutBox(), first);
    EXPECT_EQ(toolkit.shownCount("frmAbout"), 1);
    EXPECT_TRUE(toolkit.modalShown().empty()) << "modeless";
    // Clicking Label4 opens a mailto link to the about box's address through the recording shell.
    dynamic_cast<FakeForm&>(first->form()).clickLabel("Label4");
    EXPECT_EQ(shell.opened(), Entries{u"mailto:" + frmAbout::mailAddress()});
    // Escape closes the box and the window forgets it, so the next click loads a new one with its
    // title label filled again.
    dynamic_cast<FakeForm&>(first->form()).pressEscape();
    EXPECT_EQ(w->aboutBox(), nullptr);
    EXPECT_TRUE(form(*w).click("cmdAbout"));
    ASSERT_NE(w->aboutBox(), nullptr);
    EXPECT_EQ(w->aboutBox()->form().label("lblTitle").text(), u"墨枫哨兵") << "loaded again";
    EXPECT_EQ(toolkit.shownCount("frmAbout"), 1);
}

TEST_F(MainWindow, ThePasswordButtonCallsTheGivenService) {
    auto w = shown();
    // The click only calls the setPassword service given in make().
    EXPECT_TRUE(form(*w).click("SetMima_cmd"));
    EXPECT_EQ(passwordRequests, 1);
}

TEST_F(MainWindow, TheRunAtLogonBoxIsSetAtLoadWithoutWritingAndFollowsTheUser) {
    EXPECT_EQ(make()->form().checkBox("cekAutoRun").value(), 0);
    // The run-at-logon entry is written through AutoRun before the window exists; loading then
    // checks the box without touching the registry, as the change count shows.
    ASSERT_EQ(AutoRun(registry, codec, app).cekAutoRun_Click(1), 1);
    const int changesBefore = registry.changes();
    auto w = shown();
    FakeForm& f = form(*w);
    EXPECT_TRUE(w->isAuto());
    EXPECT_EQ(f.checkBox("cekAutoRun").value(), 1);
    EXPECT_EQ(registry.changes(), changesBefore) << "the load wrote nothing";
    // Clicking unchecks the box and isAuto turns false.
    EXPECT_TRUE(f.clickCheck("cekAutoRun"));
    EXPECT_EQ(f.checkBox("cekAutoRun").value(), 0);
    EXPECT_FALSE(w->isAuto());
    // The user may not write: checking fails and the box shows unchecked again.
    registry.denyWrites = true;
    EXPECT_TRUE(f.clickCheck("cekAutoRun"));
    EXPECT_EQ(f.checkBox("cekAutoRun").value(), 0);
    EXPECT_FALSE(w->isAuto());
}

} // namespace
