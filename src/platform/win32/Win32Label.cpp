#include "platform/win32/Win32Label.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Look.h"
#include "platform/win32/WindowText.h"

DWORD Win32Label::style(const ControlSpec& spec) {
    DWORD style = SS_NOPREFIX;
    switch (spec.align) {
    case ControlSpec::Align::MiddleLeft:
        style |= SS_CENTERIMAGE | (spec.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP);
        break;
    case ControlSpec::Align::MiddleRight:
        style |= SS_CENTERIMAGE | SS_RIGHT;
        break;
    case ControlSpec::Align::TopLeft:
        style |= spec.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
        break;
    }
    // Only a link takes clicks.
    if (spec.link)
        style |= SS_NOTIFY;
    return style;
}

Win32Label::Win32Label(Win32Form& form, HWND hwnd, const ControlSpec& spec, const Win32Look& look)
    : Win32Control(form, hwnd), m_wordWrap(spec.wordWrap), m_align(spec.align), m_link(spec.link) {
    GetWindowRect(hwnd, &m_layout);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&m_layout), 2);
    if (spec.foreColour)
        m_colour = Win32Look::resolve(*spec.foreColour);
    if (spec.fontSize > 0) {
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

void Win32Label::place() {
    RECT needed{0, 0, m_layout.right - m_layout.left, 0};
    HDC dc = GetDC(hwnd());
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd(), WM_GETFONT, 0, 0)));
    const std::u16string shown = text();
    DrawTextW(dc, WideText::of(shown), -1, &needed,
              DT_CALCRECT | DT_NOPREFIX | (m_wordWrap ? DT_WORDBREAK : 0));
    SelectObject(dc, old);
    ReleaseDC(hwnd(), dc);

    RECT place = m_layout;
    const LONG width = needed.right - needed.left;
    const LONG height = needed.bottom - needed.top;
    if (width > place.right - place.left) {
        if (m_align == ControlSpec::Align::MiddleRight)
            place.left = place.right - width;
        else
            place.right = place.left + width;
    }
    if (height > place.bottom - place.top) {
        const LONG grow = height - (place.bottom - place.top);
        if (m_align == ControlSpec::Align::MiddleRight)
            place.top -= grow / 2;
        place.bottom = place.top + height;
    }
    SetWindowPos(hwnd(), nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}
