// Dropping a data candidate set that closed incomplete: its readings are cut from
// the optical data list (when the data allow it) and the counts of the analysis
// go back to the sets kept.
#pragma once

#include "analysis/data_analyst.h"

#include <cstdint>

namespace run {

// The kinds of data candidate set, as the run's handlers name them.
inline constexpr std::int32_t kPCRSet = analysis::kDCSPCRCycle;
inline constexpr std::int32_t kMeltSet = analysis::kDCSMeltCurve;

struct SavedReadingCounts {
    bool NotTruncated = false;
    std::int32_t Readings = 0;
    std::int32_t MeltReadings = 0;
    std::int32_t PCRReadings = 0;
};

// Keeps `kept` sets and drops `dropped`; `saved` receives the counts before.
void DeleteIncompleteDCS(analysis::DataAnalyst& analyst, SavedReadingCounts& saved, std::int32_t kept,
                         const analysis::DCSRec& dropped);
// The same, always cutting the list.
void DeleteIncompleteDCSUnconditional(analysis::DataAnalyst& analyst, std::int32_t kept,
                                      const analysis::DCSRec& dropped);

}  // namespace run
