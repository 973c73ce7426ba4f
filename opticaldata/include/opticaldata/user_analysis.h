// The analysis settings stored with the optical data: the saturation limits of the
// run and the user's analysis settings per dye layer with the post-run edits.
#pragma once

#include "opticaldata/od_documents.h"

#include <cstdint>
#include <string>
#include <vector>

namespace opticaldata {

struct SaturationControlRec {
    std::int16_t MaxExposureCode = 0;  // highest exposure code of the run; -1 from run set-up until set
    std::int16_t SatPixelCountThreshold = 0;
    float SWFThreshTrigger = 0.0f;
    float SWFTBoost = 0.0f;
    float SWFTElim = 0.0f;

    bool operator==(const SaturationControlRec&) const = default;
};

// A default-constructed record includes neither negative nor positive peaks and has a threshold of
// 0. InitMPDataAnalysisRecUserParams sets the usable start values, so run it before relying on
// these criteria.
struct AutoPeakFindCriteriaRec {
    double Threshold = 0.0;
    std::int16_t IncludeNegativePeaks = 0;
    std::int16_t IncludePositivePeaks = 0;
    double MaximumWidth = 0.0;
    double MinimumWidth = 0.0;

    bool operator==(const AutoPeakFindCriteriaRec&) const = default;
};

// When stored and new overrides are compared for unsaved changes, they are paired by well and peak
// temperature, so PeakIndex does not serve as the key.
struct MeltPeakOverrideRecEx {
    std::int32_t PeakIndex = 0;
    std::string PeakName;
    std::int16_t OverrideFlag = 0;
    std::int16_t Deleted = 0;
    double BeginTemp = 0.0;
    double EndTemp = 0.0;
    double PeakTemp = 0.0;
    std::string WellId;

    bool operator==(const MeltPeakOverrideRecEx&) const = default;
};

struct MPDARecUserParams {
    AutoPeakFindCriteriaRec Criteria;
    // Kept beside the vector and compared separately by operator==, so change the count and the
    // list together.
    std::int32_t OverrideCount = 0;
    std::vector<MeltPeakOverrideRecEx> Overrides;

    bool operator==(const MPDARecUserParams&) const = default;
};

// The defaulted comparison covers every field and is stricter than QuerySetDirtyBitForUDARUpdate,
// which ignores the modes, the reading select and the display wells. Swapping one for the other
// changes what counts as unsaved.
struct PCRDARecUserParams {
    std::int16_t WellCount = 0;
    std::int16_t DisplayWellCount = 0;
    // Both well lists are shared by all dye layers: StoreUserDyeLayerParams copies them into every
    // entry, while the other settings stay per layer.
    std::vector<std::int16_t> ActiveWellListAnalysis;
    std::vector<std::int16_t> ActiveWellListDisplay;
    std::int32_t AnalysisMode = 0;
    std::int32_t PCRDigitalFilter = 0;
    std::int32_t MCDigitalFilter = 0;
    std::int32_t DisplayMode = 0;
    std::int32_t ReadingSelect = 0;
    std::int32_t DataSelectMethod = 0;
    std::int16_t PCRGlobalFilter = 0;
    std::int16_t MCGlobalFilter = 0;
    double DataWindowPosition = 0.0;
    double DataWindowWidth = 0.0;

    bool operator==(const PCRDARecUserParams&) const = default;
};

struct TCCParams {
    std::int32_t BaseLineBegin = 0;
    std::int32_t BaseLineEnd = 0;
    double ThresholdOverride = 0.0;
    double Multiplier = 0.0;
    std::int16_t UserDefinedThreshold = 0;
    std::int16_t AutoBaseLine = 0;
    std::int16_t AutoThreshold = 0;

    bool operator==(const TCCParams&) const = default;
};

struct UserDyeLayerParams {
    // Counts from 1, whereas CurrentDyeLayerIndex counts from 0, so this number is not an index
    // into DyeLayerParams.
    std::int32_t DyeLayer = 0;  // 1 to 4
    PCRDARecUserParams PCRDA;
    TCCParams TCC;
    MPDARecUserParams MPDA;

    bool operator==(const UserDyeLayerParams&) const = default;
};

// Only the first EditedWellCount wells are valid, and merging refuses a count larger than the list
// with 9. Merged edits are in ascending well index with one entry per well.
struct PlateSetupPostRunEditRec {
    std::int32_t EditedWellCount = 0;
    std::vector<WellInfoRec> Wells;
};

struct UserDataAnalysisRec {
    std::int16_t CurrentDyeLayerIndex = 0;  // selected-fluor position 0 to 3
    std::int16_t ExposureInit = 0;
    double WellFactorMinimumSetpoint = 0.0;
    double MeltTempOffset = 0.0;
    std::int16_t SmoothFilterWidthPref = 0;
    std::int16_t SubsetPopRDBaseLinePref = 0;
    std::vector<UserDyeLayerParams> DyeLayerParams;  // one per selected fluor
    PlateSetupPostRunEditRec PlateSetupPostRunEdit;
    std::int16_t AutoSaveOPDFile = 0;
};

}  // namespace opticaldata
