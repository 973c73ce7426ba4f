/*
 * Checks which parts of the analysis state are reset, kept or replaced when an analysis starts, a
 * dye layer is restored, the data are cleaned, a file is opened or new well factors restart a run.
 * The tests first store telling values in the preferences, services and records, make the call,
 * and then read the state back. Flags are 0 for off and -1 for on, hence the comparisons with 0.
 * Counts decide how much data there is, since a reset list may still hold an element. The restart
 * tests also compare the order of calls through one shared log.
 */
#include "amp_fixture.h"

#include "capture.h"
#include "common/table_hop.h"
#include "platform/registry.h"
#include "test_folder.h"

#include <gtest/gtest.h>

namespace analysis {
namespace {

using analysis::testing::AmpFixture;

// Provides three wells and two dye layers. Well 1 carries both layers, so the well list of layer 2
// is {1, 2} while three wells are active in total; a mix-up between the two lists then shows in
// the counts.
class StateInitTest : public ::testing::Test {
protected:
    StateInitTest() : f(3) {
        // Wells 0 and 1 carry dye layer 1, well 2 layer 2; two selected fluors.
        opticaldata::ODDocRec& rec = f.analyst.Record();
        rec.PSDoc = opticaldata::testing::Plate(
            {opticaldata::testing::Well(0, {1}), opticaldata::testing::Well(1, {1, 2}),
             opticaldata::testing::Well(2, {2})},
            2);
        rec.PSDoc.SelFluors = {{77, 2, 0, 0}, {88, 2, 0, 0}};
        // The fixture was built with a plate of its own, so the active wells have to be derived
        // again once the plate is replaced; otherwise the lists would still describe the old one.
        f.analyst.InitActiveWellRec();
    }

