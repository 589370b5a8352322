// The real program on a private headless sway, its windows on Wayland too: the hidden start
// patrols native windows, a later start wakes it, its own windows are spared, and the
// choice of the desktop at the start.
#include "platform/wayland/WaylandFixture.h"

#include "common/AppInfo.h"
#include "common/Text.h"
#include "password/PassTransform.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/qt/QtText.h"
#include "platform/wayland/WaylandWindowSystem.h"
#include "platform/xdg/IniSettingsStore.h"
#include "support/ChildProcess.h"
#include "support/KeyListFile.h"
#include "support/SwayServer.h"
#include "support/TestEnv.h"
#include "support/Wait.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#ifndef BARE_COMPOSITOR
#error "BARE_COMPOSITOR must name the helper program"
#endif

namespace {

const std::u16string kMainCaption = AppInfo::mainCaption();

// A private sway, a client of another program on it, the program's folders and a copy of
// the program; the backend of the fixture is the test's own window list to look with.
class WaylandProgram : public WaylandFixture {
protected:
    void SetUp() override {
        WaylandFixture::SetUp();
        if (HasFatalFailure())
            return;
        exe = env.copyExecutable().toStdString();
        ASSERT_FALSE(exe.empty());
    }

    // Starts the program on the compositor, its windows there too.
    void start(ChildProcess& program, const std::vector<std::string>& arguments = {},
               const std::string& platform = "wayland") {
        std::vector<std::string> argv = {exe};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(program.start(argv, {"QT_QPA_PLATFORM=" + platform, "DISPLAY="}, -1, log()));
    }
    std::string log() const { return (env.work() + "/program.log").toStdString(); }
    QString logText() const {
        QFile file(QString::fromStdString(log()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static bool published() {
        return !IniSettingsStore().GetSetting(AppInfo::title(), u"lgpw", u"hwnd").empty();
    }

    // The program's window with this title, as the compositor lists it: with the program's
    // app id.
    bool shows(const std::u16string& title) {
        windows->roundTrip();
        bool found = false;
        windows->EnumWindows([&](WindowHandle w) {
            found = windows->GetWindowText(w) == title && windows->GetClassName(w) == u"sentinel";
            return !found;
        });
        return found;
    }
    bool showsAnything() {
        windows->roundTrip();
        bool found = false;
        windows->EnumWindows([&](WindowHandle w) {
            found = windows->GetClassName(w) == u"sentinel";
            return !found;
        });
        return found;
    }

    // In place before SetUp starts the compositor: the program's own folders, and no
    // compositor of the user's.
    TestEnv env;
    std::string exe;
};

TEST_F(WaylandProgram, AutoShowsNothingAndClosesNativeWindowsWithAKeyword) {
    ASSERT_TRUE(KeyListFile::writeBeside(QString::fromStdString(exe),
                                         {QStringLiteral("forbidden"), QStringLiteral("赌博")}));
    ChildProcess program;
    start(program, {"/auto"});
    ASSERT_TRUE(Wait::until(published)) << logText().toStdString();

    ASSERT_TRUE(client->open("calm", "browser", "a calm page"));
    ASSERT_TRUE(client->open("ascii", "browser", "a forbidden page"));
    ASSERT_TRUE(client->open("chinese", "browser", "赌博网页"));
    EXPECT_TRUE(client->waitClosed("ascii"));
    EXPECT_TRUE(client->waitClosed("chinese"));
    // A later title with a keyword is answered too.
    ASSERT_TRUE(client->retitle("calm", "now forbidden"));
    EXPECT_TRUE(client->waitClosed("calm"));
    EXPECT_FALSE(showsAnything()) << "a hidden start showed a window";
    EXPECT_TRUE(program.running());
}

TEST_F(WaylandProgram, ASecondStartWakesTheFirstAndEnds) {
    // A keyword in the main window's own caption, which the patrol spares.
    ASSERT_TRUE(KeyListFile::writeBeside(QString::fromStdString(exe), {QStringLiteral("哨兵")}));
    ChildProcess first;
    start(first, {"/auto"});
    ASSERT_TRUE(Wait::until(published)) << logText().toStdString();
    ASSERT_FALSE(shows(kMainCaption));

    ChildProcess second;
    start(second);
    ASSERT_TRUE(second.waitFor(20000)) << "the second start did not end";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(Wait::until([&] { return shows(kMainCaption); }, 20000))
        << "the first instance did not show its main window";
    EXPECT_TRUE(Wait::holdsFor([&] { return shows(kMainCaption); }, 1500))
        << "the main window went";
    EXPECT_TRUE(first.running());
}

TEST_F(WaylandProgram, ItsOwnDialogIsSparedWhileAForeignWindowWithTheSameTitleIsClosed) {
    // With a password, the wake-up of the hidden instance asks for it in the login dialog,
    // whose title is also a keyword here.
    IniSettingsStore().SaveSetting(AppInfo::title(), u"lgPw", u"EnDoor",
                                   PassTransform(codec).EncodePass(u"Secret12").value());
    ASSERT_TRUE(KeyListFile::writeBeside(QString::fromStdString(exe),
                                         {QStringLiteral("登录"), QStringLiteral("墨枫哨兵")}));
    ChildProcess first;
    start(first, {"/auto"});
    ASSERT_TRUE(Wait::until(published)) << logText().toStdString();
    ChildProcess second;
    start(second);
    ASSERT_TRUE(Wait::until([&] { return shows(u"登录"); }, 20000)) << "no login dialog";

    ASSERT_TRUE(client->open("impostor", "browser", "登录"));
    EXPECT_TRUE(client->waitClosed("impostor"));
    // Several passes later the program's own dialog is still there, and so is the wait of
    // the second start for its answer.
    EXPECT_TRUE(Wait::holdsFor([&] { return shows(u"登录"); }, 1500));
    EXPECT_TRUE(second.running());
    EXPECT_TRUE(first.running());
}

TEST_F(WaylandProgram, LosingTheCompositorEndsTheProgramWithOneMessage) {
    ASSERT_TRUE(
        KeyListFile::writeBeside(QString::fromStdString(exe), {QStringLiteral("forbidden")}));
    // Its widgets off the compositor, so that only the patrol's connection is lost.
    ChildProcess program;
    start(program, {"/auto"}, "offscreen");
    ASSERT_TRUE(client->open("target", "browser", "forbidden"));
    ASSERT_TRUE(client->waitClosed("target", 1, 20000)) << "it never patrolled";
    windows.reset();
    client.reset();

    sway->kill();
    ASSERT_TRUE(program.waitFor(20000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(logText().count(QString::fromUtf8("连接已断开")), 1) << logText().toStdString();
}

// Where the program looks for windows to guard, by what the session offers.
class DesktopChoice : public ::testing::Test {
protected:
    // Runs the program with the environment and returns its exit code, or -1 when it is
    // still running after two seconds (it found a desktop and guards it).
    int run(const std::vector<std::string>& environment) {
        ChildProcess program;
        std::vector<std::string> envs = environment;
        for (const std::string name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            if (std::none_of(environment.begin(), environment.end(),
                             [&name](const std::string& e) { return e.rfind(name + "=", 0) == 0; }))
                envs.push_back(name + "=");
        EXPECT_TRUE(program.start({exe, "/auto"}, envs, -1, log()));
        if (!program.waitFor(2000))
            return -1;
        return program.exitCode();
    }
    std::string log() const { return (env.work() + "/program.log").toStdString(); }
    QString logText() const {
        QFile file(QString::fromStdString(log()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TestEnv env;
    std::string exe = env.copyExecutable().toStdString();
};

TEST_F(DesktopChoice, NoDesktopAtAllEndsWithOneLineNamingWhatItNeeds) {
    EXPECT_EQ(run({}), 1);
    EXPECT_TRUE(logText().contains("WAYLAND_DISPLAY")) << logText().toStdString();
    EXPECT_TRUE(logText().contains("DISPLAY")) << logText().toStdString();
}

TEST_F(DesktopChoice, ACompositorWithoutAWindowListEndsWithTheSupportedDesktops) {
    // An X display is there too: its Xwayland windows alone would be a patrol that misses
    // the rest.
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    const std::string runtime = env.runtimeDir().toStdString();
    ChildProcess compositor;
    const std::string ready = env.work().toStdString() + "/compositor.out";
    ASSERT_TRUE(compositor.start({BARE_COMPOSITOR, "wayland-bare"}, {"XDG_RUNTIME_DIR=" + runtime},
                                 -1, ready));
    ASSERT_TRUE(Wait::until([&] {
        QFile f(QString::fromStdString(ready));
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("ready");
    }));
    EXPECT_EQ(run({"WAYLAND_DISPLAY=" + runtime + "/wayland-bare", "DISPLAY=" + x.display()}), 1);
    EXPECT_TRUE(logText().contains("sway")) << logText().toStdString();
    EXPECT_TRUE(logText().contains("zwlr_foreign_toplevel_manager_v1")) << logText().toStdString();
}

TEST_F(DesktopChoice, AStaleWaylandNameFallsBackToTheXDisplay) {
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(run({"WAYLAND_DISPLAY=/nonexistent/wayland-7", "DISPLAY=" + x.display()}), -1)
        << logText().toStdString();
}

} // namespace
