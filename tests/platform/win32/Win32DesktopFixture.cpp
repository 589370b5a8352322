/*
 * Finds the maker's windows by enumerating every desktop window and keeping those whose process id
 * is the maker's, in enumeration order; find returns the first one whose title matches exactly.
 */
#include "platform/win32/Win32DesktopFixture.h"

std::vector<Win32DesktopFixture::Record> Win32DesktopFixture::enumerate() {
    std::vector<Record> records;
    windows.EnumWindows([&](WindowHandle window) {
        if (windows.GetWindowProcessId(window) == maker.processId())
            records.push_back(read(window));
        // Returning true keeps the enumeration going past every window.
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
