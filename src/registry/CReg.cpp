/*
 * Wraps the ANSI registry calls of RegistryApi. Names and text are encoded to code page 936 by
 * ansi before each call and decoded by BytesToString on the way back, while raw value data pass
 * through as byte strings. Reads follow a probe-then-fetch pattern: a first call with an empty
 * buffer learns the size, a second fills a buffer of that size, and the result is trimmed to the
 * byte count the platform reports. Writes go through dataFor, which turns a Data variant into the
 * stored byte layout, and ValueOutput turns raw data back into display text for each type.
 */
#include "registry/CReg.h"

#include "common/Codec936.h"
#include "common/Hex.h"
#include "common/Text.h"
#include "registry/NumberText.h"

#include <algorithm>
#include <optional>

namespace {

// Name buffers of the enumerations: 255 bytes and the terminator.
constexpr std::uint32_t kNameBuffer = 256;
// A value that grows between calls makes the enumeration answer "more data" again, and
// GetValueByIndex reads again at the new size: 11 calls at most, the first one and 10 retries.
constexpr int kMoreDataRetries = 10;

bool isTextType(std::int32_t type) {
    return type == Reg::TypeSz || type == Reg::TypeExpandSz || type == Reg::TypeMultiSz;
}

// The text before the first NUL of a buffer.
std::string untilNul(std::string_view data) {
    // find gives npos when there is no NUL, and the min turns that into the whole view.
    return std::string(data.substr(0, std::min(data.find('\0'), data.size())));
}

std::uint8_t* bytesOf(std::string& buffer, std::uint8_t& none) {
    // An empty buffer is passed as the address of the caller's byte none, so the platform always
    // gets a real address together with its size.
    return buffer.empty() ? &none : reinterpret_cast<std::uint8_t*>(buffer.data());
}

std::u16string decimal(std::int32_t number) {
    return Text::fromUtf8(std::to_string(number));
}

// The value as text; nothing for an array, which has no text form.
std::optional<std::u16string> toText(const CReg::Data& value) {
    if (const auto* text = std::get_if<std::u16string>(&value))
        return *text;
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return decimal(*number);
    return std::nullopt;
}

// The value as a 32-bit number; nothing for an array or text that is no number.
std::optional<std::int32_t> toNumber(const CReg::Data& value) {
    if (const auto* text = std::get_if<std::u16string>(&value))
        return NumberText::toInt32(*text);
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return *number;
    return std::nullopt;
}

// The first count elements of an array as bytes; nothing when the value is no array,
// holds fewer elements, or an element is not a number from 0 to 255.
std::optional<std::string> toBytes(const CReg::Data& value, int count) {
    const auto* array = std::get_if<std::vector<int>>(&value);
    // A count of 0 or below is refused, so SetValue never writes empty binary data, while
    // SetBinaryValue accepts a length of 0.
    if (array == nullptr || count <= 0 || array->size() < static_cast<std::size_t>(count))
        return std::nullopt;
    std::string out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int b = (*array)[static_cast<std::size_t>(i)];
        // An element of 256 or -1 rejects the whole array instead of being cut to one byte.
        if (b < 0 || b > 255)
            return std::nullopt;
        out += static_cast<char>(b);
    }
    return out;
}

// The lowest byte comes first: 0x01020304 becomes the bytes 04 03 02 01, and -1 becomes FF FF FF
// FF.
std::string littleEndian(std::int32_t number) {
    const auto bits = static_cast<std::uint32_t>(number);
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return out;
}

} // namespace

CReg::CReg(RegistryApi& api, const Codec936& codec) : m_api(api), m_codec(codec) {}

std::string CReg::ansi(std::u16string_view text) const {
    return m_codec.encode(text);
}

bool CReg::GetDefaultValue(Reg::Handle hKey, std::u16string_view SubKey, std::u16string& Value) {
    const std::string sub = ansi(SubKey);
    std::int32_t size = 0;
    // With no buffer the call only reports the size of the default value; success and "more data"
    // both mean that the size is now known.
    const std::int32_t probe = m_api.RegQueryValueA(hKey, sub.c_str(), nullptr, &size);
    if (probe != Reg::ErrorSuccess && probe != Reg::ErrorMoreData)
        return false;
    // The max keeps the buffer at one byte or more, even when the reported size is 0.
    std::string buffer(static_cast<std::size_t>(std::max(size, 1)), '\0');
    size = static_cast<std::int32_t>(buffer.size());
    if (m_api.RegQueryValueA(hKey, sub.c_str(), buffer.data(), &size) != Reg::ErrorSuccess)
        return false;
    // The count is clamped to the buffer, so a count beyond it, or a negative one, never reads
    // past the end. The text then stops at its first NUL.
    const auto filled = static_cast<std::size_t>(std::clamp(size, 0, int(buffer.size())));
    Value = BytesToString(untilNul(std::string_view(buffer).substr(0, filled)));
    return true;
}

