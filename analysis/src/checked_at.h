// Checked element access for the analysis passes: an index outside the list is
// run-time error 9 once a trap reports it.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace analysis::detail {

template <class List>
auto& At(List& list, std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        throw std::out_of_range("Subscript out of range");
    return list[static_cast<std::size_t>(index)];
}

}  // namespace analysis::detail
