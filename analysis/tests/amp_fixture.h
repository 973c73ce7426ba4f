// An amplification analysis over a plate whose wells all carry dye layer 1, with
// windows and services that record what they are asked.
#pragma once

#include "analysis/amp_analysis.h"
#include "analysis/null_roles.h"

#include "analyst_fixture.h"
#include "od_fixture.h"

#include <string>
#include <vector>

namespace analysis::testing {

// Data candidate sets whose "deconvolution" copies the inner counts of the set's
// readings, one value per reading and well, into dye layer 1.
class PassThroughDCS : public DCSServices {
public:
    // Keeps only a pointer, so the analyst has to outlive this object. The record is looked up
    // again on each deconvolution, which is why readings added after construction are still found.
    explicit PassThroughDCS(DataAnalyst& analyst) : analyst_(&analyst) {}

    opticaldata::ODLWellValueRec LastWellValue(std::int16_t) override { return {}; }
    std::int32_t LoadOpticalDataListHeader(opticaldata::OpticalDataListHeaderB&, std::int16_t,
                                           std::int16_t) override {
        return 0;
    }
    bool IsProtocolRunning(std::int16_t) override { return running; }
    bool IsWellFactorCollecting() override { return collecting; }
    // Hands back filterStatus and leaves the set as it was, so a test can play a failing filter by
    // setting that field before the analysis runs.
    std::int32_t UpdateRawDataFilter(const opticaldata::ODDocRec&, DCSRec&) override { return filterStatus; }
    // Rebuilds the set's only dye layer from the raw readings that ODBIndexList points to. The
    // first reading fixes the number of wells: a later reading with fewer wells makes at() throw,
    // and surplus wells are ignored. An empty index list throws as well, as does a Pop larger than
    // that list. With 3 readings of 2 wells, each of the 2 well records ends with 3 counts in
    // RFUList and Population 3.
    std::int32_t DeconvolveCompositeMasterRecList(DCSRec& dcs, std::int16_t) override {
        ++deconvolved;
        const auto& list = analyst_->Record().OpticalDataList;
        const std::size_t wells = list.at(static_cast<std::size_t>(dcs.ODBIndexList.at(0))).Wells.size();
        SDLMasterRec layer;
        layer.DyeLayer = 1;
        layer.WellCount = static_cast<std::int16_t>(wells);
        layer.SDLWellDataRecList.resize(wells);
        for (std::int32_t i = 0; i < dcs.Pop; ++i) {
            const auto& reading =
                list.at(static_cast<std::size_t>(dcs.ODBIndexList.at(static_cast<std::size_t>(i))));
            for (std::size_t w = 0; w < wells; ++w) {
                // RFUList, XList and Population grow together, one step per reading, so the two
                // lists stay parallel and Population equals their length.
                SDLWellDataRec& data = layer.SDLWellDataRecList[w];
                data.RFUList.push_back(reading.Wells.at(w).Inners);
                data.XList.push_back(60.0f);
                data.Population += 1;
                data.Capacity = data.Population;
                // The index is the well's position in the reading, not the well number stored
                // there. The two agree for readings made by AmpFixture, which numbers wells from 0
                // in order.
                data.WellInfoIndex = static_cast<std::int16_t>(w);
            }
        }
        // Replaces whatever layers the set had, so deconvolving the same set twice gives the same
        // counts instead of doubling them.
        dcs.SDLMasterRecList.assign(1, layer);
        return 0;
    }