bool CReg::GetValue(Reg::Handle hKey, std::u16string_view ValueName, std::string& Value,
                    std::int32_t& vType) {
    const std::string name = ansi(ValueName);
    // The probe declares a buffer of 0 bytes, so data that exists answers "more data".
    std::uint8_t none = 0;
    std::uint32_t probeType = 0;
    std::uint32_t size = 0;
    const std::int32_t probe = m_api.RegQueryValueExA(hKey, name.c_str(), &probeType, &none, &size);
    if (probe != Reg::ErrorSuccess && probe != Reg::ErrorMoreData)
        return false;

    // This is the size the probe reported. When the second read fails, Value and vType are still
    // set to what it gave, and the result is false.
    std::string data(size, '\0');
    std::uint32_t type = 0;
    std::uint32_t got = size;
    const std::int32_t read =
        m_api.RegQueryValueExA(hKey, name.c_str(), &type, bytesOf(data, none), &got);
    vType = static_cast<std::int32_t>(type);
    // When the platform reports a larger need, got holds more than the buffer; the min keeps the
    // string to what was allocated.
    data.resize(std::min<std::size_t>(got, data.size()));
    // Only a terminating NUL is dropped: text stored without one keeps its last character.
    if (isTextType(vType) && data.ends_with('\0'))
        data.pop_back();
    Value = data;
    return read == Reg::ErrorSuccess;
}

bool CReg::GetValueByIndex(Reg::Handle hKey, std::int32_t Index, std::u16string& Name,
                           std::string& Value, std::int32_t& vType) {
    // Every failure below leaves Value as this single NUL instead of the data of an earlier call.
    Value = std::string(1, '\0');
    if (Index < 0)
        return false;
    const auto index = static_cast<std::uint32_t>(Index);

    char noName = '\0';
    std::uint32_t nameCap = 0;
    std::uint32_t type = 0;
    std::uint8_t none = 0;
    std::uint32_t size = 0;
    // The name capacity of 0 and the empty data buffer make this call report only the data size,
    // into size.
    const std::int32_t probe =
        m_api.RegEnumValueA(hKey, index, &noName, &nameCap, &type, &none, &size);
    if (probe != Reg::ErrorSuccess && probe != Reg::ErrorMoreData)
        return false;

    std::string nameBuffer(kNameBuffer, '\0');
    std::int32_t rc = Reg::ErrorMoreData;
    // Each pass allocates Value at the size the last call reported and resets nameCap, which the
    // call overwrites with the name's length.
    for (int attempt = 0; attempt <= kMoreDataRetries && rc == Reg::ErrorMoreData; ++attempt) {
        Value = std::string(size, '\0');
        nameCap = kNameBuffer;
        rc = m_api.RegEnumValueA(hKey, index, nameBuffer.data(), &nameCap, &type,
                                 bytesOf(Value, none), &size);
    }
    if (rc != Reg::ErrorSuccess)
        return false;
    // nameCap now holds the name's length without its terminator; the min still caps it at 255
    // bytes.
    Name = BytesToString(nameBuffer.substr(0, std::min(nameCap, kNameBuffer - 1)));
    Value.resize(std::min<std::size_t>(size, Value.size()));
    vType = static_cast<std::int32_t>(type);
    return true;
}

bool CReg::GetSubkeyByIndex(Reg::Handle hKey, std::int32_t Index, std::u16string& KeyName) {
    if (Index < 0)
        return false;
    std::string buffer(kNameBuffer, '\0');
    // An Index past the last sub-key fails here, which is how callers find the end of the
    // enumeration.
    if (m_api.RegEnumKeyA(hKey, static_cast<std::uint32_t>(Index), buffer.data(), kNameBuffer) !=
        Reg::ErrorSuccess)
        return false;
    KeyName = BytesToString(untilNul(buffer));
    return true;
}

