// The real sentinel.exe under Wine, started as a person starts it: one instance, woken by a
// later start through the handle it published; its keyword list written on hide; the exit
// question; and what the executable carries (its icon, its version, the DLLs it needs).
#include "e2e/win32/ProgramCopy.h"
#include "e2e/win32/RegistryValue.h"
#include "e2e/win32/RunningProgram.h"

#include "app/frmMain.h"
#include "app/frmStart.h"
#include "password/PassTransform.h"
#include "password/frmPassword.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Codec936.h"
#include "platform/win32/Win32SettingsStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::u16string kMainCaption = u"墨枫哨兵 1.00";
const std::u16string kSettings = u"Software\\VB and VBA Program Settings";

// Each case starts with no settings of the program's.
class ProgramStart : public ::testing::Test {
protected:
    ProgramStart() { RegDeleteTreeW(HKEY_CURRENT_USER, WideText::of(kSettings)); }
    ~ProgramStart() override { RegDeleteTreeW(HKEY_CURRENT_USER, WideText::of(kSettings)); }

    // The main window of a program started without a password, once it shows.
    HWND mainOf(const RunningProgram& program) { return program.window(kMainCaption); }
    static HWND control(HWND main, const char* name) {
        return RunningProgram::control(main, frmMain::layout(), name);
    }
    // Hides the main window with its button and waits until it is hidden.
    static bool hide(HWND main) {
        RunningProgram::press(control(main, "cmdHide"));
        return RunningProgram::waitUntil([main] { return !IsWindowVisible(main); });
    }

    ProgramCopy copy;
};

// The address in the settings is the handle of the hidden start-up window's text box; a later
// start sends it "show" and ends, and the hidden main window comes back (no password is set).
TEST_F(ProgramStart, ALaterStartWakesTheFirstThroughThePublishedHandleAndEnds) {
    RunningProgram first(copy.exe(), u"");
    HWND main = mainOf(first);
    ASSERT_NE(main, nullptr);
    HWND start = first.window(u"墨枫哨兵", false);
    ASSERT_NE(start, nullptr) << "the start-up window, never shown";
    HWND txtShow = RunningProgram::control(start, frmStart::layout(), "txtShow");
    ASSERT_NE(txtShow, nullptr);
    EXPECT_EQ(RegistryValue::text(HKEY_CURRENT_USER, kSettings + u"\\墨枫哨兵\\lgpw", u"hwnd"),
              WideText::from(std::to_wstring(reinterpret_cast<INT_PTR>(txtShow))));

    ASSERT_TRUE(hide(main));
    RunningProgram second(copy.exe(), u"");
    EXPECT_EQ(second.exitCode(), 0u) << "the later start ends";
    EXPECT_TRUE(RunningProgram::waitUntil([main] { return IsWindowVisible(main) != FALSE; }));
    EXPECT_TRUE(RunningProgram::text(txtShow).empty()) << "cleared after the wake-up";

    // Started again while the window shows: it stays, and the later one ends.
    RunningProgram third(copy.exe(), u"/auto");
    EXPECT_EQ(third.exitCode(), 0u);
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_FALSE(first.exitCode(0).has_value());
}

// With a password, a later start brings the login to the hidden first instance and waits for
// it; once the user is in, the main window shows and the later start ends.
TEST_F(ProgramStart, WakingAHiddenInstanceWithAPasswordAsksForItAndTheLaterStartWaits) {
    Win32Codec936 codec;
    Win32SettingsStore settings;
    settings.SaveSetting(u"墨枫哨兵", u"lgPw", u"EnDoor",
                         PassTransform(codec).EncodePass(u"secret7").value());
    RunningProgram first(copy.exe(), u"/auto");
    HWND main = first.window(kMainCaption, false);
    ASSERT_NE(main, nullptr);

    RunningProgram second(copy.exe(), u"");
    HWND login = first.window(u"登录");
    ASSERT_NE(login, nullptr) << "the login shows in the first instance";
    EXPECT_FALSE(second.exitCode(1000).has_value()) << "the later start waits for it";
    // A third start meanwhile opens no second login.
    RunningProgram third(copy.exe(), u"");
    Sleep(1000);
    EXPECT_EQ(first.countShown(u"登录"), 1);

    RunningProgram::type(RunningProgram::control(login, frmPassword::layout(), "Mima_Text"),
                         u"secret7");
    RunningProgram::press(RunningProgram::control(login, frmPassword::layout(), "Ok_cmd"));
    EXPECT_EQ(second.exitCode(), 0u);
    EXPECT_TRUE(RunningProgram::waitUntil([main] { return IsWindowVisible(main) != FALSE; }));
    EXPECT_EQ(third.exitCode(), 0u);
    EXPECT_FALSE(first.exitCode(0).has_value());
}