    bool running = false;
    bool collecting = false;
    std::int32_t filterStatus = 0;
    // Counts calls, not sets: a set that is deconvolved again is counted again.
    int deconvolved = 0;

private:
    DataAnalyst* analyst_;
};

// Every window role at once: records the chart and grid calls, answers the
// controls from its fields.
class RecordingWindows : public AmpChart,
                         public AmpAnalysisControls,
                         public MeltChart,
                         public EndPointView,
                         public DataAnalysisDisplay,
                         public SettingsGrid,
                         public LibraryFlags,
                         public AnalysisWellLists {
public:
    // One object fills all eight slots, each slot taking the base class it needs. The analysis
    // therefore works on this very object, and a test can read back fields such as
    // baselineThreshold after a call.
    AmpAnalysisWindows Roles() { return {*this, *this, *this, *this, *this, *this, *this, *this}; }

    // AmpChart
    std::int32_t CreateChartAC(std::int16_t, std::int16_t count, const std::vector<std::int16_t>&) override {
        // Only the count is logged, not the list of series that comes with it: a chart of 12
        // series gives "CreateChartAC 12".
        log.push_back("CreateChartAC " + std::to_string(count));
        return 0;
    }
    std::int32_t UpdateChartAC(std::int16_t, std::int16_t series) override {
        log.push_back("UpdateChartAC " + std::to_string(series));
        return 0;
    }
    void UpdatePCRBaseLineRecData() override {}
    void UpdateStatusBarDA(std::int32_t, std::int32_t) override {}
    void SetMousePointerAC(std::int32_t) override {}
    void RefreshAC() override {}
    void SetRepaintSuspendedAC(bool) override {}
    std::vector<double> ChartXValuesAC() override { return {}; }
    void SetThresholdMarker(double) override {}

    // AmpAnalysisControls
    bool IsBaselineAutoCalculatedSelected() override { return autoCalculated; }
    bool IsBaselineUserDefinedSelected() override { return userDefinedBaseline; }
    // Stores the value without logging it, so only the last threshold sent can be checked, not how
    // often it was sent.
    void SetBaselineThreshold(double value) override { baselineThreshold = value; }
    std::int32_t DisplayModeListIndex() override { return displayModeIndex; }
    std::int32_t NoiseReductionListIndex() override { return noiseReductionIndex; }
    // Writes the field that NoiseReductionListIndex reads, so a choice made by the analysis is
    // what it sees on its next query.
    void SetNoiseReductionListIndex(std::int32_t index) override { noiseReductionIndex = index; }
    bool GetRecalculateStatus() override { return false; }
    std::int32_t GetPrevAnalysisMode() override { return 0; }
    std::string ThresholdOverrideText() override { return overrideText; }
    bool IsThresholdUserDefinedSelected() override { return userDefinedThreshold; }
    std::string BaseLineCyclesBeginText() override { return beginText; }
    std::string BaseLineCyclesEndText() override { return endText; }
    std::string MultiplierText() override { return multiplierText; }

    // MeltChart
    std::int32_t CreateChartMC(std::int16_t, std::int16_t, const std::vector<std::int16_t>&) override {
        return 0;
    }
    std::int32_t UpdateChartMC(std::int16_t, std::int16_t series) override {
        // The prefix differs from that of UpdateChartAC, so the shared log still tells melt
        // updates from amplification updates.
        log.push_back("UpdateChartMC " + std::to_string(series));
        return 0;
    }
    void ClearMeltCurveDisplayRec() override {}
    void SetRepaintSuspendedMC(bool) override {}
    void SetMousePointerMC(std::int32_t) override {}
    void RefreshMC() override {}

    // EndPointView
    void EndPointDataLoaded() override { log.push_back("end point"); }
    void HideEndPoint() override {}

    // DataAnalysisDisplay
    void RefreshDataWindow() override {}
    void SetEndPointTabCaption(const std::string& caption) override { log.push_back("tab " + caption); }
    void ActivateDataAnalysisDisplay(std::int32_t) override {}
    bool IsQuantificationTabSelected() override { return false; }
    void RedrawDACharts() override {}
    void ForceRefreshAllForms() override {}
    void ManageDAControls(bool realTime) override {
        log.push_back(realTime ? "controls real-time" : "controls post-run");
    }

    // SettingsGrid
    void SetSettingsCell(std::int32_t column, bool value) override {
        // The value is spelled True or False after the column: column 3 switched on is logged as
        // "cell 3 True". Expected strings in tests have to match this exactly.
        log.push_back("cell " + std::to_string(column) + (value ? " True" : " False"));
    }
    void SetSettingsText(std::int32_t column, const std::string& text) override {
        log.push_back("text " + std::to_string(column) + " " + text);
    }

    // LibraryFlags
    bool LibraryCalledFromCalibration() override { return false; }
    bool LibraryUseExternalCalibration() override { return false; }
    bool LibraryCleanAllVariables() override { return cleanAll; }
    void ClearLibraryFileOpening() override {}
    void ClearLibraryNewData() override {}

    // AnalysisWellLists
    void SetWellsInfoFluorNames(const std::vector<std::string>&) override {}
    bool WellSelectionReset() override { return wellSelectionReset; }
    std::vector<AnalysisWellInfo> AnalysisWells() override { return analysisWells; }

    // One log for all roles, in call order, so a test can check the order across windows.
    // Overrides with an empty body leave no entry; a missing RefreshAC or HideEndPoint therefore
    // proves nothing.
    std::vector<std::string> log;
    double baselineThreshold = 0.0;
    std::int32_t displayModeIndex = 0;
    std::int32_t noiseReductionIndex = 0;
    bool cleanAll = false;
    // The three radio-button answers are independent fields. Nothing here keeps autoCalculated and
    // userDefinedBaseline from both being true, so a test has to set a combination that makes
    // sense.
    bool autoCalculated = false;
    bool userDefinedBaseline = false;
    bool userDefinedThreshold = false;
    std::string overrideText, beginText, endText, multiplierText;
    bool wellSelectionReset = false;
    std::vector<AnalysisWellInfo> analysisWells;
};

// The run, the coordinator, the camera and saving, recorded; the acquisition's
// restart, the exposure database, the user settings and the threshold method are
// the null ones unless a test binds its own.
class RecordingServices : public RunHooks,
                          public CameraPreferencesSource,
                          public LoadedDataPasses,
                          public DataFileSaver,
                          public AnalysisCoordinator,
                          public PartialRecalculation {
public:
    // The default wiring: this object also acts as the loaded-data passes, and the user settings
    // are the null ones.
    AmpAnalysisServices Roles() { return RolesWith(*this, nulls.userSettings); }
    // Lets a test put real passes and settings in place of the two defaults while the rest stays
    // recorded or null. The initializers are matched by position, so their order has to follow the
    // members of AmpAnalysisServices. Both arguments have to live as long as the analysis that
    // uses them.
    AmpAnalysisServices RolesWith(LoadedDataPasses& passes, UserAnalysisSettings& settings) {
        return {*this,    nulls.counters,        nulls.restart, nulls.exposure,    *this, passes,
                settings, nulls.thresholdMethod, *this,         nulls.wellFactors, *this, *this};
    }

    // RunHooks
    bool IsProtocolRunning(std::int16_t) override { return running; }
    std::int32_t RunListRunState(std::int16_t) override { return runState; }
    void ClearProtocolStatusWord() override {}
    std::int32_t HandleFirstMeltCurveDCSAborted(std::int16_t) override { return 0; }
    std::int32_t HandleDCSNotClosed(std::int16_t) override {
        log.push_back("not closed");
        return 0;
    }
    std::int32_t HandleDCSSkipped(std::int16_t) override { return 0; }
    std::int32_t HandleMCReadingsInsufficient(std::int16_t) override { return 0; }
    void DisplayPCRDARDCSDiags() override {}
    void LogPCRAmpCycleDataDiagnostic() override {}
    void ClearDAFaultRec() override {}
    // A null pointer stands for having no baseline fault run.
    BaseLineFaultRun* BaseLineRun() override { return nullptr; }

    // CameraPreferencesSource
    ::CameraPreferencesRec CameraPreferences() override { return prefs; }
    void LoadCameraPreferencesRec() override {}

    // LoadedDataPasses: nothing filtered, each dye layer at its own position.
    std::int32_t InitRawDataFilter(bool, bool, bool) override { return 0; }
    std::int32_t InitDeconvolutionDatabase(bool, bool) override { return 0; }
    std::int32_t FilterRawDataGlobal(std::vector<DCSRec>&, std::int32_t, std::int32_t) override { return 0; }
    // Goes through the null passes so that the mapping is defined in one place and not repeated
    // here.
    std::int16_t DyeLayerToDeconDbDLIndex(std::int32_t dyeLayer) override {
        return nulls.passes.DyeLayerToDeconDbDLIndex(dyeLayer);
    }
    std::int32_t ComputeResponseMatrixElements() override { return 0; }

    // DataFileSaver
    std::int32_t SaveOPDFile() override {
        log.push_back("save");
        return 0;
    }

    // AnalysisCoordinator
    std::int32_t GetPCRDyeLayer() override { return dyeLayer; }
    void SetPCRDyeLayer(std::int32_t) override {}
    void SetPCRDyeLayerToFirstReporter() override {}
    bool IsEndPointRun() override { return false; }

    // PartialRecalculation
    std::int32_t ManagePartialRecalc(std::int16_t, std::int32_t) override { return 0; }

    bool running = false;
    std::int32_t dyeLayer = 1;
    std::int32_t runState = 0;
    ::CameraPreferencesRec prefs{};
    std::vector<std::string> log;
    // Owned here because RolesWith hands its members out to the analysis; they have to live as
    // long as this object does.
    NullAnalysisRoles nulls;
};

// Wells 0 to n-1 in dye layer 1; readings select all steps; analysis mode 4.
class AmpFixture {
public:
    // Leaves a plate with analysis parameters but no readings, ready for AddSet or AddReadings.
    explicit AmpFixture(std::int16_t wells) {
        std::vector<opticaldata::WellInfoRec> list;
        for (std::int16_t w = 0; w < wells; ++w) list.push_back(opticaldata::testing::Well(w, {1}));
        opticaldata::ODDocRec& rec = analyst.Record();
        rec.PSDoc = opticaldata::testing::Plate(list, 1);
        rec.PSDoc.SelFluors.assign(1, {77, 2, 0, 0});
        analyst.SetPCRDataAnalysisRec(mode::kBaselineSubtracted, 1, 1, 1, kDisplaySinglePoint, 3,
                                      kSelectDataWindow);
        analyst.InitActiveWellRec();
        // Starts from an empty list, so the first AddSet becomes set 0, the index that WellData
        // and the tests count from.
        analyst.State().DCSList.clear();
    }

