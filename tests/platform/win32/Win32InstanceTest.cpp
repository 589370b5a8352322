// The Windows set's pieces around the forms, under Wine: the instance guard, the wake-up
// through the start-up window's text box, the argument text, and the shell's "Open".
#include "NoTimers.h"
#include "WindowDriver.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Codec936.h"
#include "platform/win32/Win32CommandLine.h"
#include "platform/win32/Win32Form.h"
#include "platform/win32/Win32InstanceGuard.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32Toolkit.h"
#include "platform/win32/Win32WakeUp.h"
#include "support/TempFolder.h"
#include "ui/Form.h"
#include "ui/TextBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Checks the Windows pieces outside the forms: how the argument text is split from a raw command
// line, how a named instance guard is held and released, how a wake-up address is parsed, how a
// send sets the start-up text box and waits for its handling, and how the shell's open reaches a
// registered mailto handler. The wake-up tests share a fixture that builds the start-up form
// before the Win32WakeUp that finds its text box by name. Sends come from a second thread while
// the test thread pumps messages, so a cross-thread send can be handled.
TEST(Win32CommandLine, TheArgumentTextIsWhatFollowsTheProgramsOwnPath) {
    struct Case {
        std::u16string line;
        std::u16string arguments;
    };
    // A quoted path ends at its closing quote, even with no blank after it; an unquoted path ends
    // at the first blank or tab. Blanks between the path and the arguments are skipped, trailing
    // blanks are kept, and a quote that never closes leaves no arguments.
    const Case cases[] = {
        {u"\"C:\\Program Files\\墨枫哨兵\\sentinel.exe\" /auto", u"/auto"},
        {u"C:\\sentinel\\sentinel.exe /AUTO", u"/AUTO"},
        {u"C:\\sentinel\\sentinel.exe", u""},
        {u"sentinel.exe   /auto  and more ", u"/auto  and more "},
        {u"\"C:\\a b\\sentinel.exe\"/auto", u"/auto"},
        {u"sentinel.exe\t/auto", u"/auto"},
        {u"\"C:\\no end", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win32CommandLine::argumentText(c.line), c.arguments) << WideText::of(c.line);
}

TEST(Win32InstanceGuard, TheFirstHoldsTheGuardUntilItLetsGo) {
    // The process ID in the name keeps separate test processes from sharing one guard.
    const std::u16string name =
        u"Local\\sentinel-test-" + WideText::from(std::to_wstring(GetCurrentProcessId()));
    Win32InstanceGuard first(name);
    EXPECT_FALSE(first.anotherInstanceRuns());
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(first.anotherInstanceRuns()) << "asking again changes nothing";

    Win32InstanceGuard second(name);
    EXPECT_TRUE(second.anotherInstanceRuns());
    EXPECT_FALSE(second.held());

    // After release the name is free, so a third guard can take it.
    first.release();
    EXPECT_FALSE(first.held());
    Win32InstanceGuard third(name);
    EXPECT_FALSE(third.anotherInstanceRuns());
    EXPECT_TRUE(third.held());
}

TEST(Win32InstanceGuard, TheProgramsGuardIsNamedForTheUserInTheSession) {
    const std::u16string name = Win32InstanceGuard::programName();
    EXPECT_EQ(name.rfind(u"Local\\sentinel-S-1-5-", 0), 0u) << WideText::of(name);
}

TEST(Win32WakeUp, AnAddressIsTheDecimalTextOfASigned32BitNumber) {
    struct Case {
        std::u16string text;
        std::optional<std::int32_t> number;
    };
    // Only plain decimal digits with an optional leading minus, within the 32-bit range, parse.
    // -2147483647 - 1 spells the minimum because 2147483648 is not an int literal that could be
    // negated.
    const Case cases[] = {
        {u"123", 123},
        {u"-5", -5},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"2147483648", std::nullopt},
        {u"-2147483649", std::nullopt},
        {u"99999999999999999999", std::nullopt},
        {u"", std::nullopt},
        {u"-", std::nullopt},
        {u"12a", std::nullopt},
        {u" 1", std::nullopt},
        {u"+1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win32WakeUp::parse(c.text), c.number) << WideText::of(c.text);
}

FormSpec startForm() {
    // Only the text box row is given, so its place and size stay at the ControlSpec defaults.
    return {.name = "frmStart",
            .caption = u"墨枫哨兵",
            .controls = {{.kind = ControlKind::TextBox, .name = "txtShow", .tabIndex = 0}}};
}

class Win32WakeUpTest : public ::testing::Test {
protected:
    // Sends from another thread, as a later instance does from its process, while this
    // thread runs its messages; the result of send.
    bool sendFromAnother(const std::u16string& address, const std::u16string& text) {
        std::optional<bool> sent;
        // The send can wait on this thread's handling, so this thread pumps messages until the
        // other thread has a result.
        std::thread later([&] { sent = wakeUp.send(address, text); });
        pumpUntil([&] { return sent.has_value(); });
        later.join();
        return sent.value_or(false);
    }

    // Members are initialised in this order: the toolkit needs the loop and codec, start needs the
    // toolkit, txtShow needs start, and wakeUp needs the codec.
    NoTimers loop;
    Win32Codec936 codec;
    Win32Toolkit toolkit{loop, codec, 96};
    std::unique_ptr<Form> start = toolkit.createForm(startForm());
    TextBox& txtShow = start->textBox("txtShow");
    // The lambda finds the box by form and control name each time it is called, not when it is
    // built.
    Win32WakeUp wakeUp{[] { return Win32Toolkit::controlHandle("frmStart", "txtShow"); }, codec};
};

// The published address is the text box's handle; a send sets its text, and returns only once
// the box's change handling has run.
TEST_F(Win32WakeUpTest, ASendSetsTheTextBoxTextAndWaitsForItsHandling) {
    const std::int32_t address = wakeUp.open([](const std::u16string&) {}, true);
    HWND box = dynamic_cast<Win32Form&>(*start).controlHandle("txtShow");
    // The address is the box's handle cut to 32 bits, the number a later instance would parse.
    EXPECT_EQ(address, static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(box)));
    EXPECT_TRUE(Win32WakeUp::isWakeUpTarget(box));

    std::vector<std::u16string> handled;
    txtShow.onChange([&] {
        // A handler that takes its time, as a login dialog does.
        handled.push_back(txtShow.text());
        Sleep(200);
        // Clearing the text inside the handler runs onChange again, which records the empty text.
        txtShow.setText({});
    });
    EXPECT_TRUE(sendFromAnother(WideText::from(std::to_wstring(address)), u"show"));
    // Both entries are present when the send returns, so the send waited for the whole handling,
    // including the nested change.
    EXPECT_EQ(handled, (std::vector<std::u16string>{u"show", u""}));
    EXPECT_TRUE(txtShow.text().empty());
}

// What the address names must be the text box of a start-up window: a stale number now
// naming another window gets nothing.
TEST_F(Win32WakeUpTest, ASendToAnythingButAStartUpTextBoxFailsQuietly) {
    HWND plainEdit = CreateWindowExW(0, L"EDIT", L"untouched", WS_OVERLAPPED, 0, 0, 100, 20,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND gone = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPED, 0, 0, 100, 20, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    const std::u16string goneAddress =
        WideText::from(std::to_wstring(static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(gone))));
    // gone is destroyed after its number is taken, so its address no longer names a live window.
    DestroyWindow(gone);
    HWND form = dynamic_cast<Win32Form&>(*start).hwnd();
    int changes = 0;
    txtShow.onChange([&] { ++changes; });

    const std::u16string plainAddress = WideText::from(
        std::to_wstring(static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(plainEdit))));
    const std::u16string formAddress =
        WideText::from(std::to_wstring(static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(form))));
    // The empty, zero and non-numeric addresses, the dead window, the plain edit and the form
    // itself must each fail, and none may change any text or fire a change.
    for (const std::u16string& address :
         {std::u16string(), std::u16string(u"0"), std::u16string(u"x1"), goneAddress, plainAddress,
          formAddress}) {
        EXPECT_FALSE(sendFromAnother(address, u"show")) << WideText::of(address);
    }
    EXPECT_EQ(WindowDriver::textOf(plainEdit), u"untouched");
    EXPECT_EQ(WindowDriver::textOf(form), u"墨枫哨兵");
    EXPECT_EQ(changes, 0);
    DestroyWindow(plainEdit);
}