    AmpFixture f;
};

// Puts values other than the defaults into the fields first, so that a field left untouched would
// be noticed. The smoothing width and the subset size come from the preferences and the dye layer
// from the services, while the others return to fixed defaults.
TEST_F(StateInitTest, NewAnalysisWithResetWindowStartsFromTheDefaults) {
    f.services.prefs.SubsetPopRDBaseLinePref = 2;
    f.services.prefs.SmoothFilterWidthPref = 7;
    f.services.dyeLayer = 2;
    f.DA().AnalysisMode = mode::kBaselineSubtractedCurveFit;
    f.DA().PCRGlobalFilter = -1;
    f.DA().DataWindowWidth = 0.5;
    f.BaseLine().BaseLineEnd = 20;
    f.BaseLine().ThresholdValid = -1;
    f.BaseLine().BaseLineThreshold = 55.0;
    f.AddSet(1, {{1}, {1}});
    f.amp.InitPCRDataAnalysisRec(opticaldata::kUseRegularPCR, true, true);
    const PCRDataAnalysisRec& da = f.DA();
    EXPECT_EQ(da.AnalysisMode, mode::kBackgroundSubtracted);
    EXPECT_EQ(da.PCRDigitalFilter, filter::kWeightedMean);
    EXPECT_EQ(da.MCDigitalFilter, filter::kWeightedMean);
    EXPECT_EQ(da.DyeLayer, 2);
    EXPECT_EQ(da.DisplayMode, kDisplaySinglePoint);
    EXPECT_EQ(da.ReadingSelect, 2);
    EXPECT_EQ(da.DataSelectMethod, kSelectDataWindow);
    EXPECT_EQ(da.PCRGlobalFilter, 0);
    EXPECT_NE(da.SettingsInitialized, 0);
    EXPECT_EQ(da.DataWindowWidth, 0.95);
    EXPECT_EQ(da.DataWindowPosition, 1.0);
    EXPECT_EQ(da.SmoothFilterWidth, 7);
    EXPECT_EQ(da.SubsetPopRDBaseLine, 2);
    EXPECT_EQ(da.DCSCount, 0);
    EXPECT_EQ(da.ClosedQCDCSCount, 0);
    EXPECT_EQ(da.LastScannedODB, 0);
    // The count is 0 but the list keeps one element, so `DCSCount`, not the size of the list,
    // tells whether there are sets.
    EXPECT_EQ(f.analyst.State().DCSList.size(), 1u);
    const PCRBaseLineRec& b = f.BaseLine();
    EXPECT_EQ(b.BaseLineBegin, 1);
    EXPECT_EQ(b.BaseLineEnd, 9);
    EXPECT_EQ(b.Multiplier, 10.0);
    EXPECT_EQ(b.ThresholdOverride, kNoThreshold);
    EXPECT_EQ(b.CurrentThreshold, kNoThreshold);
    EXPECT_EQ(b.ThresholdValid, 0);
    // Kept unless the analysis windows reset their well selection.
    EXPECT_EQ(b.BaseLineThreshold, 55.0);
    f.windows.wellSelectionReset = true;
    f.amp.InitPCRDataAnalysisRec(opticaldata::kUseRegularPCR, true, true);
    EXPECT_EQ(f.BaseLine().BaseLineThreshold, 0.0);
}

// The counterpart of the test above: with both flags false, the mode, filters, data window and
// user threshold survive. The dye layer alone is taken anew from the services, because the user
// may have picked another one since.
TEST_F(StateInitTest, ARedrawKeepsTheUsersSettingsAndOnlyRefreshesTheDyeLayer) {
    f.analyst.SetPCRDataAnalysisRec(mode::kDeltaNormalized, 2, 2, 1, kDisplayAllCandidates, 7,
                                    kSelectFullScan);
    f.DA().DataWindowWidth = 0.5;
    f.DA().DataWindowPosition = 0.3;
    // The arguments are baseline begin and end, threshold override, multiplier and the
    // user-defined flag, so this stands for a user threshold of 400 over sets 3 to 12.
    f.analyst.SetPCRBaseLineThresholdParams(3, 12, 400.0, 5.0, -1);
    f.services.dyeLayer = 2;
    f.amp.InitPCRDataAnalysisRec(opticaldata::kUseRegularPCR, false, false);
    const PCRDataAnalysisRec& da = f.DA();
    EXPECT_EQ(da.AnalysisMode, mode::kDeltaNormalized);
    EXPECT_EQ(da.PCRDigitalFilter, 2);
    EXPECT_EQ(da.DisplayMode, kDisplayAllCandidates);
    EXPECT_EQ(da.ReadingSelect, 7);
    EXPECT_EQ(da.DataSelectMethod, kSelectFullScan);
    EXPECT_EQ(da.DyeLayer, 2);
    EXPECT_EQ(da.DataWindowWidth, 0.5);
    EXPECT_EQ(da.DataWindowPosition, 0.3);
    EXPECT_EQ(f.BaseLine().BaseLineBegin, 3);
    EXPECT_EQ(f.BaseLine().ThresholdOverride, 400.0);
    EXPECT_EQ(f.BaseLine().UserDefinedThreshold, -1);
}

// The calibration plate type overrides the stored mode even though the second argument is false,
// the value with which a regular run keeps its mode. Both global filters are on beforehand, so
// their 0 is a real change.
TEST_F(StateInitTest, APureDyeCalibrationRunIsBackgroundSubtractedWithoutGlobalFilters) {
    f.services.runState = 1;
    f.DA().AnalysisMode = mode::kBaselineSubtracted;
    f.DA().PCRGlobalFilter = -1;
    f.DA().MCGlobalFilter = -1;
    f.amp.InitPCRDataAnalysisRec(opticaldata::kUsePureDyeCalibration, false, true);
    EXPECT_EQ(f.DA().AnalysisMode, mode::kBackgroundSubtracted);
    EXPECT_EQ(f.DA().PCRGlobalFilter, 0);
    EXPECT_EQ(f.DA().MCGlobalFilter, 0);
}

// The entries take the current settings except for the two automatic flags, which start at 0
// although both are on in the analysis. The melt peak settings start from their own defaults. The
// second entry is the one checked, since it shows that dye layer and display wells differ per
// entry.
TEST_F(StateInitTest, UserRecordHoldsOneEntryPerSelectedFluorFromTheCurrentSettings) {
    f.services.prefs.ExposureInit = 3;
    f.services.prefs.MeltTempOffset = 0.5f;
    f.analyst.SetPCRDataAnalysisRec(mode::kBaselineSubtracted, 2, 3, 1, 1, 6, 1);
    f.analyst.SetPCRBaseLineThresholdParams(2, 11, 300.0, 8.0, -1);
    f.BaseLine().AutoBaseLine = -1;
    f.BaseLine().AutoThreshold = -1;
    f.amp.InitUserDataAnalysisRec();
    const opticaldata::UserDataAnalysisRec& u = f.analyst.Record().UserDataAnalysis;
    EXPECT_EQ(u.CurrentDyeLayerIndex, 0);
    EXPECT_EQ(u.ExposureInit, 3);
    EXPECT_EQ(u.MeltTempOffset, 0.5);
    ASSERT_EQ(u.DyeLayerParams.size(), 2u);
    const opticaldata::UserDyeLayerParams& second = u.DyeLayerParams[1];
    EXPECT_EQ(second.DyeLayer, 2);
    // Counts the active wells of the plate, while the display count below covers the two wells
    // that carry layer 2.
    EXPECT_EQ(second.PCRDA.WellCount, 3);
    EXPECT_EQ(second.PCRDA.DisplayWellCount, 2);
    EXPECT_EQ(second.PCRDA.ActiveWellListDisplay, (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(second.PCRDA.AnalysisMode, mode::kBaselineSubtracted);
    EXPECT_EQ(second.PCRDA.MCDigitalFilter, 3);
    EXPECT_EQ(second.PCRDA.ReadingSelect, 6);
    EXPECT_EQ(second.TCC.BaseLineBegin, 2);
    EXPECT_EQ(second.TCC.ThresholdOverride, 300.0);
    EXPECT_EQ(second.TCC.UserDefinedThreshold, -1);
    EXPECT_EQ(second.TCC.AutoBaseLine, 0);
    EXPECT_EQ(second.TCC.AutoThreshold, 0);
    EXPECT_EQ(second.MPDA.Criteria.Threshold, 1.0);
    EXPECT_NE(second.MPDA.Criteria.IncludePositivePeaks, 0);
    EXPECT_EQ(second.MPDA.OverrideCount, 0);
}

TEST_F(StateInitTest, RestoringADyeLayerTakesItsStoredSettings) {
    f.amp.InitUserDataAnalysisRec();
    // A reference into the record, so the changes made through it are what the next restore reads.
    // It stays valid as long as the list of entries is not resized.
    auto& entry = f.analyst.Record().UserDataAnalysis.DyeLayerParams.at(1);
    entry.PCRDA.AnalysisMode = mode::kDeltaNormalized;
    entry.PCRDA.DisplayMode = kDisplaySinglePoint;
    entry.PCRDA.ActiveWellListAnalysis = {1, 2, 0};
    entry.PCRDA.WellCount = 2;
    entry.TCC.BaseLineEnd = 14;
    entry.TCC.AutoBaseLine = -1;
    entry.TCC.AutoThreshold = -1;
    // The argument is a dye layer, not an index: layer 2 is found in the entry at index 1.
    f.amp.RefreshPCRDARFromUserDataAnalysisRec(2);
    EXPECT_EQ(f.DA().DyeLayer, 2);
    EXPECT_EQ(f.DA().AnalysisMode, mode::kDeltaNormalized);
    // The stored list comes back complete, with its trailing 0, although `WellCount` is 2. Readers
    // have to go by the count and not by the length of the list.
    EXPECT_EQ(f.analyst.State().ActiveWells.ActiveWellListAnalysis, (std::vector<std::int16_t>{1, 2, 0}));
    EXPECT_EQ(f.BaseLine().BaseLineEnd, 14);
    EXPECT_NE(f.BaseLine().AutoBaseLine, 0);
    // A stored All Candidates display switches automatic baseline and threshold off.
    entry.PCRDA.DisplayMode = kDisplayAllCandidates;
    f.amp.RefreshPCRDARFromUserDataAnalysisRec(0);
    EXPECT_EQ(f.BaseLine().AutoBaseLine, 0);
    EXPECT_EQ(f.BaseLine().AutoThreshold, 0);
    // A dye layer outside 1 to 4 falls back to the first entry.
    f.amp.RefreshPCRDARFromUserDataAnalysisRec(9);
    EXPECT_EQ(f.DA().DyeLayer, 1);
}

// Cleaning has two levels, chosen by the windows' `cleanAll` flag. Without it the sets and
// settings stay and just the captured chart positions are reset; with it the sets, the readings
// and the record's changed state go as well.
TEST_F(StateInitTest, CleaningAllVariablesLeavesTheNoChangeValues) {
    f.AddSet(1, {{1}, {1}, {1}});
    f.BaseLine().AutoBaseLine = -1;
    f.analyst.State().ChartXValues = {{0, 0.5}};
    f.amp.CleanAllVariables();
    // Without the Library's flag only the chart x values go.
    EXPECT_EQ(f.DA().ClosedQCDCSCount, 1);
    EXPECT_EQ(f.analyst.State().ChartXValues, ResetChartXValues());
    f.windows.cleanAll = true;
    f.analyst.Record().Dirty = true;
    f.amp.CleanAllVariables();
    PCRDataAnalysisRec da;
    f.analyst.QueryPCRDataAnalysisRec(da);
    // These are not the defaults of a new analysis: the multiplier is 0 instead of 10 and the
    // baseline end 0 instead of 9. After a full clean, `InitPCRDataAnalysisRec` has to run before
    // those settings can be used.
    EXPECT_EQ(da, (PCRDataAnalysisRec{6, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0, 0.0, 0}));
    PCRBaseLineRec b;
    f.analyst.QueryPCRBaseLineRec(b);
    EXPECT_EQ(b.Multiplier, 0.0);
    EXPECT_EQ(b.ThresholdOverride, 0.0);
    EXPECT_EQ(b.BaseLineEnd, 0);
    // Automatic baseline was switched on before cleaning and is still on, unlike the numbers
    // around it.
    EXPECT_NE(b.AutoBaseLine, 0);
    // A full clean leaves the list with no element, whereas initialising leaves one, so code that
    // runs after cleaning may not take element 0 for granted.
    EXPECT_TRUE(f.analyst.State().DCSList.empty());
    EXPECT_FALSE(f.analyst.Record().Dirty);
    EXPECT_TRUE(f.analyst.Record().OpticalDataList.empty());
}

// New factors make the analysed sets out of date, so the counts go back to 0 and the next pass
// scans the readings from the start. An analysis marked as active is ended too.
TEST_F(StateInitTest, NewWellFactorsEmptyTheSets) {
    f.AddSet(1, {{1}, {1}, {1}});
    f.DA().AnalysisActive = -1;
    f.DA().LastAnalysedDCS = 1;
    f.amp.ReinitPCRDataAnalysisRecAfterWellFactors();
    EXPECT_EQ(f.analyst.State().DCSList.size(), 1u);
    EXPECT_EQ(f.DA().DCSCount, 0);
    EXPECT_EQ(f.DA().ClosedDCSCount, 0);
    EXPECT_EQ(f.DA().LastAnalysedDCS, 0);
    EXPECT_EQ(f.DA().LastScannedODB, 0);
    EXPECT_EQ(f.DA().AnalysisActive, 0);
}

// Clearing sets the counts to 0 but leaves one element in each list, so the sizes are no measure
// of the data. The dye layer search returns 0 both for layer 0 and when no layer has wells, so a
// caller cannot tell these apart from the result.
TEST(AmpStateHelpersTest, CurveFitBaselineDataAndFirstNonEmptyDyeLayer) {
    AnalysisState state;
    state.AutoBaselineInput.NmSer = 3;
    state.AutoBaselineInput.TmBs = {1, 2, 3};
    modDataAnalyst::ClearCurveFitBaselineData(state);
    EXPECT_EQ(state.AutoBaselineInput.NmSer, 0);
    EXPECT_EQ(state.AutoBaselineInput.PPSer, 0);
    EXPECT_EQ(state.AutoBaselineInput.TmBs.size(), 1u);
    EXPECT_EQ(state.AutoBaselineInput.Series.size(), 1u);

    state.DCSList.resize(1);
    state.DCSList[0].SDLMasterRecList.resize(3);
    EXPECT_EQ(modDataAnalyst::QueryNonEmptyDyeLayerIndex(state, 0), 0);
    state.DCSList[0].SDLMasterRecList[2].WellCount = 4;
    EXPECT_EQ(modDataAnalyst::QueryNonEmptyDyeLayerIndex(state, 0), 2);
}

// Data files: an older file starts in the curve-fit mode with automatic baseline
// and threshold; a newer one keeps what is stored with it.
class FileAnalysisTest : public ::testing::Test {
protected:
    FileAnalysisTest() : f(2) {
        // The plate's fluor is in the catalog and its filters on the file's wheels.
        MasterFluorophoreRec fam{77, "FAM", "485/20", "530/30", false};
        // The catalog entry uses number 77, the same as the plate's selected fluor below, so that
        // opening the file can find it.
        EXPECT_EQ(modTableHop::WriteMasterFluorophoreRec(fam, true, true), 0);
        // Runs when the analysis opens a file and fills the record as if it had been read from
        // disk. It reads `version`, `readings` and `stored` through `this` at that moment, so a
        // test can change them after the fixture is built but has to do so before the open call.
        f.files.onOpen = [this](opticaldata::ODDocRec& rec) {
            rec.Version = version;
            analysis::testing::SetFamHexFilterWheel(rec.FilterWheelSetup);
            rec.PSDocOriginal = opticaldata::testing::Plate(
                {opticaldata::testing::Well(0, {1}), opticaldata::testing::Well(1, {1})}, 1);
            rec.PSDocOriginal.SelFluors.assign(1, {77, 2, 0, 0});
            for (std::int16_t c = 1; c <= readings; ++c) {
                auto e = opticaldata::testing::Reading(1, 1, c, 1);
                e.Wells = {{0, 100.0f + c, 0, 0}, {1, 200.0f + c, 0, 0}};
                rec.OpticalDataList.push_back(e);
            }
            rec.DataCount = readings;
            rec.QCDataCount = readings;
            rec.UserDataAnalysis = stored;
        };
        opticaldata::UserDyeLayerParams entry;
        entry.DyeLayer = 1;
        entry.PCRDA = {2, 2, {0, 1}, {0, 1}, mode::kBaselineSubtracted, 1, 1, kDisplaySinglePoint, 3, 1,
                       0, 0, 1.0,    0.95};
        // A user threshold of 150 over sets 1 to 9. The value differs from the no-threshold
        // default, so the tests can tell whether the stored settings were kept or replaced.
        entry.TCC = {1, 9, 150.0, 10.0, -1, 0, 0};
        stored.DyeLayerParams = {entry};
    }

    platform::testing::TempFolder dir;
    // Declared before the fixture, so the registry already points to the temporary file when the
    // analysis is built, and still does while it is destroyed. The folder comes first because the
    // registry file lies in it.
    platform::registry::ScopedRegistry registry{dir.file("registry.ini")};
    AmpFixture f;
    std::string version = "02.00";
    std::int16_t readings = 6;
    opticaldata::UserDataAnalysisRec stored;
};

// Version 01.20 is the boundary and counts as new: the stored mode and the user threshold are
// taken over as they are, and the analysis runs through to a valid threshold.
TEST_F(FileAnalysisTest, ANewerFileKeepsItsStoredSettings) {
    version = "01.20";
    ASSERT_EQ(f.amp.UpdatePCRChartFromFile(0, "run.odm"), 0);
    EXPECT_EQ(f.DA().AnalysisMode, mode::kBaselineSubtracted);
    EXPECT_EQ(f.BaseLine().ThresholdOverride, 150.0);
    EXPECT_NE(f.BaseLine().UserDefinedThreshold, 0);
    EXPECT_EQ(f.DA().ClosedQCDCSCount, 6);
    EXPECT_EQ(f.DA().AnalysisActive, 0);
    EXPECT_EQ(f.amp.CurrentDataType(), 1);
    EXPECT_NE(f.BaseLine().ThresholdValid, 0);
}

// One version below the boundary, with the same stored settings. The threshold of 150 is dropped,
// and the new settings are also written back into the user record, so a later restore of the dye
// layer does not bring the old ones back.
TEST_F(FileAnalysisTest, AFileOlderThan0120OpensInCurveFitModeWithAutomaticThreshold) {
    version = "01.19";
    ASSERT_EQ(f.amp.UpdatePCRChartFromFile(0, "old.odm"), 0);
    EXPECT_EQ(f.DA().AnalysisMode, mode::kBaselineSubtractedCurveFit);
    EXPECT_NE(f.BaseLine().AutoBaseLine, 0);
    EXPECT_NE(f.BaseLine().AutoThreshold, 0);
    EXPECT_EQ(f.DA().DisplayMode, kDisplaySinglePoint);
    EXPECT_EQ(f.BaseLine().ThresholdOverride, kNoThreshold);
    const auto& layer = f.analyst.Record().UserDataAnalysis.DyeLayerParams.at(0);
    EXPECT_NE(layer.TCC.AutoBaseLine, 0);
    EXPECT_EQ(layer.TCC.ThresholdOverride, kNoThreshold);
    // Curve-fit mode does not draw through the chart update.
    EXPECT_EQ(std::count(f.windows.log.begin(), f.windows.log.end(), "UpdateChartAC 2"), 0);
}

// The file is refused before the data in memory change, in one box naming it.
TEST_F(FileAnalysisTest, AFileWithoutReadingsIs1299AndTheUserIsToldOnce) {
    common::testing::Capture capture;
    // The open callback then adds no reading and sets both counts to 0. The path of the open file
    // is set below to show that the data in memory are still those of `open.odm` after the
    // refusal.
    readings = 0;
    f.analyst.Record().FilePath = "open.odm";
    EXPECT_EQ(f.amp.UpdatePCRChartFromFile(0, "empty.odm"), 1299);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_NE(capture.boxes()[0].text.find("empty.odm"), std::string::npos) << capture.boxes()[0].text;
    EXPECT_NE(capture.boxes()[0].text.find("contains no data readings"), std::string::npos);
    EXPECT_EQ(f.analyst.Record().FilePath, "open.odm");
    EXPECT_EQ(f.DA().AnalysisActive, 0);
}

}  // namespace
}  // namespace analysis

namespace analysis {
namespace {

// The run code's side of a restart after new well factors, as a log.
class RestartServices : public analysis::testing::RecordingServices,
                        public AcquisitionCounters,
                        public AcquisitionRestart,
                        public ExposureDatabase {
public:
    // Starts from the base class's roles and points three of them at this object. Their calls then
    // land in the same log as the others, so the order across roles can be compared. The object
    // has to outlive the analysis that is given these roles.
    AmpAnalysisServices Roles() {
        AmpAnalysisServices roles = RecordingServices::Roles();
        roles.counters = *this;
        roles.restart = *this;
        roles.exposure = *this;
        return roles;
    }

    // Eight different levels make the chosen one visible: the initial exposure 3 selects index 3,
    // which the log shows as bias 103.
    std::vector<std::int32_t> CameraBiasLevels() override { return {100, 101, 102, 103, 104, 105, 106, 107}; }
    void SetCameraBias(std::int16_t bias, bool) override { log.push_back("bias " + std::to_string(bias)); }
    void SetCameraExposure(std::int16_t code, bool) override {
        log.push_back("exposure " + std::to_string(code));
    }
    void ResetHighestExposureCode() override { log.push_back("highest -1"); }
    opticaldata::PSDocRec QuerySavedRunPSDocRec(std::int16_t) override {
        log.push_back("saved plate");
        return saved;
    }
    void PrepareRunPlateSetup(const opticaldata::PSDocRec&) override { log.push_back("prepare run"); }
    void ResetAcquisitionCounts() override { log.push_back("acquisition 0"); }
    void ResetFilterPairSequence() override { log.push_back("filter pair 0"); }
    // Decides where the filter wheels go after the restart: to the PCR position when the step
    // collects data, to blank when it does not.
    bool IsDataCollectionEnabledForStep(std::int16_t) override { return collecting; }
    void PositionFilterWheelsForPCR() override { log.push_back("wheels PCR"); }
    void PositionFilterWheelsToBlank() override { log.push_back("wheels blank"); }
    std::vector<opticaldata::FluorFilterRec> FilterPairSequence() override { return {}; }
    void InitExposureDatabase(const std::vector<opticaldata::FluorFilterRec>&,
                              const ::CameraPreferencesRec&) override {
        log.push_back("exposure database");
    }
    std::int32_t InitRawDataFilter(bool send, bool resetOnly, bool) override {
        // Records the two flags as words, so that a full send to the filter and a mere reset can
        // be told apart in the expected log.
        log.push_back(std::string("raw filter") + (send ? " send" : "") + (resetOnly ? " reset" : ""));
        return 0;
    }
    std::int32_t InitDeconvolutionDatabase(bool, bool) override {
        log.push_back("decon database");
        return 0;
    }

    opticaldata::PSDocRec saved;
    bool collecting = true;
};

// Starts from a run with one set, unsaved changes and a raised exposure code, so that the zeros
// checked after the restart are real changes.
class RestartTest : public ::testing::Test {
protected:
    RestartTest() : f(2) {
        services.prefs.ExposureInit = 3;
        f.AddSet(1, {{1}, {2}});
        f.analyst.Record().Dirty = true;
        f.analyst.Record().SaturationControl.MaxExposureCode = 5;
    }

