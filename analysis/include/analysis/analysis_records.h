// The analysis state of the loaded optical data: settings, baseline and threshold
// state, data candidate sets and the standard curve, with their copy-out records.
#pragma once

#include "analysis/amp_cycle_data.h"
#include "analysis/composite_records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace analysis {

// PCRAnalysisMode.
namespace mode {
inline constexpr std::int32_t kRaw = 1;
inline constexpr std::int32_t kBackgroundSubtracted = 2;
inline constexpr std::int32_t kNormalized = 3;
inline constexpr std::int32_t kBaselineSubtracted = 4;
inline constexpr std::int32_t kDeltaNormalized = 5;
inline constexpr std::int32_t kBaselineSubtractedCurveFit = 7;
}  // namespace mode

// Digital filters of the PCR and melt data.
namespace filter {
inline constexpr std::int32_t kNone = 1;
inline constexpr std::int32_t kRollingBoxcar = 2;
inline constexpr std::int32_t kWeightedMean = 3;
}  // namespace filter

// PCRDisplayMode and DataSelectMethod.
inline constexpr std::int32_t kDisplaySinglePoint = 1;
inline constexpr std::int32_t kDisplayAllCandidates = 2;
inline constexpr std::int32_t kSelectDataWindow = 1;
inline constexpr std::int32_t kSelectFullScan = 2;

// ThresholdMethod.
inline constexpr std::int32_t kThresholdStdCurveSearch = 0;
inline constexpr std::int32_t kThresholdInflection = 1;
inline constexpr std::int32_t kThresholdBaselineSD = 2;

// The values of SetPCRDataAnalysisRec that leave fields 1 to 7 as they are.
namespace unchanged {
inline constexpr std::int32_t kAnalysisMode = 6;
inline constexpr std::int32_t kPCRDigitalFilter = 4;
inline constexpr std::int32_t kMCDigitalFilter = 4;
inline constexpr std::int32_t kDyeLayer = 5;
inline constexpr std::int32_t kDisplayMode = 3;
inline constexpr std::int32_t kReadingSelect = 4;
inline constexpr std::int32_t kDataSelectMethod = 3;
}  // namespace unchanged

// A threshold that is not set.
inline constexpr double kNoThreshold = -9999999.0;

struct PCRDataAnalysisRec {
    std::int32_t AnalysisMode = mode::kBackgroundSubtracted;
    std::int32_t PCRDigitalFilter = filter::kNone;
    std::int32_t MCDigitalFilter = filter::kNone;
    std::int32_t DyeLayer = 1;
    std::int32_t DisplayMode = kDisplaySinglePoint;
    std::int32_t ReadingSelect = 2;
    std::int32_t DataSelectMethod = kSelectDataWindow;
    std::int32_t ClosedDCSCount = 0;
    std::int32_t ClosedMCDCSCount = 0;
    std::int32_t ClosedQCDCSCount = 0;
    std::int16_t PCRGlobalFilter = 0;
    std::int16_t MCGlobalFilter = 0;
    std::int16_t SettingsInitialized = -1;
    std::int16_t AnalysisActive = 0;
    std::int16_t LastAnalysedDCS = 0;
    std::int32_t LastScannedODB = 0;
    std::int16_t ExternalRME = 0;
    std::int32_t DCSCount = 0;
    std::int32_t SmoothFilterWidth = 0;
    double DataWindowPosition = 1.0;
    double DataWindowWidth = 0.95;
    std::int16_t SubsetPopRDBaseLine = 0;

    bool operator==(const PCRDataAnalysisRec&) const = default;
};

struct PCRThresholdCrossingRec {
    double CrossIntercept = 0.0;
    double Reserved = 0.0;
    double CrossSlope = 0.0;
    double Reserved2 = 0.0;
    // No usable line through the two points around the crossing.
    std::int16_t NoCrossingLine = 0;

    bool operator==(const PCRThresholdCrossingRec&) const = default;
};

struct PCRBaseLineSeriesRec {
    double Intcpt = 0.0;
    std::int16_t ThresholdCrossed = 0;
    PCRThresholdCrossingRec Crossing;
    double FitR = 0.0;
    std::int16_t SerIndx = 0;
    double Slp = 0.0;
    double SD = 0.0;
    std::int32_t SubPop = 0;
    double ThrCycl = 0.0;
    std::int16_t WlIndx = 0;

    bool operator==(const PCRBaseLineSeriesRec&) const = default;
};

