#pragma once

#include "common/Codec936.h"

// Code page 936 through the system's own conversion (WideCharToMultiByte and
// MultiByteToWideChar with code page 936), whatever the system's ANSI code page is. Where
// the system's answer differs from the shared rules (a pair of surrogates becomes two "?",
// a byte that starts no character swallows the next, half a character at the end becomes
// "?") the conversion goes character by character around it.
class Win32Codec936 final : public Codec936 {
public:
    std::string encode(std::u16string_view text) const override;
    std::u16string decode(std::string_view bytes) const override;
    bool canEncode(std::u16string_view text) const override;

private:
    // Appends the encoded text to out; false when some character had no form ("?" written).
    static bool encodeInto(std::u16string_view text, std::string& out);
    // Encodes a run without surrogates in one call.
    static bool encodeRun(std::u16string_view run, std::string& out);
    // Decodes bytes that hold only whole, valid characters in one call; false when they
    // do not.
    static bool decodeWhole(std::string_view bytes, std::u16string& out);
    static void decodeEach(std::string_view bytes, std::u16string& out);
};
