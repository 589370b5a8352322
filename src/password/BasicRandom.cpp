#include "password/BasicRandom.h"

#include <bit>

namespace {
constexpr std::uint32_t kMultiplier = 0x43FD43FD;
constexpr std::uint32_t kIncrement = 0xC39EC3;
constexpr std::uint32_t kMask = 0xFFFFFF;
constexpr float kScale = 1.0f / 16777216.0f;
} // namespace

std::uint32_t BasicRandom::singleBits(std::int64_t value) {
    if (value == 0)
        return 0;
    const std::uint32_t sign = value < 0 ? 0x80000000u : 0u;
    // The magnitude of the most negative value still fits the unsigned type.
    std::uint64_t magnitude =
        value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    int exponent = 63 - std::countl_zero(magnitude); // position of the leading 1
    std::uint64_t mantissa;
    if (exponent <= 23) {
        mantissa = magnitude << (23 - exponent);
    } else {
        const int drop = exponent - 23;
        mantissa = magnitude >> drop;
        const std::uint64_t rest = magnitude & ((std::uint64_t(1) << drop) - 1);
        const std::uint64_t half = std::uint64_t(1) << (drop - 1);
        if (rest > half || (rest == half && (mantissa & 1)))
            ++mantissa;
        if (mantissa == (std::uint64_t(1) << 24)) { // rounding carried into a new leading bit
            mantissa >>= 1;
            ++exponent;
        }
    }
    return sign | (std::uint32_t(exponent + 127) << 23) | (std::uint32_t(mantissa) & 0x7FFFFF);
}

float BasicRandom::restart(std::int64_t value) {
    const std::uint32_t bits = singleBits(value);
    m_state = (bits + (bits >> 24)) & kMask;
    return next();
}

float BasicRandom::next() {
    // Only the low 24 bits of the product matter, so 32-bit unsigned wrap-around is exact.
    m_state = (m_state * kMultiplier + kIncrement) & kMask;
    return float(m_state) * kScale;
}
