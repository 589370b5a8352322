#include "platform/win32/Win32SettingsStore.h"

#include "platform/win32/WideText.h"

#include <windows.h>

namespace {

// A key opened for one call, closed when this goes.
class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey() {
        if (m_key)
            RegCloseKey(m_key);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY* out() { return &m_key; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// The text of a string value; empty when it is absent or holds no text.
std::u16string readText(HKEY key, const std::u16string& name) {
    DWORD type = 0;
    DWORD size = 0;
    // The value may change between asking for its size and reading it: ask again then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (RegQueryValueExW(key, WideText::of(name), nullptr, &type, nullptr, &size) !=
                ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            return {};
        std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
        DWORD read = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        const LONG result = RegQueryValueExW(key, WideText::of(name), nullptr, &type,
                                             reinterpret_cast<BYTE*>(data.data()), &read);
        if (result == ERROR_MORE_DATA)
            continue;
        if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return {};
        data.resize(read / sizeof(wchar_t));
        // The stored text may or may not end in its NUL.
        const std::size_t end = data.find(L'\0');
        return WideText::from(data.data(), end == std::wstring::npos ? data.size() : end);
    }
    return {};
}

} // namespace

std::u16string Win32SettingsStore::sectionKey(const std::u16string& appName,
                                              const std::u16string& section) {
    return u"Software\\VB and VBA Program Settings\\" + appName + u'\\' + section;
}

std::u16string Win32SettingsStore::GetSetting(const std::u16string& appName,
                                              const std::u16string& section,
                                              const std::u16string& key) {
    OpenKey opened;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, WideText::of(sectionKey(appName, section)), 0,
                      KEY_QUERY_VALUE, opened.out()) != ERROR_SUCCESS)
        return {};
    return readText(opened.get(), key);
}

void Win32SettingsStore::SaveSetting(const std::u16string& appName, const std::u16string& section,
                                     const std::u16string& key, const std::u16string& value) {
    OpenKey opened;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, WideText::of(sectionKey(appName, section)), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, opened.out(),
                        nullptr) != ERROR_SUCCESS)
        return;
    // The text with its NUL.
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
    RegSetValueExW(opened.get(), WideText::of(key), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(value.c_str()), bytes);
}
