#pragma once

// Window layouts are given in twips, 1440 to the inch: 15 twips per pixel at 96 dpi, and
// proportionally more pixels on a screen of more dots per inch.
class Win32Twips {
public:
    static constexpr int PerInch = 1440;
    static constexpr int StandardDpi = 96;

    explicit Win32Twips(int dpi = StandardDpi) : m_dpi(dpi > 0 ? dpi : StandardDpi) {}
    // The screen's dots per inch as this program sees them (the system's setting: the
    // program declares itself aware of it, so nothing scales its windows a second time).
    static int screenDpi();

    int dpi() const { return m_dpi; }
    // Rounded to the nearest pixel, halves away from zero.
    int toPixels(int twips) const;
    // A font's height in pixels for its size in points (72 to the inch), negative as
    // CreateFont takes a character height.
    int fontHeight(double points) const;

private:
    int m_dpi;
};
