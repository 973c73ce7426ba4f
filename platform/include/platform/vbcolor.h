// Colour values as the windows and stored files carry them: 32-bit 0x00BBGGRR
// (red in the low byte), or 0x80000000 + index for a system colour.
#pragma once

#include <cstdint>

namespace platform {

using VbColor = std::int32_t;

namespace vbcolor {
inline constexpr VbColor Black = 0x000000;
inline constexpr VbColor White = 0xFFFFFF;
inline constexpr VbColor Red = 0x0000FF;
inline constexpr VbColor Green = 0x00FF00;
inline constexpr VbColor Blue = 0xFF0000;
inline constexpr VbColor Yellow = 0x00FFFF;
inline constexpr VbColor Cyan = 0xFFFF00;
inline constexpr VbColor Magenta = 0xFF00FF;
// System colours by index (the classic numbering).
inline constexpr VbColor SystemBase = static_cast<VbColor>(0x80000000u);
inline constexpr VbColor InactiveTitleBar = SystemBase + 3;
inline constexpr VbColor WindowBackground = SystemBase + 5;
inline constexpr VbColor WindowText = SystemBase + 8;
inline constexpr VbColor ApplicationWorkspace = SystemBase + 12;
inline constexpr VbColor ButtonFace = SystemBase + 15;
inline constexpr VbColor GrayText = SystemBase + 17;
}  // namespace vbcolor

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr VbColor VbRgb(int r, int g, int b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// A system colour is 0x80000000 plus an index below 0x100.
inline constexpr bool IsSystemColor(VbColor c) {
    return (static_cast<std::uint32_t>(c) & 0xFFFFFF00u) == 0x80000000u;
}

// The red, green and blue of a colour value; system colours take the classic
// default scheme. Other values use their low three bytes (so -256 reads as
// 0xFFFF00, green plus blue: callers that mean something else convert first).
Rgb ToRgb(VbColor c);

}  // namespace platform
