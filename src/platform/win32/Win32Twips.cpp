/*
 * Converts twips and font points to pixels at one dots-per-inch value, and reads the screen's.
 */
#include "platform/win32/Win32Twips.h"

#include <windows.h>

#include <cmath>

int Win32Twips::screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : StandardDpi;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : StandardDpi;
}

int Win32Twips::toPixels(int twips) const {
    // MulDiv rounds its result: 100 twips at 96 dpi is 9600 / 1440 = 6.67, so 7 pixels.
    return MulDiv(twips, m_dpi, PerInch);
}

int Win32Twips::fontHeight(double points) const {
    return -static_cast<int>(std::lround(points * m_dpi / 72.0));
}
