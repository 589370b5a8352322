#pragma once

#include "platform/win32/GdiObject.h"
#include "platform/win32/Win32Child.h"
#include "ui/ControlSpec.h"

class Win32Twips;

// A line of the form, level or upright, one pixel thick: a static control filled with the
// line's colour, cut at the form's edge.
class Win32Line : public Win32Child {
public:
    Win32Line(HWND hwnd, const ControlSpec& spec, const Win32Twips& twips, int formWidth);

    HBRUSH colours(HDC hdc) override;

private:
    GdiObject<HBRUSH> m_brush;
};
