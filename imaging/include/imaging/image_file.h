// Camera images and their file (".isi"): the bytes "ISI1", then little-endian
// 16-bit fields version (1), width, height, exposure code, bias and exposure
// count, then width x height 16-bit pixels row by row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

// The camera's 12-bit range: a pixel at the top is saturated.
inline constexpr std::uint16_t kSaturatedPixel = 4095;

struct CameraImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t exposureCode = 0;
    std::int16_t bias = 0;
    std::int16_t exposureCount = 0;
    std::vector<std::uint16_t> pixels;  // width * height, row by row

    std::uint16_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

inline constexpr std::int32_t kMaxImageSide = 4096;

std::vector<std::uint8_t> EncodeImage(const CameraImage& image);
// 0, or 1 for bytes that are not an image of this kind (wrong mark or version,
// sizes out of 1..4096, too few or too many pixel bytes, a pixel above the range).
std::int32_t DecodeImage(const std::vector<std::uint8_t>& bytes, CameraImage& image);

}  // namespace imaging
