#include "platform/win32/Win32Registry.h"

#include <cstring>
#include <string>

#include <windows.h>

namespace {

HKEY toHkey(Reg::Handle handle) {
    return reinterpret_cast<HKEY>(
        static_cast<LONG_PTR>(static_cast<std::int32_t>(handle))); // sign-extended
}

bool fits(HKEY key) {
    return toHkey(static_cast<Reg::Handle>(reinterpret_cast<ULONG_PTR>(key))) == key;
}

// Gives an opened key to the caller as a handle, or closes it when its handle would not come
// back whole.
LONG handOver(LONG result, HKEY opened, Reg::Handle* out) {
    if (result != ERROR_SUCCESS)
        return result;
    if (!fits(opened)) {
        ::RegCloseKey(opened);
        return ERROR_INVALID_HANDLE;
    }
    *out = static_cast<Reg::Handle>(reinterpret_cast<ULONG_PTR>(opened));
    return ERROR_SUCCESS;
}

bool isEmpty(const char* text) {
    return text == nullptr || *text == '\0';
}

// A 32-bit count of the caller's as the system's DWORD (unsigned long), written back after
// the call; null stays null.
class Dword {
public:
    explicit Dword(std::uint32_t* caller) : m_caller(caller), m_value(caller ? *caller : 0) {}
    ~Dword() {
        if (m_caller)
            *m_caller = static_cast<std::uint32_t>(m_value);
    }
    Dword(const Dword&) = delete;
    Dword& operator=(const Dword&) = delete;
    DWORD* get() { return m_caller ? &m_value : nullptr; }

private:
    std::uint32_t* m_caller;
    DWORD m_value;
};

} // namespace

std::int32_t Win32Registry::RegOpenKeyA(Reg::Handle hKey, const char* lpSubKey,
                                        Reg::Handle* phkResult) {
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    HKEY opened = nullptr;
    // RegOpenKeyA gives back hKey itself for an empty path, and closing that would close the
    // caller's key: an empty path opens a handle of its own, with the same access.
    const LONG result = isEmpty(lpSubKey)
                            ? ::RegOpenKeyExA(toHkey(hKey), nullptr, 0, MAXIMUM_ALLOWED, &opened)
                            : ::RegOpenKeyA(toHkey(hKey), lpSubKey, &opened);
    return handOver(result, opened, phkResult);
}

std::int32_t Win32Registry::RegCreateKeyA(Reg::Handle hKey, const char* lpSubKey,
                                          Reg::Handle* phkResult) {
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    if (isEmpty(lpSubKey))
        return RegOpenKeyA(hKey, lpSubKey, phkResult);
    HKEY opened = nullptr;
    const LONG result = ::RegCreateKeyA(toHkey(hKey), lpSubKey, &opened);
    return handOver(result, opened, phkResult);
}

std::int32_t Win32Registry::RegCloseKey(Reg::Handle hKey) {
    return ::RegCloseKey(toHkey(hKey));
}

std::int32_t Win32Registry::RegQueryValueA(Reg::Handle hKey, const char* lpSubKey, char* lpData,
                                           std::int32_t* lpcbData) {
    LONG size = lpcbData ? *lpcbData : 0;
    const LONG result =
        ::RegQueryValueA(toHkey(hKey), lpSubKey, lpData, lpcbData ? &size : nullptr);
    if (lpcbData)
        *lpcbData = size;
    return result;
}

std::int32_t Win32Registry::RegQueryValueExA(Reg::Handle hKey, const char* lpValueName,
                                             std::uint32_t* lpType, std::uint8_t* lpData,
                                             std::uint32_t* lpcbData) {
    Dword type(lpType);
    Dword size(lpcbData);
    return ::RegQueryValueExA(toHkey(hKey), lpValueName, nullptr, type.get(), lpData, size.get());
}

std::int32_t Win32Registry::RegEnumValueA(Reg::Handle hKey, std::uint32_t dwIndex,
                                          char* lpValueName, std::uint32_t* lpcchValueName,
                                          std::uint32_t* lpType, std::uint8_t* lpData,
                                          std::uint32_t* lpcbData) {
    Dword nameLength(lpcchValueName);
    Dword type(lpType);
    Dword size(lpcbData);
    return ::RegEnumValueA(toHkey(hKey), dwIndex, lpValueName, nameLength.get(), nullptr,
                           type.get(), lpData, size.get());
}

std::int32_t Win32Registry::RegEnumKeyA(Reg::Handle hKey, std::uint32_t dwIndex, char* lpName,
                                        std::uint32_t cchName) {
    return ::RegEnumKeyA(toHkey(hKey), dwIndex, lpName, cchName);
}

std::int32_t Win32Registry::RegSetValueA(Reg::Handle hKey, const char* lpSubKey,
                                         std::uint32_t dwType, const char* lpData,
                                         std::uint32_t cbData) {
    return ::RegSetValueA(toHkey(hKey), lpSubKey, dwType, lpData, cbData);
}

std::int32_t Win32Registry::RegSetValueExA(Reg::Handle hKey, const char* lpValueName,
                                           std::uint32_t dwType, const std::uint8_t* lpData,
                                           std::uint32_t cbData) {
    return ::RegSetValueExA(toHkey(hKey), lpValueName, 0, dwType, lpData, cbData);
}

std::int32_t Win32Registry::RegDeleteValueA(Reg::Handle hKey, const char* lpValueName) {
    return ::RegDeleteValueA(toHkey(hKey), lpValueName);
}

std::int32_t Win32Registry::RegDeleteKeyA(Reg::Handle hKey, const char* lpSubKey) {
    return ::RegDeleteKeyA(toHkey(hKey), lpSubKey ? lpSubKey : "");
}

std::uint32_t Win32Registry::ExpandEnvironmentStringsA(const char* lpSrc, char* lpDst,
                                                       std::uint32_t nSize) {
    // The size the system reports counts characters, not bytes, on Wine (so a double-byte
    // result seems shorter than it is). Two bytes for each character hold the result either
    // way; its bytes are then counted here.
    const DWORD reported = ::ExpandEnvironmentStringsA(lpSrc, nullptr, 0);
    if (reported == 0)
        return 0;
    std::string expanded(2 * static_cast<std::size_t>(reported) + 2, '\0');
    const DWORD written =
        ::ExpandEnvironmentStringsA(lpSrc, expanded.data(), static_cast<DWORD>(expanded.size()));
    if (written == 0 || written > expanded.size())
        return 0;
    const std::size_t need = std::strlen(expanded.c_str()) + 1;
    if (lpDst && need <= nSize)
        std::memcpy(lpDst, expanded.data(), need);
    return static_cast<std::uint32_t>(need);
}
