/*
 * Drives the main window through its Qt widgets and fake platform services, checking its layout,
 * keyword store, editing commands, window patrol, dialogs and run-at-logon box. The FrmMain
 * fixture builds each frmMain from services assembled by the MainWindowDoubles base. It adds a
 * real codec and file system under a per-test work folder, a Qt event loop that records every
 * timer it creates, and scripted prompts that answer and record each question. Tests either click
 * widgets found by object name or call the window's handlers directly. They then compare the list,
 * the bytes on disk, the recorded prompts and the fake window system's counters.
 */
#include "MainWindowDoubles.h"
#include "OwnWindowsCheck.h"

#include "about/frmAbout.h"
#include "app/frmMain.h"
#include "platform/fake/FakeRegistry.h"
#include "platform/fake/FakeWindowSystem.h"
#include "platform/fake/RecordingShell.h"
#include "platform/fake/ScriptedPrompts.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/linux/PosixFileSystem.h"
#include "platform/qt/QtCodec936.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/Twips.h"
#include "registry/AutoRun.h"
#include "support/ChildProcess.h"
#include "support/TestEnv.h"
#include "ui/Form.h"
#include "ui/Timer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/PrintQt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

using Asked = ScriptedPrompts::Asked;

// The question asked on every close; tests compare the recorded message texts against it, so it
// must match the window's text exactly.
const QString kExitQuestion = QStringLiteral("你确定要退出吗？");
// The question asked before adding a short keyword; EditingCommands expects it exactly once in
// each case that is asked.
const QString kShortQuestion = QStringLiteral("关键字很短，你确定要添加吗?");

// Builds the exact bytes of the store format: a header line, then one line per keyword in list
// order, each encoded in code page 936 and ended by CRLF, with no deduplication. For an empty list
// it is the header alone: two brackets, four hanzi at two bytes each and the four bytes of the
// version make 14, plus CRLF gives the 16 the export test checks.
QByteArray storeBytes(const QStringList& keywords) {
    QByteArray bytes = QtCodec936::encode(QStringLiteral("[墨枫哨兵1.00]")) + "\r\n";
    for (const QString& k : keywords)
        bytes += QtCodec936::encode(k) + "\r\n";
    return bytes;
}

// Truncates any existing file first; a short write counts as failure, so callers can ASSERT on the
// result.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

// A file that cannot be opened yields a marker instead of empty bytes, so comparing a missing file
// with an empty expected content still fails.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Keeps only message-box texts, in the order asked; input and file prompts are skipped, so the
// file-dialog requests do not disturb message comparisons.
QStringList messageTexts(const ScriptedPrompts& prompts) {
    QStringList texts;
    for (const Asked& a : prompts.asked())
        if (a.kind == Asked::Message)
            texts << QtText::toQ(a.text);
    return texts;
}

// Each test gets its own work folder with an app folder inside it and fresh doubles; the window
// under test is built on demand by make(), so a test can prepare the store before loading.
class FrmMain : public ::testing::Test, protected MainWindowDoubles {
protected:
    FrmMain() {
        // The app folder must exist before AppInfo is built from it, because the store path lies
        // beside the executable there.
        QDir().mkpath(m_exeDir);
        // The run key is there on every installed system.
        registry.putKey(Reg::HkeyLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
        m_app = std::make_unique<AppInfo>(QtText::fromQ(m_exeDir), u"sentinel");
    }

    // Every window gets the fixture's prompts, codec, files and toolkit and this process's id,
    // which the patrol uses to spare its own windows. The password and end-process services are
    // replaced by counters, so a Yes to the exit question is observable without ending the test
    // runner; the real end is tested in a child process.
    std::unique_ptr<frmMain> make() {
        MainWindowServices s =
            services(prompts, *m_app, m_codec, m_files, toolkit,
                     static_cast<std::uint32_t>(QCoreApplication::applicationPid()));
        s.setPassword = [this] { ++passwordRequests; };
        s.endProcess = [this] { ++endRequests; };
        return std::make_unique<frmMain>(std::move(s));
    }

    // The widget that shows the window.
    static QWidget& win(frmMain& w) { return QtToolkit::widgetOf(w.form()); }
    // The list's entries, as Qt text.
    static QStringList entries(const frmMain& w) {
        QStringList out;
        for (const std::u16string& e : w.keyList().entries())
            out << QtText::toQ(e);
        return out;
    }

    // Looks up a child widget by type and object name. It uses EXPECT rather than ASSERT because
    // gtest's ASSERT only works in functions returning void; a missing control is reported and
    // null is returned.
    template <typename T> static T* control(frmMain& w, const char* name) {
        T* found = win(w).findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QPushButton* button(frmMain& w, const char* name) {
        return control<QPushButton>(w, name);
    }
    static QListWidget* list(frmMain& w) { return control<QListWidget>(w, "Key_List"); }
    static QLineEdit* text(frmMain& w) { return control<QLineEdit>(w, "Key_Text"); }

    // The ASSERTs here return only from this helper, so a caller continues after a failure.
    // Activation is requested only after the window is exposed, and the final wait lets focus and
    // keyboard tests run against an active window.
    static void showActive(frmMain& w) {
        w.form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&win(w)));
        win(w).activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&win(w)));
    }

    // The store's path, and the app as it knows it.
    QString store() const { return QtText::toQ(m_app->keyListPath()); }
    // Lets a test build a separate AutoRun over the same app information the window uses.
    const AppInfo& app() const { return *m_app; }
    const Codec936& codec() const { return m_codec; }

    // Declared before m_exeDir, whose initialiser reads env.work(); members are initialised in
    // declaration order regardless of their access section.
    TestEnv env;
    ScriptedPrompts prompts;
    // Incremented by the replacement services in make(); each call adds one.
    int passwordRequests = 0;
    int endRequests = 0;
    // Qt's loop, keeping the timers it makes so that tests can look at them.
    class TimerWatch : public EventLoop {
    public:
        std::unique_ptr<Timer> createTimer() override {
            auto timer = m_qt.createTimer();
            made.push_back(timer.get());
            return timer;
        }
        std::unique_ptr<Watch> watchReadable(int descriptor,
                                             std::function<void()> onReadable) override {
            return m_qt.watchReadable(descriptor, std::move(onReadable));
        }
        // The running timer that repeats every interval, or null.
        Timer* running(int interval) const {
            for (Timer* t : made)
                if (t->interval() == interval && t->isActive())
                    return t;
            return nullptr;
        }
        std::vector<Timer*> made;

    private:
        QtEventLoop m_qt;
    } loop;
    // Built from loop and prompts, which are declared above it and therefore already constructed.
    QtToolkit toolkit{loop, prompts};

