// The emulated camera's optics: how bright each plate row reads through the filter
// pair of each dye layer (row A about twice row H). The camera's emulation dims its
// readings by it, and a new program folder's persistent well factors undo it.
#pragma once

#include <array>
#include <cstdint>

namespace platform::emulated {

inline constexpr int kDyeLayers = 4;
inline constexpr int kPlateRows = 8;

// By plate row A to H and dye layer index.
inline constexpr std::array<std::array<std::int32_t, kDyeLayers>, kPlateRows> kWellFactorProfile = {{
    {140, 145, 150, 155},
    {130, 135, 140, 145},
    {120, 125, 130, 135},
    {110, 115, 120, 125},
    {100, 100, 100, 100},
    {90, 85, 80, 75},
    {80, 75, 70, 65},
    {70, 65, 60, 55},
}};

}  // namespace platform::emulated
