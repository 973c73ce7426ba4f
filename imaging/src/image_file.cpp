/*
 * Converts a camera image to and from a byte block: a four-byte mark, a version, width, height,
 * three signed exposure fields, then the pixels at 16 bits each. The fields carry no tags, so
 * writer and reader must keep the same order.
 */
#include "imaging/image_file.h"

#include "platform/bytes.h"

namespace imaging {
namespace {
constexpr char kMark[4] = {'I', 'S', 'I', '1'};
constexpr std::uint16_t kVersion = 1;
}  // namespace

std::vector<std::uint8_t> EncodeImage(const CameraImage& image) {
    platform::ByteWriter w;
    w.bytes(kMark, sizeof kMark);
    w.u16(kVersion);
    w.u16(static_cast<std::uint16_t>(image.width));
    w.u16(static_cast<std::uint16_t>(image.height));
    w.i16(image.exposureCode);
    w.i16(image.bias);
    w.i16(image.exposureCount);
    for (std::uint16_t p : image.pixels) w.u16(p);
    return w.take();
}

std::int32_t DecodeImage(const std::vector<std::uint8_t>& bytes, CameraImage& image) {
    platform::ByteReader r(bytes.data(), bytes.size());
    char mark[4] = {};
    r.bytes(mark, sizeof mark);
    const std::uint16_t version = r.u16();
    const std::uint16_t width = r.u16();
    const std::uint16_t height = r.u16();
    CameraImage read;
    read.exposureCode = r.i16();
    read.bias = r.i16();
    read.exposureCount = r.i16();
    if (!r.ok() || std::string(mark, 4) != std::string(kMark, 4) || version != kVersion) return 1;
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide) return 1;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    // The pixels must fill the rest exactly: a 3 by 2 image needs 12 bytes here. Short or padded
    // input is refused before the pixel buffer is sized.
    if (r.remaining() != count * 2) return 1;
    read.width = width;
    read.height = height;
    read.pixels.resize(count);
    for (auto& p : read.pixels) {
        p = r.u16();
        if (p > kSaturatedPixel) return 1;
    }
    if (!r.ok()) return 1;
    // The caller's image changes only here, so a failed decode leaves it untouched.
    image = std::move(read);
    return 0;
}

}  // namespace imaging
