/*
 * Chooses the face, and makes the fonts and colours, that the Win32 forms use. chooseFace runs
 * once in the constructor and asks the screen's font enumeration for each candidate in turn. font
 * then builds every form font from that face and the twips' height for the point size. programIcon
 * and resolve are static and need no instance.
 */
#include "platform/win32/Win32Look.h"

#include "platform/win32/WideText.h"

namespace {

int CALLBACK noteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Returning zero stops the enumeration at the first match; one match is enough.
    return 0;
}

bool installed(const std::u16string& face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // At most LF_FACESIZE-1 characters go into the zeroed LOGFONTW, so the name stays
    // null-terminated. wchar_t and char16_t are both 16 bits on Windows.
    face.copy(reinterpret_cast<char16_t*>(wanted.lfFaceName), LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

} // namespace

Win32Look::Win32Look(Win32Twips twips) : m_twips(twips), m_face(chooseFace()) {}

std::u16string Win32Look::chooseFace() {
    // The "Sharp" face has the 12-pixel line of the song face where Wine or a system
    // without the Chinese fonts stands in.
    const char16_t* const faces[] = {u"SimSun",
                                     u"宋体",
                                     u"NSimSun",
                                     u"WenQuanYi Zen Hei Sharp",
                                     u"WenQuanYi Zen Hei",
                                     u"Microsoft YaHei",
                                     u"Noto Sans CJK SC"};
    for (const char16_t* face : faces)
        if (installed(face))
            return face;
    // With no candidate found, the request still names SimSun, and the system's font mapper picks
    // what it gets.
    return u"SimSun";
}

GdiObject<HFONT> Win32Look::font(double points, bool underline) const {
    LOGFONTW font{};
    font.lfHeight = m_twips.fontHeight(points);
    font.lfWeight = FW_NORMAL;
    font.lfUnderline = underline ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    m_face.copy(reinterpret_cast<char16_t*>(font.lfFaceName), LF_FACESIZE - 1);
    // The new font is owned by the returned GdiObject, which the caller keeps.
    return GdiObject<HFONT>(CreateFontIndirectW(&font));
}

HICON Win32Look::programIcon(bool small) {
    const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
    // Shared: the system keeps the one copy, nobody destroys it.
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ProgramIconId),
                                         IMAGE_ICON, size, size, LR_SHARED));
}

COLORREF Win32Look::resolve(Colour colour) {
    if (colour.isSystem())
        return GetSysColor(colour.systemIndex());
    // A colour that is not a system colour is built from its own red, green and blue parts.
    return RGB(colour.red(), colour.green(), colour.blue());
}