bool CReg::SetDefaultValue(Reg::Handle hKey, std::u16string_view SubKey,
                           std::u16string_view Value) {
    const std::string text = ansi(Value);
    // The size counts the terminating NUL that c_str supplies after the encoded text.
    return m_api.RegSetValueA(hKey, ansi(SubKey).c_str(), Reg::TypeSz, text.c_str(),
                              static_cast<std::uint32_t>(text.size() + 1)) == Reg::ErrorSuccess;
}

bool CReg::dataFor(std::int32_t vType, const Data& Value, std::int16_t lenValue,
                   std::string& data) const {
    switch (vType) {
    case Reg::TypeSz:
    case Reg::TypeExpandSz:
    case Reg::TypeMultiSz: {
        const std::optional<std::u16string> text = toText(Value);
        // Text the code page cannot hold would be stored with "?" in its place: a command
        // naming no file, a path that is not the program's. Nothing is better than that.
        if (!text || !m_codec.canEncode(*text))
            return false;
        data = ansi(*text) + '\0';
        return true;
    }
    case Reg::TypeDword:
    case Reg::TypeDwordBigEndian: {
        const std::optional<std::int32_t> n = toNumber(Value);
        // Both number types get the same little-endian layout. Text such as "&HFF" or " 1,000 " is
        // read by NumberText first.
        if (n)
            data = littleEndian(*n);
        return n.has_value();
    }
    case Reg::TypeBinary: {
        // lenValue counts the elements to take: with the array {1, 2, 300}, a lenValue of 2 gives
        // the bytes 01 02, and a lenValue of 3 gives nothing.
        const std::optional<std::string> bytes = toBytes(Value, lenValue);
        if (bytes)
            data = *bytes;
        return bytes.has_value();
    }
    default:
        // Links and unknown types are never written; saying so is the honest answer.
        return false;
    }
}

bool CReg::SetValue(Reg::Handle hKey, std::u16string_view ValueName, std::int32_t vType,
                    const Data& Value, std::int16_t lenValue) {
    std::string data;
    // The data and the name are both checked before any platform call, so either failure leaves
    // the registry untouched.
    if (!dataFor(vType, Value, lenValue, data) || !m_codec.canEncode(ValueName))
        return false;
    return m_api.RegSetValueExA(hKey, ansi(ValueName).c_str(), static_cast<std::uint32_t>(vType),
                                reinterpret_cast<const std::uint8_t*>(data.data()),
                                static_cast<std::uint32_t>(data.size())) == Reg::ErrorSuccess;
}

bool CReg::SetBinaryValue(Reg::Handle hKey, std::u16string_view ValueName, std::int32_t vType,
                          std::string_view Value, std::int32_t lenValue) {
    if (lenValue < 0 || static_cast<std::size_t>(lenValue) > Value.size())
        return false;
    const std::uint8_t none = 0;
    return m_api.RegSetValueExA(hKey, ansi(ValueName).c_str(), static_cast<std::uint32_t>(vType),
                                lenValue == 0 ? &none
                                              : reinterpret_cast<const std::uint8_t*>(Value.data()),
                                static_cast<std::uint32_t>(lenValue)) == Reg::ErrorSuccess;
}

bool CReg::DeleteSubkeyTree(Reg::Handle hKey, std::u16string_view SubKey) {
    Reg::Handle opened = 0;
    // Deleting the opened key through an empty sub-key name is tried first. If the key still has
    // sub-keys, that delete fails, and the children are removed before a second try.
    if (m_api.RegOpenKeyA(hKey, ansi(SubKey).c_str(), &opened) != Reg::ErrorSuccess)
        return false;
    std::int32_t rc = m_api.RegDeleteKeyA(opened, "");
    if (rc != Reg::ErrorSuccess) {
        // Each pass removes the sub-key at position 0, so the next pass sees the next one.
        std::u16string child;
        // A child that cannot be deleted ends the loop, so the same child at position 0 is not
        // tried again and again; the final delete then fails and false is returned.
        while (GetSubkeyByIndex(opened, 0, child)) {
            if (!DeleteSubkeyTree(opened, child))
                break;
        }
        rc = m_api.RegDeleteKeyA(opened, "");
    }
    // Once the open has succeeded, the handle is closed on every path, even when both deletes
    // fail.
    m_api.RegCloseKey(opened);
    return rc == Reg::ErrorSuccess;
}