    // Readings of one cycle: values[r][w] is reading r of well w.
    void AddReadings(std::int16_t cycle, const std::vector<std::vector<float>>& values) {
        opticaldata::ODDocRec& rec = analyst.Record();
        for (const auto& reading : values) {
            opticaldata::OpticalDataListEntry e = opticaldata::testing::Reading(1, 1, cycle, 1);
            for (std::size_t w = 0; w < reading.size(); ++w) {
                e.Wells.push_back({static_cast<std::int16_t>(w), reading[w], 0.0f, 0});
            }
            rec.OpticalDataList.push_back(e);
        }
        // Both counts are taken from the whole list, not from this call, so repeated calls stay
        // consistent.
        rec.DataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());
        rec.QCDataCount = rec.DataCount;
    }

    // A closed set of `cycle` whose well w holds perWell[w] (its readings are added too).
    void AddSet(std::int16_t cycle, const std::vector<std::vector<float>>& perWell) {
        const std::size_t readings = perWell.empty() ? 0 : perWell.front().size();
        DCSRec set;
        set.Complete = -1;
        set.Cycle = cycle;
        set.Stage = 1;
        set.DCSSemanticDataType = kDCSPCRCycle;
        std::vector<std::vector<float>> values(std::max<std::size_t>(1, readings));
        for (std::size_t r = 0; r < values.size(); ++r) {
            // A well shorter than the first is padded with 0 in the raw readings only; its RFUList
            // below keeps its own length.
            for (const auto& well : perWell) values[r].push_back(r < well.size() ? well[r] : 0.0f);
            // These are the positions the readings will get, so they have to be worked out before
            // AddReadings enlarges the list. With 5 readings stored and 2 to come, the indexes are
            // 5 and 6; after the append they would be 7 and 8.
            set.ODBIndexList.push_back(
                static_cast<std::int32_t>(analyst.Record().OpticalDataList.size() + r));
        }
        set.Pop = static_cast<std::int32_t>(set.ODBIndexList.size());
        AddReadings(cycle, values);
        SDLMasterRec layer;
        layer.DyeLayer = 1;
        layer.WellCount = static_cast<std::int16_t>(perWell.size());
        for (const auto& well : perWell) {
            SDLWellDataRec data;
            data.RFUList = well;
            data.Population = static_cast<std::int32_t>(well.size());
            layer.SDLWellDataRecList.push_back(data);
        }
        set.SDLMasterRecList.assign(1, layer);
        AnalysisState& state = analyst.State();
        state.DCSList.push_back(set);
        PCRDataAnalysisRec& da = state.DataAnalysis;
        // Every set counts as closed and every stored reading as scanned, so the analysis state
        // agrees with the lists after each call.
        da.DCSCount = static_cast<std::int32_t>(state.DCSList.size());
        da.ClosedDCSCount = da.DCSCount;
        da.ClosedQCDCSCount = da.DCSCount;
        da.LastScannedODB = analyst.Record().DataCount;
    }

    // Set d and well w, both counted from 0, in the first dye layer. The reference points into
    // DCSList, so fetch it again after AddSet, which may move the sets.
    SDLWellDataRec& WellData(std::size_t d, std::size_t w) {
        return analyst.State().DCSList.at(d).SDLMasterRecList.at(0).SDLWellDataRecList.at(w);
    }
    PCRBaseLineRec& BaseLine() { return analyst.State().BaseLine; }
    PCRDataAnalysisRec& DA() { return analyst.State().DataAnalysis; }

    // Declaration order matters: the analyst needs files, dcs needs the analyst, and amp needs all
    // the others. Members are destroyed in reverse, so amp goes first.
    FakeFiles files;
    DataAnalyst analyst{files};
    PassThroughDCS dcs{analyst};
    RecordingServices services;
    RecordingWindows windows;
    AmpAnalysis amp{analyst, dcs, services.Roles(), windows.Roles()};
};

}  // namespace analysis::testing
