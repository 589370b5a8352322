/*
 * Wraps an edit control made with style() and forwards its change and focus notifications to the
 * handlers set here. setBackColour keeps the resolved colour and a brush of it, which colours()
 * hands back when the control is painted; until a colour is set colours() returns null.
 */
#include "platform/win32/Win32TextBox.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Look.h"
#include "platform/win32/WindowText.h"

DWORD Win32TextBox::style(const ControlSpec& spec) {
    return ES_AUTOHSCROLL | WS_TABSTOP | (spec.password ? ES_PASSWORD : 0);
}

Win32TextBox::Win32TextBox(Win32Form& form, HWND hwnd) : Win32Control(form, hwnd) {
    // 0: as much as an edit control can hold.
    SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0);
    // The system's password character may be a dot; these boxes show "*".
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_PASSWORD)
        SendMessageW(hwnd, EM_SETPASSWORDCHAR, L'*', 0);
}

std::u16string Win32TextBox::text() const {
    return WindowText::of(hwnd());
}

void Win32TextBox::setText(const std::u16string& text) {
    // Skipping an unchanged text keeps SetWindowTextW from raising EN_CHANGE, and with it the
    // change handler, for no change.
    if (text == this->text())
        return;
    SetWindowTextW(hwnd(), WideText::of(text));
}

void Win32TextBox::setBackColour(Colour colour) {
    m_back = Win32Look::resolve(colour);
    m_brush.reset(CreateSolidBrush(*m_back));
    // TRUE erases the background, so the whole box repaints in the new colour at once.
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void Win32TextBox::onChange(std::function<void()> handler) {
    m_onChange = std::move(handler);
}

void Win32TextBox::onGotFocus(std::function<void()> handler) {
    m_onGotFocus = std::move(handler);
}

void Win32TextBox::notify(int code) {
    if (code == EN_CHANGE && m_onChange)
        m_onChange();
    else if (code == EN_SETFOCUS && m_onGotFocus)
        m_onGotFocus();
}

HBRUSH Win32TextBox::colours(HDC hdc) {
    // Null: no colour was ever set.
    if (!m_back)
        return nullptr;
    SetBkColor(hdc, *m_back);
    return m_brush.get();
}
