#pragma once

#include "platform/WindowSystem.h"

#include <windows.h>

// WindowSystem's own GetClassName and GetWindowText, not user32's macros for the A and W forms.
#undef GetClassName
#undef GetWindowText

// A window handle as the program keeps it, in 32 bits. Window handles carry 32 significant
// bits on every Windows (32- and 64-bit programs share them), so the low half is the whole
// handle, and it turns back as HandleToLong and LongToHandle turn it: by sign extension.
namespace Win32WindowHandle {

inline WindowHandle of(HWND window) {
    return static_cast<WindowHandle>(HandleToULong(window));
}

inline HWND window(WindowHandle handle) {
    return static_cast<HWND>(LongToHandle(static_cast<LONG>(handle)));
}

} // namespace Win32WindowHandle
