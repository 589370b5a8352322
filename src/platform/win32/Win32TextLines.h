#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// The lines a width holds of a text in the font selected into a device context: broken where
// the next character would not fit, between any two Chinese characters, but not inside a run
// of Latin letters and digits that fits a line of its own; blanks at a break are dropped. A
// line break in the text always breaks.
class Win32TextLines {
public:
    static std::vector<std::u16string> wrap(HDC dc, std::u16string_view text, int width);
};
