/*
 * Shows a Label on a Win32 static control and keeps the control sized to its text. style picks the
 * static style from the ControlSpec. The constructor records the control's place in parent
 * coordinates, applies the font and colour, then calls place; setText calls place again. place
 * measures through needed and pitch. draw paints wrapping labels with the same wrap and pitch, so
 * the measured height and the drawn lines agree. colours, setCursor and notify answer the form's
 * messages for colour, cursor and clicks.
 */
#include "platform/win32/Win32Label.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Look.h"
#include "platform/win32/Win32TextLines.h"
#include "platform/win32/WindowText.h"

#include <algorithm>

DWORD Win32Label::style(const ControlSpec& spec) {
    DWORD style = SS_NOPREFIX;
    // A wrapping label is owner-drawn, so its alignment flags and SS_NOPREFIX are dropped and draw
    // lays out the lines itself.
    if (spec.wordWrap) {
        style = SS_OWNERDRAW;
    } else if (spec.align == ControlSpec::Align::MiddleRight) {
        // MiddleRight: right-aligned text, centred vertically as one line.
        style |= SS_CENTERIMAGE | SS_RIGHT;
    } else {
        style |= SS_LEFTNOWORDWRAP;
        if (spec.align == ControlSpec::Align::MiddleLeft)
            style |= SS_CENTERIMAGE;
    }
    // Only a link takes clicks.
    if (spec.link)
        style |= SS_NOTIFY;
    return style;
}

Win32Label::Win32Label(Win32Form& form, HWND hwnd, const ControlSpec& spec, const Win32Look& look)
    : Win32Control(form, hwnd), m_wordWrap(spec.wordWrap), m_align(spec.align), m_link(spec.link) {
    // m_layout is the table's rectangle, taken once in screen coordinates and mapped into the
    // parent's client space. Each later place starts from it rather than from a size that has
    // already grown.
    GetWindowRect(hwnd, &m_layout);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&m_layout), 2);
    if (spec.foreColour)
        m_colour = Win32Look::resolve(*spec.foreColour);
    if (spec.fontSize > 0) {
        // m_font owns the label's own font for as long as the label lives; without a size, the
        // control keeps the font it was given.
        m_font = look.font(spec.fontSize, spec.underline);
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
    }
    place();
}

std::u16string Win32Label::text() const {
    return WindowText::of(hwnd());
}

void Win32Label::setText(const std::u16string& text) {
    SetWindowTextW(hwnd(), WideText::of(text));
    place();
}

void Win32Label::onClick(std::function<void()> handler) {
    m_onClick = std::move(handler);
}

void Win32Label::notify(int code) {
    if (code == STN_CLICKED && m_link && m_onClick)
        m_onClick();
}

HBRUSH Win32Label::colours(HDC hdc) {
    // A null brush leaves the default colours. With a colour set, the background is the button
    // face, so the text sits on the form's own colour.
    if (!m_colour)
        return nullptr;
    SetTextColor(hdc, *m_colour);
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
}

bool Win32Label::setCursor() {
    if (!m_link)
        return false;
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649))); // IDC_HAND
    return true;
}

int Win32Label::pitch(HDC dc) const {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd(), WM_GETFONT, 0, 0)), sizeof font,
               &font);
    // A negative lfHeight is the character height without internal leading, the em, and is used as
    // the line step. A positive one is a cell height, so the metrics' full height is used instead.
    // Example: lfHeight -12 gives a pitch of 12 pixels.
    if (font.lfHeight < 0)
        return -font.lfHeight;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return metrics.tmHeight;
}

SIZE Win32Label::needed(int width) const {
    HDC dc = GetDC(hwnd());
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd(), WM_GETFONT, 0, 0)));
    const std::u16string shown = text();
    SIZE size{width, 0};
    if (m_wordWrap) {
        // The height is lines times pitch: three wrapped lines at a 12-pixel pitch need 36 pixels,
        // whatever the face's own line height.
        size.cy = static_cast<LONG>(Win32TextLines::wrap(dc, shown, width).size()) * pitch(dc);
    } else {
        RECT room{0, 0, width, 0};
        // With DT_CALCRECT and no DT_WORDBREAK, DrawTextW draws nothing; it only sets room to the
        // single line's width and height.
        DrawTextW(dc, WideText::of(shown), -1, &room, DT_CALCRECT | DT_NOPREFIX);
        size = {room.right - room.left, room.bottom - room.top};
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd(), dc);
    return size;
}

void Win32Label::place() {
    RECT place = m_layout;
    const SIZE size = needed(place.right - place.left);
    // Labels only grow, never shrink. Example: a 100-pixel place whose text needs 130 becomes 130
    // wide. It grows to the right, or for MiddleRight to the left from the same right edge,
    // clamped at x 0.
    if (size.cx > place.right - place.left) {
        if (m_align == ControlSpec::Align::MiddleRight)
            // To the left, but never past the form's edge.
            place.left = std::max<LONG>(0, place.right - size.cx);
        place.right = place.left + size.cx;
    }
    if (size.cy > place.bottom - place.top) {
        const LONG grow = size.cy - (place.bottom - place.top);
        if (m_align == ControlSpec::Align::MiddleRight)
            place.top -= grow / 2;
        place.bottom = place.top + size.cy;
    }
    SetWindowPos(hwnd(), nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32Label::draw(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd(), WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    // A disabled label is always grey, whatever its own colour.
    SetTextColor(dc, !enabled() ? GetSysColor(COLOR_GRAYTEXT)
                                : m_colour.value_or(GetSysColor(COLOR_BTNTEXT)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // Each line starts one internal leading above its step, so the em box, not the full cell,
    // lines up with the em pitch used between lines.
    const int lineTop = -metrics.tmInternalLeading;
    const int step = pitch(dc);
    const std::vector<std::u16string> lines =
        Win32TextLines::wrap(dc, text(), item.rcItem.right - item.rcItem.left);
    for (std::size_t i = 0; i < lines.size(); ++i)
        TextOutW(dc, item.rcItem.left, item.rcItem.top + lineTop + static_cast<int>(i) * step,
                 WideText::of(lines[i]), static_cast<int>(lines[i].size()));
    SelectObject(dc, old);
    return true;
}
