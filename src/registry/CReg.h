#pragma once

#include "platform/RegistryApi.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class Codec936;

// The program's door to the registry: reads, writes, enumerates and deletes values and
// keys through RegistryApi only, and renders raw value data as text. It keeps no state of
// its own; the caller owns every handle that OpenKey or CreatKey gives out and closes it
// with CloseKey. No operation throws or shows anything: failure is a false result, or the
// platform's code for OpenKey and CloseKey. Names and text cross to the platform in code
// page 936, through the codec given; raw value data are bytes as stored.
class CReg {
public:
    // What SetValue writes: text, a number, or an array of numbers 0 to 255.
    using Data = std::variant<std::u16string, std::int32_t, std::vector<int>>;

    CReg(RegistryApi& api, const Codec936& codec);

    // The default value of SubKey as text; Value is untouched on failure.
    bool GetDefaultValue(Reg::Handle hKey, std::u16string_view SubKey, std::u16string& Value);
    // Data and type of a named value. Text types (1, 2, 7) lose their final NUL. When the
    // value cannot be found, Value and vType stay as they were.
    bool GetValue(Reg::Handle hKey, std::u16string_view ValueName, std::string& Value,
                  std::int32_t& vType);
    // Name, type and data of the value at Index; data exactly as stored, NUL included.
    bool GetValueByIndex(Reg::Handle hKey, std::int32_t Index, std::u16string& Name,
                         std::string& Value, std::int32_t& vType);
    // Name of the sub-key at Index; KeyName is untouched on failure (past the end too).
    bool GetSubkeyByIndex(Reg::Handle hKey, std::int32_t Index, std::u16string& KeyName);
    bool SetDefaultValue(Reg::Handle hKey, std::u16string_view SubKey, std::u16string_view Value);
    // Value is text or a number for types 1, 2, 7 (stored as text with one NUL) and 4, 5
    // (a signed 32-bit number, little-endian; text is read as NumberText reads it), or an
    // array of numbers 0 to 255 for type 3, of which the first lenValue become the data. A
    // value that does not convert, and any other type, writes nothing and gives false.
    bool SetValue(Reg::Handle hKey, std::u16string_view ValueName, std::int32_t vType,
                  const Data& Value, std::int16_t lenValue);
    // The first lenValue bytes of Value, unconverted, with the caller's type code. A
    // lenValue beyond the array or below 0 writes nothing and gives false.
    bool SetBinaryValue(Reg::Handle hKey, std::u16string_view ValueName, std::int32_t vType,
                        std::string_view Value, std::int32_t lenValue);
    // Deletes SubKey below hKey with all its sub-keys.
    bool DeleteSubkeyTree(Reg::Handle hKey, std::u16string_view SubKey);
    // Display text of value data: expanded text (1, 2), hexadecimal (3), decimal (4, 5),
    // each string followed by ", " (7), empty text otherwise.
    std::u16string ValueOutput(std::string_view bArr, std::int32_t vType);
    std::int32_t OpenKey(Reg::Handle hKey, std::u16string_view lpSubKey, Reg::Handle& phkResult);
    std::int32_t CloseKey(Reg::Handle hKey);
    bool DelValue(Reg::Handle hKey, std::u16string_view ValueName);
    bool CreatKey(Reg::Handle hKey, std::u16string_view SubKey, Reg::Handle& Result);

    // Counts are 16-bit in the callers of this class, and so are these bounds.
    static constexpr int kMaxElements = 32767;
    static constexpr int kMaxExpandedChars = 32766;

private:
    std::string ansi(std::u16string_view text) const;
    std::u16string BytesToString(std::string_view bytes) const;
    // False when fewer than four bytes are given: that is no 32-bit number.
    static bool BytesToLong(std::string_view bytes, std::int32_t& number);
    std::vector<std::u16string> BytesToStrings(std::string_view bytes) const;
    // The data SetValue stores for a type, or false when the value does not convert.
    bool dataFor(std::int32_t vType, const Data& Value, std::int16_t lenValue,
                 std::string& data) const;
    std::u16string expandedText(std::string_view bArr);

    RegistryApi& m_api;
    const Codec936& m_codec;
};
