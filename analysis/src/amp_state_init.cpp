// The analysis state set to its defaults for a new analysis, restored from the
// settings stored with a data file, reset after new well factors and emptied
// when the Library switches data sets.
#include "analysis/amp_analysis.h"

#include "analysis/exposure_codes.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/wells.h"
#include "opticaldata/reading_select.h"

namespace analysis {

using common::detail::At;

namespace modDataAnalyst {

// Leaves one blank element in each list while both counts are 0, so readers must go by NmSer and
// PPSer and not by the list sizes. getSeriesBaselineCycles answers False for such an input,
// because PPSer is below 5.
void ClearCurveFitBaselineData(AnalysisState& state) {
    PCRAmpCycleData& input = state.AutoBaselineInput;
    input.TmBs.assign(1, 0.0);
    input.Series.assign(1, PCRAmpSeriesRec{});
    input.NmSer = 0;
    input.PPSer = 0;
}

// Scans the dye layer records of one data set and answers the zero-based position of the first
// with a nonzero WellCount. The answer is also 0 when no record has wells, so a caller cannot tell
// that case from a hit at position 0.
std::int16_t QueryNonEmptyDyeLayerIndex(const AnalysisState& state, std::int32_t dcs) {
    std::int16_t position = 0;
    common::TrappedVoid("QueryNonEmptyDyeLayerIndex", [&] {
        const auto& layers = At(state.DCSList, dcs).SDLMasterRecList;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            if (layers[i].WellCount != 0) {
                position = static_cast<std::int16_t>(i);
                // Leaves only the lambda; the position found is handed back by the return after
                // the trap.
                return;
            }
        }
    });
    return position;
}

}  // namespace modDataAnalyst

namespace {

// One empty set and nothing closed, scanned or analysed.
void EmptyDataCandidateSets(AnalysisState& state) {
    PCRDataAnalysisRec& da = state.DataAnalysis;
    RecycleDCSList(state.DCSList, state.SpareDCS, 1);
    // The counts are zeroed together with the list, so none of them outlives the sets it was taken
    // from. DCSCount is 0 although one set remains: element 0 can be reached but is not counted.
    da.ClosedDCSCount = 0;
    da.ClosedMCDCSCount = 0;
    da.ClosedQCDCSCount = 0;
    da.AnalysisActive = 0;
    da.LastAnalysedDCS = 0;
    da.LastScannedODB = 0;
    da.DCSCount = 0;
}

}  // namespace

// The two flags act independently: newAnalysis sets mode, filters and reading choice to defaults,
// and resetWindow does the same for the data window, baseline and threshold inputs. With either,
// both or neither, the baseline results are invalidated, the standard curve is set up again and
// the data sets are emptied.
void AmpAnalysis::InitPCRDataAnalysisRec(std::int16_t plateSetupUse, bool newAnalysis, bool resetWindow) {
    common::TrappedVoid("InitPCRDataAnalysisRec", [&] {
        AnalysisState& state = analyst_->State();
        PCRDataAnalysisRec& da = state.DataAnalysis;
        PCRBaseLineRec& baseLine = state.BaseLine;
        if (resetWindow) da.DataWindowWidth = 0.95;
        const std::int32_t dye = services_.coordinator->GetPCRDyeLayer();
        const ::CameraPreferencesRec prefs = services_.camera->CameraPreferences();
        if (newAnalysis) {
            // Both digital filters get the same choice: a preference of 2 or more gives the
            // weighted mean, 1 or less gives none.
            const std::int32_t filter =
                prefs.SubsetPopRDBaseLinePref > 1 ? filter::kWeightedMean : filter::kNone;
            analyst_->SetPCRDataAnalysisRec(mode::kBackgroundSubtracted, filter, filter, dye,
                                            kDisplaySinglePoint, 2, kSelectDataWindow);
            da.MCGlobalFilter = 0;
            da.PCRGlobalFilter = 0;
            da.ExternalRME = 0;
            da.SettingsInitialized = -1;
        } else {
            // Only the dye layer gets a real value here, so the analysis follows the coordinator's
            // current dye while the unchanged codes stand in for the other settings.
            analyst_->SetPCRDataAnalysisRec(unchanged::kAnalysisMode, unchanged::kPCRDigitalFilter,
                                            unchanged::kMCDigitalFilter, dye, unchanged::kDisplayMode,
                                            unchanged::kReadingSelect, unchanged::kDataSelectMethod);
        }
        if (resetWindow) {
            da.DataWindowPosition = 1.0;
            baseLine.BaseLineBegin = 1;
            baseLine.BaseLineEnd = 9;
            baseLine.Multiplier = 10.0;
            baseLine.UserDefinedThreshold = 0;
            baseLine.ThresholdOverride = kNoThreshold;
            baseLine.CurrentThreshold = kNoThreshold;
            // For a new analysis the global filters are already 0, so clearing them here matters
            // when the window is reset without newAnalysis.
            if (services_.run->RunListRunState(analyst_->Record().Head) == 1) {
                da.PCRGlobalFilter = 0;
                da.MCGlobalFilter = 0;
                // Must come after SetPCRDataAnalysisRec, since it overrides the mode for a pure
                // dye calibration even when that call was given the unchanged code.
                if (plateSetupUse == opticaldata::kUsePureDyeCalibration)
                    da.AnalysisMode = mode::kBackgroundSubtracted;
            }
        }
        // From here on the steps run whatever the flags are.
        baseLine.BaseLineDone = 0;
        baseLine.ThresholdValid = 0;
        baseLine.Reserved1 = 0.0;
        baseLine.Reserved2 = 0.0;
        // The old threshold is dropped only when the well selection was reset. Otherwise it stays
        // available, and GetThresholdValueInflection falls back on it when no curve yields a
        // positive value.
        if (windows_.wellLists->WellSelectionReset()) baseLine.BaseLineThreshold = 0.0;
        baseLine.Reserved3 = 0.0;
        baseLine.Reserved4 = 0.0;
        analyst_->InitPCRStdCurveRec();
        EmptyDataCandidateSets(state);
        // Copied on every call, so a changed preference takes effect even when the other settings
        // are kept.
        da.SmoothFilterWidth = prefs.SmoothFilterWidthPref;
        da.SubsetPopRDBaseLine = prefs.SubsetPopRDBaseLinePref;
    });
}