// The shell opens the target with the handler registered for it: here a small program of the
// test's, registered for mailto in the prefix, that notes what it was given and where.
TEST(Win32Shell, OpenHandsTheMailtoTargetToItsHandlerInTheProgramsFolder) {
    TempFolder folder;
    const std::filesystem::path record = folder.path() / "opened.txt";
    SetEnvironmentVariableW(L"SENTINEL_SHELL_RECORD", record.wstring().c_str());
    // The program's path is prefixed with Z:, the drive Wine maps to the file system root, and %1
    // receives the target.
    const std::wstring handler =
        L"\"Z:" + std::filesystem::path(SHELL_TARGET).wstring() + L"\" \"%1\"";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                              L"Software\\Classes\\mailto\\shell\\open\\command", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(handler.c_str()),
                   static_cast<DWORD>((handler.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    HKEY protocol = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\mailto", 0, nullptr, 0, KEY_WRITE,
                    nullptr, &protocol, nullptr);
    // The URL Protocol value is written as just a terminating character, an empty string that
    // marks mailto as a URL scheme.
    RegSetValueExW(protocol, L"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""),
                   sizeof(wchar_t));
    RegCloseKey(protocol);

    // A non-ASCII folder name tests the encoding of the folder the handler is given.
    const std::filesystem::path programFolder = folder.path() / L"程序";
    std::filesystem::create_directory(programFolder);
    Win32Codec936 codec;
    Win32Shell(codec, WideText::from(programFolder.wstring())).open(u"mailto:sentinel@example.com");

    // The handler runs in its own process, so the test polls for up to 20 seconds for the record,
    // then waits 200 ms more for the writer to finish.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < until)
        Sleep(50);
    Sleep(200);
    std::ifstream in(record, std::ios::binary);
    std::stringstream seen;
    seen << in.rdbuf();
    const std::string text = seen.str();
    EXPECT_NE(text.find("mailto:sentinel@example.com"), std::string::npos) << text;
    // The folder must appear in the record in the bytes the codec encodes it to.
    EXPECT_NE(text.find(codec.encode(WideText::from(programFolder.wstring()))), std::string::npos)
        << text;
}

} // namespace