private:
    // This codec decides which characters the store can hold; the private-use case of the refusal
    // test depends on its table.
    const IconvCodec936 m_codec;
    PosixFileSystem m_files;
    QString m_exeDir = env.work() + QStringLiteral("/app");
    std::unique_ptr<AppInfo> m_app;
};

// Checks the window as loaded and then shown: title, fixed size, window-button hints, icon, and
// each control's class, caption, place, visibility, default state and tab order.
TEST_F(FrmMain, WindowCarriesEveryControlOfItsLayout) {
    auto w = make();
    EXPECT_FALSE(win(*w).isVisible()); // loaded, not shown
    EXPECT_EQ(win(*w).windowTitle(), QStringLiteral("墨枫哨兵 1.00"));
    EXPECT_EQ(win(*w).size(), QSize(453, 454));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(win(*w).minimumSize(), win(*w).maximumSize());
    const Qt::WindowFlags flags = win(*w).windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(win(*w).windowIcon().isNull());

    struct Expect {
        const char* name;
        const char* kind;
        QString caption;
        QRect place;
        bool visible;
    };
    // Places are given in the layout's twips and converted by Twips::rect. Command1 and Command2
    // exist but are hidden, so the tab-order walk below passes over them.
    const Expect expects[] = {
        {"Key_List", "QListWidget", {}, Twips::rect(90, 990, 4935, 5280), true},
        {"AddKey_Cmd", "QPushButton", QStringLiteral("添加关键字"),
         Twips::rect(5265, 540, 1215, 510), true},
        {"Key_Text", "QLineEdit", {}, Twips::rect(90, 585, 4935, 270), true},
        {"lblKeyword", "QLabel", QStringLiteral("关键字(区分大小写)："),
         Twips::rect(120, 360, 1800, 180), true},
        {"Command1", "QPushButton", QStringLiteral("Command1"), Twips::rect(5355, 0, 915, 465),
         false},
        {"Update_cmd", "QPushButton", QStringLiteral("修改关键字"),
         Twips::rect(5265, 1170, 1215, 465), true},
        {"SetMima_cmd", "QPushButton", QStringLiteral("密码设置"),
         Twips::rect(5280, 4080, 1230, 420), true},
        {"cmdOutList", "QPushButton", QStringLiteral("导出列表"),
         Twips::rect(5265, 2295, 1230, 420), true},
        {"cmdInputList", "QPushButton", QStringLiteral("导入列表"),
         Twips::rect(5265, 1755, 1230, 420), true},
        {"cmdHide", "QPushButton", QStringLiteral("隐藏"), Twips::rect(5265, 4680, 1230, 420),
         true},
        {"cmdAbout", "QPushButton", QStringLiteral("关于"), Twips::rect(5265, 5280, 1230, 420),
         true},
        {"cmdDelList", "QPushButton", QStringLiteral("清除列表"),
         Twips::rect(5280, 3480, 1215, 420), true},
        {"cmdDelOne", "QPushButton", QStringLiteral("清除选定项"),
         Twips::rect(5280, 2880, 1215, 420), true},
        {"cekAutoRun", "QCheckBox", QStringLiteral("开机自动运行"),
         Twips::rect(5280, 5880, 1455, 255), true},
        {"Command2", "QPushButton", QStringLiteral("Command2"), Twips::rect(4200, 0, 975, 375),
         false},
        {"lblNotice", "QLabel",
         QStringLiteral(
             "说明：当软件窗口标题包含关键字列表中的任意一条关键字时，窗口就会立即被关闭！"),
         Twips::rect(120, 6360, 6255, 375), true},
    };
    // Shown first because a child's isVisible is only true once its window is visible.
    win(*w).show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win(*w)));
    for (const Expect& e : expects) {
        QWidget* c = win(*w).findChild<QWidget*>(QString::fromLatin1(e.name));
        ASSERT_NE(c, nullptr) << e.name;
        EXPECT_STREQ(c->metaObject()->className(), e.kind) << e.name;
        EXPECT_EQ(c->isVisible(), e.visible) << e.name;
        EXPECT_EQ(c->pos(), e.place.topLeft()) << e.name;
        // Labels are checked for a minimum size only; every other control must match its size
        // exactly.
        if (auto* label = qobject_cast<QLabel*>(c)) {
            // A label may grow to fit the interface font, never shrink.
            EXPECT_EQ(label->text(), e.caption) << e.name;
            EXPECT_GE(c->width(), e.place.width()) << e.name;
            EXPECT_GE(c->height(), e.place.height()) << e.name;
        } else {
            EXPECT_EQ(c->size(), e.place.size()) << e.name;
        }
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            EXPECT_EQ(b->text(), e.caption) << e.name;
        }
    }
    EXPECT_TRUE(text(*w)->text().isEmpty());
    EXPECT_EQ(list(*w)->count(), 0);
    EXPECT_EQ(list(*w)->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(list(*w)->isSortingEnabled());
    EXPECT_FALSE(control<QCheckBox>(*w, "cekAutoRun")->isChecked());
    EXPECT_TRUE(button(*w, "AddKey_Cmd")->isDefault());
    EXPECT_EQ(control<QLabel>(*w, "lblNotice")->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    // The patrol timer is already running after load, while the window has never been shown.
    EXPECT_NE(loop.running(500), nullptr) << "the patrol's timer, KillWindows";

    // Tab order over the controls that take the focus.
    const char* tabOrder[] = {"Key_List",    "AddKey_Cmd", "Key_Text",     "Update_cmd",
                              "SetMima_cmd", "cmdOutList", "cmdInputList", "cmdHide",
                              "cmdAbout",    "cmdDelList", "cmdDelOne",    "cekAutoRun"};
    // Walks Qt's focus chain from the list, skipping widgets that are hidden or take no tab focus,
    // and stops at the window itself if the chain wraps; each stop must be the next name in
    // tabOrder.
    QWidget* at = list(*w);
    for (const char* name : tabOrder) {
        EXPECT_EQ(at->objectName(), QString::fromLatin1(name));
        do {
            at = at->nextInFocusChain();
        } while (at != &win(*w) && !(at->isVisible() && (at->focusPolicy() & Qt::TabFocus)));
    }
}

// With no store file the load asks nothing, leaves the list empty and creates no file.
TEST_F(FrmMain, LoadWithoutStoreGivesAnEmptyListSilently) {
    auto w = make();
    EXPECT_EQ(w->keyList().count(), 0);
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_FALSE(QFile::exists(store())); // loading writes nothing
}

// The stored keywords are read in order with their blanks kept, and a repeat is dropped: three
// lines give two entries.
TEST_F(FrmMain, LoadReadsTheStoreBesideTheExecutable) {
    ASSERT_TRUE(writeFile(store(), storeBytes({QStringLiteral("色情"), QStringLiteral(" b "),
                                               QStringLiteral("色情")})));
    auto w = make();
    EXPECT_EQ(entries(*w), (QStringList{QStringLiteral("色情"), QStringLiteral(" b ")}));
    EXPECT_TRUE(prompts.asked().empty());
}

// A store that cannot be read is not lost at the next save: it is kept beside as .bak.
TEST_F(FrmMain, UnreadableStoreIsKeptAsideBeforeItIsFirstOverwritten) {
    // A header naming a newer version is refused with a message and the list starts empty.
    const QByteArray newer = QtCodec936::encode(QStringLiteral("[墨枫哨兵2.00]\r\n新的\r\n"));
    ASSERT_TRUE(writeFile(store(), newer));
    auto w = make();
    EXPECT_EQ(messageTexts(prompts),
              QStringList{QStringLiteral("文件需要更高版本的 墨枫哨兵2.00 才能打开")});
    EXPECT_EQ(w->keyList().count(), 0);
    w->keyList().append(u"abc");

    // The first save after a failed load copies the unreadable file to .bak, then writes the
    // current list.
    w->cmdHide_Click();
    EXPECT_EQ(readFile(store() + QStringLiteral(".bak")), newer);
    EXPECT_EQ(readFile(store()), storeBytes({QStringLiteral("abc")}));

    // Only the store as it was at load is kept; later saves leave the copy alone.
    ASSERT_TRUE(writeFile(store() + QStringLiteral(".bak"), "kept"));
    // The .bak was replaced by hand; finding it unchanged after this save shows the copy is made
    // only once per load.
    w->cmdHide_Click();
    EXPECT_EQ(readFile(store() + QStringLiteral(".bak")), QByteArray("kept"));
}

// A store with more keywords than the list holds is read up to the limit and kept aside
// whole, so the keywords past the limit are not lost at the next save.
TEST_F(FrmMain, StoreBeyondTheLimitIsReadToItAndKeptAside) {
    QStringList many;
    // 32770 keywords, three past the 32767 limit.
    for (int i = 0; i < 32770; ++i)
        many.append(QStringLiteral("词%1").arg(i));
    const QByteArray whole = storeBytes(many);
    ASSERT_TRUE(writeFile(store(), whole));
    auto w = make();
    // Reading stops at 32767 and one message says the rest was not read.
    EXPECT_EQ(w->keyList().count(), 32767);
    EXPECT_EQ(messageTexts(prompts),
              QStringList{QStringLiteral(
                  "关键字列表最多只能容纳 32767 个关键字，文件中其余的关键字没有读入。")});
    w->cmdHide_Click();
    // The .bak holds all 32770 lines, while the store now holds only the first 32767.
    EXPECT_EQ(readFile(store() + QStringLiteral(".bak")), whole);
    EXPECT_EQ(readFile(store()), storeBytes(many.mid(0, 32767)));

    // A full list takes no keyword typed by hand either.
    prompts.clear();
    text(*w)->setText(QStringLiteral("one more"));
    // At the limit the add command refuses with a message, and the typed text stays in the box.
    QTest::mouseClick(button(*w, "AddKey_Cmd"), Qt::LeftButton);
    EXPECT_EQ(w->keyList().count(), 32767);
    EXPECT_EQ(messageTexts(prompts),
              QStringList{QStringLiteral("关键字列表已满，最多只能容纳 32767 个关键字。")});
    EXPECT_EQ(text(*w)->text(), QStringLiteral("one more"));
}

// Whoever may write the program's folder can plant KeyList.dat as a link; the program reads
// and writes its store only as a file of its own, whoever runs it.
TEST_F(FrmMain, AStoreLinkIsNeitherReadNorWrittenThrough) {
    // A regular file stands for whatever the link points at; the store path is then made a
    // symbolic link to it.
    const QString victim = QFileInfo(store()).absolutePath() + QStringLiteral("/victim");
    const QByteArray secret = storeBytes({QStringLiteral("planted")});
    ASSERT_TRUE(writeFile(victim, secret));
    ASSERT_TRUE(QFile::link(victim, store()));
    // The load refuses the link with a message, so nothing from the pointed-to file enters the
    // list.
    auto w = make();
    EXPECT_EQ(w->keyList().count(), 0);
    EXPECT_EQ(messageTexts(prompts), QStringList{QStringLiteral("无法打开文件")});
    w->keyList().append(u"abc");
    // The save leaves the pointed-to file as it was, moves the link itself to .bak and writes a
    // regular file in its place.
    w->cmdHide_Click();
    EXPECT_EQ(readFile(victim), secret);
    EXPECT_FALSE(QFileInfo(store()).isSymLink());
    EXPECT_EQ(readFile(store()), storeBytes({QStringLiteral("abc")}));
    // The link itself is what was kept aside.
    EXPECT_TRUE(QFileInfo(store() + QStringLiteral(".bak")).isSymLink());
}

// The save for an end from outside asks nothing, also when it fails.
TEST_F(FrmMain, QuietSaveWritesTheStoreAndShowsNothing) {
    auto w = make();
    w->keyList().append(u"坏网站");
    // A quiet save writes the same bytes a hide would.
    w->SaveQuietly();
    EXPECT_EQ(readFile(store()), storeBytes({QStringLiteral("坏网站")}));
    ASSERT_TRUE(QFile::remove(store()));
    // A directory at the store path makes the write fail; the quiet save must still ask nothing
    // and leave the directory in place.
    ASSERT_TRUE(QDir().mkpath(store())); // nothing can be written there
    w->SaveQuietly();
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_TRUE(QFileInfo(store()).isDir());
}

// A store that loaded correctly has nothing to keep aside, so no .bak is made.
TEST_F(FrmMain, ReadableStoreIsNotCopiedAside) {
    ASSERT_TRUE(writeFile(store(), storeBytes({QStringLiteral("abc")})));
    auto w = make();
    w->cmdHide_Click();
    EXPECT_FALSE(QFile::exists(store() + QStringLiteral(".bak")));
}

// Hiding by the button saves the list and hides the window with no question and no end request,
// and the patrol keeps running.
TEST_F(FrmMain, HideWritesTheStoreAndHidesAndThePatrolGoesOn) {
    auto w = make();
    showActive(*w);
    w->keyList().append(u"坏网站");
    w->keyList().append(u"abc");
    QTest::mouseClick(button(*w, "cmdHide"), Qt::LeftButton);
    EXPECT_FALSE(win(*w).isVisible());
    EXPECT_EQ(readFile(store()), storeBytes({QStringLiteral("坏网站"), QStringLiteral("abc")}));
    EXPECT_TRUE(prompts.asked().empty()); // no password, no question
    EXPECT_EQ(endRequests, 0);

    const WindowHandle bad =
        windows.addWindow({0, u"Browser", 0, true, u"一个坏网站 - 浏览器", 4242});
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.closeRequestCount(bad) >= 2; }, 5000));
}

