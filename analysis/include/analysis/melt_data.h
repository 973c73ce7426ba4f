// Chart data of the melt curves: one series per analysed well, one point per
// deconvolved value. The amplification display data have the same shape.
#pragma once

#include "analysis/amp_cycle_data.h"

#include <cstdint>
#include <string>
#include <vector>

namespace analysis {

// One melt peak of one well.
struct MeltPeakRec {
    std::int16_t AboveThreshold = 0;  // Boolean (-1 true)
    std::int16_t OverrideFlag = 0;
    std::int16_t Deleted = 0;  // Boolean
    std::int32_t BeginIndex = 0;
    std::int32_t EndIndex = 0;
    std::int32_t PeakIndex = 0;
    std::string PeakName;
    double Area = 0.0;
    double AreaFraction = 0.0;
    double SelectedAreaFraction = 0.0;
    std::string PeakId;
    double BeginTemp = 0.0;
    double BeginTempOverride = 0.0;  // 0 = none
    double EndTemp = 0.0;
    double EndTempOverride = 0.0;  // 0 = none
    double PeakTemp = 0.0;
    double BeginValue = 0.0;
    double EndValue = 0.0;
    double PeakValue = 0.0;

    bool operator==(const MeltPeakRec&) const = default;
};

// The peaks of one well (one series).
struct MeltPeakListRec {
    std::int16_t DeconDLIndex = 0;
    std::int32_t FlrId = 0;
    std::vector<MeltPeakRec> Peaks;  // the first PeakCount are valid
    std::int32_t PeakCount = 0;
    double SelectedArea = 0.0;
    double TotalArea = 0.0;
    std::int16_t SerNum = 0;
    std::int16_t WlIdx = 0;
    std::int16_t WellInfoIndex = 0;

    bool operator==(const MeltPeakListRec&) const = default;
};

// Working record of one series while its peaks are found.
struct MeltPeakSeriesRec {
    std::vector<double> Temps;
    std::vector<double> Values;     // -dF/dT
    std::vector<double> TempSlope;  // change of -dF/dT per degree
    std::int32_t ValueCount = 0;
    double TotalArea = 0.0;
    double PeakThreshold = 0.0;
    std::int32_t MinPeakWidth = 0;  // in points
};

// Melt prefilter modes.
inline constexpr std::int16_t kMeltPrefilterConsolidate = 1;
inline constexpr std::int16_t kMeltPrefilterLastPerDCS = 2;
inline constexpr std::int16_t kMeltPrefilterAveragePerDCS = 3;

// Melt chart plot types.
inline constexpr std::int32_t kMeltPlotFluorescence = 1;
inline constexpr std::int32_t kMeltPlotDerivative = 2;

struct PlotScaleRec {
    std::int16_t YAxisLog = 0;
    double XBegin = 0.0;
    double XEnd = 0.0;
    double YBegin = 0.0;
    double YEnd = 0.0;

    bool operator==(const PlotScaleRec&) const = default;
};

// Spacing of one chart axis, in axis units.
struct TickSpacingRec {
    std::int32_t GridSpacing = 0;
    std::int32_t LabelSpacing = 0;
    std::int32_t TickSpacing = 0;

    bool operator==(const TickSpacingRec&) const = default;
};

}  // namespace analysis
