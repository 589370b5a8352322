/*
 * Splits the text at each line feed, dropping a carriage return before it, and wraps each piece in
 * turn into one list. A wrapped line takes as many characters as GetTextExtentExPointW says fit,
 * moved back to the start of any run of ASCII letters and digits the break would split. An empty
 * piece gives one empty line.
 */
#include "platform/win32/Win32TextLines.h"

#include "platform/win32/WideText.h"

namespace {

// Only ASCII letters and digits count; any other character, Chinese or a blank, may end a line.
bool isWordCharacter(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// How many characters of the segment the width holds: at least one, so that every line
// moves on.
std::size_t fitting(HDC dc, std::u16string_view segment, int width) {
    INT fit = 0;
    SIZE size{};
    GetTextExtentExPointW(dc, WideText::units(segment), static_cast<int>(segment.size()), width,
                          &fit, nullptr, &size);
    // fit is 0 when even the first character is wider than the width: it goes on a line alone.
    return fit > 0 ? static_cast<std::size_t>(fit) : 1;
}

// Where to break a segment that does not fit after count characters.
std::size_t breakAt(std::u16string_view segment, std::size_t count) {
    // Called only with 1 <= count < segment.size(), so both indices are valid. "ab cd" with 4
    // fitting: 'c' and 'd' are word characters, start goes back to 3, and the line is "ab".
    if (!isWordCharacter(segment[count - 1]) || !isWordCharacter(segment[count]))
        return count;
    std::size_t start = count;
    while (start > 0 && isWordCharacter(segment[start - 1]))
        --start;
    // A run that starts the segment does not fit a line of its own: it is cut where the width
    // ends.
    return start > 0 ? start : count;
}

void wrapSegment(HDC dc, std::u16string_view segment, int width,
                 std::vector<std::u16string>& lines) {
    if (segment.empty()) {
        lines.emplace_back();
        return;
    }
    while (!segment.empty()) {
        std::size_t count = fitting(dc, segment, width);
        if (count < segment.size())
            count = breakAt(segment, count);
        std::u16string_view line = segment.substr(0, count);
        // Blanks at the break are dropped on both sides.
        while (!line.empty() && line.back() == u' ')
            line.remove_suffix(1);
        lines.emplace_back(line);
        segment.remove_prefix(count);
        while (!segment.empty() && segment.front() == u' ')
            segment.remove_prefix(1);
    }
}

} // namespace

std::vector<std::u16string> Win32TextLines::wrap(HDC dc, std::u16string_view text, int width) {
    std::vector<std::u16string> lines;
    for (;;) {
        const std::size_t end = text.find(u'\n');
        std::u16string_view segment = text.substr(0, end);
        // "a\r\nb" gives "a" and "b"; a text ending in a line feed gives a last empty line.
        if (!segment.empty() && segment.back() == u'\r')
            segment.remove_suffix(1);
        wrapSegment(dc, segment, width, lines);
        if (end == std::u16string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}
