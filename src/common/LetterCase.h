#pragma once

#include <string>
#include <string_view>

// Letter case for names that match without regard to case (settings sections and keys,
// registry names, the logon command). Program text folds the letters that code page 936
// holds: ASCII, the pinyin vowels, Greek, Cyrillic, Roman numerals and full-width Latin;
// every other character stays as it is. Bytes of code page 936 fold their ASCII letters
// only, never the second byte of a double-byte character.
namespace LetterCase {
char16_t upper(char16_t c);
std::u16string upper(std::u16string_view text);
bool equalIgnoringCase(std::u16string_view a, std::u16string_view b);

std::string upperAnsi(std::string_view bytes);
} // namespace LetterCase
