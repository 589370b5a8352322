#pragma once

#include <windows.h>

#include <optional>
#include <string>

// A string value of the registry as the tests read it past the program, with the W
// functions, in the 64-bit view that the program uses.
class RegistryValue {
public:
    // nullopt when the value is absent; type, when given, gets the value's type.
    static std::optional<std::u16string> text(HKEY root, const std::u16string& key,
                                              const std::u16string& name, DWORD* type = nullptr);
    static void setText(HKEY root, const std::u16string& key, const std::u16string& name,
                        const std::u16string& value);
    static bool keyExists(HKEY root, const std::u16string& key);
};
