#include "platform/x11/WindowRecord.h"

#include "platform/qt/QtText.h"

WindowRecord WindowRecord::read(WindowSystem& windows, WindowHandle window) {
    return {window,
            QtText::toQ(windows.GetClassName(window)),
            windows.GetParent(window),
            windows.IsWindowVisible(window),
            QtText::toQ(windows.GetWindowText(window)),
            windows.GetWindowProcessId(window),
            windows.IsShellWindow(window)};
}
