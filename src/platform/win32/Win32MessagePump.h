#pragma once

#include <windows.h>

#include <functional>

// The messages of the program's thread, as every loop of the program runs them: the forms get
// their keys first (Tab, Enter for the default button, Escape), everything else is dispatched,
// the timers' messages among it.
class Win32MessagePump {
public:
    // Runs messages while goOn() holds. Returns false when the thread was told to quit
    // (WM_QUIT, which stays queued for the loop outside).
    static bool runWhile(const std::function<bool()>& goOn);
    // Runs messages until WM_QUIT; returns its exit code.
    static int run();
    static void dispatch(MSG& message);
};
