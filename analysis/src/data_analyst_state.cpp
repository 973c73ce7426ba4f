// The analysis state's setters and the saturation limits of the run.
#include "analysis/data_analyst.h"

#include "common/failure.h"
#include "common/raisers.h"
#include "common/text_box_rules.h"

#include <cmath>

namespace analysis {

// Text that is not a number, and the number that stands for no threshold, both show as N/A.
// Anything else comes back exactly as typed, without reformatting.
std::string ThresholdOverrideCellText(const std::string& boxText) {
    double value = 0.0;
    if (!common::TextToDouble(boxText, value)) return "N/A";
    return value == kNoThreshold ? "N/A" : boxText;
}

// Changes chosen fields of the analysis settings. Each field has its own "unchanged" value, and a
// caller passes that for the fields it wants to keep, as
// SetPCRDataAnalysisRecForReadingSelectRealTime does for all but one.
void DataAnalyst::SetPCRDataAnalysisRec(std::int32_t analysisMode, std::int32_t pcrFilter,
                                        std::int32_t mcFilter, std::int32_t dyeLayer,
                                        std::int32_t displayMode, std::int32_t readingSelect,
                                        std::int32_t dataSelectMethod) {
    common::TrappedVoid("SetPCRDataAnalysisRec", [&] {
        PCRDataAnalysisRec& r = state_.DataAnalysis;
        // The value is compared with the marker of its own field, so markers must not be swapped
        // between arguments.
        auto set = [](std::int32_t& field, std::int32_t value, std::int32_t noChange) {
            if (value != noChange) field = value;
        };
        set(r.AnalysisMode, analysisMode, unchanged::kAnalysisMode);
        set(r.PCRDigitalFilter, pcrFilter, unchanged::kPCRDigitalFilter);
        set(r.MCDigitalFilter, mcFilter, unchanged::kMCDigitalFilter);
        set(r.DyeLayer, dyeLayer, unchanged::kDyeLayer);
        set(r.DisplayMode, displayMode, unchanged::kDisplayMode);
        set(r.ReadingSelect, readingSelect, unchanged::kReadingSelect);
        set(r.DataSelectMethod, dataSelectMethod, unchanged::kDataSelectMethod);
    });
}

void DataAnalyst::SetDataWindowPositionPercent(double value) {
    const double percent = std::nearbyint(value * 100.0);  // halves to even
    // The range is tested on the rounded percent, but the value is stored unrounded: 0.456 is
    // tested as 46 and kept as 0.456. Values out of range on either side, and NaN, become 1.0, so
    // -0.2 gives 1.0 and not 0.
    state_.DataAnalysis.DataWindowPosition = percent >= 0.0 && percent <= 100.0 ? value : 1.0;
}

// Stores the values as given, without checking that begin comes before end. AutoThreshold is left
// alone, as it has its own setter.
void DataAnalyst::SetPCRBaseLineThresholdParams(std::int32_t begin, std::int32_t end,
                                                double thresholdOverride, double multiplier,
                                                std::int16_t userDefined) {
    PCRBaseLineRec& b = state_.BaseLine;
    b.BaseLineBegin = begin;
    b.BaseLineEnd = end;
    b.ThresholdOverride = thresholdOverride;
    b.Multiplier = multiplier;
    b.UserDefinedThreshold = userDefined;
}

void DataAnalyst::SetAutoThresholdState(std::int16_t flag) {
    state_.BaseLine.AutoThreshold = flag;
    // The controls are optional. The flag is stored before this test, so the state is right even
    // when no controls are attached.
    if (thresholdControls_ == nullptr) return;
    thresholdControls_->SetThresholdCells(
        flag == 0, ThresholdOverrideCellText(thresholdControls_->ThresholdOverrideText()));
}

void DataAnalyst::InitPCRStdCurveRec() {
    common::TrappedVoid("InitPCRStdCurveRec", [&] { state_.StdCurve = PCRStdCurveRec{}; });
}

// Takes the run's saturation limits from the preferences. Call it before the first
// UpdateSaturationControlRec, since it also resets the highest exposure code.
void DataAnalyst::InitSaturationControlRec(const ::CameraPreferencesRec& prefs) {
    common::TrappedVoid("InitSaturationControlRec", [&] {
        opticaldata::SaturationControlRec& s = odmr_.SaturationControl;
        // Lies below the codes from 0 up, so the first such code reported replaces it.
        s.MaxExposureCode = -1;
        s.SatPixelCountThreshold = prefs.SatPixelCountThreshold;
        s.SWFThreshTrigger = prefs.SWFThreshTrigger;
        s.SWFTBoost = prefs.SWFTBoost;
        s.SWFTElim = prefs.SWFTElim;
    });
}

void DataAnalyst::UpdateSaturationControlRec(std::int16_t highestExposureCode) {
    common::TrappedVoid("UpdateSaturationControlRec", [&] {
        // The maximum only rises: from -1, the codes 3, 2, 5 leave it at 3, 3, 5.
        if (highestExposureCode > odmr_.SaturationControl.MaxExposureCode) {
            odmr_.SaturationControl.MaxExposureCode = highestExposureCode;
        }
    });
}

// Sets the reading selection to the step that the collect step list reports as selected; the other
// settings keep their values.
void DataAnalyst::SetPCRDataAnalysisRecForReadingSelectRealTime() {
    common::TrappedVoid("SetPCRDataAnalysisRecForReadingSelectRealTime", [&] {
        std::vector<opticaldata::CollectEnabledStepRec> steps;
        std::int16_t count = 0;
        std::int32_t selected = 0;
        opticaldata::modDAUtils2::GetCollectEnabledPCRStepList(odmr_, steps, count, selected);
        SetPCRDataAnalysisRec(unchanged::kAnalysisMode, unchanged::kPCRDigitalFilter,
                              unchanged::kMCDigitalFilter, unchanged::kDyeLayer, unchanged::kDisplayMode,
                              selected, unchanged::kDataSelectMethod);
    });
}

void DataAnalyst::ValidateQCDataSelectionCriteria() {
    common::TrappedVoid("ValidateQCDataSelectionCriteria", [&] {
        std::vector<opticaldata::CollectEnabledStepRec> steps;
        std::int16_t count = 0;
        std::int32_t selected = 0;
        std::int32_t status =
            opticaldata::modDAUtils2::GetCollectEnabledPCRStepList(odmr_, steps, count, selected);
        const std::int32_t code = state_.DataAnalysis.ReadingSelect;
        // A selection is rejected only when the step list was built and has entries. Without
        // collecting steps there is nothing to select, so any code passes.
        if (status == 0 && count > 0 && !opticaldata::IsStepReadingSelectCode(code)) {
            common::modRaiseErr::RaiseInvalidReadingSelect("ValidateQCDataSelectionCriteria", odmr_.FilePath,
                                                           code, true);
        }
    });
}

// Starts from true, and the block looks for reasons against it. An inactive analysis, an index of
// 0 or less, or a set that is not a PCR cycle leaves the answer true.
bool DataAnalyst::IsFailingDCSTruncatable(std::int32_t dcsIndex) const {
    bool truncatable = true;
    common::TrappedVoid("IsFailingDCSTruncatable", [&] {
        const PCRDataAnalysisRec& r = state_.DataAnalysis;
        if (r.AnalysisActive == 0 || dcsIndex <= 0) return;
        // Indexes of 0 and below have already returned, so this test only has to catch those past
        // the end.
        if (dcsIndex >= static_cast<std::int32_t>(state_.DCSList.size()))
            throw std::out_of_range("subscript");
        if (state_.DCSList[static_cast<std::size_t>(dcsIndex)].DCSSemanticDataType != kDCSPCRCycle) return;
        // Once a melt curve set is closed, the answer is false whatever the number of collecting
        // steps.
        if (r.ClosedMCDCSCount > 0) {
            truncatable = false;
            return;
        }
        std::vector<opticaldata::CollectEnabledStepRec> steps;
        std::int16_t count = 0;
        std::int32_t selected = 0;
        opticaldata::modDAUtils2::GetCollectEnabledPCRStepList(odmr_, steps, count, selected);
        // With one collecting step the set stays truncatable; with two or more it does not.
        if (count > 1) truncatable = false;
    });
    return truncatable;
}

// The step is not compared, so readings from different steps of the same stage and repeat all
// match.
bool DataAnalyst::IsReadingInRepeat(const opticaldata::PCRHeadStatusB& status, const DCSRec& dcs) const {
    return status.Stage == dcs.Stage && status.Repeat == dcs.Cycle;
}

}  // namespace analysis
