/*
 * Maps between positions in a list of closed PCR cycles and cycle numbers. ClosedPCRCycles builds
 * the list from the analysis state, and the lookups take it as a span. Past the end they count on
 * one cycle per position; an empty list means position 0 is cycle 1.
 */
#include "analysis/cycle_positions.h"

#include <algorithm>

namespace analysis {

std::vector<std::int16_t> ClosedPCRCycles(const AnalysisState& state) {
    std::vector<std::int16_t> cycles;
    const auto closed = static_cast<std::size_t>(std::max(0, state.DataAnalysis.ClosedQCDCSCount));
    // Both limits matter: the closed count may exceed the list, and a negative count was raised to
    // zero above.
    for (std::size_t d = 0; d < closed && d < state.DCSList.size(); ++d) {
        const DCSRec& set = state.DCSList[d];
        if (set.DCSSemanticDataType != kDCSPCRCycle) break;
        cycles.push_back(set.Cycle);
    }
    return cycles;
}

std::int32_t CycleAtPosition(std::span<const std::int16_t> cycles, std::int32_t position) {
    const auto n = static_cast<std::int32_t>(cycles.size());
    if (n == 0 || position < 0) return position + 1;
    if (position < n) return cycles[static_cast<std::size_t>(position)];
    // With cycles 1, 2, 4, position 3 gives 4 + (3 - 2) = 5.
    return cycles.back() + (position - (n - 1));
}

std::int32_t FirstPositionFrom(std::span<const std::int16_t> cycles, std::int32_t cycle) {
    const auto n = static_cast<std::int32_t>(cycles.size());
    if (n == 0) return cycle - 1;
    for (std::int32_t p = 0; p < n; ++p)
        if (cycles[static_cast<std::size_t>(p)] >= cycle) return p;
    return (n - 1) + (cycle - cycles.back());
}

std::int32_t LastPositionThrough(std::span<const std::int16_t> cycles, std::int32_t cycle) {
    const auto n = static_cast<std::int32_t>(cycles.size());
    if (n == 0) return cycle - 1;
    if (cycle > cycles.back()) return (n - 1) + (cycle - cycles.back());
    std::int32_t last = -1;
    // Cycles 1, 2, 4 with cycle 3 give position 1; a cycle before the first gives -1.
    for (std::int32_t p = 0; p < n && cycles[static_cast<std::size_t>(p)] <= cycle; ++p) last = p;
    return last;
}

void BaselinePositionsOfCycles(std::span<const std::int16_t> cycles, std::int32_t firstCycle,
                               std::int32_t lastCycle, std::int32_t& begin, std::int32_t& end) {
    begin = FirstPositionFrom(cycles, firstCycle);
    // The end is at least three past begin, so positions 2 and 3 become 2 and 5.
    end = std::max(LastPositionThrough(cycles, lastCycle), begin + 3);
}

}  // namespace analysis