// Builds the settings record of the document from the live state: preferences once, then one entry
// for each selected fluor. The live settings must be final before the call, because they are
// copied as they stand; RefreshPCRDARFromUserDataAnalysisRec later reads the entries back.
void AmpAnalysis::InitUserDataAnalysisRec() {
    common::TrappedVoid("InitUserDataAnalysisRec", [&] {
        opticaldata::ODDocRec& rec = analyst_->Record();
        const AnalysisState& state = analyst_->State();
        const PCRDataAnalysisRec& da = state.DataAnalysis;
        const PCRBaseLineRec& baseLine = state.BaseLine;
        opticaldata::UserDataAnalysisRec& udar = rec.UserDataAnalysis;
        // Starting from a blank record keeps values of an earlier run out of the fields that are
        // not set below.
        udar = opticaldata::UserDataAnalysisRec{};
        const ::CameraPreferencesRec prefs = services_.camera->CameraPreferences();
        udar.ExposureInit = prefs.ExposureInit;
        udar.WellFactorMinimumSetpoint = prefs.WellFactorMinimumSetpoint;
        udar.MeltTempOffset = prefs.MeltTempOffset;
        udar.SmoothFilterWidthPref = prefs.SmoothFilterWidthPref;
        udar.SubsetPopRDBaseLinePref = prefs.SubsetPopRDBaseLinePref;
        const std::int32_t n = rec.PSDoc.Header.SelFluorCount;
        // At least one entry is made: a count of 0 gives 1 entry, 3 gives 3. Position 0 therefore
        // exists for the fallback in RefreshPCRDARFromUserDataAnalysisRec.
        udar.DyeLayerParams.assign(static_cast<std::size_t>(std::max(1, n)), {});
        for (std::size_t i = 0; i < udar.DyeLayerParams.size(); ++i) {
            opticaldata::UserDyeLayerParams& entry = udar.DyeLayerParams[i];
            std::int32_t dyeLayer = 0;
            // The entries follow the order of the selected fluor table. The refresh looks the
            // position up from the dye layer, so a different order here would restore another
            // dye's settings.
            common::modTCUtilities::SelFluorIndexToDyeLayer(dyeLayer, static_cast<std::int16_t>(i));
            entry.DyeLayer = dyeLayer;
            opticaldata::PCRDARecUserParams& p = entry.PCRDA;
            // The analysis wells are queried without a dye layer, whereas the display wells depend
            // on it.
            analyst_->QueryODWellIndexList(p.WellCount, p.ActiveWellListAnalysis);
            modDAUtils::DetermineDyeLayerWellIndexList(rec.PSDoc, p.DisplayWellCount, p.ActiveWellListDisplay,
                                                       dyeLayer);
            p.AnalysisMode = da.AnalysisMode;
            p.PCRDigitalFilter = da.PCRDigitalFilter;
            p.MCDigitalFilter = da.MCDigitalFilter;
            p.DisplayMode = da.DisplayMode;
            p.ReadingSelect = da.ReadingSelect;
            p.DataSelectMethod = da.DataSelectMethod;
            p.PCRGlobalFilter = da.PCRGlobalFilter;
            p.MCGlobalFilter = da.MCGlobalFilter;
            p.DataWindowPosition = da.DataWindowPosition;
            p.DataWindowWidth = da.DataWindowWidth;
            opticaldata::TCCParams& t = entry.TCC;
            t.BaseLineBegin = baseLine.BaseLineBegin;
            t.BaseLineEnd = baseLine.BaseLineEnd;
            t.ThresholdOverride = baseLine.ThresholdOverride;
            t.Multiplier = baseLine.Multiplier;
            t.UserDefinedThreshold = baseLine.UserDefinedThreshold;
            opticaldata::modDAUtils2::InitMPDataAnalysisRecUserParams(entry.MPDA);
        }
    });
}

