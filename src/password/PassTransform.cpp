#include "password/PassTransform.h"

#include "common/Codec936.h"
#include "common/Hex.h"
#include "common/Text.h"
#include "password/BasicRandom.h"

#include <limits>

namespace {

constexpr int kPairLimit = 255;

// The value of the leading hexadecimal digits of a pair (one or two characters); 0 when it
// starts with anything else.
int pairValue(std::u16string_view pair) {
    int value = 0;
    for (const char16_t c : pair) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else
            break;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

PassTransform::PassTransform(const Codec936& codec) : m_codec(codec) {}

std::optional<int> PassTransform::ansiCode(char16_t c) const {
    if (c < 0x80)
        return c;
    if (Text::isHighSurrogate(c) || Text::isLowSurrogate(c))
        return std::nullopt;
    const std::u16string one(1, c);
    const std::string bytes = m_codec.encode(one);
    // A character without a form comes back as "?", which does not decode to itself.
    if (bytes.size() != 1 || m_codec.decode(bytes) != one)
        return std::nullopt;
    return static_cast<unsigned char>(bytes[0]);
}

std::optional<std::string> PassTransform::PassBytes(std::u16string_view text) const {
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t c : text) {
        const std::optional<int> code = ansiCode(c);
        if (!code)
            return std::nullopt;
        bytes += static_cast<char>(*code);
    }
    return bytes;
}

std::optional<std::int32_t> PassTransform::PassSeed(std::u16string_view text) const {
    const std::optional<std::string> bytes = PassBytes(text);
    if (!bytes)
        return std::nullopt;
    const std::size_t n = bytes->size();
    // Character k counting from 1; the pad code stands after the last character.
    auto code = [&](std::size_t k) -> std::int64_t {
        return k <= n ? static_cast<unsigned char>((*bytes)[k - 1]) : kPadCode;
    };
    const std::size_t m = n % 2 ? n + 1 : n;
    std::int64_t seed = 0;
    if (m >= 2)
        seed = code(1) + code(2);
    if (m >= 4) {
        const std::int64_t pair = code(3) + code(4);
        if (pair > kPairLimit)
            return std::nullopt;
        seed += pair * 256;
    }
    if (m >= 6) {
        const std::int64_t pair = code(5) + code(6);
        if (pair > kPairLimit)
            return std::nullopt;
        seed += pair * 65536;
    }
    // Only the 7th character counts at this step, not the 8th.
    if (m >= 8)
        seed += code(7) * 12582912;
    seed -= static_cast<std::int64_t>(n);
    if (seed < std::numeric_limits<std::int32_t>::min() ||
        seed > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(seed);
}

void PassTransform::XorStream(std::string& bytes, std::int32_t seed) {
    const std::int64_t s = seed < 0 ? -std::int64_t(seed) : std::int64_t(seed);
    BasicRandom generator;
    generator.restart(-s);
    for (char& byte : bytes) {
        const int k = static_cast<int>(generator.next() * 256.0f); // exact: r is k/2^24
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ k);
    }
}

std::optional<std::u16string> PassTransform::EncodePass(std::u16string_view text) const {
    const std::optional<std::int32_t> seed = PassSeed(text);
    if (!seed)
        return std::nullopt;
    std::string bytes = *PassBytes(text);
    XorStream(bytes, *seed);
    return Hex::upper(bytes);
}

bool PassTransform::CheckPass(std::u16string_view typed, std::u16string_view stored) const {
    if (typed.empty())
        return stored.empty();
    const std::optional<std::int32_t> seed = PassSeed(typed);
    if (!seed)
        return false;
    const std::size_t n = typed.size();
    // The restart keeps only 24 significant bits of the seed, so a prefix of seven or more
    // characters usually shares the password's keystream and would decode the first pairs
    // right: a stored form with more than two digits per typed character never matches.
    if (stored.size() > 2 * n)
        return false;
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        // Pair i is characters 2i and 2i + 1; a pair beyond the end reads as 0.
        const std::size_t at = 2 * i;
        if (at < stored.size())
            bytes[i] = static_cast<char>(pairValue(stored.substr(at, 2)));
    }
    XorStream(bytes, *seed);
    // Each character of the domain has exactly one single-byte code, so comparing the
    // decoded bytes with typed's byte form compares the texts character by character.
    return bytes == *PassBytes(typed);
}
