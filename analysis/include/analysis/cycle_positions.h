// Cycles and positions of the closed PCR data sets. The analysis numbers its
// data sets by position (0-based) in the closed sets, and the baselines are
// kept as positions; a cycle whose readings were cut from a run leaves no set,
// so from the first gap on a position is not its cycle - 1. The user reads and
// types cycles: these conversions stand between the two.
//
// Past the last closed set positions go on one per cycle (a run's baseline end
// may lie ahead of the cycles read so far), so without gaps position p is
// always cycle p + 1.
#pragma once

#include "analysis/analysis_records.h"

#include <cstdint>
#include <span>
#include <vector>

namespace analysis {

// The cycle of each closed PCR data set, in position order.
std::vector<std::int16_t> ClosedPCRCycles(const AnalysisState& state);

// The cycle of the set at `position`.
std::int32_t CycleAtPosition(std::span<const std::int16_t> cycles, std::int32_t position);
// The position of the first set of `cycle` or later.
std::int32_t FirstPositionFrom(std::span<const std::int16_t> cycles, std::int32_t cycle);
// The position of the last set of `cycle` or earlier; -1 when the first set is later.
std::int32_t LastPositionThrough(std::span<const std::int16_t> cycles, std::int32_t cycle);

// The baseline the user types as cycles (1-based, first to last) as the
// positions the analysis keeps: the sets the data hold from the first cycle to
// the last, and at least four of them (the last at least three after the first,
// as the typed cycles must be).
void BaselinePositionsOfCycles(std::span<const std::int16_t> cycles, std::int32_t firstCycle,
                               std::int32_t lastCycle, std::int32_t& begin, std::int32_t& end);

}  // namespace analysis
