/*
 * Runs AutoRun with Win32Registry and Win32Codec936 against the system registry's machine Run key.
 * It then checks the outcome with the wide-character W functions directly, so the stored text is
 * seen as the system decodes it. The fixture deletes the "sentinel" and "guard" values before and
 * after each test. app builds the Windows form of the program, with '\\' and "sentinel.exe".
 */
#include "registry/AutoRun.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Codec936.h"
#include "platform/win32/Win32Registry.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

const wchar_t kRun[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::u16string kDir = u"C:\\Program Files\\墨枫哨兵";

// These defaults read as "no value" until a read succeeds.
struct RunValue {
    LONG result = ERROR_FILE_NOT_FOUND;
    DWORD type = REG_NONE;
    std::u16string text;
};

// The machine's run value named name, read past the program with the W functions.
RunValue runValue(const wchar_t* name) {
    RunValue value;
    wchar_t buffer[512] = {};
    // size is in bytes, 1024 here; a longer value makes the read fail and leaves text empty.
    DWORD size = sizeof buffer;
    // RRF_NOEXPAND returns a REG_EXPAND_SZ as stored, with its %...% references intact, and
    // RRF_RT_ANY accepts every type.
    value.result = RegGetValueW(HKEY_LOCAL_MACHINE, kRun, name, RRF_RT_ANY | RRF_NOEXPAND,
                                &value.type, buffer, &size);
    if (value.result == ERROR_SUCCESS)
        value.text = WideText::from(buffer, wcsnlen(buffer, size / sizeof(wchar_t)));
    return value;
}

void putRunValue(const wchar_t* name, DWORD type, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRun, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // The byte count includes the terminating NUL: three characters give (3 + 1) * 2 = 8 bytes.
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Run at logon on the system's own registry: HKEY_LOCAL_MACHINE's Run key of the test's
// private prefix.
class AutoRunOnTheRegistry : public ::testing::Test {
protected:
    // Clearing before as well as after keeps a value left by an interrupted run from deciding
    // isAuto.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kRun, L"sentinel");
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kRun, L"guard");
    }
    AppInfo app(const std::u16string& dir = kDir) const {
        return AppInfo(dir, u"sentinel.exe", u'\\');
    }

    const Win32Codec936 codec;
    Win32Registry registry;
};

TEST_F(AutoRunOnTheRegistry, CheckingWritesTheMachinesRunValueAndClearingRemovesIt) {
    {
        AutoRun autoRun(registry, codec, app());
        EXPECT_FALSE(autoRun.isAuto());
        EXPECT_EQ(autoRun.cekAutoRun_Click(1), 1);
    }
    const RunValue written = runValue(L"sentinel");
    ASSERT_EQ(written.result, ERROR_SUCCESS);
    // Read through the W functions, the value is REG_SZ and holds the full Unicode command,
    // double-byte folder name included.
    EXPECT_EQ(written.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(written.text, u"C:\\Program Files\\墨枫哨兵\\sentinel.exe /auto");

    // The next start sees the box checked.
    AutoRun autoRun(registry, codec, app());
    EXPECT_TRUE(autoRun.isAuto());
    EXPECT_EQ(autoRun.cekAutoRun_Click(0), 0);
    EXPECT_EQ(runValue(L"sentinel").result, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(autoRun.isAuto());
    // Cleared again while already gone: the box shows checked.
    EXPECT_EQ(autoRun.cekAutoRun_Click(0), 1);
}

TEST_F(AutoRunOnTheRegistry, TheMovedProgramShowsUncheckedAndLeavesTheOldValue) {
    ASSERT_EQ(AutoRun(registry, codec, app()).cekAutoRun_Click(1), 1);
    AutoRun moved(registry, codec, app(u"D:\\moved"));
    // The value still names the old folder, so the moved copy shows unchecked and leaves the value
    // as it was.
    EXPECT_FALSE(moved.isAuto());
    EXPECT_EQ(runValue(L"sentinel").text, u"C:\\Program Files\\墨枫哨兵\\sentinel.exe /auto");
    EXPECT_EQ(moved.cekAutoRun_Click(1), 1);
    EXPECT_EQ(runValue(L"sentinel").text, u"D:\\moved\\sentinel.exe /auto");
}

// Entries that other tools wrote: another letter case, and a REG_EXPAND_SZ with the
// system's own %ProgramFiles%.
TEST_F(AutoRunOnTheRegistry, EntriesInOtherFormsAreRecognised) {
    // %ProgramFiles% must expand, through the system's environment, to the folder that app()
    // names; the quoted form is not recognised.
    const struct {
        const char* name;
        DWORD type;
        std::u16string text;
        bool isAuto;
    } cases[] = {
        {"other letter case", REG_SZ, u"c:\\PROGRAM FILES\\墨枫哨兵\\SENTINEL.EXE /AUTO", true},
        {"expanded", REG_EXPAND_SZ, u"%ProgramFiles%\\墨枫哨兵\\sentinel.exe /auto", true},
        {"quoted", REG_SZ, u"\"C:\\Program Files\\墨枫哨兵\\sentinel.exe\" /auto", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same value, so only one form is present at a time.
        putRunValue(L"sentinel", c.type, c.text);
        EXPECT_EQ(AutoRun(registry, codec, app()).isAuto(), c.isAuto);
    }
}

} // namespace
