/*
 * Turns each byte into two upper-case hex digits, high half first.
 */
#include "common/Hex.h"

namespace Hex {

std::u16string upper(std::string_view bytes) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Unsigned, so bytes above 0x7F index the table instead of going negative.
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

} // namespace Hex
