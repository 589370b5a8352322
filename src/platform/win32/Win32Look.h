#pragma once

#include "platform/win32/GdiObject.h"
#include "platform/win32/Win32Twips.h"
#include "ui/Colour.h"

#include <windows.h>

#include <string>

// How the forms look on Windows: their text in the song face at 9 points, as the layouts were
// drawn with, the program's icon, and the colours the forms name.
class Win32Look {
public:
    static constexpr double FormPoints = 9;
    // The icon's resource number in the executable.
    static constexpr int ProgramIconId = 1;

    explicit Win32Look(Win32Twips twips);

    const Win32Twips& twips() const { return m_twips; }
    // SimSun where the system has it; else the first Chinese face it has, so that the
    // captions never fall back to a face without their characters.
    const std::u16string& face() const { return m_face; }
    GdiObject<HFONT> font(double points = FormPoints, bool underline = false) const;

    // The program's icon at the size the system uses for captions (small) or for Alt+Tab
    // (big); null where the executable carries none (the tests').
    static HICON programIcon(bool small);
    static COLORREF resolve(Colour colour);

private:
    static std::u16string chooseFace();

    Win32Twips m_twips;
    std::u16string m_face;
};
