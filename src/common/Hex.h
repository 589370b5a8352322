#pragma once

#include <string>
#include <string_view>

// Bytes shown as hexadecimal text: two upper-case digits per byte, no separators.
namespace Hex {
std::u16string upper(std::string_view bytes);
} // namespace Hex
