#include "app/chart_window_links.h"

#include <algorithm>

namespace app {

std::vector<std::int16_t> CoordinatorPendingWells::PendingWells() {
    // The list always holds one entry at least; its count says how many are wells.
    const std::vector<std::int16_t>& list = coordinator_.SWWellIndexList();
    const auto count = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::max<std::int16_t>(coordinator_.SWWellIndexCount(), 0)), 0, list.size());
    return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count)};
}

}  // namespace app
