// Indexing that fails like the classic run time: a subscript outside the list
// throws std::out_of_range, which a trap reports as 9.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <span>
#include <stdexcept>
#include <vector>

namespace common::detail {

// Any list with size() and operator[]: vectors, arrays, spans.
template <class List>
decltype(auto) At(List&& list, std::int64_t i) {
    if (i < 0 || static_cast<std::uint64_t>(i) >= std::size(list)) throw std::out_of_range("subscript");
    return list[static_cast<std::size_t>(i)];
}

// The upper bound of a list (-1 when empty).
template <class T>
std::int64_t UBound(std::span<const T> list) {
    return static_cast<std::int64_t>(list.size()) - 1;
}

// Rounds to the nearest whole number, halves to even, into an integer type;
// beyond its range (or NaN) is an overflow (6).
template <class Int>
Int RoundToInt(double value) {
    double r = std::nearbyint(value);
    if (!(r >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          r <= static_cast<double>(std::numeric_limits<Int>::max()))) {
        throw std::overflow_error("overflow");
    }
    return static_cast<Int>(r);
}

}  // namespace common::detail
