/*
 * Reads the registry's number text as a signed 32-bit value. toInt32 trims Unicode blanks, then
 * sends "&H" and "&O" text to fromRadix and everything else to fromDecimal. fromDecimal first
 * rewrites the text through decimalForm into the plain ASCII form that std::from_chars accepts,
 * dropping group commas and a leading "+", and then range-checks the rounded double.
 */
#include "registry/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool isBlank(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool isAsciiBlank(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20;
}

std::u16string_view trimmed(std::u16string_view text, bool (*blank)(char16_t)) {
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

int digitValue(char16_t c) {
    if (isDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    // 99 is above every radix used, so any other character fails the digit check in fromRadix.
    return 99;
}

bool startsWithHexPrefix(std::u16string_view text) {
    // A bare "0x" is not stripped; its "x" then fails as a hexadecimal digit.
    return text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X');
}

// Decimal digits from `at`, copied to out; returns how many there were.
std::size_t takeDigits(std::u16string_view text, std::size_t& at, std::string& out) {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at]))
        out += static_cast<char>(text[at++]);
    return at - start;
}

// The whole part: plain digits, or 1 to 3 digits followed by groups of ",ddd".
std::size_t takeWholePart(std::u16string_view text, std::size_t& at, std::string& out) {
    std::size_t count = takeDigits(text, at, out);
    // More than three leading digits means no grouping: in "1234,567" the comma is left over, and
    // decimalForm rejects the text.
    if (count > 3)
        return count;
    while (count > 0 && at < text.size() && text[at] == u',') {
        std::size_t next = at + 1;
        // A group needs exactly three digits. For "1,23" or "1,2345" this gives 0, with at left on
        // the comma, so decimalForm rejects the text.
        if (takeDigits(text, next, out) != 3)
            return 0;
        at = next;
        count += 3;
    }
    return count;
}

// The text as the ASCII form std::from_chars reads, or empty when it breaks the grammar.
std::string decimalForm(std::u16string_view text) {
    std::string out;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        if (text[at] == u'-')
            out += '-';
        ++at;
    }
    std::size_t digits = takeWholePart(text, at, out);
    if (at < text.size() && text[at] == u'.') {
        out += '.';
        ++at;
        digits += takeDigits(text, at, out);
    }
    // digits counts both parts, so ".5" and "5." pass, while "." or "-" alone are rejected.
    if (digits == 0)
        return {};
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        out += 'e';
        ++at;
        if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
            out += static_cast<char>(text[at++]);
        if (takeDigits(text, at, out) == 0)
            return {};
    }
    // Anything left over, as in "12abc", rejects the whole text.
    return at == text.size() ? out : std::string();
}

} // namespace

std::optional<std::int32_t> NumberText::toInt32(std::u16string_view raw) {
    const std::u16string_view text = trimmed(raw, isBlank);
    // The size check asks for at least one character after the prefix; "&" followed by any other
    // letter gives nothing.
    if (text.size() > 2 && text[0] == u'&') {
        const char16_t radix = text[1];
        if (radix == u'H' || radix == u'h')
            return fromRadix(text.substr(2), 16);
        if (radix == u'O' || radix == u'o')
            return fromRadix(text.substr(2), 8);
        return std::nullopt;
    }
    return fromDecimal(text);
}

std::optional<std::int32_t> NumberText::fromRadix(std::u16string_view digits, int radix) {
    // Between the prefix and the digits only ASCII blanks are passed over.
    digits = trimmed(digits, isAsciiBlank);
    if (!digits.empty() && digits.front() == u'+')
        digits.remove_prefix(1);
    if (radix == 16 && startsWithHexPrefix(digits))
        digits.remove_prefix(2);
    if (digits.empty())
        return std::nullopt;
    std::uint64_t bits = 0;
    for (const char16_t c : digits) {
        const int digit = digitValue(c);
        if (digit >= radix)
            return std::nullopt;
        // bits is 64-bit, so the check after each digit catches the overflow before it wraps:
        // "&H100000000" fails at its ninth digit.
        bits = bits * radix + digit;
        if (bits > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // The unsigned pattern is read as signed: "&HFFFFFFFF" and "&O37777777777" both give -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

std::optional<std::int32_t> NumberText::fromDecimal(std::u16string_view text) {
    const std::string form = decimalForm(text);
    double value = 0;
    const auto [end, error] = std::from_chars(form.data(), form.data() + form.size(), value);
    // An empty form means that decimalForm rejected the text, and from_chars must use up the whole
    // form.
    if (form.empty() || error != std::errc() || end != form.data() + form.size())
        return std::nullopt;
    // In the default rounding mode, nearbyint rounds halves to even: "2.5" gives 2, "3.5" gives 4,
    // and "1e3" gives 1000.
    const double whole = std::nearbyint(value);
    // The check is made on the rounded double, so "2147483647.4" is accepted as 2147483647, while
    // "2147483648" is rejected.
    if (whole < std::numeric_limits<std::int32_t>::min() ||
        whole > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(whole);
}