// A window the platform reports as retitled is checked at once, alone: no whole enumeration.
// One that refuses to close is asked again by the timer's whole passes; a change the platform
// cannot pin to a window gets a whole pass before the next tick.
TEST_F(FrmMain, ReportedWindowsAreCheckedAtOnceAndTheTimerKeepsAsking) {
    auto w = make();
    w->keyList().append(u"坏网站");
    // The fake must have a listener registered, or reported changes would never reach the window.
    ASSERT_TRUE(windows.listening());
    const WindowHandle quiet = windows.addWindow({0, u"Browser", 0, true, u"新闻", 4242});
    const WindowHandle bad = windows.addWindow({0, u"Browser", 0, true, u"新闻", 4243});
    // Right after a tick, so that the timer stays out of the way for a while.
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.enumerationCount() > 0; }, 2000));
    windows.clearRecords();

    windows.window(bad)->title = u"一个坏网站 - 浏览器";
    // Three reports, bad twice, are merged into one partial enumeration of bad then quiet, repeats
    // dropped in order of first report; only bad's title matches, so only bad is asked to close.
    windows.notifyChanged(bad);
    windows.notifyChanged(quiet);
    windows.notifyChanged(bad);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.closeRequestCount(bad) == 1; }, 400));
    EXPECT_EQ(windows.enumerationCount(), 0);
    ASSERT_EQ(windows.partialEnumerationCount(), 1);
    EXPECT_EQ(windows.partialEnumerations().front(), (std::vector<WindowHandle>{bad, quiet}));
    EXPECT_EQ(windows.closeRequestCount(quiet), 0);

    // The window stays (it refuses): the timer asks it again, twice a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.closeRequestCount(bad) >= 3; }, 3000));
    EXPECT_GE(windows.enumerationCount(), 2);

    // Some window changed, unknown which: a whole pass follows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.enumerationCount() > 2; }, 2000));
    windows.clearRecords();
    // kSomeWindow names no window, so the next pass is a whole enumeration rather than a partial
    // one.
    windows.notifyChanged(WindowSystem::kSomeWindow);
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.enumerationCount() == 1; }, 400));
    EXPECT_EQ(windows.partialEnumerationCount(), 0);
}

