/*
 * Runs a test's side of a modal window from a second thread, and runs the test thread's messages
 * meanwhile. The constructor starts a thread that looks for the window every 20 ms for up to 20 s,
 * calls act once on the first match and then sets m_acted. The destructor sets m_stop and joins,
 * so the thread also ends when nothing ever shows up. findShown and findChild pass a search struct
 * through the enumeration's LPARAM, and the callback stops the enumeration at the first match.
 */
#include "WindowDriver.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32MessagePump.h"
#include "platform/win32/WindowText.h"

#include <chrono>
#include <cwchar>

namespace {

struct Search {
    std::u16string title;
    HWND found = nullptr;
};

// Stops at the first visible window of this process whose text equals the title exactly; windows
// of other processes and hidden ones are passed over.
BOOL CALLBACK matchTitle(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        WindowDriver::textOf(window) == search->title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

struct ChildSearch {
    std::u16string windowClass;
    std::u16string text;
    HWND found = nullptr;
};

BOOL CALLBACK matchChild(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<ChildSearch*>(context);
    // Class names longer than 63 characters come back cut short, so such a class never matches.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // The class is compared without regard to case, the text exactly.
    if (_wcsicmp(name, WideText::of(search->windowClass)) == 0 &&
        WindowDriver::textOf(window) == search->text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

// m_thread is declared after m_acted and m_stop, so both flags exist before the thread starts
// reading and writing them. The title and the action are moved into the thread's lambda.
WindowDriver::WindowDriver(std::u16string title, std::function<void(HWND)> act)
    : m_thread([this, title = std::move(title), act = std::move(act)] {
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          while (!m_stop && std::chrono::steady_clock::now() < until) {
              if (HWND window = findShown(title)) {
                  act(window);
                  // Set only after act has returned, so acted() is true only once the action has
                  // finished.
                  m_acted = true;
                  return;
              }
              Sleep(20);
          }
      }) {}

// m_stop ends the polling at its next check, but join still waits for an action that is already
// running.
WindowDriver::~WindowDriver() {
    m_stop = true;
    m_thread.join();
}

HWND WindowDriver::findShown(const std::u16string& title) {
    Search search{title};
    EnumWindows(matchTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WindowDriver::findChild(HWND parent, const std::u16string& windowClass,
                             const std::u16string& text) {
    ChildSearch search{windowClass, text};
    EnumChildWindows(parent, matchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::u16string WindowDriver::textOf(HWND window) {
    return WindowText::of(window);
}

void WindowDriver::press(HWND button) {
    // Posted rather than sent, so the driver thread does not block while the button's thread is
    // inside its modal loop.
    PostMessageW(button, BM_CLICK, 0, 0);
}

bool pumpUntil(const std::function<bool()>& done, int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // done() is checked before the deadline on each pass and again after the queue is emptied. A
    // condition that becomes true just as time runs out still returns true.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            Win32MessagePump::dispatch(message);
        if (done())
            break;
        // Sleeps up to 20 ms, waking early when any input or message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}
