#include "common/LetterCase.h"

#include <algorithm>

namespace {

bool within(char16_t c, char16_t first, char16_t last) {
    return c >= first && c <= last;
}

// Latin letters beyond ASCII: Latin-1's lower-case letters (not the division sign), and the
// pairs of the extended blocks where code page 936 has the pinyin vowels.
char16_t upperLatin(char16_t c) {
    if (within(c, 0xE0, 0xFE) && c != 0xF7)
        return c - 0x20;
    const bool oddIsLower = within(c, 0x100, 0x137) || within(c, 0x14A, 0x177);
    const bool evenIsLower = within(c, 0x139, 0x148) || within(c, 0x1CD, 0x1DC);
    if ((oddIsLower && c % 2 == 1) || (evenIsLower && c % 2 == 0))
        return c - 1;
    if (c == 0x251) // ɑ
        return 0x2C6D;
    if (c == 0x261) // ɡ
        return 0xA7AC;
    return c;
}

// Greek (final sigma included), Cyrillic, Roman numerals and full-width Latin.
char16_t upperOther(char16_t c) {
    if (c == 0x3C2)
        return 0x3A3;
    if (within(c, 0x3B1, 0x3C9) || within(c, 0x430, 0x44F) || within(c, 0xFF41, 0xFF5A))
        return c - 0x20;
    if (within(c, 0x450, 0x45F))
        return c - 0x50;
    if (within(c, 0x2170, 0x217F))
        return c - 0x10;
    return c;
}

bool isLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

} // namespace

namespace LetterCase {

char16_t upper(char16_t c) {
    if (c < 0x80)
        return within(c, u'a', u'z') ? c - 0x20 : c;
    return c < 0x300 ? upperLatin(c) : upperOther(c);
}

std::u16string upper(std::u16string_view text) {
    std::u16string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char16_t c) { return upper(c); });
    return out;
}

bool equalIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return upper(x) == upper(y); });
}

std::string upperAnsi(std::string_view bytes) {
    std::string out(bytes);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (isLeadByte(b))
            ++i; // the trail byte belongs to the double-byte character
        else if (b >= 'a' && b <= 'z')
            out[i] = static_cast<char>(b - 0x20);
    }
    return out;
}

} // namespace LetterCase
