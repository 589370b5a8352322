#pragma once

#include "platform/win32/GdiObject.h"
#include "platform/win32/Win32Control.h"
#include "ui/ControlSpec.h"
#include "ui/Label.h"

#include <optional>

class Win32Look;

// A label over a static control: its own font and colour where the table gives them, and as
// a link a pointing hand over it and clicks. A text that needs more room than its place
// grows it, as the table's ControlSpec says. A label whose text wraps is drawn by the program
// at one line per em of its font, the pitch of the song face the layouts were drawn with, so
// that a face of taller lines standing in for it keeps the text in its place.
class Win32Label : public Win32Control<Label> {
public:
    static DWORD style(const ControlSpec& spec);

    Win32Label(Win32Form& form, HWND hwnd, const ControlSpec& spec, const Win32Look& look);

    std::u16string text() const override;
    void setText(const std::u16string& text) override;
    void onClick(std::function<void()> handler) override;

    void notify(int code) override;
    HBRUSH colours(HDC hdc) override;
    bool setCursor() override;
    bool draw(const DRAWITEMSTRUCT& item) override;
    bool takesFocus() const override { return false; }

private:
    // Grows the label from its place in the table to what its text needs.
    void place();
    // The room the text needs at the given width.
    SIZE needed(int width) const;
    // The distance from one wrapped line to the next: the font's em.
    int pitch(HDC dc) const;

    RECT m_layout;
    bool m_wordWrap;
    ControlSpec::Align m_align;
    bool m_link;
    std::optional<COLORREF> m_colour;
    GdiObject<HFONT> m_font;
    std::function<void()> m_onClick;
};