// Makes the stored settings of one dye layer the live ones; 0 asks for the layer already in use.
// Only settings and well lists are replaced: the data sets and the BaseLineDone and ThresholdValid
// flags stay as they were, so nothing is recalculated here.
void AmpAnalysis::RefreshPCRDARFromUserDataAnalysisRec(std::int32_t dyeLayer) {
    common::TrappedVoid("RefreshPCRDARFromUserDataAnalysisRec", [&] {
        AnalysisState& state = analyst_->State();
        PCRDataAnalysisRec& da = state.DataAnalysis;
        PCRBaseLineRec& baseLine = state.BaseLine;
        const std::int32_t layer = dyeLayer == 0 ? da.DyeLayer : dyeLayer;
        // A dye layer outside 1 to 4 gives position 0.
        std::int16_t position = 0;
        modDAUtils::DyeLayerToSelectedFluorTableIndex(position, layer);
        const opticaldata::UserDyeLayerParams& entry =
            At(analyst_->Record().UserDataAnalysis.DyeLayerParams, position);
        const opticaldata::PCRDARecUserParams& p = entry.PCRDA;
        // Taken from the entry and not from the argument, so that after a fallback to position 0
        // the live dye layer still matches the settings restored with it.
        da.DyeLayer = entry.DyeLayer;
        // Keeps the length of the stored list but copies only the counted part and zeroes the
        // rest: {3, 5, 8, 9} with a count of 2 becomes {3, 5, 0, 0}.
        auto restore = [](const std::vector<std::int16_t>& from, std::int16_t count) {
            std::vector<std::int16_t> list(from.size(), 0);
            for (std::int16_t i = 0; i < count; ++i) At(list, i) = At(from, i);
            return list;
        };
        state.ActiveWells.ActiveWellListAnalysis = restore(p.ActiveWellListAnalysis, p.WellCount);
        state.ActiveWells.ActiveWellListDisplay = restore(p.ActiveWellListDisplay, p.DisplayWellCount);
        da.AnalysisMode = p.AnalysisMode;
        da.PCRDigitalFilter = p.PCRDigitalFilter;
        da.MCDigitalFilter = p.MCDigitalFilter;
        da.DisplayMode = p.DisplayMode;
        da.ReadingSelect = p.ReadingSelect;
        da.DataSelectMethod = p.DataSelectMethod;
        da.PCRGlobalFilter = p.PCRGlobalFilter;
        da.MCGlobalFilter = p.MCGlobalFilter;
        da.DataWindowPosition = p.DataWindowPosition;
        da.DataWindowWidth = p.DataWindowWidth;
        const opticaldata::TCCParams& t = entry.TCC;
        baseLine.BaseLineBegin = t.BaseLineBegin;
        baseLine.BaseLineEnd = t.BaseLineEnd;
        baseLine.ThresholdOverride = t.ThresholdOverride;
        baseLine.Multiplier = t.Multiplier;
        baseLine.UserDefinedThreshold = t.UserDefinedThreshold;
        // All Candidates has no automatic baseline or threshold.
        const bool allCandidates = da.DisplayMode == kDisplayAllCandidates;
        // The test above reads the DisplayMode just restored from the entry, so it has to stay
        // below that assignment; earlier it would judge the previous mode.
        baseLine.AutoBaseLine = allCandidates ? std::int16_t{0} : t.AutoBaseLine;
        baseLine.AutoThreshold = allCandidates ? std::int16_t{0} : t.AutoThreshold;
    });
}

// Mode, filters, window and baseline settings survive; only the data sets and their counts go.
void AmpAnalysis::ReinitPCRDataAnalysisRecAfterWellFactors() {
    common::TrappedVoid("ReinitPCRDataAnalysisRecAfterWellFactors",
                        [&] { EmptyDataCandidateSets(analyst_->State()); });
}

