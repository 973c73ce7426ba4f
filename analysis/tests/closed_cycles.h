// The closed PCR data sets of an analysis, one for each cycle a run's data hold,
// for the tests of what names their cycles.
#pragma once

#include "analysis/analysis_records.h"

#include <cstdint>
#include <vector>

namespace analysis::testing {

// One closed PCR set for each of `cycles`, in order, and nothing else.
inline void SetClosedPCRCycles(AnalysisState& state, const std::vector<std::int16_t>& cycles) {
    state.DCSList.clear();
    for (std::int16_t cycle : cycles) {
        DCSRec set;
        set.Cycle = cycle;
        set.DCSSemanticDataType = kDCSPCRCycle;
        state.DCSList.push_back(set);
    }
    state.DataAnalysis.ClosedQCDCSCount = static_cast<std::int32_t>(cycles.size());
}

}  // namespace analysis::testing
