#pragma once

#include <cstdint>

// A colour as the forms give it: red, green and blue, or one of the desktop's own colours
// by its index, which the toolkit resolves (the high bit marks a desktop colour, as the
// classic forms' colour values do).
struct Colour {
    static constexpr std::uint32_t kSystemBit = 0x80000000u;
    static constexpr int kInactiveTitleBar = 3;

    std::uint32_t value = 0;

    static constexpr Colour rgb(int red, int green, int blue) {
        return {static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
                static_cast<std::uint32_t>(blue) << 16};
    }
    static constexpr Colour system(int index) {
        return {kSystemBit | static_cast<std::uint32_t>(index)};
    }

    constexpr bool isSystem() const { return (value & kSystemBit) != 0; }
    constexpr int systemIndex() const { return static_cast<int>(value & ~kSystemBit); }
    constexpr int red() const { return static_cast<int>(value & 0xFF); }
    constexpr int green() const { return static_cast<int>(value >> 8 & 0xFF); }
    constexpr int blue() const { return static_cast<int>(value >> 16 & 0xFF); }
    constexpr bool operator==(const Colour&) const = default;
};
