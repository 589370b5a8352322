#include "platform/win32/Win32Registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class Win32RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\SentinelTest"); }

    Win32Registry registry;
};

// The predefined roots travel as their 32-bit values (0x80000002, not the sign-extended
// pointer an HKEY holds on 64-bit Windows).
TEST_F(Win32RegistryTest, PredefinedRootsAreTheir32BitValues) {
    Reg::Handle key = 0;
    ASSERT_EQ(registry.RegOpenKeyA(Reg::HkeyLocalMachine,
                                   "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", &key),
              0);
    EXPECT_NE(key, 0u);
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    EXPECT_EQ(registry.RegQueryValueExA(key, "ProgramFilesDir", &type, nullptr, &size), 0);
    EXPECT_EQ(type, Reg::TypeSz);
    EXPECT_GT(size, 1u);
    EXPECT_EQ(registry.RegCloseKey(key), 0);

    ASSERT_EQ(registry.RegOpenKeyA(Reg::HkeyCurrentUser, "Software", &key), 0);
    EXPECT_EQ(registry.RegCloseKey(key), 0);
}

// Every opened key's handle comes back whole: many keys open at once, each distinct, each
// usable and closed once.
TEST_F(Win32RegistryTest, OpenedHandlesSurviveTheirTripThrough32Bits) {
    Reg::Handle test = 0;
    ASSERT_EQ(registry.RegCreateKeyA(Reg::HkeyCurrentUser, "Software\\SentinelTest", &test), 0);
    std::vector<Reg::Handle> keys;
    for (int i = 0; i < 300; ++i) {
        Reg::Handle key = 0;
        const std::string name = "k" + std::to_string(i);
        ASSERT_EQ(registry.RegCreateKeyA(test, name.c_str(), &key), 0);
        const std::uint8_t byte = static_cast<std::uint8_t>(i);
        ASSERT_EQ(registry.RegSetValueExA(key, "v", Reg::TypeBinary, &byte, 1), 0);
        keys.push_back(key);
    }
    EXPECT_EQ(std::set<Reg::Handle>(keys.begin(), keys.end()).size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::uint8_t byte = 0;
        std::uint32_t size = 1;
        EXPECT_EQ(registry.RegQueryValueExA(keys[i], "v", nullptr, &byte, &size), 0);
        EXPECT_EQ(byte, static_cast<std::uint8_t>(i));
        EXPECT_EQ(registry.RegCloseKey(keys[i]), 0);
        EXPECT_EQ(registry.RegCloseKey(keys[i]), Reg::ErrorInvalidHandle);
    }
    EXPECT_EQ(registry.RegCloseKey(test), 0);
}

// An empty path opens the key anew, as the interface says: closing that handle leaves the
// caller's own open (RegOpenKeyA alone would give back the caller's handle itself).
TEST_F(Win32RegistryTest, AnEmptyPathOpensAHandleOfItsOwn) {
    Reg::Handle test = 0;
    ASSERT_EQ(registry.RegCreateKeyA(Reg::HkeyCurrentUser, "Software\\SentinelTest", &test), 0);
    for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
        Reg::Handle again = 0;
        ASSERT_EQ(registry.RegOpenKeyA(test, empty, &again), 0);
        EXPECT_NE(again, test);
        EXPECT_EQ(registry.RegCloseKey(again), 0);
        ASSERT_EQ(registry.RegCreateKeyA(test, empty, &again), 0);
        EXPECT_NE(again, test);
        EXPECT_EQ(registry.RegCloseKey(again), 0);
    }
    const std::uint8_t byte = 1;
    EXPECT_EQ(registry.RegSetValueExA(test, "still open", Reg::TypeBinary, &byte, 1), 0);
    EXPECT_EQ(registry.RegCloseKey(test), 0);
}

// Names and text pass in code page 936: what the A functions store is what the W functions
// read as Chinese.
TEST_F(Win32RegistryTest, TextIsCodePage936) {
    Reg::Handle test = 0;
    // "Software\SentinelTest\墨枫"
    ASSERT_EQ(registry.RegCreateKeyA(Reg::HkeyCurrentUser,
                                     "Software\\SentinelTest\\\xc4\xab\xb7\xe3", &test),
              0);
    const char text[] = "\xc9\xda\xb1\xf8"; // 哨兵
    ASSERT_EQ(registry.RegSetValueExA(test, "\xb9\xd8", Reg::TypeSz,
                                      reinterpret_cast<const std::uint8_t*>(text), sizeof text),
              0);
    EXPECT_EQ(registry.RegCloseKey(test), 0);
    wchar_t read[16] = {};
    DWORD size = sizeof read;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\SentinelTest\\\u58a8\u67ab", L"\u5173",
                           RRF_RT_REG_SZ, nullptr, read, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(read), L"\u54e8\u5175");
}

} // namespace