// KeyList.dat beside the executable, byte for byte: the header and each keyword as typed, in
// code page 936, CR LF after every line.
TEST_F(ProgramStart, HidingWritesTheKeywordListByteForByte) {
    RunningProgram program(copy.exe(), u"");
    HWND main = mainOf(program);
    ASSERT_NE(main, nullptr);
    const std::vector<std::u16string> keywords = {u"色情网站", u"forbidden", u" 带空格 ",
                                                  u"赌博游戏"};
    for (const std::u16string& keyword : keywords) {
        RunningProgram::type(control(main, "Key_Text"), keyword);
        RunningProgram::press(control(main, "AddKey_Cmd"));
        ASSERT_TRUE(RunningProgram::waitUntil([main] {
            return RunningProgram::text(control(main, "Key_Text")).empty();
        })) << "the keyword was not added";
    }
    EXPECT_FALSE(std::filesystem::exists(copy.keyList()));
    ASSERT_TRUE(hide(main));
    EXPECT_TRUE(
        RunningProgram::waitUntil([this] { return std::filesystem::exists(copy.keyList()); }));
    EXPECT_EQ(copy.readKeyList(), "[\xC4\xAB\xB7\xE3\xC9\xDA\xB1\xF8"
                                  "1.00]\r\n"
                                  "\xC9\xAB\xC7\xE9\xCD\xF8\xD5\xBE\r\n"
                                  "forbidden\r\n"
                                  " \xB4\xF8\xBF\xD5\xB8\xF1 \r\n"
                                  "\xB6\xC4\xB2\xA9\xD3\xCE\xCF\xB7\r\n");
}

// Closing the main window saves the list and asks; No keeps the program, Yes ends it.
TEST_F(ProgramStart, ClosingAsksFirstAndYesEndsTheProgram) {
    copy.writeKeyList({u"赌博"});
    RunningProgram program(copy.exe(), u"");
    HWND main = mainOf(program);
    ASSERT_NE(main, nullptr);
    std::filesystem::remove(copy.keyList());

    PostMessageW(main, WM_CLOSE, 0, 0);
    HWND question = program.window(u"询问");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(copy.readKeyList(), ProgramCopy::listBytes({u"赌博"})) << "saved before it asks";
    RunningProgram::answer(question, IDNO);
    EXPECT_TRUE(
        RunningProgram::waitUntil([&] { return program.window(u"询问", true, 0) == nullptr; }));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_FALSE(program.exitCode(500).has_value());

    PostMessageW(main, WM_CLOSE, 0, 0);
    question = program.window(u"询问");
    ASSERT_NE(question, nullptr);
    RunningProgram::answer(question, IDYES);
    EXPECT_EQ(program.exitCode(), 0u);
}

// The end of the Windows session: asked first, the program saves its list without a word and
// agrees; told, it ends.
TEST_F(ProgramStart, TheEndOfTheSessionSavesTheListQuietlyAndEndsTheProgram) {
    RunningProgram program(copy.exe(), u"");
    HWND main = mainOf(program);
    ASSERT_NE(main, nullptr);
    RunningProgram::type(control(main, "Key_Text"), u"色情网站");
    RunningProgram::press(control(main, "AddKey_Cmd"));
    ASSERT_TRUE(RunningProgram::waitUntil(
        [main] { return RunningProgram::text(control(main, "Key_Text")).empty(); }));
    HWND session = FindWindowW(L"SentinelSession", nullptr);
    ASSERT_NE(session, nullptr);

    DWORD_PTR agreed = 0;
    ASSERT_TRUE(SendMessageTimeoutW(session, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                    SMTO_ABORTIFHUNG, 10000, &agreed));
    EXPECT_EQ(agreed, static_cast<DWORD_PTR>(TRUE));
    EXPECT_EQ(copy.readKeyList(), ProgramCopy::listBytes({u"色情网站"}));
    EXPECT_EQ(program.countShown(u"墨枫哨兵"), 0) << "no message";
    EXPECT_FALSE(program.exitCode(300).has_value()) << "asked only, it goes on";

    SendMessageTimeoutW(session, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000,
                        nullptr);
    EXPECT_EQ(program.exitCode(), 0u);
}

// The executable carries the program's icon and its version, "墨枫哨兵" 1.00.
TEST_F(ProgramStart, TheExecutableCarriesItsIconAndVersion) {
    const std::wstring exe = copy.exe();
    EXPECT_GE(ExtractIconExW(exe.c_str(), -1, nullptr, nullptr, 0), 1u);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
    auto value = [&info](const wchar_t* name) {
        wchar_t* text = nullptr;
        UINT length = 0;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
        if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &length))
            return std::u16string();
        return WideText::from(text, wcsnlen(text, length));
    };
    EXPECT_EQ(value(L"FileDescription"), u"墨枫哨兵");
    EXPECT_EQ(value(L"ProductName"), u"墨枫哨兵");
    EXPECT_EQ(value(L"ProductVersion"), u"1.00");
    EXPECT_EQ(value(L"FileVersion"), u"1.00");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
}

} // namespace
