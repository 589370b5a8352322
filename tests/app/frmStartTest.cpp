// The start-up window's handling of wake-up texts and of the hand-off, on the toolkit in
// memory with doubles for everything around it.
#include "MainWindowDoubles.h"

#include "app/frmMain.h"
#include "app/frmStart.h"
#include "common/AppInfo.h"
#include "password/LoginContext.h"
#include "password/PassTransform.h"
#include "platform/fake/FakeEventLoop.h"
#include "platform/fake/FakeForm.h"
#include "platform/fake/FakeInstanceGuard.h"
#include "platform/fake/FakeRegistry.h"
#include "platform/fake/FakeToolkit.h"
#include "platform/fake/FakeWakeUpChannel.h"
#include "platform/fake/FakeWindowSystem.h"
#include "platform/fake/MemoryFileSystem.h"
#include "platform/fake/MemorySettingsStore.h"
#include "platform/fake/RecordingShell.h"
#include "platform/fake/ScriptedPrompts.h"
#include "SystemCodec936.h"
#include "ui/Form.h"
#include "ui/TextBox.h"

#include <gtest/gtest.h>

namespace {

class FrmStart : public ::testing::Test, protected MainWindowDoubles {
protected:
    // Builds the window under test from the fixture's doubles; loadMain counts each load in loads
    // and returns a main window whose own endProcess also counts into ends, so either exit path
    // shows up in one counter.
    std::unique_ptr<frmStart> make() {
        return std::make_unique<frmStart>(StartServices{
            .settings = settings,
            .login = login,
            .instance = instance,
            .wakeUp = wakeUp,
            .toolkit = toolkit,
            .loadMain =
                [this] {
                    ++loads;
                    MainWindowServices s = services(prompts, app, codec, files, toolkit, 1);
                    s.endProcess = [this] { ++ends; };
                    return std::make_unique<frmMain>(std::move(s));
                },
            .endProcess = [this] { ++ends; }});
    }
    // Stores the encoded form of "pw" so the login gate has a password to check; value() assumes
    // the encoding succeeds.
    void givenPassword() {
        settings.SaveSetting(AppInfo::title(), u"lgPw", u"EnDoor",
                             PassTransform(codec).EncodePass(u"pw").value());
    }

    // Members are built in declaration order, so loop and prompts must stay above toolkit, and
    // settings and toolkit above login.
    const SystemCodec936 codec;
    const AppInfo app{u"/opt/sentinel", u"sentinel"};
    MemoryFileSystem files;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    FakeEventLoop loop;
    FakeToolkit toolkit{loop, prompts};
    LoginContext login{settings, toolkit, codec, app};
    FakeInstanceGuard instance;
    FakeWakeUpChannel wakeUp;
    int loads = 0;
    int ends = 0;
};

TEST_F(FrmStart, FirstInstancePublishesItsAddressAndLoadsTheWindowHidden) {
    auto start = make();
    start->Form_Load(u"/AUTO");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(ends, 0);
    ASSERT_NE(start->mainWindow(), nullptr);
    EXPECT_FALSE(start->mainWindow()->form().visible());
    EXPECT_FALSE(start->form().visible()) << "never shown";
    EXPECT_TRUE(toolkit.modalShown().empty()) << "/auto asks for nothing";
    // The published address is the same number the window reports as its wake-up id.
    EXPECT_EQ(settings.GetSetting(AppInfo::title(), u"lgpw", u"hwnd"), u"4242");
    EXPECT_EQ(start->wakeUpId(), 4242);
    EXPECT_TRUE(wakeUp.swept) << "the only instance clears what crashed ones left";
    EXPECT_TRUE(wakeUp.sent.empty());
    // Releasing closes the wake-up channel and the instance guard exactly once each.
    start->releaseInstance();
    EXPECT_EQ(wakeUp.closes, 1);
    EXPECT_EQ(instance.releases, 1);
}

TEST_F(FrmStart, AnInteractiveStartPassesTheGateFirst) {
    // The fixture is shared by both passes, so ends is reset for each one while loads keeps
    // counting.
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted ? "granted" : "refused");
        givenPassword();
        toolkit.whenModal("frmPassword", [granted](FakeForm& f) {
            EXPECT_TRUE(f.type("Mima_Text", granted ? u"pw" : u"no"));
            f.pressEnter();
            // A refused attempt can leave the dialog open, so it is dismissed through its close
            // box.
            if (f.visible())
                f.closeBox();
        });
        ends = 0;
        auto start = make();
        start->Form_Load(u"");
        EXPECT_EQ(start->mainWindow()->form().visible(), granted);
        EXPECT_EQ(ends, granted ? 0 : 1);
    }
}

TEST_F(FrmStart, LaterInstanceSendsShowToThePublishedAddressAndEnds) {
    // Pretends another instance already holds the guard, with its address published as 777.
    instance.another = true;
    settings.SaveSetting(AppInfo::title(), u"lgpw", u"hwnd", u"777");
    auto start = make();
    start->Form_Load(u"");
    // The message joins the published address and the command with a bar.
    EXPECT_EQ(wakeUp.sent, std::vector<std::u16string>{u"777|show"});
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(loads, 0) << "no window, nothing saved";
    // The later instance leaves the first one's address in place.
    EXPECT_EQ(settings.GetSetting(AppInfo::title(), u"lgpw", u"hwnd"), u"777");
}

TEST_F(FrmStart, WakeUpTextsAreHandledAndAlwaysCleared) {
    auto start = make();
    start->Form_Load(u"/auto");
    frmMain* main = start->mainWindow();
    TextBox& txtShow = start->form().textBox("txtShow");
    // Anything but the exact text only clears the box.
    for (const std::u16string text : {u"SHOW", u"Show", u"show ", u"hello"}) {
        EXPECT_TRUE(wakeUp.deliver(text));
        EXPECT_EQ(txtShow.text(), u"");
        EXPECT_FALSE(main->form().visible());
    }
    // Hidden, no password: the gate lets through at once.
    EXPECT_TRUE(wakeUp.deliver(u"show"));
    EXPECT_TRUE(main->form().visible());
    EXPECT_EQ(txtShow.text(), u"");
    // Visible: shown again without the gate.
    givenPassword();
    // The password set after the window became visible must not raise a dialog for this second
    // wake-up.
    EXPECT_TRUE(wakeUp.deliver(u"show"));
    EXPECT_TRUE(main->form().visible());
    EXPECT_EQ(toolkit.modalShown().size(), 1u) << "only the first went through the gate";
    EXPECT_EQ(ends, 0);
}

TEST_F(FrmStart, AWakeUpWhileTheLoginIsOpenBringsItForwardInsteadOfASecondOne) {
    givenPassword();
    auto start = make();
    start->Form_Load(u"/auto");
    int nested = 0;
    // Runs once the login dialog opens; the wake-up sent from inside it must reuse that dialog
    // rather than open another.
    toolkit.whenModal("frmPassword", [&](FakeForm& f) {
        // A second start wakes the instance while this login waits for its user.
        EXPECT_TRUE(wakeUp.deliver(u"show"));
        ++nested;
        EXPECT_TRUE(f.type("Mima_Text", u"pw"));
        f.pressEnter();
    });
    // The window is hidden and a password is set, so this wake-up opens the login dialog and the
    // handler above runs within it.
    EXPECT_TRUE(wakeUp.deliver(u"show"));
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(toolkit.modalShown().size(), 1u) << "no second login dialog";
    EXPECT_TRUE(start->mainWindow()->form().visible());
    EXPECT_EQ(start->form().textBox("txtShow").text(), u"");
}

} // namespace