TEST_F(FrmMain, MinimisingIsNotHiding) {
    auto w = make();
    showActive(*w);
    // Minimising keeps the window visible to Qt and saves nothing, unlike the hide command.
    win(*w).showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(win(*w).isVisible());
    EXPECT_FALSE(QFile::exists(store()));
}

TEST_F(FrmMain, CloseAnsweredNoWritesTheStoreAndKeepsTheWindow) {
    auto w = make();
    showActive(*w);
    w->keyList().append(u"abc");
    // The scripted No answers the exit question, and whileOpen captures the store while the
    // question is still open.
    prompts.answerMessage(Msg::No);
    // The question comes after the list is on disk.
    QByteArray onDiskWhileAsked;
    prompts.whileOpen([&] { onDiskWhileAsked = readFile(store()); });

    // close() returns false because the close is refused; the window stays, no end request is made
    // and the patrol timer is still active.
    EXPECT_FALSE(win(*w).close());

    EXPECT_TRUE(win(*w).isVisible());
    EXPECT_EQ(endRequests, 0);
    EXPECT_EQ(onDiskWhileAsked, storeBytes({QStringLiteral("abc")}));
    ASSERT_EQ(prompts.asked().size(), 1u);
    const Asked& q = prompts.asked().front();
    EXPECT_EQ(q.kind, Asked::Message);
    EXPECT_EQ(QtText::toQ(q.text), kExitQuestion);
    EXPECT_EQ(q.style, 0x24);
    EXPECT_EQ(q.caption, u"询问");
    EXPECT_NE(loop.running(500), nullptr);
}

TEST_F(FrmMain, CloseAnsweredYesEndsTheProcess) {
    auto w = make();
    showActive(*w);
    // Yes ends the process through the counted service, and the store is written first even though
    // the list is empty.
    prompts.answerMessage(Msg::Yes);
    win(*w).close();
    EXPECT_EQ(endRequests, 1);
    EXPECT_TRUE(QFile::exists(store()));
}

TEST_F(FrmMain, CloseRequestsWhileTheQuestionIsOpenAskOnce) {
    auto w = make();
    showActive(*w);
    prompts.answerMessage(Msg::No);
    QWidget* window = &win(*w);
    // A second close while the question is open must not ask again; the recorded messages hold the
    // question once and the No keeps the window.
    prompts.whileOpen([window] { window->close(); });
    win(*w).close();
    EXPECT_EQ(messageTexts(prompts), QStringList{kExitQuestion});
    EXPECT_TRUE(win(*w).isVisible());
}

TEST_F(FrmMain, YesEndsTheRealProcessAtOnceAfterSaving) {
    // The real end-process service cannot run inside the test runner, so a separately built child
    // runs in its own folder, with its output logged and printed on failure.
    const QString dir = env.work() + QStringLiteral("/child");
    ASSERT_TRUE(QDir().mkpath(dir));
    ChildProcess child;
    ASSERT_TRUE(child.start({END_PROCESS_CHILD, dir.toStdString()}, {}, -1,
                            (env.work() + QStringLiteral("/child.log")).toStdString()));
    // Allows the child up to a minute to finish.
    ASSERT_TRUE(child.waitFor(60000));
    EXPECT_EQ(child.exitCode(), 0)
        << readFile(env.work() + QStringLiteral("/child.log")).toStdString();
    // No after-close file and a store holding abc are what an end right after saving leaves in the
    // child's folder.
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/after-close")));
    EXPECT_EQ(readFile(dir + QStringLiteral("/KeyList.dat")), storeBytes({QStringLiteral("abc")}));
}

