#pragma once

#include <string>
#include <string_view>

// Program text (UTF-16) as the W functions take it: on Windows wchar_t is a UTF-16 code unit,
// so the same memory serves both.
namespace WideText {
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t must be UTF-16 on Windows");

// NUL-terminated text.
inline const wchar_t* of(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline const wchar_t* of(const char16_t* text) {
    return reinterpret_cast<const wchar_t*>(text);
}
// The code units of a view, for functions that take a length (no NUL after them).
inline const wchar_t* units(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}
inline std::u16string from(const wchar_t* text, std::size_t length) {
    return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}
inline std::u16string from(const std::wstring& text) {
    return from(text.data(), text.size());
}
} // namespace WideText
