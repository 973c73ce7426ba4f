/*
 * Supplies the amplification chart with its texts, the contents of its selection lists and the
 * smoothing of curve-fit tails. The list loaders keep a copy of what they put in each combo box,
 * and the index lookups search that copy, so a list must be loaded before an index is asked for.
 * Smoothing takes three steps over one PCRCurveFitTailSet: loading cuts out the part of a curve
 * after its threshold crossing, or the whole curve when there is none, post-processing filters it,
 * and storing writes it back to the data and the chart.
 */
#include "amplification/amp_utils.h"

#include "analysis/amp_analysis.h"
#include "analysis/data_analyst.h"
#include "analysis/run_setup.h"
#include "charts/chart_group.h"
#include "common/failure.h"
#include "common/math_utils.h"
#include "dataanalysis/frmData.h"
#include "opticaldata/od_documents.h"
#include "platform/vbnum.h"
#include "protocol/gradient_tables.h"
#include "protocol/gradient_temp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace amplification {

namespace {

struct ModeText {
    std::int32_t mode;
    const char* yTitle;
};

// An empty title is a valid entry: two modes are known but leave the Y axis without a text.
constexpr std::array<ModeText, 6> kModes{{
    {analysis::mode::kRaw, "Raw RFU"},
    {analysis::mode::kBackgroundSubtracted, "Background Subtracted RFU"},
    {analysis::mode::kNormalized, ""},
    {analysis::mode::kBaselineSubtracted, "PCR Base Line Subtracted RFU"},
    {analysis::mode::kDeltaNormalized, ""},
    {analysis::mode::kBaselineSubtractedCurveFit, "PCR Base Line Subtracted CF RFU"},
}};

// Returns null for a mode the table lacks, so callers must test the result before reading it. The
// pointer refers to the constant table and stays valid.
const ModeText* FindMode(std::int32_t mode) {
    for (const ModeText& m : kModes) {
        if (m.mode == mode) return &m;
    }
    return nullptr;
}

// Returns 0 when the text is found. Otherwise the index is set to 0 as well, so a caller that
// ignores the status ends up on the first row of its list.
std::int32_t FirstIndexOf(const std::vector<std::string>& list, const std::string& text,
                          std::int16_t& index) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == text) {
            index = static_cast<std::int16_t>(i);
            return 0;
        }
    }
    index = 0;
    return kNotInList;
}

// Brings a temperature to whole hundredths, so that float noise does not make two equal setpoints
// differ: 60.0 and 60.001 both become 6000.
std::int32_t Hundredths(float value) {
    return platform::vb::CInt(static_cast<double>(value) * 100.0);
}

}  // namespace

namespace modDDPCRAmpCycleUtils {

std::string PCRReadingSelectCodeToString(std::int32_t code) {
    using namespace opticaldata::reading_select;
    switch (code) {
        case kCollectEnable:
            return "Collect Enable";
        case kAnalysisEnable:
            return "Analysis Enable";
        case kSelectAll:
            return "Select All";
        default:
            break;
    }
    // The step codes form a range, so they are tested after the named codes. A code that is
    // neither gives an empty text.
    if (code >= kFirstStep && code <= kLastStep) {
        return "Step " + std::to_string(opticaldata::GetStepFromPCRReadingSelectCode(code));
    }
    return {};
}

std::string PCRAnalysisModeToString(std::int32_t mode) {
    return analysis::modDAUtils::PCRAnalysisModeName(mode);
}

std::string PCRDisplayModeToString(std::int32_t displayMode) {
    if (displayMode == analysis::kDisplaySinglePoint) return "Single Point";
    if (displayMode == analysis::kDisplayAllCandidates) return "All Candidates";
    return {};
}

std::string PCRAmpCycleYAxisTitle(std::int32_t mode) {
    const ModeText* m = FindMode(mode);
    return m != nullptr ? m->yTitle : "";
}

void DisplayPCRAmpCycleYAxisTitle(charts::ChartGroupModel& chart, std::int32_t mode) {
    common::TrappedVoid("DisplayPCRAmpCycleYAxisTitle",
                        [&] { chart.SetAxisTitle(charts::ChartAxis::Y, PCRAmpCycleYAxisTitle(mode)); });
}

std::string GetPCRAmpCycleChartTitle(const analysis::DataAnalyst& analyst) {
    std::string title;
    // If the query fails inside the trapped block, the title stays empty. A record without a file
    // name gives "Untitled" instead.
    common::TrappedVoid("GetPCRAmpCycleChartTitle", [&] {
        const std::string path = analyst.QueryODMasterRecFileName(0);
        const std::string file = path.empty() ? "Untitled" : dataanalysis::FileNamePart(path);
        title = "PCR Amplification vs Cycle: " + file;
    });
    return title;
}

bool IsSingleTemperatureStep(const opticaldata::CollectEnabledStepRec& step) {
    return Hundredths(step.SetpointHigh) == Hundredths(step.Setpoint);
}

// A gradient step shows both ends of its range, such as "Step 3 (Setpoint 55.0 to 65.0)". When
// both ends agree to the hundredth it shows one, as "Step 3 (Setpoint 55.0)".
std::string ReadingSelectText(const opticaldata::CollectEnabledStepRec& step) {
    std::string text = "Step " + std::to_string(step.Step) + " (Setpoint " +
                       platform::vb::Format(static_cast<double>(step.Setpoint), "0.0");
    if (IsSingleTemperatureStep(step)) return text + ")";
    return text + " to " + platform::vb::Format(static_cast<double>(step.SetpointHigh), "0.0") + ")";
}

std::string GetFluorNameFromDyeLayer(const analysis::DataAnalyst& analyst, std::int32_t dyeLayer) {
    MasterFluorophoreRec fluor;
    analysis::DyeLayerToMasterFluorophorRec(analyst.Record(), fluor, dyeLayer);
    return fluor.name;
}

}  // namespace modDDPCRAmpCycleUtils

