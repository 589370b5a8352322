#pragma once

#include "platform/WindowSystem.h"

#include <cstdint>
#include <string>

// What the window-search module reads of one window, as a backend answers for it.
struct ObservedWindow {
    WindowHandle hWnd = 0;
    std::u16string className;
    WindowHandle parent = 0;
    bool visible = false;
    std::u16string title;
    std::uint32_t processId = 0;
    bool shell = false;
    bool own = false;

    // The window's facts as the window system answers for it now.
    static ObservedWindow read(WindowSystem& windows, WindowHandle window);
};
