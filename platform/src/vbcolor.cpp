/*
 * Splits a VbColor into red, green and blue bytes, looking system colours up in a fixed table by
 * their low byte.
 */
#include "platform/vbcolor.h"

namespace platform {

Rgb ToRgb(VbColor c) {
    auto u = static_cast<std::uint32_t>(c);
    if (IsSystemColor(c)) {
        // The classic default scheme, as 0xRRGGBB.
        static const std::uint32_t scheme[] = {
            0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
            0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
            0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xFFFFE1};
        std::uint32_t index = u & 0xFF;
        // The table covers indexes 0 to 24; a higher one gives white.
        std::uint32_t rgb = index < sizeof scheme / sizeof scheme[0] ? scheme[index] : 0xFFFFFF;
        return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb)};
    }
    // Here red is the lowest byte, the reverse of the table: 0xFF8000 gives red 0, green 128, blue
    // 255.
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u >> 16)};
}

}  // namespace platform
