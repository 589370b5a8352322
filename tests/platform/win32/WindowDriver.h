#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// The person in front of a modal window, for tests of this process's own windows: from a
// thread of its own it waits for a shown top-level window of this process with the given
// title, then acts on it (with messages, as input would). The test's thread meanwhile sits in
// the modal window's loop.
class WindowDriver {
public:
    WindowDriver(std::u16string title, std::function<void(HWND window)> act);
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Whether the window showed up (within 20 s) and was acted on.
    bool acted() const { return m_acted; }

    // A shown top-level window of this process with exactly this title, or null.
    static HWND findShown(const std::u16string& title);
    // A child window (at any depth) of the given class whose text is the text; null if none.
    static HWND findChild(HWND parent, const std::u16string& windowClass,
                          const std::u16string& text);
    static std::u16string textOf(HWND window);
    // Presses a button as the mouse does, from any thread.
    static void press(HWND button);

private:
    std::atomic<bool> m_acted{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Runs this thread's messages, as the program's loop does, until done() or the time is up;
// returns done().
bool pumpUntil(const std::function<bool()>& done, int milliseconds = 10000);
