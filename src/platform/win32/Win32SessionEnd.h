#pragma once

#include <windows.h>

#include <functional>

// Hears the end of the Windows session, which asks every top-level window first
// (WM_QUERYENDSESSION) and then tells it (WM_ENDSESSION): a hidden window of its own, since
// the program may have none shown. The program never refuses the end.
class Win32SessionEnd {
public:
    // asked: the session may end (the program saves, and goes on if it does not end).
    // ending: it ends now; the process ends after it.
    Win32SessionEnd(std::function<void()> asked, std::function<void()> ending);
    ~Win32SessionEnd();
    Win32SessionEnd(const Win32SessionEnd&) = delete;
    Win32SessionEnd& operator=(const Win32SessionEnd&) = delete;

    HWND hwnd() const { return m_hwnd; }

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::function<void()> m_asked;
    std::function<void()> m_ending;
    HWND m_hwnd = nullptr;
};
