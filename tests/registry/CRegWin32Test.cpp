#include "registry/CReg.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Codec936.h"
#include "platform/win32/Win32Registry.h"
#include "registry/CRegEdgeCases.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The real registry of the test's private prefix, with the test key cleared before and
// after, and %HOME% naming a folder with Chinese in it.
struct RegistryWorld : CRegEdgeCases::World {
    RegistryWorld() {
        clear();
        wchar_t old[1024];
        const DWORD n = GetEnvironmentVariableW(L"HOME", old, 1024);
        m_hadHome = n > 0 && n < 1024;
        if (m_hadHome)
            m_oldHome.assign(old, n);
        SetEnvironmentVariableW(L"HOME", WideText::of(kHome));
    }
    ~RegistryWorld() override {
        clear();
        SetEnvironmentVariableW(L"HOME", m_hadHome ? m_oldHome.c_str() : nullptr);
    }
    static void clear() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\SentinelTest"); }
    RegistryApi& api() override { return registry; }
    std::u16string home() override { return kHome; }

    static constexpr char16_t kHome[] = u"C:\\users\\墨枫";
    Win32Registry registry;
    bool m_hadHome = false;
    std::wstring m_oldHome;
};

// The same cases as on the fake and the XDG files, on the system's own registry.
TEST(CRegEdgeCases, OnTheWindowsRegistry) {
    const Win32Codec936 codec;
    CRegEdgeCases::run([] { return std::make_unique<RegistryWorld>(); }, codec);
}

} // namespace
