#pragma once

#include "platform/win32/GdiObject.h"
#include "platform/win32/Win32Control.h"
#include "ui/ControlSpec.h"
#include "ui/TextBox.h"

#include <optional>

// A single-line text box over an edit control, without a length limit; a password box shows
// "*" for every character.
class Win32TextBox : public Win32Control<TextBox> {
public:
    static DWORD style(const ControlSpec& spec);

    Win32TextBox(Win32Form& form, HWND hwnd);

    std::u16string text() const override;
    // The same text again is no change.
    void setText(const std::u16string& text) override;
    void setBackColour(Colour colour) override;
    void onChange(std::function<void()> handler) override;
    void onGotFocus(std::function<void()> handler) override;

    void notify(int code) override;
    // Enabled or not (a disabled edit asks as a static control does).
    HBRUSH colours(HDC hdc) override;

private:
    std::optional<COLORREF> m_back;
    GdiObject<HBRUSH> m_brush;
    std::function<void()> m_onChange;
    std::function<void()> m_onGotFocus;
};