    AmpFixture f;
    RestartServices services;
    // Built from `services` rather than the fixture's own services, and declared after both `f`
    // and `services`, because it is constructed from them and has to be destroyed first.
    AmpAnalysis amp{f.analyst, f.dcs, services.Roles(), f.windows.Roles()};
};

// With the run plate still in place no saved plate is fetched and the deconvolution database is
// not built again; the raw data filter is just reset. The complete log is compared, so an extra
// call or a changed order fails as well.
TEST_F(RestartTest, NewWellFactorsOfTheRunPlateKeepTheDeconvolution) {
    amp.ReinitAfterWellFactors();
    EXPECT_EQ(services.log, (std::vector<std::string>{"bias 103", "exposure 3", "highest -1", "acquisition 0",
                                                      "filter pair 0", "wheels PCR", "exposure database",
                                                      "raw filter reset"}));
    const opticaldata::ODDocRec& rec = f.analyst.Record();
    EXPECT_FALSE(rec.Dirty);
    EXPECT_EQ(rec.DataCount, 0);
    EXPECT_EQ(rec.QCDataCount, 0);
    // One element remains in the list although the counts are 0, the same pattern as with the data
    // sets.
    EXPECT_EQ(rec.OpticalDataList.size(), 1u);
    EXPECT_EQ(rec.SaturationControl.MaxExposureCode, 0);
    EXPECT_EQ(f.DA().DCSCount, 0);
    EXPECT_EQ(f.DA().ClosedQCDCSCount, 0);
}

// Mode 2 means the factors came from another plate, so the saved plate is fetched and prepared
// before the counters are reset. The filter is then sent in full and the deconvolution database
// rebuilt, since both were set up for the other plate.
TEST_F(RestartTest, AnExternalWellFactorPlateBringsBackTheExperimentalPlate) {
    f.analyst.Record().WellFactorData.WellFactorMode = 2;
    services.collecting = false;
    // The single well has index 5, which the fixture's two-well plate lacks, so finding it in both
    // plate records and in the active wells proves that they were replaced.
    services.saved = opticaldata::testing::Plate({opticaldata::testing::Well(5, {1})}, 1);
    amp.ReinitAfterWellFactors();
    EXPECT_EQ(services.log,
              (std::vector<std::string>{"bias 103", "exposure 3", "highest -1", "saved plate", "prepare run",
                                        "acquisition 0", "filter pair 0", "wheels blank", "exposure database",
                                        "raw filter send", "decon database"}));
    const opticaldata::ODDocRec& rec = f.analyst.Record();
    EXPECT_EQ(rec.PSDoc.WellInfos.at(0).WellIndex, 5);
    EXPECT_EQ(rec.PSDocOriginal.WellInfos.at(0).WellIndex, 5);
    EXPECT_EQ(f.analyst.State().ActiveWells.ActiveWellListAnalysis, (std::vector<std::int16_t>{5}));
    EXPECT_EQ(rec.UserDataAnalysis.DyeLayerParams.size(), 1u);
}

}  // namespace
}  // namespace analysis
