#include "platform/win32/Win32DesktopFixture.h"

Win32DesktopFixture::Record Win32DesktopFixture::read(WindowHandle window) {
    Record r;
    r.hWnd = window;
    r.className = windows.GetClassName(window);
    r.parent = windows.GetParent(window);
    r.visible = windows.IsWindowVisible(window);
    r.title = windows.GetWindowText(window);
    r.processId = windows.GetWindowProcessId(window);
    r.shell = windows.IsShellWindow(window);
    return r;
}

std::vector<Win32DesktopFixture::Record> Win32DesktopFixture::enumerate() {
    std::vector<Record> records;
    windows.EnumWindows([&](WindowHandle window) {
        if (windows.GetWindowProcessId(window) == maker.processId())
            records.push_back(read(window));
        return true;
    });
    return records;
}

std::optional<Win32DesktopFixture::Record> Win32DesktopFixture::find(const std::u16string& title) {
    for (const Record& r : enumerate())
        if (r.title == title)
            return r;
    return std::nullopt;
}