// ---- The selection lists ----

void AmpCycleLists::LoadPCRBaseLineComboBox(platform::ListModel& combo,
                                            const analysis::DataAnalyst& analyst) {
    common::TrappedVoid("LoadPCRBaseLineComboBox", [&] {
        analysisModes_ = {kBackgroundSubtracted};
        opticaldata::PSDocRec doc;
        analyst.QueryODMasterRecPSDocRec(doc);
        // Plates set up for pure dye calibration offer background subtraction alone. The order of
        // the entries here is the order of the rows, which other code compares with fixed list
        // positions.
        if (doc.Header.PlateSetupUse != opticaldata::kUsePureDyeCalibration) {
            analysisModes_.push_back(kBaselineSubtracted);
            analysisModes_.push_back(kBaselineSubtractedCurveFit);
        }
        combo.Clear();
        for (const std::string& name : analysisModes_) combo.AddItem(name);
    });
}

void AmpCycleLists::LoadPCRDisplayModeComboBox(platform::ListModel& combo) {
    displayModes_ = {"Single Point", "All Candidates"};
    combo.Clear();
    for (const std::string& name : displayModes_) combo.AddItem(name);
}

void AmpCycleLists::ClearPCRReadingSelectList() {
    // One blank record is kept instead of an empty list, to match the blank first row that the
    // combo box shows before any step is loaded.
    readings_.assign(1, opticaldata::CollectEnabledStepRec{});
}

void AmpCycleLists::LoadPCRReadingSelectComboBox(platform::ListModel& combo,
                                                 const analysis::DataAnalyst& analyst) {
    common::TrappedVoid("LoadPCRReadingSelectComboBox", [&] {
        ClearPCRReadingSelectList();
        combo.Clear();
        // The blank row with code 0 goes in first, so the box has a row even if the query below
        // fails or finds no step. The first step then replaces its text and code, and later steps
        // are added after it.
        combo.AddItem("");
        combo.SetItemData(0, 0);
        std::vector<opticaldata::CollectEnabledStepRec> list;
        std::int16_t count = 0;
        std::int32_t selected = 0;
        const std::int32_t status =
            opticaldata::modDAUtils2::GetCollectEnabledPCRStepList(analyst.Record(), list, count, selected);
        if (status != 0 || count <= 0) return;
        // Cuts the list to the reported count, so that readings_ and the combo rows stay parallel:
        // row i is readings_[i].
        list.resize(static_cast<std::size_t>(count));
        readings_ = list;
        for (std::size_t i = 0; i < readings_.size(); ++i) {
            const int position = static_cast<int>(i);
            if (position == 0) {
                combo.SetList(0, modDDPCRAmpCycleUtils::ReadingSelectText(readings_[i]));
            } else {
                combo.AddItem(modDDPCRAmpCycleUtils::ReadingSelectText(readings_[i]));
            }
            combo.SetItemData(position, readings_[i].ReadingSelectCode);
        }
    });
}

