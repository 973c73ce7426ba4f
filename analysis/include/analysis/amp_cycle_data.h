// The amplification display data (one series per analysed well, one point per
// cycle or reading) and the per-series automatic baseline cycles.
#pragma once

#include <cstdint>
#include <vector>

namespace analysis {

struct PCRPointDataRec {
    double Amp = 0.0;
    std::int16_t Rep = 0;
    double Temp = 0.0;

    bool operator==(const PCRPointDataRec&) const = default;
};

struct PCRAmpSeriesRec {
    std::vector<PCRPointDataRec> Points;
    std::int16_t DeconDLIndex = 0;
    std::int32_t FlrId = 0;
    std::int16_t SerNum = 0;
    std::int16_t WlIdx = 0;
    std::int16_t WellInfoIndex = 0;

    bool operator==(const PCRAmpSeriesRec&) const = default;
};

struct PCRAmpCycleData {
    std::vector<PCRAmpSeriesRec> Series;
    std::vector<double> TmBs;  // x of every point, shared by all series
    std::int16_t NmSer = 0;
    std::int32_t PPSer = 0;

    bool operator==(const PCRAmpCycleData&) const = default;
};

// One series' baseline cycles (1-based; EndCycle 0 while not computed).
struct SeriesBaselineCycleRec {
    std::int16_t WellIndex = 0;
    std::int16_t BeginCycle = 0;
    std::int16_t EndCycle = 0;

    bool operator==(const SeriesBaselineCycleRec&) const = default;
};

}  // namespace analysis
