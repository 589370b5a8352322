/*
 * Reads, writes and probes registry string values through the wide-character API, converting the
 * tests' UTF-16 strings with WideText at each call. text reads into a fixed buffer, setText
 * creates the key when it is missing and stores a REG_SZ, and keyExists only opens the key and
 * closes it again.
 */
#include "e2e/win32/RegistryValue.h"

#include "platform/win32/WideText.h"

#include <cwchar>

std::optional<std::u16string> RegistryValue::text(HKEY root, const std::u16string& key,
                                                  const std::u16string& name, DWORD* type) {
    // The fixed buffer caps what can be read: a value needing more than 1024 wide characters with
    // its terminator makes RegGetValueW fail, and text then reports it as absent.
    wchar_t buffer[1024] = {};
    DWORD size = sizeof buffer;
    DWORD found = REG_NONE;
    // RRF_NOEXPAND keeps an expandable string's %names% as stored instead of replacing them with
    // environment values.
    if (RegGetValueW(root, WideText::of(key), WideText::of(name),
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &found, buffer,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    if (type)
        *type = found;
    // size comes back in bytes; dividing it into characters and stopping at the first NUL drops
    // the terminator the call writes.
    return WideText::from(buffer, wcsnlen(buffer, size / sizeof(wchar_t)));
}

void RegistryValue::setText(HKEY root, const std::u16string& key, const std::u16string& name,
                            const std::u16string& value) {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(root, WideText::of(key), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS)
        return;
    // The byte count includes the terminating NUL, so a three-character value stores (3 + 1) * 2 =
    // 8 bytes.
    RegSetValueExW(opened, WideText::of(name), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(WideText::of(value)),
                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(opened);
}

bool RegistryValue::keyExists(HKEY root, const std::u16string& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, WideText::of(key), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}
