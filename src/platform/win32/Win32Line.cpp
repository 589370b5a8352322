/*
 * Makes a one-colour line from a static control: the constructor turns the table's twips into
 * pixels and places the control, and colours hands back the brush that fills it.
 */
#include "platform/win32/Win32Line.h"

#include "platform/win32/Win32Look.h"
#include "platform/win32/Win32Twips.h"

#include <algorithm>

Win32Line::Win32Line(HWND hwnd, const ControlSpec& spec, const Win32Twips& twips, int formWidth)
    : Win32Child(hwnd),
      m_brush(CreateSolidBrush(Win32Look::resolve(spec.foreColour.value_or(Colour())))) {
    const int left = twips.toPixels(spec.left);
    // At least one pixel each way, and no wider than the room to the form's right edge. Example:
    // left 300 in a form 320 wide with width 50 gives 20 pixels.
    const int width = std::min(std::max(1, twips.toPixels(spec.width)), formWidth - left);
    const int height = std::max(1, twips.toPixels(spec.height));
    SetWindowPos(hwnd, nullptr, left, twips.toPixels(spec.top), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

HBRUSH Win32Line::colours(HDC /*hdc*/) {
    return m_brush.get();
}
