#include "platform/win32/Win32Codec936.h"

#include "platform/win32/WideText.h"

#include <windows.h>

namespace {
constexpr UINT kCodePage = 936;
constexpr char16_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
bool isSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}
bool isLeadByte(char byte) {
    return IsDBCSLeadByteEx(kCodePage, static_cast<BYTE>(byte)) != 0;
}
} // namespace

bool Win32Codec936::encodeRun(std::u16string_view run, std::string& out) {
    if (run.empty())
        return true;
    // No character of code page 936 needs more than two bytes.
    const std::size_t used = out.size();
    out.resize(used + 2 * run.size());
    BOOL defaulted = FALSE;
    // Without WC_NO_BEST_FIT_CHARS Windows writes a look-alike ("n" for "ñ") instead of "?".
    const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, WideText::units(run),
                                      static_cast<int>(run.size()), out.data() + used,
                                      static_cast<int>(out.size() - used), nullptr, &defaulted);
    out.resize(used + static_cast<std::size_t>(n > 0 ? n : 0));
    return n > 0 && !defaulted;
}

bool Win32Codec936::encodeInto(std::u16string_view text, std::string& out) {
    // The system writes "??" for a pair of surrogates: each pair, and each lone surrogate,
    // is one "?" of ours, and the runs between go to the system whole.
    bool whole = true;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isSurrogate(text[i]))
            continue;
        whole = encodeRun(text.substr(start, i - start), out) && whole;
        out += '?';
        whole = false;
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            ++i;
        start = i + 1;
    }
    return encodeRun(text.substr(start), out) && whole;
}

std::string Win32Codec936::encode(std::u16string_view text) const {
    std::string out;
    encodeInto(text, out);
    return out;
}

bool Win32Codec936::canEncode(std::u16string_view text) const {
    std::string ignored;
    return encodeInto(text, ignored);
}

bool Win32Codec936::decodeWhole(std::string_view bytes, std::u16string& out) {
    if (bytes.empty())
        return true;
    // Each byte gives at most one UTF-16 unit.
    std::wstring units(bytes.size(), L'\0');
    const int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                      static_cast<int>(bytes.size()), units.data(),
                                      static_cast<int>(units.size()));
    if (n <= 0)
        return false;
    out += WideText::from(units.data(), static_cast<std::size_t>(n));
    return true;
}

void Win32Codec936::decodeEach(std::string_view bytes, std::u16string& out) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (!isLeadByte(bytes[i])) {
            // Every single byte has a character in the table (0x80 "€", 0xFF U+F8F5); the
            // strict call refuses 0xFF, so these go without it.
            wchar_t unit = 0;
            if (MultiByteToWideChar(kCodePage, 0, bytes.data() + i, 1, &unit, 1) == 1)
                out += static_cast<char16_t>(unit);
            else
                out += kReplacement;
            ++i;
        } else if (i + 1 == bytes.size()) {
            // Half a character at the end (a title cut in the middle) is dropped.
            ++i;
        } else if (decodeWhole(bytes.substr(i, 2), out)) {
            i += 2;
        } else {
            // A lead byte without a valid second byte: the next byte starts afresh.
            out += kReplacement;
            ++i;
        }
    }
}

std::u16string Win32Codec936::decode(std::string_view bytes) const {
    std::u16string out;
    if (!decodeWhole(bytes, out))
        decodeEach(bytes, out);
    return out;
}
