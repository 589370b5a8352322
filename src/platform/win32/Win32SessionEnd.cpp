/*
 * Each object makes one hidden top-level window and passes the session's end messages from it to
 * its two actions. The window class is registered once for the process. The constructor passes
 * `this` through CreateWindowExW; from WM_NCCREATE until WM_NCDESTROY the window procedure finds
 * the object in the window's user data. The destructor destroys the window.
 */
#include "platform/win32/Win32SessionEnd.h"

namespace {
constexpr wchar_t kClassName[] = L"SentinelSession";
} // namespace

Win32SessionEnd::Win32SessionEnd(std::function<void()> asked, std::function<void()> ending)
    : m_asked(std::move(asked)), m_ending(std::move(ending)) {
    // A function-local static, so only the first construction registers the class; later objects
    // reuse its atom.
    static const ATOM windowClass = [] {
        WNDCLASSEXW description{};
        description.cbSize = sizeof description;
        description.lpfnWndProc = &Win32SessionEnd::windowProc;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = kClassName;
        return RegisterClassExW(&description);
    }();
    // Top-level (a message-only window hears no end of the session), never shown.
    m_hwnd =
        CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(windowClass)), L"",
                        WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
}

Win32SessionEnd::~Win32SessionEnd() {
    if (m_hwnd)
        DestroyWindow(m_hwnd);
}

LRESULT CALLBACK Win32SessionEnd::windowProc(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    // Messages that come before WM_NCCREATE find no pointer stored yet, so self is null for them;
    // every case checks it.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            hwnd, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<Win32SessionEnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_QUERYENDSESSION:
        if (self && self->m_asked)
            self->m_asked();
        // TRUE: the program never refuses the end.
        return TRUE;
    case WM_ENDSESSION:
        // wParam is zero when the session goes on after all, so the ending action runs only for a
        // real end.
        if (wParam && self && self->m_ending)
            self->m_ending();
        return 0;
    case WM_CLOSE:
        // Not a window anyone closes: a request to close the program's windows (taskkill
        // without /F) reaches the forms.
        return 0;
    case WM_NCDESTROY:
        // Cleared so that no message after destruction reaches an object that may be gone.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
