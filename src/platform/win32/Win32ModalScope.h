#pragma once

#include <windows.h>

#include <vector>

// While a modal window of the program is open, the program's other shown windows take no
// input: this disables them, and enables them again when it is released or goes.
class Win32ModalScope {
public:
    // except: the modal window itself, or one that its own dialog code disables (a message
    // box's owner); may be null.
    explicit Win32ModalScope(HWND except);
    ~Win32ModalScope();
    Win32ModalScope(const Win32ModalScope&) = delete;
    Win32ModalScope& operator=(const Win32ModalScope&) = delete;

    // Enables them again now, before the modal window goes, so that the system activates the
    // window beneath it.
    void release();

private:
    std::vector<HWND> m_disabled;
};
