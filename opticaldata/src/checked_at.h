// Checked element access: an index outside the list is run-time error 9 once a
// trap reports it.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace opticaldata::detail {

template <class List>
auto& At(List& list, std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) throw std::out_of_range("subscript");
    return list[static_cast<std::size_t>(index)];
}

}  // namespace opticaldata::detail
