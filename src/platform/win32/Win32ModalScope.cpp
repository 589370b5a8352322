/*
 * Disables the thread's other visible top-level windows while a modal window is open. It records
 * which windows it disabled, so release enables only those.
 */
#include "platform/win32/Win32ModalScope.h"

namespace {

struct Disabling {
    HWND except;
    std::vector<HWND>* disabled;
};

BOOL CALLBACK disableOne(HWND window, LPARAM context) {
    auto* disabling = reinterpret_cast<Disabling*>(context);
    // Hidden or already disabled windows are left alone and not recorded, so release does not
    // enable a window disabled by other code.
    if (window != disabling->except && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        disabling->disabled->push_back(window);
    }
    return TRUE;
}

} // namespace

Win32ModalScope::Win32ModalScope(HWND except) {
    Disabling disabling{except, &m_disabled};
    EnumThreadWindows(GetCurrentThreadId(), disableOne, reinterpret_cast<LPARAM>(&disabling));
}

Win32ModalScope::~Win32ModalScope() {
    release();
}

void Win32ModalScope::release() {
    for (HWND window : m_disabled)
        if (IsWindow(window))
            EnableWindow(window, TRUE);
    // Clearing makes a second release, such as the destructor's after an early call, do nothing.
    m_disabled.clear();
}
