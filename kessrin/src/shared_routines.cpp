/*
 * Formats well names, compares and rounds numbers, and moves text in and out of fixed-size byte
 * fields, keeping no state between calls. The text routines clamp each length before touching
 * memory, so a long text is cut.
 */
#include "shared_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kessrin {

std::string FormatWellName(int index) {
    char text[32];
    // Index 37 gives row 37 / 12 = 3 and column 37 % 12 + 1 = 2, so "D2".
    std::snprintf(text, sizeof text, "%c%d", static_cast<char>('A' + index / 12), index % 12 + 1);
    return text;
}

std::int32_t CompareWithTolerance(double a, double b, double tolerance) {
    if (std::fabs(a - b) <= std::fabs(tolerance)) return 0;
    return a < b ? -1 : 1;
}

double RoundHalfAwayFromZero(double value) {
    double whole = 0;
    // Splitting the absolute value turns -2.5 into 2 and 0.5; the sign returns at the end.
    double fraction = std::modf(std::fabs(value), &whole);
    if (fraction >= 0.5) whole += 1;
    return value < 0 ? -whole : whole;
}

void CopyToFixedBuffer(char* destination, std::size_t size, const std::string& text) {
    if (destination == nullptr || size == 0) return;
    std::memset(destination, 0, size);
    // The last byte stays zero from the fill and terminates the text.
    std::memcpy(destination, text.data(), std::min(text.size(), size - 1));
}

std::int32_t CopyByCapacity(char* buffer, std::int32_t capacity, const std::string& text) {
    if (buffer == nullptr || capacity <= 0) return 0;
    auto cap = static_cast<std::size_t>(capacity);
    std::size_t n = std::min(text.size(), cap);
    std::memcpy(buffer, text.data(), n);
    std::memset(buffer + n, 0, cap - n);
    return static_cast<std::int32_t>(n);
}

std::size_t Usable(std::int32_t count, std::size_t held) {
    return count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), held);
}

std::string TextAt(std::span<const std::uint8_t> image, std::size_t offset, std::size_t width) {
    if (offset >= image.size()) return {};
    std::size_t n = std::min(width, image.size() - offset);
    const auto* at = image.data() + offset;
    // A field without a zero byte gives all n bytes.
    const auto* end = std::find(at, at + n, 0);
    return std::string(reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at));
}

}  // namespace kessrin
