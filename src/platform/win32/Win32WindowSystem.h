#pragma once

#include "common/Codec936.h"
#include "platform/WindowSystem.h"
#include "ui/EventLoop.h"

#include <memory>
#include <unordered_set>
#include <vector>

// The desktop's windows through user32: EnumWindows, GetClassNameW, GetParent,
// IsWindowVisible, GetWindowTextW, GetWindowThreadProcessId and PostMessageA(WM_CLOSE).
// Titles and class names are read as UTF-16 and cut to the bytes the ANSI functions hold in
// code page 936 (79 and 254), on a character boundary, through the codec: so the patrol sees
// the same text on every Windows, whatever its ANSI code page.
//
// Changes are heard through an event hook (SetWinEventHook, out of context, other processes
// only) on the creation, showing and renaming of windows. Such a hook calls back through the
// message queue of the thread that set it, so the listener hears of changes only while that
// thread runs its messages, and setChangeListener must be called on the thread of the event
// loop given here. The top-level windows named by the events are passed on from a zero timer
// of that loop, each once for all the events that came meanwhile; every event names its
// window, so kSomeWindow is never reported.
class Win32WindowSystem final : public WindowSystem {
public:
    Win32WindowSystem(const Codec936& codec, EventLoop& loop);
    ~Win32WindowSystem() override;
    Win32WindowSystem(const Win32WindowSystem&) = delete;
    Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

    void EnumWindows(const std::function<bool(WindowHandle)>& proc) override;
    std::u16string GetClassName(WindowHandle window) override;
    WindowHandle GetParent(WindowHandle window) override;
    bool IsWindowVisible(WindowHandle window) override;
    std::u16string GetWindowText(WindowHandle window) override;
    std::uint32_t GetWindowProcessId(WindowHandle window) override;
    // The desktop ("Progman") and the taskbar ("Shell_TrayWnd") are what the pass itself
    // spares by class and title; there is nothing more to tell here.
    bool IsShellWindow(WindowHandle window) override;
    // Posts only to a window that exists: a stale handle never turns into a message to the
    // thread's own queue (0) or to every top-level window (HWND_BROADCAST).
    void PostClose(WindowHandle window) override;

    void setChangeListener(ChangeListener listener) override;

private:
    class Hooks;
    // The event hook names a top-level window that may have appeared or changed.
    void heard(WindowHandle window);
    void report();

    const Codec936& m_codec;
    std::unique_ptr<Timer> m_batch;
    ChangeListener m_listener;
    std::unique_ptr<Hooks> m_hooks;
    std::vector<WindowHandle> m_heard; // in the order first heard
    std::unordered_set<WindowHandle> m_heardSet;
};
