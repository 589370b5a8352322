#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A 32-bit number written as text, for the registry's number values. Blanks around it
// are ignored (any Unicode space). "&H" and "&O" (either case) introduce hexadecimal and
// octal digits, read as a 32-bit pattern ("&HFFFFFFFF" is -1), with an optional "+" and,
// for hexadecimal, "0x". Anything else is a decimal number: a sign, digits that may be
// grouped in threes with ",", a fraction after ".", an exponent after "e"; it is rounded
// half to even, as the platform's own conversions to whole numbers do. Text that is no
// such number, or a number beyond 32 bits, gives nothing.
class NumberText {
public:
    static std::optional<std::int32_t> toInt32(std::u16string_view text);

private:
    static std::optional<std::int32_t> fromRadix(std::u16string_view digits, int radix);
    static std::optional<std::int32_t> fromDecimal(std::u16string_view text);
};