// Code 0 belongs to the blank row and counts as no reading. On a miss the index keeps the caller's
// value, unlike in the two text lookups below, so the status must be checked.
std::int32_t AmpCycleLists::PCRReadingSelectCodeToIndex(std::int32_t code, std::int16_t& index) const {
    if (code == 0) return kNotInList;
    for (std::size_t i = 0; i < readings_.size(); ++i) {
        if (readings_[i].ReadingSelectCode == code) {
            index = static_cast<std::int16_t>(i);
            return 0;
        }
    }
    return kNotInList;
}

std::int32_t AmpCycleLists::PCRAnalysisModeStringToIndex(std::int16_t& index, const std::string& text) const {
    return FirstIndexOf(analysisModes_, text, index);
}

std::int32_t AmpCycleLists::PCRDisplayModeStringToIndex(std::int16_t& index, const std::string& text) const {
    return FirstIndexOf(displayModes_, text, index);
}

bool AmpCycleLists::LoadTOGradientTemp(std::unique_ptr<protocol::CGradientTemp>& gradient, std::int32_t& code,
                                       std::int32_t selected) const {
    bool made = false;
    common::TrappedVoid("LoadTOGradientTemp", [&] {
        // A code of 0 asks for the selected reading, and the caller gets the code that was used.
        // If that is 0 too, or unknown, no gradient is made.
        if (code == 0) code = selected;
        std::int16_t index = 0;
        if (code == 0 || PCRReadingSelectCodeToIndex(code, index) != 0) return;
        const opticaldata::CollectEnabledStepRec& step = readings_.at(static_cast<std::size_t>(index));
        if (modDDPCRAmpCycleUtils::IsSingleTemperatureStep(step)) return;
        std::int32_t rc = 0;
        // The object takes the low setpoint and the span, not the high setpoint: a step from 55 to
        // 65 passes 55 and 10. The result is true only if the call reports 0 and there is an
        // object.
        gradient = protocol::modTOPcolUtils::CreateGradientTempObject(rc, step.Setpoint,
                                                                      step.SetpointHigh - step.Setpoint, 0);
        made = rc == 0 && gradient != nullptr;
    });
    return made;
}

// ---- Curve-fit tails ----