TEST_F(FrmMain, PatrolGoesOnWhileAModalPromptIsOpen) {
    auto w = make();
    showActive(*w);
    w->keyList().append(u"坏");
    // Each case opens a different modal prompt while a window whose title matches the keyword
    // exists.
    const WindowHandle bad = windows.addWindow({0, u"Browser", 0, true, u"坏网站", 4242});
    struct Case {
        const char* prompt;
        std::function<void()> open;
    };
    // The short-keyword case types one letter, which the add command asks about; the file-dialog
    // case scripts no file.
    const Case cases[] = {
        {"exit question",
         [&] {
             prompts.answerMessage(Msg::No);
             win(*w).close();
         }},
        {"short-keyword question",
         [&] {
             text(*w)->setText(QStringLiteral("x"));
             prompts.answerMessage(Msg::No);
             win(*w).findChild<QPushButton*>(QStringLiteral("AddKey_Cmd"))->click();
         }},
        {"file dialog",
         [&] { win(*w).findChild<QPushButton*>(QStringLiteral("cmdInputList"))->click(); }},
    };
    for (const Case& c : cases) {
        windows.clearRecords();
        bool patrolled = false;
        // The scripted prompt stays "open" until the timer has run two passes.
        prompts.whileOpen([&] {
            patrolled = QTest::qWaitFor([&] { return windows.closeRequestCount(bad) >= 2; }, 5000);
        });
        c.open();
        EXPECT_TRUE(patrolled) << c.prompt;
    }
}

TEST_F(FrmMain, Command1RunsOnePassAndCommand2ListsTheWindows) {
    auto w = make();
    // Four windows: one matching title, one titled owned, an unrelated one and a hidden one.
    windows.addWindow({0, u"Browser", 0, true, u"坏网站", 4242});
    windows.addWindow({0, u"Dialog", 0x1000, true, u"owned", 4242});
    windows.addWindow({0, u"Term", 0, true, u"shell", 4243});
    windows.addWindow({0, u"Hidden", 0, false, u"hidden", 4243});

    // With an empty list a pass enumerates nothing.
    windows.clearRecords();
    // With no keywords a pass enumerates no windows at all.
    w->Command1_Click();
    EXPECT_EQ(windows.enumerationCount(), 0);

    w->keyList().append(u"坏");
    windows.clearRecords();
    // With one keyword a single whole enumeration runs and exactly one window is asked to close.
    w->Command1_Click();
    EXPECT_EQ(windows.enumerationCount(), 1);
    EXPECT_EQ(windows.closeRequests().size(), 1);

    // Command2 replaces the keywords with title><class for each listed window; the owned and the
    // hidden window are left out.
    w->Command2_Click();
    EXPECT_EQ(entries(*w),
              (QStringList{QStringLiteral("坏网站><Browser"), QStringLiteral("shell><Term")}));

    windows.clearWindows();
    // With no windows Command2 empties the list.
    w->Command2_Click();
    EXPECT_EQ(w->keyList().count(), 0);
}

TEST_F(FrmMain, PatrolSparesTheProgramsOwnWindowsAndItsCaption) {
    auto w = make();
    // The shared check receives this process's id, the same one make() gave the window.
    expectThePatrolSparesItsOwn(*w, windows,
                                static_cast<std::uint32_t>(QCoreApplication::applicationPid()));
}

