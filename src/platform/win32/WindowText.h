#pragma once

#include "platform/win32/WideText.h"

#include <windows.h>

#include <string>

// A window's text (its caption, a control's contents) as program text, read whole.
namespace WindowText {
inline std::u16string of(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return WideText::from(text);
}
} // namespace WindowText