// Takes camera, record, counters, filter wheels and databases back to the start of a run once the
// well factors are collected. WellFactorMode 2 additionally brings back the saved plate setup and
// rebuilds what depends on it.
void AmpAnalysis::ReinitAfterWellFactors() {
    common::TrappedVoid("ReinitAfterWellFactors", [&] {
        const ::CameraPreferencesRec prefs = services_.camera->CameraPreferences();
        std::int16_t bias = 0;
        const std::vector<std::int32_t> levels = services_.restart->CameraBiasLevels();
        // The bias is worked out for the initial exposure, so the two are sent to the camera as a
        // pair.
        modDAUtils::ComputeCameraBiasOnExposureChange(bias, prefs.ExposureInit, levels);
        services_.restart->SetCameraBias(bias, true);
        services_.restart->SetCameraExposure(prefs.ExposureInit, true);
        services_.restart->ResetHighestExposureCode();
        opticaldata::ODDocRec& rec = analyst_->Record();
        rec.Dirty = false;
        rec.DataCount = 0;
        rec.MCDataCount = 0;
        rec.QCDataCount = 0;
        rec.OpticalDataList.assign(1, opticaldata::OpticalDataListEntry{});
        rec.SaturationControl.MaxExposureCode = 0;
        const bool externalPlate = rec.WellFactorData.WellFactorMode == 2;
        if (externalPlate) {
            // Head state, PSDoc and PSDocOriginal must all receive the same saved setup.
            // InitActiveWellRec and PrepareRunPlateSetup follow the copies, so that they run with
            // the restored setup in place.
            const opticaldata::PSDocRec saved = services_.restart->QuerySavedRunPSDocRec(rec.Head);
            analyst_->HeadState(rec.Head).RunPlateSetup = saved;
            rec.PSDoc = saved;
            rec.PSDocOriginal = saved;
            analyst_->InitActiveWellRec();
            services_.restart->PrepareRunPlateSetup(saved);
        }
        services_.counters->ResetAcquisitionCounts();
        ReinitPCRDataAnalysisRecAfterWellFactors();
        services_.counters->ResetFilterPairSequence();
        if (services_.restart->IsDataCollectionEnabledForStep(rec.Head)) {
            services_.restart->PositionFilterWheelsForPCR();
        } else {
            services_.restart->PositionFilterWheelsToBlank();
        }
        // Runs after the filter pair sequence was reset and, for an external plate, after the
        // saved setup was prepared, so the sequence passed in is the current one.
        services_.exposure->InitExposureDatabase(services_.restart->FilterPairSequence(), prefs);
        if (externalPlate) {
            // The restored setup may select other fluors, so the entries for each dye layer are
            // built again from its count.
            InitUserDataAnalysisRec();
            services_.passes->InitRawDataFilter(true, false, true);
            services_.passes->InitDeconvolutionDatabase(false, true);
        } else {
            // The deconvolution database of the run stays.
            services_.passes->InitRawDataFilter(false, true, true);
        }
    });
}

// Empties record, analysis state and both head states only if the Library answers True; the
// chart's X values are reset either way. There is no trap here, so a failure reaches the caller.
void AmpAnalysis::CleanAllVariables() {
    AnalysisState& state = analyst_->State();
    if (windows_.library->LibraryCleanAllVariables()) {
        opticaldata::modDAUtils::ClearODMasterRec(analyst_->Record());
        analyst_->Record().Dirty = false;
        // Replacing the whole state would lose the two automatic flags, so they are saved first
        // and put back at the end.
        const std::int16_t autoBaseLine = state.BaseLine.AutoBaseLine;
        const std::int16_t autoThreshold = state.BaseLine.AutoThreshold;
        state = AnalysisState{};
        // The values are matched to the members by position, so adding or moving a member of the
        // record means revising this list.
        state.DataAnalysis = PCRDataAnalysisRec{unchanged::kAnalysisMode,
                                                0,
                                                0,
                                                0,
                                                0,
                                                0,
                                                unchanged::kDataSelectMethod,
                                                0,
                                                0,
                                                0,
                                                0,
                                                0,
                                                0,
                                                0,
                                                0,
                                                0,
                                                0,
                                                0,
                                                0,
                                                0.0,
                                                0.0,
                                                0};
        state.BaseLine = PCRBaseLineRec{};
        // Zeros, unlike the 1 to 9 baseline and kNoThreshold of InitPCRDataAnalysisRec: a new
        // analysis or a refresh from stored settings has to supply working values.
        state.BaseLine.BaseLineBegin = 0;
        state.BaseLine.BaseLineEnd = 0;
        state.BaseLine.CurrentThreshold = 0.0;
        state.BaseLine.ThresholdOverride = 0.0;
        state.BaseLine.Multiplier = 0.0;
        state.BaseLine.AutoBaseLine = autoBaseLine;
        state.BaseLine.AutoThreshold = autoThreshold;
        state.SeriesBaselineCycles.clear();
        for (std::int16_t head = 0; head < 2; ++head) analyst_->HeadState(head) = HeadRunState{};
    }
    state.ChartXValues = ResetChartXValues();
}

}  // namespace analysis
