#pragma once

#include "platform/RegistryApi.h"

// The real registry through the system's own ANSI functions, which convert with the system's
// ANSI code page (936 on the systems this program serves).
//
// A key handle travels as 32 bits while an HKEY is a pointer on 64-bit Windows. The system
// keeps every handle within 32 significant bits for this reason, and defines the predefined
// roots as 32-bit values sign-extended (HKEY_LOCAL_MACHINE is 0xFFFFFFFF80000002 in an HKEY,
// 0x80000002 as Reg::Handle): an HKEY becomes a handle by keeping its low 32 bits, a handle
// an HKEY by sign extension, as the system's HandleToLong and LongToHandle do. An opened key
// whose handle would not come back whole is closed and reported as an invalid handle.
class Win32Registry final : public RegistryApi {
public:
    std::int32_t RegOpenKeyA(Reg::Handle hKey, const char* lpSubKey,
                             Reg::Handle* phkResult) override;
    std::int32_t RegCreateKeyA(Reg::Handle hKey, const char* lpSubKey,
                               Reg::Handle* phkResult) override;
    std::int32_t RegCloseKey(Reg::Handle hKey) override;
    std::int32_t RegQueryValueA(Reg::Handle hKey, const char* lpSubKey, char* lpData,
                                std::int32_t* lpcbData) override;
    std::int32_t RegQueryValueExA(Reg::Handle hKey, const char* lpValueName, std::uint32_t* lpType,
                                  std::uint8_t* lpData, std::uint32_t* lpcbData) override;
    std::int32_t RegEnumValueA(Reg::Handle hKey, std::uint32_t dwIndex, char* lpValueName,
                               std::uint32_t* lpcchValueName, std::uint32_t* lpType,
                               std::uint8_t* lpData, std::uint32_t* lpcbData) override;
    std::int32_t RegEnumKeyA(Reg::Handle hKey, std::uint32_t dwIndex, char* lpName,
                             std::uint32_t cchName) override;
    std::int32_t RegSetValueA(Reg::Handle hKey, const char* lpSubKey, std::uint32_t dwType,
                              const char* lpData, std::uint32_t cbData) override;
    std::int32_t RegSetValueExA(Reg::Handle hKey, const char* lpValueName, std::uint32_t dwType,
                                const std::uint8_t* lpData, std::uint32_t cbData) override;
    std::int32_t RegDeleteValueA(Reg::Handle hKey, const char* lpValueName) override;
    std::int32_t RegDeleteKeyA(Reg::Handle hKey, const char* lpSubKey) override;
    std::uint32_t ExpandEnvironmentStringsA(const char* lpSrc, char* lpDst,
                                            std::uint32_t nSize) override;
};