namespace modDDPCRAmpCycleUtils {

void LoadPCRCurveFitTailSet(PCRCurveFitTailSet& set, const std::vector<TailCrossing>& rows,
                            const analysis::PCRAmpCycleData& data, std::int32_t displayMode) {
    common::TrappedVoid("LoadPCRCurveFitTailSet", [&] {
        // A negative series count is raised to 0 first, because the cast to an unsigned size would
        // turn it into a huge number.
        set.Tails.assign(static_cast<std::size_t>(std::max<std::int16_t>(0, data.NmSer)),
                         PCRCurveFitTailRec{});
        set.DisplayMode = displayMode;
        set.TimeBase = data.TmBs;
        set.PointsPerSeries = data.PPSer;
        for (std::size_t i = 0; i < set.Tails.size(); ++i) {
            const TailCrossing& row = rows.at(i);
            PCRCurveFitTailRec& tail = set.Tails[i];
            tail.Crossed = row.Crossed;
            tail.ThresholdCycle = row.ThresholdCycle;
            tail.PlateIndex = row.PlateIndex;
            // Reads the set's time base and points per series and this tail's crossing, so all of
            // them must be filled in before this call.
            LoadPCRCurveFitTailRec(set, data.Series.at(i), i);
        }
    });
}

void LoadPCRCurveFitTailRec(PCRCurveFitTailSet& set, const analysis::PCRAmpSeriesRec& series, std::size_t i) {
    common::TrappedVoid("LoadPCRCurveFitTailRec", [&] {
        PCRCurveFitTailRec& tail = set.Tails.at(i);
        // Start 0 means the whole curve. It stands when the curve never crossed the threshold or
        // when the search finds no place in the time base.
        tail.StartIndex = 0;
        if (tail.Crossed != 0) {
            std::int32_t found = 0;
            if (common::modGenUtil::BinSearchLBDouble(set.TimeBase, tail.ThresholdCycle, found)) {
                SeekPCRCurveFitTailStart(tail.StartIndex, set.TimeBase, tail.ThresholdCycle, found);
            }
        }
        // With 40 points per series and a start of 25, the tail holds 15 points, numbers 25 to 39
        // of the series. Amp keeps at least one element even when no point is left.
        tail.NumPoints = set.PointsPerSeries - tail.StartIndex;
        tail.Amp.assign(static_cast<std::size_t>(std::max<std::int32_t>(1, tail.NumPoints)), 0.0);
        for (std::int32_t j = 0; j < tail.NumPoints; ++j) {
            tail.Amp[static_cast<std::size_t>(j)] =
                series.Points.at(static_cast<std::size_t>(tail.StartIndex + j)).Amp;
        }
    });
}

void SeekPCRCurveFitTailStart(std::int32_t& start, const std::vector<double>& timeBase, double thresholdCycle,
                              std::int32_t first) {
    common::TrappedVoid("SeekPCRCurveFitTailStart", [&] {
        // The tail begins in the cycle after the crossing: for 23.4 the target is 24, so points at
        // 23.x are passed over. The search stops at the last point if none reaches the target.
        const double target = std::trunc(thresholdCycle) + 1.0;
        const std::int32_t last = static_cast<std::int32_t>(timeBase.size()) - 1;
        std::int32_t k = first;
        // The first point of that cycle or, when its readings were cut, of the next one held.
        while (k < last && std::trunc(timeBase.at(static_cast<std::size_t>(k))) < target) ++k;
        start = k;
    });
}

void PostProcessPCRCurveFitTailSet(PCRCurveFitTailSet& set, std::int32_t typicalPointsPerCycle) {
    common::TrappedVoid("PostProcessPCRCurveFitTailSet", [&] {
        for (std::size_t i = 0; i < set.Tails.size(); ++i) {
            std::int32_t base = 5;
            if (set.DisplayMode != analysis::kDisplaySinglePoint) {
                // The window spans about five cycles: five points in single-point mode, otherwise
                // five times the points per cycle, with 30 assumed when that number is not known.
                base = 5 * (typicalPointsPerCycle > 0 ? typicalPointsPerCycle : 30);
            }
            std::int32_t width = std::min(base, set.Tails[i].NumPoints);
            // The width must be odd, so that the window has a middle point. A base of 60 over 100
            // points gives 59, and a tail of 4 points gives 3. Tails of two points or fewer end at
            // 1 or below and stay unfiltered.
            if (width % 2 == 0) width -= 1;
            if (width > 1) FilterPCRCurveFitTail(set, i, width);
        }
    });
}

void FilterPCRCurveFitTail(PCRCurveFitTailSet& set, std::size_t i, std::int32_t width) {
    common::TrappedVoid("FilterPCRCurveFitTail", [&] {
        if (width <= 1) return;
        PCRCurveFitTailRec& tail = set.Tails.at(i);
        // The filter writes to a separate list, and the tail takes it over only on status 0, so a
        // failed filter leaves the readings as they were.
        std::vector<double> smoothed(tail.Amp.size());
        if (common::modMathUtil::FdlFilterDataList(smoothed, tail.Amp, 3, width) == 0) tail.Amp = smoothed;
    });
}

void StorePCRCurveFitTailSet(analysis::PCRAmpCycleData& data, charts::ChartGroupModel& chart,
                             const PCRCurveFitTailSet& set) {
    chart.SetRepaintSuspended(true);
    common::TrappedVoid("StorePCRCurveFitTailSet", [&] {
        for (std::size_t i = 0; i < static_cast<std::size_t>(std::max<std::int16_t>(0, data.NmSer)); ++i) {
            const PCRCurveFitTailRec& tail = set.Tails.at(i);
            for (std::int32_t j = 0; j < tail.NumPoints; ++j) {
                const double value = tail.Amp.at(static_cast<std::size_t>(j));
                data.Series.at(i).Points.at(static_cast<std::size_t>(tail.StartIndex + j)).Amp = value;
                // Chart series and points count from 1, the data from 0: tail 0 with start 25
                // writes its first value to data point 25 and chart point 26.
                chart.SetY(static_cast<std::int32_t>(i) + 1, tail.StartIndex + j + 1, value);
            }
        }
    });
    // Stands after the trapped block, so that an error halfway through does not leave the chart
    // without repainting.
    chart.SetRepaintSuspended(false);
}

}  // namespace modDDPCRAmpCycleUtils

}  // namespace amplification
