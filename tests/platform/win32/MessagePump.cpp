/*
 * Runs the thread's queued messages through PeekMessage, TranslateMessage and DispatchMessage, and
 * between runs checks a condition until a deadline passes.
 */
#include "platform/win32/MessagePump.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

namespace MessagePump {

void runPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool until(const std::function<bool()>& condition, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        runPending();
        if (condition())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Waits min(time left, 1) ms, which is 1 since time left is positive here, waking early on
        // any input, so the condition is checked about every millisecond even when no message
        // arrives.
        MsgWaitForMultipleObjectsEx(0, nullptr,
                                    static_cast<DWORD>(std::min<long long>(left.count(), 1)),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void runFor(int milliseconds) {
    // The condition is never true, so this runs messages for the whole time.
    until([] { return false; }, milliseconds);
}

} // namespace MessagePump
