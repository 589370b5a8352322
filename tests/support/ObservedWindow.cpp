#include "support/ObservedWindow.h"

ObservedWindow ObservedWindow::read(WindowSystem& windows, WindowHandle window) {
    return {window,
            windows.GetClassName(window),
            windows.GetParent(window),
            windows.IsWindowVisible(window),
            windows.GetWindowText(window),
            windows.GetWindowProcessId(window),
            windows.IsShellWindow(window),
            windows.IsOwnWindow(window)};
}
