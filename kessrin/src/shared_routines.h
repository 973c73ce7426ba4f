// Small numeric and text routines several parts of the library share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kessrin {

// "A1" .. "H12" for well indexes 0 .. 95 (row letter, then column from 1).
std::string FormatWellName(int index);

// 0 when |a - b| <= |tolerance|, else -1 when a < b, else 1.
std::int32_t CompareWithTolerance(double a, double b, double tolerance);

// Rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
double RoundHalfAwayFromZero(double value);

// Zero-fills `size` bytes and copies at most size - 1 characters of `text`.
void CopyToFixedBuffer(char* destination, std::size_t size, const std::string& text);

// The capacity rule of the B forms: copies at most `capacity` bytes of `text`,
// zero-fills the rest of the capacity and answers the number of text bytes placed
// (the capacity itself when the text does not fit; no terminator then). A null
// buffer or a capacity below 1 places nothing.
std::int32_t CopyByCapacity(char* buffer, std::int32_t capacity, const std::string& text);

// Rows a table can give for a header count: never more than it holds, never negative.
std::size_t Usable(std::int32_t count, std::size_t held);

// The text of a field at `offset`, up to its first zero byte, within `width` bytes
// and within the image.
std::string TextAt(std::span<const std::uint8_t> image, std::size_t offset, std::size_t width);

// The text of a caller's zero-terminated string; null gives the empty text.
inline std::string TextOf(const char* text) {
    return text ? std::string(text) : std::string();
}

}  // namespace kessrin
