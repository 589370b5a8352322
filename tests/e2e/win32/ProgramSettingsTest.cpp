// The real sentinel.exe under Wine and what it keeps in the registry: the run-at-logon value
// that its check box writes and removes, and the password set in 密码设置, which the login
// then accepts.
#include "e2e/win32/ProgramCopy.h"
#include "e2e/win32/RegistryValue.h"
#include "e2e/win32/RunningProgram.h"

#include "app/frmMain.h"
#include "password/PassTransform.h"
#include "password/frmPassword.h"
#include "password/frmSetPass.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Codec936.h"

#include <gtest/gtest.h>

namespace {

// The main window's title, used by each case to find that window.
const std::u16string kMainCaption = u"墨枫哨兵 1.00";
// The registry key of the program's settings; clear() deletes its whole tree.
const std::u16string kSettings = u"Software\\VB and VBA Program Settings";
const std::u16string kRunKey = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Each case starts with no settings of the program's and no run-at-logon value.
class ProgramSettings : public ::testing::Test {
protected:
    // Clearing both before and after means a failing case leaves nothing behind, and leftovers
    // from an earlier run cannot affect the first case.
    ProgramSettings() { clear(); }
    ~ProgramSettings() override { clear(); }
    static void clear() {
        // Errors are ignored, because a key or value that is already absent is the usual case.
        RegDeleteTreeW(HKEY_CURRENT_USER, WideText::of(kSettings));
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, WideText::of(kRunKey), L"sentinel");
    }
    static HWND control(HWND form, const FormSpec& layout, const char* name) {
        return RunningProgram::control(form, layout, name);
    }
    // Only BST_CHECKED counts, so an indeterminate box reads as unchecked.
    static bool checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    std::optional<std::u16string> runValue() const {
        return RegistryValue::text(HKEY_LOCAL_MACHINE, kRunKey, u"sentinel");
    }

    // Each case gets its own folder and executable; as a member, it is built before the
    // constructor body calls clear().
    ProgramCopy copy;
};

TEST_F(ProgramSettings, TheCheckBoxWritesAndRemovesTheRunAtLogonValue) {
    // The expected value is the copy's own path, a space and /auto, with no quotes.
    const std::u16string command = WideText::from(copy.exe()) + u" /auto";
    {
        RunningProgram program(copy.exe(), u"");
        HWND main = program.window(kMainCaption);
        ASSERT_NE(main, nullptr);
        HWND box = control(main, frmMain::layout(), "cekAutoRun");
        EXPECT_FALSE(checked(box));
        EXPECT_FALSE(runValue().has_value());

        RunningProgram::press(box);
        // The program handles the press on its own, so the value is polled for rather than read at
        // once.
        EXPECT_TRUE(RunningProgram::waitUntil([this] { return runValue().has_value(); }));
        DWORD type = 0;
        EXPECT_EQ(RegistryValue::text(HKEY_LOCAL_MACHINE, kRunKey, u"sentinel", &type), command);
        // The value must be a plain string, not REG_EXPAND_SZ or any other type.
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_TRUE(checked(box));
    }
    {
        // The next start shows it registered, and the load writes nothing.
        RunningProgram program(copy.exe(), u"");
        HWND main = program.window(kMainCaption);
        ASSERT_NE(main, nullptr);
        HWND box = control(main, frmMain::layout(), "cekAutoRun");
        EXPECT_TRUE(checked(box));
        // A second press removes the value entirely rather than writing an empty one.
        RunningProgram::press(box);
        EXPECT_TRUE(RunningProgram::waitUntil([this] { return !runValue().has_value(); }));
        EXPECT_FALSE(checked(box));
    }
}

// A password set in 密码设置 (none before) lands as its stored form under the settings, the
// hint under the program's folder; the next start's login refuses another and lets this one in.
TEST_F(ProgramSettings, APasswordSetInTheDialogIsStoredAndTheLoginThenAcceptsIt) {
    const std::u16string password = u"Abc123";
    {
        RunningProgram program(copy.exe(), u"");
        HWND main = program.window(kMainCaption);
        ASSERT_NE(main, nullptr);
        RunningProgram::press(control(main, frmMain::layout(), "SetMima_cmd"));
        HWND dialog = program.window(u"密码设置");
        ASSERT_NE(dialog, nullptr);
        const FormSpec layout = frmSetPass::layout();
        // A disabled old-password field shows that no password is stored, which clear() ensures.
        EXPECT_FALSE(IsWindowEnabled(control(dialog, layout, "OldPass"))) << "no password yet";
        RunningProgram::type(control(dialog, layout, "NewPass"), password);
        RunningProgram::type(control(dialog, layout, "NewPass2"), password);
        RunningProgram::type(control(dialog, layout, "txtTip"), u"六个字符");
        RunningProgram::press(control(dialog, layout, "Ok_cmd"));
        // The dialog must be hidden once Ok is taken; it need not be destroyed.
        EXPECT_TRUE(RunningProgram::waitUntil([dialog] { return !IsWindowVisible(dialog); }));
    }
    const std::optional<std::u16string> stored =
        RegistryValue::text(HKEY_CURRENT_USER, kSettings + u"\\墨枫哨兵\\lgPw", u"EnDoor");
    ASSERT_TRUE(stored.has_value());
    // Six characters give twelve digits.
    EXPECT_EQ(stored->size(), 2 * password.size()) << "two hexadecimal digits a character";
    EXPECT_EQ(stored->find_first_not_of(u"0123456789ABCDEF"), std::u16string::npos);
    Win32Codec936 codec;
    // The check uses the program's own PassTransform and code page, so it holds whatever the
    // transform is; case matters, and abc123 is refused.
    EXPECT_TRUE(PassTransform(codec).CheckPass(password, *stored));
    EXPECT_FALSE(PassTransform(codec).CheckPass(u"abc123", *stored));
    const std::u16string folder = WideText::from(copy.folder().wstring());
    EXPECT_EQ(
        RegistryValue::text(HKEY_CURRENT_USER, kSettings + u"\\" + folder + u"\\lgpw", u"Tip"),
        u"六个字符");

    RunningProgram program(copy.exe(), u"");
    HWND login = program.window(u"登录");
    ASSERT_NE(login, nullptr);
    // A zero wait checks only the present moment.
    EXPECT_EQ(program.window(kMainCaption, true, 0), nullptr) << "not before the login";
    const FormSpec layout = frmPassword::layout();
    RunningProgram::type(control(login, layout, "Mima_Text"), u"abc123");
    RunningProgram::press(control(login, layout, "Ok_cmd"));
    // The error message box has the program's name alone as its title, without the version.
    HWND wrong = program.window(u"墨枫哨兵");
    ASSERT_NE(wrong, nullptr) << "the message 密码错误";
    EXPECT_NE(FindWindowExW(wrong, nullptr, L"Static", L"密码错误"), nullptr);
    RunningProgram::answer(wrong, IDOK);
    // Once the message is dismissed, the login empties its field; the poll waits for that before
    // the right password is typed.
    EXPECT_TRUE(RunningProgram::waitUntil(
        [&] { return RunningProgram::text(control(login, layout, "Mima_Text")).empty(); }));

    RunningProgram::type(control(login, layout, "Mima_Text"), password);
    RunningProgram::press(control(login, layout, "Ok_cmd"));
    EXPECT_NE(program.window(kMainCaption), nullptr) << "let in";
}

} // namespace
