#include "platform/win32/Win32EventLoop.h"

#include "platform/win32/Win32Timer.h"

#include <windows.h>

#include <mmsystem.h>

#include <stdexcept>

namespace {

constexpr wchar_t kWindowClass[] = L"SentinelEventLoop";
// Names the token of the arming that fired, as WM_TIMER names its timer's.
constexpr UINT kFireMessage = WM_APP + 1;

// On the system's timer thread: posts the message that the arming packed into user (the
// loop's window in the low half, the token in the high half), and touches nothing else.
void CALLBACK multimediaElapsed(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    const HWND window = static_cast<HWND>(LongToHandle(static_cast<LONG>(user & 0xFFFFFFFFu)));
    PostMessageW(window, kFireMessage, static_cast<WPARAM>(user >> 32), 0);
}

} // namespace

struct Win32EventLoop::Dispatch {
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != kFireMessage && message != WM_TIMER)
            return DefWindowProcW(window, message, wParam, lParam);
        auto* loop = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (loop)
            loop->fire(static_cast<std::uint32_t>(wParam));
        return 0;
    }

    static void registerClass(HINSTANCE instance) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &windowProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kWindowClass;
        // Every loop of the process shares the class; the first one registers it.
        if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            throw std::runtime_error("the event loop's window class could not be registered");
    }
};

Win32EventLoop::Win32EventLoop() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    Dispatch::registerClass(instance);
    // A message-only window: no enumeration lists it and no broadcast reaches it.
    m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                               nullptr);
    if (!m_window)
        throw std::runtime_error("the event loop's window could not be made");
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32EventLoop::~Win32EventLoop() {
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
}

std::unique_ptr<Timer> Win32EventLoop::createTimer() {
    return std::make_unique<Win32Timer>(*this);
}

std::unique_ptr<EventLoop::Watch> Win32EventLoop::watchReadable(int descriptor,
                                                                std::function<void()> onReadable) {
    (void)descriptor;
    (void)onReadable;
    return std::make_unique<Watch>();
}

std::uint32_t Win32EventLoop::nextToken() {
    do
        ++m_lastToken;
    while (m_lastToken == 0 || m_armed.count(m_lastToken));
    return m_lastToken;
}

bool Win32EventLoop::post(std::uint32_t token) {
    return PostMessageW(m_window, kFireMessage, token, 0) != 0;
}

std::uint32_t Win32EventLoop::arm(Win32Timer& timer, int milliseconds, bool again) {
    const std::uint32_t token = nextToken();
    Kind kind = Kind::System;
    if (milliseconds == 0 && !again && post(token)) {
        kind = Kind::Posted;
    } else if (milliseconds > 0 && milliseconds < kSystemTimerMinimum) {
        const DWORD_PTR user = (static_cast<DWORD_PTR>(token) << 32) | HandleToULong(m_window);
        // Never killed: a one-shot's identifier is free again once it has fired, and may by
        // then be another timer's, so one stopped early simply posts a token nobody holds.
        if (timeSetEvent(static_cast<UINT>(milliseconds), 1, &multimediaElapsed, user,
                         TIME_ONESHOT | TIME_CALLBACK_FUNCTION) != 0)
            kind = Kind::Multimedia;
    }
    if (kind == Kind::System)
        SetTimer(m_window, token, static_cast<UINT>(milliseconds), nullptr);
    m_armed.emplace(token, Armed{&timer, kind});
    return token;
}

void Win32EventLoop::disarm(std::uint32_t token) {
    const auto it = m_armed.find(token);
    if (it == m_armed.end())
        return;
    if (it->second.kind == Kind::System)
        KillTimer(m_window, token);
    m_armed.erase(it);
}

void Win32EventLoop::fire(std::uint32_t token) {
    const auto it = m_armed.find(token);
    if (it == m_armed.end())
        return; // stopped or restarted since
    Win32Timer& timer = *it->second.timer;
    // A repeating system timer goes on by itself; every other arming fires once.
    if (it->second.kind == Kind::System && !timer.m_singleShot) {
        timer.elapsed(token);
        return;
    }
    disarm(token);
    timer.elapsed(timer.m_singleShot ? 0 : arm(timer, timer.m_interval, true));
}