std::u16string CReg::expandedText(std::string_view bArr) {
    const std::string source = untilNul(bArr);
    // Room for the text and 256 more; a longer expansion is asked for again at the size
    // the platform names, rather than read from a buffer it did not fill.
    std::string buffer(source.size() + 256, '\0');
    std::uint32_t need = 0;
    // ExpandEnvironmentStringsA returns the size it needs, or 0 on failure. A need above the
    // buffer size means the result did not fit, so the buffer is regrown to that size, with four
    // calls in all at most.
    for (int attempt = 0; attempt < 4; ++attempt) {
        need = m_api.ExpandEnvironmentStringsA(source.c_str(), buffer.data(),
                                               static_cast<std::uint32_t>(buffer.size()));
        if (need <= buffer.size())
            break;
        buffer = std::string(need, '\0');
    }
    // After a failure, or when four calls never fit, the text is shown unexpanded.
    const std::u16string text =
        (need == 0 || need > buffer.size())
            ? BytesToString(source)
            : BytesToString(untilNul(std::string_view(buffer).substr(0, need)));
    // The cut is in UTF-16 units.
    return text.substr(0, kMaxExpandedChars);
}

std::u16string CReg::ValueOutput(std::string_view bArr, std::int32_t vType) {
    switch (vType) {
    case Reg::TypeSz:
    case Reg::TypeExpandSz:
        return expandedText(bArr);
    case Reg::TypeBinary:
        // Data beyond kMaxElements bytes are left out of the display.
        return Hex::upper(bArr.substr(0, kMaxElements));
    case Reg::TypeDword:
    case Reg::TypeDwordBigEndian: {
        std::int32_t number = 0;
        // Fewer than four bytes give empty text; beyond the first four, bytes are ignored, and
        // both number types are read lowest byte first.
        return BytesToLong(bArr, number) ? decimal(number) : std::u16string();
    }
    case Reg::TypeMultiSz: {
        std::u16string out;
        const std::vector<std::u16string> strings = BytesToStrings(bArr);
        for (std::size_t i = 0; i < strings.size() && i < kMaxElements; ++i)
            out += strings[i] + u", ";
        return out;
    }
    default:
        return {};
    }
}

std::int32_t CReg::OpenKey(Reg::Handle hKey, std::u16string_view lpSubKey, Reg::Handle& phkResult) {
    Reg::Handle opened = 0;
    const std::int32_t rc = m_api.RegOpenKeyA(hKey, ansi(lpSubKey).c_str(), &opened);
    // phkResult is written only on success, so a caller's starting value such as 0 survives a
    // failed open.
    if (rc == Reg::ErrorSuccess)
        phkResult = opened;
    return rc;
}

std::int32_t CReg::CloseKey(Reg::Handle hKey) {
    return m_api.RegCloseKey(hKey);
}

bool CReg::DelValue(Reg::Handle hKey, std::u16string_view ValueName) {
    return m_api.RegDeleteValueA(hKey, ansi(ValueName).c_str()) == Reg::ErrorSuccess;
}

bool CReg::CreatKey(Reg::Handle hKey, std::u16string_view SubKey, Reg::Handle& Result) {
    Reg::Handle created = 0;
    // Result is written only on success, just as in OpenKey.
    if (m_api.RegCreateKeyA(hKey, ansi(SubKey).c_str(), &created) != Reg::ErrorSuccess)
        return false;
    Result = created;
    return true;
}

std::u16string CReg::BytesToString(std::string_view bytes) const {
    return m_codec.decode(bytes);
}

bool CReg::BytesToLong(std::string_view bytes, std::int32_t& number) {
    // Only the first four bytes count: 01 00 00 00 gives 1, and FF FF FF FF gives -1.
    if (bytes.size() < 4)
        return false;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t(static_cast<std::uint8_t>(bytes[i])) << (8 * i);
    number = static_cast<std::int32_t>(bits);
    return true;
}

std::vector<std::u16string> CReg::BytesToStrings(std::string_view bytes) const {
    const std::u16string text = BytesToString(bytes);
    std::vector<std::u16string> strings;
    std::size_t start = 0;
    // The <= lets the text after the last NUL, even when empty, become an element. For the decoded
    // text "a\0b\0\0" the elements are "a", "b", "", "", and the loop below drops the two empty
    // ones. Empty text gives an empty list.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(u'\0', start), text.size());
        strings.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    while (!strings.empty() && strings.back().empty())
        strings.pop_back();
    return strings;
}