// The editing commands, as a user drives them.
TEST_F(FrmMain, EditingCommands) {
    // The enum values index buttonName below, so their order must match it.
    enum Action { Add, Change, RemoveOne, Clear };
    struct Case {
        const char* name;
        QStringList initial;
        int select; // -1: nothing selected
        QString typed;
        Action action;
        QList<int> messageAnswers;
        QStringList inputAnswers;
        QStringList expected;
        QString textAfter;
        QStringList messages;
        bool prompted; // the change prompt was shown
    };
    const QString a = QStringLiteral("a");
    const QStringList abc = {QStringLiteral("alpha"), QStringLiteral("beta"),
                             QStringLiteral("gamma")};
    // The short rule, as the cases show: after trimming, a keyword below five UTF-8 bytes is asked
    // about. abcd has four bytes and is asked, abcde five and is not; 色 has three and is asked, 色情
    // six and is not; "  ab  " trims to two. Spaces only add nothing and ask nothing.
    const Case cases[] = {
        {"add spaces only",
         {},
         -1,
         QStringLiteral("   "),
         Add,
         {},
         {},
         {},
         QStringLiteral("   "),
         {},
         false},
        {"add nothing", {}, -1, QString(), Add, {}, {}, {}, QString(), {}, false},
        {"add keeps blanks",
         {},
         -1,
         QStringLiteral("  words  "),
         Add,
         {},
         {},
         {QStringLiteral("  words  ")},
         QString(),
         {},
         false},
        {"add twice",
         {QStringLiteral("words")},
         -1,
         QStringLiteral("words"),
         Add,
         {},
         {},
         {QStringLiteral("words"), QStringLiteral("words")},
         QString(),
         {},
         false},
        {"add one letter yes",
         {},
         -1,
         a,
         Add,
         {Msg::Yes},
         {},
         {a},
         QString(),
         {kShortQuestion},
         false},
        {"add one letter no", {}, -1, a, Add, {Msg::No}, {}, {}, a, {kShortQuestion}, false},
        {"add short with blanks",
         {},
         -1,
         QStringLiteral("  ab  "),
         Add,
         {Msg::Yes},
         {},
         {QStringLiteral("  ab  ")},
         QString(),
         {kShortQuestion},
         false},
        {"add four letters",
         {},
         -1,
         QStringLiteral("abcd"),
         Add,
         {Msg::Yes},
         {},
         {QStringLiteral("abcd")},
         QString(),
         {kShortQuestion},
         false},
        {"add five letters",
         {},
         -1,
         QStringLiteral("abcde"),
         Add,
         {},
         {},
         {QStringLiteral("abcde")},
         QString(),
         {},
         false},
        {"add one hanzi",
         {},
         -1,
         QStringLiteral("色"),
         Add,
         {Msg::Yes},
         {},
         {QStringLiteral("色")},
         QString(),
         {kShortQuestion},
         false},
        // Shortness is measured in UTF-8: most Chinese keywords are two characters, and
        // they are not asked about.
        {"add two hanzi",
         {},
         -1,
         QStringLiteral("色情"),
         Add,
         {},
         {},
         {QStringLiteral("色情")},
         QString(),
         {},
         false},
        {"add one CJK symbol",
         {},
         -1,
         QStringLiteral("\u3007"),
         Add,
         {Msg::No},
         {},
         {},
         QStringLiteral("\u3007"),
         {kShortQuestion},
         false},
        {"add three hanzi",
         {},
         -1,
         QStringLiteral("色情网"),
         Add,
         {},
         {},
         {QStringLiteral("色情网")},
         QString(),
         {},
         false},
        {"change keeps place",
         abc,
         1,
         {},
         Change,
         {},
         {QStringLiteral("X")},
         {QStringLiteral("alpha"), QStringLiteral("X"), QStringLiteral("gamma")},
         QString(),
         {},
         true},
        {"change to blanks",
         abc,
         0,
         {},
         Change,
         {},
         {QStringLiteral("   ")},
         {QStringLiteral("   "), QStringLiteral("beta"), QStringLiteral("gamma")},
         QString(),
         {},
         true},
        {"change cancelled", abc, 2, {}, Change, {}, {QString()}, abc, QString(), {}, true},
        {"change with nothing selected",
         abc,
         -1,
         {},
         Change,
         {},
         {QStringLiteral("X")},
         abc,
         QString(),
         {},
         false},
        {"remove selected",
         abc,
         1,
         {},
         RemoveOne,
         {},
         {},
         {QStringLiteral("alpha"), QStringLiteral("gamma")},
         QString(),
         {},
         false},
        {"remove with nothing selected", abc, -1, {}, RemoveOne, {}, {}, abc, QString(), {}, false},
        {"clear", abc, 1, {}, Clear, {}, {}, {}, QString(), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the answers and records left by the previous case before a new window is made.
        ScriptedPrompts fresh;
        prompts = fresh;
        auto w = make();
        showActive(*w);
        for (const QString& k : c.initial)
            w->keyList().append(QtText::fromQ(k));
        // A click on the item's centre selects it as a user would.
        if (c.select >= 0)
            QTest::mouseClick(list(*w)->viewport(), Qt::LeftButton, {},
                              list(*w)->visualItemRect(list(*w)->item(c.select)).center());
        // Confirms the click selected the intended row, or that nothing is selected when no row
        // was clicked.
        EXPECT_EQ(w->keyList().selectionIndex(), c.select);
        text(*w)->setText(c.typed);
        for (int answer : c.messageAnswers)
            prompts.answerMessage(answer);
        for (const QString& answer : c.inputAnswers)
            prompts.answerInput(QtText::fromQ(answer));
        const char* buttonName[] = {"AddKey_Cmd", "Update_cmd", "cmdDelOne", "cmdDelList"};
        // Indexed by the Action value, so Add clicks AddKey_Cmd and Clear clicks cmdDelList.
        QTest::mouseClick(button(*w, buttonName[c.action]), Qt::LeftButton);

        EXPECT_EQ(entries(*w), c.expected);
        EXPECT_EQ(list(*w)->count(), c.expected.size());
        EXPECT_EQ(text(*w)->text(), c.textAfter);
        EXPECT_EQ(messageTexts(prompts), c.messages);
        for (const Asked& asked : prompts.asked())
            if (asked.kind == Asked::Message) {
                EXPECT_EQ(asked.style, Msg::YesNo | Msg::Question); // Yes is the default
                EXPECT_EQ(asked.caption, u"询问");
            }

        const bool prompted = std::any_of(prompts.asked().begin(), prompts.asked().end(),
                                          [](const Asked& x) { return x.kind == Asked::Input; });
        EXPECT_EQ(prompted, c.prompted);
        // Only Change cases with a selection show the prompt, so c.select is a valid index here;
        // the prompt offers the selected entry as its default.
        if (prompted) {
            const Asked& input = prompts.asked().front();
            EXPECT_EQ(input.text, u"请输入关键字");
            EXPECT_EQ(input.caption, u"墨枫哨兵");
            EXPECT_EQ(QtText::toQ(input.defaultText), c.initial.at(c.select));
            // A changed entry is not selected again; a cancelled change keeps the selection.
            EXPECT_EQ(w->keyList().selectionIndex(), c.expected == c.initial ? c.select : -1);
        }
        // After a successful add the text box is emptied and keeps the focus; after removing one
        // entry the list takes it.
        if (c.action == Add && c.textAfter.isEmpty() && !c.expected.isEmpty()) {
            EXPECT_TRUE(text(*w)->hasFocus());
        }
        if (c.action == RemoveOne) {
            EXPECT_TRUE(list(*w)->hasFocus());
        }
        // Edits reach the disk only on hide or close.
        EXPECT_FALSE(QFile::exists(store()));
    }
}

// A keyword the list file cannot hold in code page 936 would come back from it as "?", which
// matches nearly every title: it is refused at once, and the list and the text box stay.
TEST_F(FrmMain, KeywordsTheListFileCannotHoldAreRefused) {
    const QStringList abc = {QStringLiteral("alpha"), QStringLiteral("beta")};
    const struct {
        const char* name;
        bool change;
        QString typed;
        QString named; // the characters the message names; empty: accepted
    } cases[] = {
        {"add with two", false, QStringLiteral("se\u00f1or \u2713 se\u00f1or"),
         QStringLiteral("“\u00f1”(U+00F1)、“\u2713”(U+2713)")},
        {"add an emoji", false, QStringLiteral("game \U0001F3B2"),
         QStringLiteral("“\U0001F3B2”(U+1F3B2)")},
        {"add a no-break space", false, QStringLiteral("a\u00a0b c"),
         QStringLiteral("“\u00a0”(U+00A0)")},
        {"change to a sharp s", true, QStringLiteral("stra\u00dfe"),
         QStringLiteral("“\u00df”(U+00DF)")},
        // The codec that writes the list decides: this one has no form for the private use
        // area, so such a character would be saved as "?".
        {"add a private-use character", false, QStringLiteral("x\ue000"),
         QStringLiteral("“\ue000”(U+E000)")},
        // Pinyin letters and the euro sign are in the code page.
        {"add pinyin and the euro", false, QStringLiteral("caf\u00e9 \u20ac"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts fresh;
        prompts = fresh;
        // Removes the store the previous case wrote at its final hide, so the '?' check reads only
        // this case's save.
        QFile::remove(store());
        auto w = make();
        showActive(*w);
        for (const QString& k : abc)
            w->keyList().append(QtText::fromQ(k));
        // A change goes through the input prompt on the second entry; an add goes through the text
        // box.
        if (c.change) {
            QTest::mouseClick(list(*w)->viewport(), Qt::LeftButton, {},
                              list(*w)->visualItemRect(list(*w)->item(1)).center());
            prompts.answerInput(QtText::fromQ(c.typed));
            QTest::mouseClick(button(*w, "Update_cmd"), Qt::LeftButton);
        } else {
            text(*w)->setText(c.typed);
            QTest::mouseClick(button(*w, "AddKey_Cmd"), Qt::LeftButton);
        }
        // An empty named marks a case that must be accepted: the keyword is appended and no
        // message is shown.
        if (c.named.isEmpty()) {
            EXPECT_EQ(entries(*w), abc + QStringList{c.typed});
            EXPECT_TRUE(messageTexts(prompts).isEmpty());
            continue;
        }
        EXPECT_EQ(entries(*w), abc);
        // A refused add leaves the typed text in the box; a refused change leaves it empty, since
        // the box was never used.
        EXPECT_EQ(text(*w)->text(), c.change ? QString() : c.typed);
        // The message names each refused character once, quoted with its code point: in "add with
        // two" the ñ appears twice in the text but once in the message.
        ASSERT_EQ(messageTexts(prompts),
                  QStringList{QStringLiteral("关键字中有无法保存的字符：") + c.named +
                              QStringLiteral("\n请删除这些字符后再试。")});
        const Asked& refusal = prompts.asked().back();
        EXPECT_EQ(refusal.style, Msg::OkOnly | Msg::Critical);
        EXPECT_EQ(refusal.caption, u"墨枫哨兵");
        // Nothing that could turn into "?" reaches the store.
        w->cmdHide_Click();
        EXPECT_FALSE(readFile(store()).contains('?'));
    }
}

TEST_F(FrmMain, EnterPressesTheButtonThatFollowsTheFocus) {
    auto w = make();
    showActive(*w);
    w->keyList().append(u"alpha");
    w->keyList().append(u"beta");
    QPushButton* add = button(*w, "AddKey_Cmd");
    QPushButton* change = button(*w, "Update_cmd");

    // At start the list has the focus and Add is the default: Enter adds the (empty) text.
    EXPECT_TRUE(list(*w)->hasFocus());
    EXPECT_TRUE(add->isDefault());
    // Enter with the list focused presses the default Add with an empty box, which adds nothing
    // and asks nothing.
    QTest::keyClick(list(*w), Qt::Key_Return);
    EXPECT_EQ(w->keyList().count(), 2);
    EXPECT_TRUE(prompts.asked().empty());

    // Enter in the text box adds.
    QTest::mouseClick(text(*w), Qt::LeftButton);
    QTest::keyClicks(text(*w), QStringLiteral("hello"));
    QTest::keyClick(text(*w), Qt::Key_Return);
    // hello becomes the third entry and the box is emptied.
    EXPECT_EQ(w->keyList().at(2), u"hello");
    EXPECT_TRUE(text(*w)->text().isEmpty());
    EXPECT_TRUE(prompts.asked().empty());

    // Picking an entry with the mouse makes Change the default: Enter opens the prompt.
    QTest::mouseClick(list(*w)->viewport(), Qt::LeftButton, {},
                      list(*w)->visualItemRect(list(*w)->item(0)).center());
    // Selecting with the mouse moves the default from Add to Change.
    EXPECT_TRUE(change->isDefault());
    EXPECT_FALSE(add->isDefault());
    prompts.answerInput(u"ALPHA");
    // Enter now opens the change prompt with alpha as its default, and the scripted answer
    // replaces that entry in place.
    QTest::keyClick(list(*w), Qt::Key_Return);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked().front().defaultText, u"alpha");
    EXPECT_EQ(w->keyList().at(0), u"ALPHA");

    // Back in the text box, Enter adds again (keypad Enter too).
    QTest::mouseClick(text(*w), Qt::LeftButton);
    EXPECT_TRUE(add->isDefault());
    QTest::keyClicks(text(*w), QStringLiteral("world"));
    // Keypad Enter presses the default as Return does; world becomes the fourth entry.
    QTest::keyClick(text(*w), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w->keyList().at(3), u"world");

    // Picking with the arrow keys counts as picking.
    list(*w)->setFocus(Qt::TabFocusReason);
    // An arrow key in the focused list selects an entry and makes Change the default, as a click
    // does.
    QTest::keyClick(list(*w), Qt::Key_Down);
    ASSERT_GE(w->keyList().selectionIndex(), 0);
    EXPECT_TRUE(change->isDefault());
    const QString picked = QtText::toQ(w->keyList().at(w->keyList().selectionIndex()));
    prompts.clear();
    // An empty answer cancels; the prompt still showed the picked entry as its default.
    prompts.answerInput(u""); // cancel
    QTest::keyClick(list(*w), Qt::Key_Return);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(QtText::toQ(prompts.asked().front().defaultText), picked);

    // Removing entries moves no default by itself.
    w->keyList().removeAt(0);
    EXPECT_TRUE(change->isDefault());
}

TEST_F(FrmMain, ImportAndExportThroughTheFileDialogs) {
    auto w = make();
    showActive(*w);
    // The export goes to the work folder, outside the app folder where the store lives.
    const QString exported = env.work() + QStringLiteral("/列表.lst");
    const decltype(FileDialogOptions::filters) filters = {{u"列表文件(*.lst)", u"*.lst"},
                                                          {u"所有文件", u"*.*"}};

    // Cancel does nothing.
    w->keyList().append(u"abc");
    // No file is scripted, so both dialogs are cancelled. The recorded requests show their title,
    // save mode, flags and filters, and no file appears in the work folder.
    QTest::mouseClick(button(*w, "cmdInputList"), Qt::LeftButton);
    QTest::mouseClick(button(*w, "cmdOutList"), Qt::LeftButton);
    ASSERT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(prompts.asked()[0].file.title, u"打开");
    EXPECT_FALSE(prompts.asked()[0].file.save);
    EXPECT_EQ(prompts.asked()[0].file.filters, filters);
    EXPECT_EQ(prompts.asked()[1].file.title, u"保存");
    EXPECT_TRUE(prompts.asked()[1].file.save);
    EXPECT_EQ(prompts.asked()[1].file.flags, 0x80100Eu);
    EXPECT_EQ(prompts.asked()[1].file.filters, filters);
    EXPECT_EQ(entries(*w), QStringList{QStringLiteral("abc")});
    EXPECT_EQ(QDir(env.work()).entryList(QDir::Files), QStringList());

    // An empty list exports as the header line alone.
    w->keyList().clear();
    // Exporting an empty list writes the header alone, 16 bytes.
    prompts.answerFile(QtText::fromQ(exported));
    QTest::mouseClick(button(*w, "cmdOutList"), Qt::LeftButton);
    EXPECT_EQ(readFile(exported), storeBytes({}));
    EXPECT_EQ(readFile(exported).size(), 16);

    // Export over a read-only file replaces it.
    for (const char16_t* k : {u"色情", u" spaced ", u"abc", u"abc"})
        w->keyList().append(k);
    // The export target is made read-only; export must still replace it.
    ASSERT_TRUE(QFile::setPermissions(exported, QFile::ReadOwner | QFile::ReadGroup));
    prompts.answerFile(QtText::fromQ(exported));
    QTest::mouseClick(button(*w, "cmdOutList"), Qt::LeftButton);
    // Export writes all four entries, the repeat included, in list order, and leaves the store
    // unwritten.
    EXPECT_EQ(readFile(exported), storeBytes(entries(*w)));
    EXPECT_FALSE(QFile::exists(store())); // the store is not the export

    // Export, clear, import: the same keywords, repeats once.
    QTest::mouseClick(button(*w, "cmdDelList"), Qt::LeftButton);
    // After clearing, import reads the four lines back as three: the repeated abc is dropped.
    prompts.answerFile(QtText::fromQ(exported));
    QTest::mouseClick(button(*w, "cmdInputList"), Qt::LeftButton);
    const QStringList back = {QStringLiteral("色情"), QStringLiteral(" spaced "),
                              QStringLiteral("abc")};
    EXPECT_EQ(entries(*w), back);
    // Importing the same file again adds nothing and says nothing.
    prompts.clear();
    // A second import of the same file finds every keyword present, adds nothing and shows no
    // message.
    prompts.answerFile(QtText::fromQ(exported));
    QTest::mouseClick(button(*w, "cmdInputList"), Qt::LeftButton);
    EXPECT_EQ(entries(*w), back);
    EXPECT_TRUE(messageTexts(prompts).isEmpty());

    // A file of another kind.
    const QString other = env.work() + QStringLiteral("/notes.txt");
    // A file without the store header is refused with a message and the list is left as it was.
    ASSERT_TRUE(writeFile(other, "just some text\r\n"));
    prompts.answerFile(QtText::fromQ(other));
    QTest::mouseClick(button(*w, "cmdInputList"), Qt::LeftButton);
    EXPECT_EQ(messageTexts(prompts), QStringList{QStringLiteral("无法识别的文件")});
    EXPECT_EQ(entries(*w), back);
}

TEST_F(FrmMain, ExportOverAnUnreadStoreKeepsItAsideToo) {
    const QByteArray unread = "not a list file\r\n";
    ASSERT_TRUE(writeFile(store(), unread));
    auto w = make();
    w->keyList().append(u"abc");
    // Exporting onto the store path overwrites the unread store, so it is kept as .bak first, as a
    // save would do.
    prompts.answerFile(QtText::fromQ(store()));
    win(*w).findChild<QPushButton*>(QStringLiteral("cmdOutList"))->click();
    EXPECT_EQ(readFile(store() + QStringLiteral(".bak")), unread);
    EXPECT_EQ(readFile(store()), storeBytes({QStringLiteral("abc")}));
}

TEST_F(FrmMain, AboutBoxIsOneAtATimeModelessAndLoadsAfresh) {
    auto w = make();
    showActive(*w);
    QTest::mouseClick(button(*w, "cmdAbout"), Qt::LeftButton);
    frmAbout* first = w->aboutBox();
    ASSERT_NE(first, nullptr);
    // A second click while the box is open reuses it, and only one visible frmAbout top-level
    // widget exists.
    QTest::mouseClick(button(*w, "cmdAbout"), Qt::LeftButton);
    EXPECT_EQ(w->aboutBox(), first);
    int boxes = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        boxes += top->objectName() == QStringLiteral("frmAbout") && top->isVisible();
    EXPECT_EQ(boxes, 1);
    // The box is a modeless QDialog, so no modal widget is active and the main window keeps taking
    // input.
    auto* box = qobject_cast<QDialog*>(&QtToolkit::widgetOf(first->form()));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(),
              QStringLiteral("墨枫哨兵"));

    // The main window still takes input while the box is open.
    win(*w).activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win(*w)));
    QTest::mouseClick(text(*w), Qt::LeftButton);
    QTest::keyClicks(text(*w), QStringLiteral("hello"));
    QTest::keyClick(text(*w), Qt::Key_Return);
    EXPECT_EQ(entries(*w), QStringList{QStringLiteral("hello")});

    // The mail link goes through the service the window was given.
    QTest::mouseClick(box->findChild<QLabel*>(QStringLiteral("Label4")), Qt::LeftButton, {},
                      QPoint(2, 2));
    // Clicking the label near its corner opens a mailto address through the shell double given to
    // the window.
    EXPECT_EQ(shell.opened(), std::vector<std::u16string>{u"mailto:" + frmAbout::mailAddress()});

    // Escape and then Return each close the box and clear aboutBox(); reopening makes a new box
    // with its labels loaded again.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        QTest::keyClick(box, key);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(w->aboutBox(), nullptr);
        // Opened again: a new box, loaded again.
        QTest::mouseClick(button(*w, "cmdAbout"), Qt::LeftButton);
        first = w->aboutBox();
        ASSERT_NE(first, nullptr);
        box = qobject_cast<QDialog*>(&QtToolkit::widgetOf(first->form()));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(),
                  QStringLiteral("墨枫哨兵"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    }
}