struct PCRBaseLineRec {
    std::int16_t BaseLineDone = 0;
    std::int16_t ThresholdValid = 0;
    std::int32_t BaseLineBegin = 1;  // 0-based data set
    std::int32_t BaseLineEnd = 9;
    double Reserved1 = 0.0;
    std::vector<PCRBaseLineSeriesRec> SeriesList;
    double Reserved2 = 0.0;
    double CurrentThreshold = kNoThreshold;
    double BaseLineThreshold = 0.0;
    double ThresholdOverride = kNoThreshold;
    double Multiplier = 10.0;
    double Reserved3 = 0.0;
    double Reserved4 = 0.0;
    double MeanResidualSD = 0.0;
    std::int16_t UserDefinedThreshold = 0;
    std::int16_t AutoBaseLine = 0;
    std::int16_t AutoThreshold = 0;

    bool operator==(const PCRBaseLineRec&) const = default;
};

struct PCRStdCurveRec {
    double Intercept = 0.0;
    double Efficiency = 0.0;
    double Correlation = 0.0;
    double Slope = 0.0;
    std::int16_t Solved = 0;
    double StdDev = 0.0;
    std::int32_t StdWells = 0;

    bool operator==(const PCRStdCurveRec&) const = default;
};

// The kinds of data candidate set.
inline constexpr std::int32_t kDCSPCRCycle = 1;
inline constexpr std::int32_t kDCSMeltCurve = 2;

// The readings of one data-collection step of one cycle.
struct DCSRec {
    std::int16_t Complete = 0;
    std::int16_t Stage = 0;
    std::int32_t PointCount = 0;
    std::int16_t Cycle = 0;
    std::int32_t ODBCapacity = 0;
    std::int32_t ODBBeg = 0;
    std::int32_t ODBEnd = 0;
    std::vector<std::int32_t> ODBIndexList;
    std::int32_t DCSSemanticDataType = 0;
    std::int32_t Pop = 0;
    std::vector<CompositeMasterRec> CompositeMasterRecList;  // one per filter pair
    std::vector<SDLMasterRec> SDLMasterRecList;              // one per dye layer
    // Storage of the lists of an emptied set, for the set that takes its place.
    std::vector<CompositeMasterRec> SpareCompositeMasterRecList;
    std::vector<SDLMasterRec> SpareSDLMasterRecList;
};

// A new set (every field 0, no lists) that keeps the storage of a spare one.
DCSRec TakeDCS(std::vector<DCSRec>& spare);
// Empties the list into `spare` and leaves `sets` new sets in it.
void RecycleDCSList(std::vector<DCSRec>& list, std::vector<DCSRec>& spare, std::size_t sets);
// `n` masters of empty well lists, from the set's own or its spare storage.
void SizeCompositeMasterRecList(DCSRec& dcs, std::size_t n);
void SizeSDLMasterRecList(DCSRec& dcs, std::size_t n);

// A point index of the amplification chart and its x (cycles).
struct PCRChartXValueRec {
    std::int32_t PointIndex = -1;
    double X = -1.0;

    bool operator==(const PCRChartXValueRec&) const = default;
};

// The chart x value list before any x is known.
inline std::vector<PCRChartXValueRec> ResetChartXValues() {
    return {PCRChartXValueRec{}};
}

struct ActiveWellRec {
    std::vector<std::int16_t> ActiveWellListAnalysis;
    std::vector<std::int16_t> ActiveWellListDisplay;
};

// The whole analysis state, as the data file's export reads it.
struct AnalysisState {
    ActiveWellRec ActiveWells;
    PCRDataAnalysisRec DataAnalysis;
    PCRBaseLineRec BaseLine;
    std::vector<DCSRec> DCSList;
    PCRStdCurveRec StdCurve;
    std::int32_t ThresholdMethod = kThresholdStdCurveSearch;
    std::int16_t CollectAfterRunDataPending = 0;
    // The amplification pass's working lists: the points it built last, the
    // per-cycle means for the automatic baseline finder (NmSer 0 until built),
    // the window's curve-fit values (NmSer 0 when none), the chart's x values
    // and each series' automatic baseline cycles.
    PCRAmpCycleData DisplayData;
    PCRAmpCycleData AutoBaselineInput;
    PCRAmpCycleData CurveFitData;
    std::vector<PCRChartXValueRec> ChartXValues = ResetChartXValues();
    std::vector<SeriesBaselineCycleRec> SeriesBaselineCycles;
    // Sets emptied by a new analysis, kept for their storage; no analysis value.
    std::vector<DCSRec> SpareDCS;
};

}  // namespace analysis
