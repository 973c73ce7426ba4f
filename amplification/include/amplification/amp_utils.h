// The fixed vocabulary of the amplification analysis: chart and axis titles, the
// names of the analysis, display and reading-select modes, the fills of the
// window's three selection lists with their lookups, the gradient temperatures of
// the selected step and the fluorophore of a dye layer; and the curve-fit tail set
// that smooths each fitted curve after its threshold cycle.
#pragma once

#include "analysis/amp_cycle_data.h"
#include "analysis/threshold_search.h"
#include "opticaldata/reading_select.h"
#include "platform/list_model.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace analysis {
class DataAnalyst;
}
namespace charts {
class ChartGroupModel;
}
namespace protocol {
class CGradientTemp;
}

namespace amplification {

// Statuses of the list lookups.
inline constexpr std::int32_t kNotInList = 1168;

inline constexpr const char* kBackgroundSubtracted = "Background Subtracted";
inline constexpr const char* kBaselineSubtracted = "PCR Base Line Subtracted";
inline constexpr const char* kBaselineSubtractedCurveFit = "PCR Base Line Subtracted Curve Fit";

// Positions of the analysis-mode list.
inline constexpr std::int32_t kListBackgroundSubtracted = 0;
inline constexpr std::int32_t kListBaselineSubtracted = 1;
inline constexpr std::int32_t kListCurveFit = 2;

namespace modDDPCRAmpCycleUtils {

std::string PCRReadingSelectCodeToString(std::int32_t code);
std::string PCRAnalysisModeToString(std::int32_t mode);
std::string PCRDisplayModeToString(std::int32_t displayMode);
// The Y-axis title of an analysis mode ("" for modes without one).
std::string PCRAmpCycleYAxisTitle(std::int32_t mode);
void DisplayPCRAmpCycleYAxisTitle(charts::ChartGroupModel& chart, std::int32_t mode);
// "PCR Amplification vs Cycle: " and the loaded file's name, "Untitled" without one.
std::string GetPCRAmpCycleChartTitle(const analysis::DataAnalyst& analyst);
// "Step 2 (Setpoint 60.0)" or "Step 2 (Setpoint 55.0 to 70.0)".
std::string ReadingSelectText(const opticaldata::CollectEnabledStepRec& step);
// A step whose end rounds (to hundredths, half to even) to its setpoint.
bool IsSingleTemperatureStep(const opticaldata::CollectEnabledStepRec& step);
// The name of the first fluorophore of a dye layer of the loaded data; "" when none.
std::string GetFluorNameFromDyeLayer(const analysis::DataAnalyst& analyst, std::int32_t dyeLayer);

}  // namespace modDDPCRAmpCycleUtils

// The lists behind the window's three selection boxes, in the boxes' order; they
// keep their content until the next fill.
class AmpCycleLists {
public:
    AmpCycleLists() { ClearPCRReadingSelectList(); }

    void LoadPCRBaseLineComboBox(platform::ListModel& combo, const analysis::DataAnalyst& analyst);
    void LoadPCRDisplayModeComboBox(platform::ListModel& combo);
    void LoadPCRReadingSelectComboBox(platform::ListModel& combo, const analysis::DataAnalyst& analyst);
    void ClearPCRReadingSelectList();

    // 0 and the position, or kNotInList (index unchanged for the code lookup, 0 for the names).
    std::int32_t PCRReadingSelectCodeToIndex(std::int32_t code, std::int16_t& index) const;
    std::int32_t PCRAnalysisModeStringToIndex(std::int16_t& index, const std::string& text) const;
    std::int32_t PCRDisplayModeStringToIndex(std::int16_t& index, const std::string& text) const;

    // The gradient step of a reading-select code (0: `selected`, the window's
    // chosen data set). False when the step is no gradient step or has no entry.
    bool LoadTOGradientTemp(std::unique_ptr<protocol::CGradientTemp>& gradient, std::int32_t& code,
                            std::int32_t selected) const;

    const std::vector<std::string>& AnalysisModes() const { return analysisModes_; }
    const std::vector<opticaldata::CollectEnabledStepRec>& ReadingSelectList() const { return readings_; }

private:
    std::vector<std::string> analysisModes_;
    std::vector<opticaldata::CollectEnabledStepRec> readings_;
    std::vector<std::string> displayModes_;
};

// ---- Curve-fit tails ----

struct PCRCurveFitTailRec {
    std::vector<double> Amp = std::vector<double>(1);
    std::int16_t Crossed = 0;
    std::int32_t NumPoints = 0;
    double ThresholdCycle = 0.0;
    std::int32_t StartIndex = 0;
    std::int16_t PlateIndex = 0;
};

struct PCRCurveFitTailSet {
    std::vector<PCRCurveFitTailRec> Tails;
    std::int32_t DisplayMode = 0;
    std::vector<double> TimeBase;
    std::int32_t PointsPerSeries = 0;
};

// One threshold-cycle row as the tails read it.
struct TailCrossing {
    std::int16_t Crossed = 0;
    double ThresholdCycle = 0.0;
    std::int16_t PlateIndex = 0;
};

namespace modDDPCRAmpCycleUtils {

void LoadPCRCurveFitTailSet(PCRCurveFitTailSet& set, const std::vector<TailCrossing>& rows,
                            const analysis::PCRAmpCycleData& data, std::int32_t displayMode);
void LoadPCRCurveFitTailRec(PCRCurveFitTailSet& set, const analysis::PCRAmpSeriesRec& series, std::size_t i);
// The first point at or after `first` in the cycle after the threshold cycle;
// the last point when none.
void SeekPCRCurveFitTailStart(std::int32_t& start, const std::vector<double>& timeBase, double thresholdCycle,
                              std::int32_t first);
// `typicalPointsPerCycle` 0 means the data gives none (30 is taken).
void PostProcessPCRCurveFitTailSet(PCRCurveFitTailSet& set, std::int32_t typicalPointsPerCycle);
void FilterPCRCurveFitTail(PCRCurveFitTailSet& set, std::size_t i, std::int32_t width);
void StorePCRCurveFitTailSet(analysis::PCRAmpCycleData& data, charts::ChartGroupModel& chart,
                             const PCRCurveFitTailSet& set);

}  // namespace modDDPCRAmpCycleUtils

}  // namespace amplification
