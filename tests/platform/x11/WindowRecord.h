#pragma once

#include "platform/WindowSystem.h"

#include <QString>

// What the window-search module reads of one window; text as QString, so that tests compare
// it with Qt's own.
struct WindowRecord {
    WindowHandle hWnd = 0;
    QString className;
    WindowHandle parent = 0;
    bool visible = false;
    QString title;
    quint32 processId = 0;
    bool shell = false;

    bool operator==(const WindowRecord&) const = default;

    // The window's facts as the window system answers for it now.
    static WindowRecord read(WindowSystem& windows, WindowHandle window);
};
