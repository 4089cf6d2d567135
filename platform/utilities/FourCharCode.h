// FourCharCode: the 32-bit code of four characters, as ICC headers and sfnt table directories
// store their tags (the first character in the highest byte).
#pragma once

#include <cstdint>

namespace pf {

constexpr uint32_t fourCharCode(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

} // namespace pf
