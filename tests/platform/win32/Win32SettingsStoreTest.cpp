#include "platform/win32/Win32SettingsStore.h"

#include "platform/SettingsStoreContract.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

const std::u16string kSettings = u"Software\\VB and VBA Program Settings";

// The settings of the test's private prefix, cleared before and after.
struct RegistryWorld : SettingsStoreContract::World {
    RegistryWorld() { clear(); }
    ~RegistryWorld() override { clear(); }
    static void clear() { RegDeleteTreeW(HKEY_CURRENT_USER, WideText::of(kSettings)); }
    std::unique_ptr<SettingsStore> open() override {
        return std::make_unique<Win32SettingsStore>();
    }
};

struct RawValue {
    LONG result = ERROR_FILE_NOT_FOUND;
    DWORD type = REG_NONE;
    std::u16string text;
};

// A value read past the store, with the registry's own W functions.
RawValue readRaw(const std::u16string& keyPath, const std::u16string& name) {
    RawValue raw;
    wchar_t buffer[512] = {};
    DWORD size = sizeof buffer;
    raw.result = RegGetValueW(HKEY_CURRENT_USER, WideText::of(keyPath), WideText::of(name),
                              RRF_RT_ANY, &raw.type, buffer, &size);
    if (raw.result == ERROR_SUCCESS)
        raw.text = WideText::from(buffer, wcsnlen(buffer, size / sizeof(wchar_t)));
    return raw;
}

TEST(Win32SettingsStore, PassesTheSettingsContract) {
    SettingsStoreContract::run([] { return std::make_unique<RegistryWorld>(); });
}

// Where the system's own settings functions keep them, so an installation that was there
// before keeps its password and hint.
TEST(Win32SettingsStore, EntriesAreStringValuesUnderVbAndVbaProgramSettings) {
    RegistryWorld world;
    Win32SettingsStore store;
    store.SaveSetting(u"墨枫哨兵", u"lgPw", u"EnDoor", u"7645A6");
    store.SaveSetting(u"C:\\Program Files\\墨枫哨兵", u"lgpw", u"Tip", u"生日");

    const RawValue password = readRaw(kSettings + u"\\墨枫哨兵\\lgPw", u"EnDoor");
    ASSERT_EQ(password.result, ERROR_SUCCESS);
    EXPECT_EQ(password.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(password.text, u"7645A6");
    // A path as application name is a path of keys.
    const RawValue hint = readRaw(kSettings + u"\\C:\\Program Files\\墨枫哨兵\\lgpw", u"Tip");
    ASSERT_EQ(hint.result, ERROR_SUCCESS);
    EXPECT_EQ(hint.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(hint.text, u"生日");
}

TEST(Win32SettingsStore, ReadsWhatTheAnsiSettingsFunctionsWrote) {
    RegistryWorld world;
    HKEY key = nullptr;
    // "墨枫哨兵\lgpw" in code page 936, as an earlier program wrote it through the A functions.
    ASSERT_EQ(
        RegCreateKeyA(HKEY_CURRENT_USER,
                      "Software\\VB and VBA Program Settings\\\xc4\xab\xb7\xe3\xc9\xda\xb1\xf8"
                      "\\LGPW",
                      &key),
        ERROR_SUCCESS);
    const char data[] = "12AB";
    ASSERT_EQ(
        RegSetValueExA(key, "ENDOOR", 0, REG_SZ, reinterpret_cast<const BYTE*>(data), sizeof data),
        ERROR_SUCCESS);
    RegCloseKey(key);
    Win32SettingsStore store;
    EXPECT_EQ(store.GetSetting(u"墨枫哨兵", u"lgPw", u"Endoor"), u"12AB");
}

TEST(Win32SettingsStore, AValueOfAnotherTypeReadsEmpty) {
    RegistryWorld world;
    Win32SettingsStore store;
    store.SaveSetting(u"墨枫哨兵", u"lgpw", u"hwnd", u"1");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WideText::of(kSettings + u"\\墨枫哨兵\\lgpw"), 0,
                            KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    const DWORD number = 7;
    ASSERT_EQ(RegSetValueExW(key, L"hwnd", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                             sizeof number),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(store.GetSetting(u"墨枫哨兵", u"lgpw", u"hwnd"), u"");
}

} // namespace