TEST_F(FrmMain, PasswordButtonCallsTheGivenService) {
    auto w = make();
    showActive(*w);
    QTest::mouseClick(button(*w, "SetMima_cmd"), Qt::LeftButton);
    EXPECT_EQ(passwordRequests, 1);
}

TEST_F(FrmMain, RunAtLogonBoxIsSetAtLoadWithoutWritingAndFollowsTheUser) {
    {
        // This first window is destroyed at the end of the block, before the registry gains the
        // run entry.
        auto w = make();
        EXPECT_FALSE(w->isAuto());
        EXPECT_FALSE(control<QCheckBox>(*w, "cekAutoRun")->isChecked());
    }
    // Writes the run entry through a separate AutoRun over the same registry, codec and app, so
    // the next load finds it.
    ASSERT_EQ(AutoRun(registry, codec(), app()).cekAutoRun_Click(1), 1);
    const int changesBefore = registry.changes();
    auto w = make();
    auto* box = control<QCheckBox>(*w, "cekAutoRun");
    EXPECT_TRUE(w->isAuto());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(registry.changes(), changesBefore); // the load wrote nothing

    showActive(*w);
    // The user clears the box: the entry goes.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(w->isAuto());
    // The user may not write: checking fails and the box shows unchecked again.
    registry.denyWrites = true;
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(w->isAuto());
    registry.denyWrites = false;
    // With writes allowed again, checking adds the entry; no prompt is shown at any step.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(w->isAuto());
    EXPECT_TRUE(prompts.asked().empty());
}

} // namespace
