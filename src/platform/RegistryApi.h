#pragma once

#include <cstdint>

// Handles, result codes and value types of the registry, with the platform's values.
namespace Reg {
using Handle = std::uint32_t;

constexpr Handle HkeyCurrentUser = 0x80000001u;
constexpr Handle HkeyLocalMachine = 0x80000002u;

constexpr std::int32_t ErrorSuccess = 0;
constexpr std::int32_t ErrorFileNotFound = 2;
constexpr std::int32_t ErrorAccessDenied = 5;
constexpr std::int32_t ErrorInvalidHandle = 6;
constexpr std::int32_t ErrorInvalidData = 13;
constexpr std::int32_t ErrorLockViolation = 33;
constexpr std::int32_t ErrorInvalidParameter = 87;
constexpr std::int32_t ErrorBadPathname = 161;
constexpr std::int32_t ErrorMoreData = 234;
constexpr std::int32_t ErrorNoMoreItems = 259;
constexpr std::int32_t ErrorKeyDeleted = 1018;
constexpr std::int32_t ErrorRegistryCorrupt = 1015;

constexpr std::uint32_t TypeNone = 0;
constexpr std::uint32_t TypeSz = 1;
constexpr std::uint32_t TypeExpandSz = 2;
constexpr std::uint32_t TypeBinary = 3;
constexpr std::uint32_t TypeDword = 4;
constexpr std::uint32_t TypeDwordBigEndian = 5;
constexpr std::uint32_t TypeLink = 6;
constexpr std::uint32_t TypeMultiSz = 7;
} // namespace Reg

// The registry functions and the environment expansion, with the platform's ANSI
// calling conventions, so that a backend over the real registry is a thin pass-through.
// Names, paths and text are NUL-terminated code page 936 bytes; key paths use "\" between
// components. A null name pointer means the default (unnamed) value, as does "". Sizes
// are in bytes. Every function returns a result code of Reg (0 success) and writes its
// out-parameters only where the platform does: on success, and for the needed size on
// ErrorMoreData. The reserved parameters of the platform's functions are left out.
class RegistryApi {
public:
    virtual ~RegistryApi() = default;

    // Opens an existing key below hKey (null or "" opens hKey anew), with the greatest
    // access the user is granted.
    virtual std::int32_t RegOpenKeyA(Reg::Handle hKey, const char* lpSubKey,
                                     Reg::Handle* phkResult) = 0;
    // Opens lpSubKey, creating it and any missing keys on its path.
    virtual std::int32_t RegCreateKeyA(Reg::Handle hKey, const char* lpSubKey,
                                       Reg::Handle* phkResult) = 0;
    virtual std::int32_t RegCloseKey(Reg::Handle hKey) = 0;
    // The default value of lpSubKey (null or "": of hKey) as NUL-terminated text; an unset
    // default reads as "". *lpcbData: in, the buffer's size; out, the bytes with the NUL.
    // lpData null asks only for the size.
    virtual std::int32_t RegQueryValueA(Reg::Handle hKey, const char* lpSubKey, char* lpData,
                                        std::int32_t* lpcbData) = 0;
    // Type, data and byte count of a value. lpData null asks only for type and size; a
    // buffer too small gives ErrorMoreData with the needed size in *lpcbData.
    virtual std::int32_t RegQueryValueExA(Reg::Handle hKey, const char* lpValueName,
                                          std::uint32_t* lpType, std::uint8_t* lpData,
                                          std::uint32_t* lpcbData) = 0;
    // The value at dwIndex. *lpcchValueName: in, the name buffer's size with room for the
    // NUL; out, the name's length without it. ErrorMoreData when the name or the data does
    // not fit (the needed data size is then in *lpcbData); ErrorNoMoreItems past the end.
    virtual std::int32_t RegEnumValueA(Reg::Handle hKey, std::uint32_t dwIndex, char* lpValueName,
                                       std::uint32_t* lpcchValueName, std::uint32_t* lpType,
                                       std::uint8_t* lpData, std::uint32_t* lpcbData) = 0;
    // The name of the sub-key at dwIndex, NUL-terminated, into a buffer of cchName bytes.
    virtual std::int32_t RegEnumKeyA(Reg::Handle hKey, std::uint32_t dwIndex, char* lpName,
                                     std::uint32_t cchName) = 0;
    // Writes the default value of lpSubKey (created when missing) as text; dwType must be
    // TypeSz. The size is taken from the text, as the platform does.
    virtual std::int32_t RegSetValueA(Reg::Handle hKey, const char* lpSubKey, std::uint32_t dwType,
                                      const char* lpData, std::uint32_t cbData) = 0;
    // Writes a value with its type code and exactly cbData bytes.
    virtual std::int32_t RegSetValueExA(Reg::Handle hKey, const char* lpValueName,
                                        std::uint32_t dwType, const std::uint8_t* lpData,
                                        std::uint32_t cbData) = 0;
    virtual std::int32_t RegDeleteValueA(Reg::Handle hKey, const char* lpValueName) = 0;
    // Deletes lpSubKey ("": the key hKey refers to) and its values; fails while it still
    // has sub-keys.
    virtual std::int32_t RegDeleteKeyA(Reg::Handle hKey, const char* lpSubKey) = 0;
    // Replaces each %NAME% with the environment variable's value (an unknown name stays as
    // written). Returns the size the result needs with its NUL; writes it only when nSize
    // is enough. 0 on failure.
    virtual std::uint32_t ExpandEnvironmentStringsA(const char* lpSrc, char* lpDst,
                                                    std::uint32_t nSize) = 0;
};
