/*
 * Drives the coordinator through opening a data file, following a run, setting captions and
 * options and repairing a stored plate setup, with fakes recording what it does. One fake object
 * serves five interfaces, so their calls land in a single log in call order, and the tests read
 * decisions from that log, the fake file lists and the data window's controls. Answers to boxes
 * and dialogs are queued before the call that will use them. The run services live outside the
 * fixture, so a test that claims a running protocol has to put the previous ones back.
 */
#include "analysis/data_analyst.h"
#include "common/fault_services.h"
#include "od_fixture.h"
#include "opd_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace dataanalysis {
namespace {

namespace ps = platesetup::modPSUtils;

// The windows around the coordinator, as one log.
class WindowLog final : public MeltCurveWindow,
                        public AnalysisSettingsWindow,
                        public DataAnalysisModule,
                        public LibraryDataHooks,
                        public RunSlotQuery {
public:
    void CleanUp() override { log.push_back("melt CleanUp"); }
    void InitializeStatusBarMC(std::int16_t use) override {
        log.push_back("melt bar init " + std::to_string(use));
    }
    void UpdateStatusBarMC(std::int32_t c, std::int32_t a) override {
        log.push_back("melt bar " + std::to_string(c) + "," + std::to_string(a));
    }
    void SetSelectedFluor(const std::string& name) override { log.push_back("melt fluor " + name); }
    void SetReportsEnabled(bool on) override { meltReports = on; }
    // Kind 1 is displayable whatever the flag says; another kind needs derivative to be true. With
    // derivative false, kind 1 gives true and kind 2 gives false.
    bool IsMeltCurveDataSetDisplayablePostRun(std::int16_t kind) override { return kind == 1 || derivative; }
    std::int16_t SelectedGraphTab() override { return graphTab; }
    // Stores the tab as well as logging it, so a later SelectedGraphTab returns the new value. The
    // entry is written even if that tab was already current.
    void SelectGraphTab(std::int16_t tab) override {
        graphTab = tab;
        log.push_back("graph tab " + std::to_string(tab));
    }
    void DisplayChartMC() override { log.push_back("DisplayChartMC"); }
    void DisplayChartMP() override { log.push_back("DisplayChartMP"); }
    void SetRepaintSuspendedMC(bool) override {}
    void ClearPeakEditing() override {}
    void UpdatePeakIdDisplayGrid() override {}
    void ClearMPIDSpreadsheet() override {}
    std::string PositiveThresholdCaption() override { return "0.10"; }

    void CloseThresholdParamsWindow() override { log.push_back("settings closed"); }
    bool GetAutoSaveStatus() override { return autoSave; }
    void InitializeParamsForm(bool postRun) override {
        log.push_back(postRun ? "settings post-run" : "settings run");
    }
    void SetSaveButtonEnabled(bool) override {}
    void ShowDescription(const std::string&) override {}
    void ShowRunDate(const std::string&) override {}
    void ShowFilterWheelSetup(const std::string&) override {}
    bool SettingsVisible() override { return false; }
    void ShowHideQCMCData() override {}
    void SetFluorName(const std::string&, bool) override {}
    void ResetMeltSettings(const std::string&) override {}
    platform::SpreadModel& ModifiedWellsGrid() override { return modifiedWells; }
    void SetUnitsChange(const std::string& changedTo, const std::string& original) override {
        unitsChange = {changedTo, original};
    }
    platform::SpreadModel& AnalysisSettingsGrid() override { return settings; }
    std::pair<std::string, std::string> unitsChange;
    platform::SpreadModel modifiedWells{9, 0};
    platform::SpreadModel settings{21, 1};

    void SelectDataAnalysisModule() override { log.push_back("module shown"); }
    // Button state goes into fields and not into the log, so an empty log does not prove the
    // button was left alone.
    void SetDataAnalysisButton(bool enabled, const std::string& image) override {
        buttonEnabled = enabled;
        buttonImage = image;
    }
    std::string DataAnalysisCaption() override { return caption; }
    void SetDataAnalysisCaption(const std::string& text) override { caption = text; }

    void SetCleanAllVariables(bool) override {}
    void ResetVariables() override { log.push_back("library reset"); }
    std::string PostRunFileName() override { return "run.odm"; }
    void ManageVPRDControlsAccess() override {}

    std::int16_t rtuQueryPcolRunType() override { return runType; }

    std::vector<std::string> log;
    bool autoSave = false;
    bool derivative = false;
    bool meltReports = false;
    std::int16_t graphTab = 1;
    bool buttonEnabled = true;
    std::string buttonImage = "analysis_normal";
    std::string caption = "Data Analysis";
    std::int16_t runType = 1;
};

// Reports a running protocol whatever slot is asked about and leaves the other answers to
// NoRunServices.
class Running final : public common::NoRunServices {
public:
    bool IsProtocolRunning(std::int16_t) override { return true; }
};

class OpeningData : public ::testing::Test, public testing::CoordinatorFixture {
protected:
    // The second entry is null because these tests supply no standard curve page. The log object
    // is passed five times, once for each interface it implements; the member is already
    // constructed when this body runs.
    OpeningData() {
        coordinator.Bind({&ampWindow, nullptr, &endPoint, &windows, &windows, &windows, &windows, &windows});
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (int tab = 1; tab <= 5; ++tab) out.push_back(data.tabstripData.At(tab)->caption);
        return out;
    }
    WindowLog windows;
};

// The new file reads as one PCR reading of the open plate; what the analysis then
// makes of it is no concern of these tests.
class OpeningAFile : public OpeningData {
protected:
    // The plate is copied out of the record and captured by value, so the callback fills the new
    // record from its own copy even after the old record has changed.
    OpeningAFile() {
        const opticaldata::PSDocRec plate = amp.analyst.Record().PSDocOriginal;
        amp.files.onOpen = [plate](opticaldata::ODDocRec& rec) {
            rec.Version = "02.00";
            rec.PSDocOriginal = plate;
            rec.OpticalDataList = {opticaldata::testing::Reading(1, 1, 1, 1)};
            // DataCount must be nonzero for the file to be accepted: a file read with a count of 0
            // is refused with status 1299.
            rec.DataCount = 1;
            rec.QCDataCount = 1;
        };
        amp.analyst.Record().FilePath = "/tmp/old.odm";
    }
    // The data in memory were let go for the new file.
    bool LetGo() const {
        // ResetVariables is the only source of this entry. The log must be cleared between rounds,
        // or an earlier round's entry would still be found.
        return std::find(windows.log.begin(), windows.log.end(), "library reset") != windows.log.end();
    }
};

// The data in memory carry unsaved changes: each answer decides whether they go.
TEST_F(OpeningAFile, TheSaveQuestionDecidesWhetherTheNewFileIsOpened) {
    struct Case {
        const char* name;
        std::vector<int> answers;
        std::optional<std::string> dialog;
        bool letGo;
        std::size_t saves;
    };
    // Answering Yes is not enough to go on. With the dialog cancelled there is no save and the
    // result must match Cancel, whereas a returned path gives one save and then the new file.
    const Case cases[] = {
        {"No", {platform::mb::IdNo}, std::nullopt, true, 0},
        {"Cancel", {platform::mb::IdCancel}, std::nullopt, false, 0},
        {"Yes, dialog cancelled", {platform::mb::IdYes}, std::nullopt, false, 0},
        {"Yes, saved", {platform::mb::IdYes}, std::string("/tmp/kept.odm"), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one fixture, so whatever the last one left has to be undone. After
        // "No", for example, FilePath is /tmp/new.odm and must be set back to the old path before
        // the next round.
        amp.files.opened.clear();
        amp.files.saved.clear();
        windows.log.clear();
        amp.analyst.Record().FilePath = "/tmp/old.odm";
        amp.analyst.SetODMasterRecDirtyState(true);
        capture.ui.ui.boxes.clear();
        for (int a : c.answers) capture.ui.ui.boxAnswers.push_back(a);
        // Queued in rounds that show no dialog too, so it may stay unused; the end of the loop
        // empties the queue before the next round.
        capture.ui.ui.dialogAnswers.push_back(c.dialog);
        const std::int32_t status = coordinator.LoadDAWithOPDFile("/tmp/new.odm");
        // The new file was read before the question, once.
        EXPECT_EQ(amp.files.opened, std::vector<std::string>{"/tmp/new.odm"});
        EXPECT_EQ(amp.files.saved.size(), c.saves);
        ASSERT_FALSE(capture.boxes().empty());
        EXPECT_EQ(capture.boxes()[0].text,
                  "The data file being analyzed contains unsaved changes. \r\n\r\n\r\nSAVE "
                  "before opening a new file?");
        EXPECT_EQ(LetGo(), c.letGo);
        // Only the data that went disabled the Data Analysis button.
        EXPECT_EQ(windows.buttonImage == "analysis_disabled", c.letGo);
        if (!c.letGo) {
            EXPECT_EQ(status, kStatusCancelled);
            EXPECT_EQ(amp.analyst.Record().FilePath, "/tmp/old.odm");
            EXPECT_TRUE(amp.analyst.QueryODMasterRecDirtyState(0));
            EXPECT_TRUE(std::find(ampWindow.log.begin(), ampWindow.log.end(), "ClearTCCGrid") ==
                        ampWindow.log.end());
        } else {
            EXPECT_EQ(amp.analyst.Record().FilePath, "/tmp/new.odm");
        }
        windows.buttonImage = "analysis_normal";
        ampWindow.log.clear();
        capture.ui.ui.dialogAnswers.clear();
        capture.ui.ui.boxAnswers.clear();
    }
}

// A file that does not read is refused before anything of the data in memory
// changes: no save question for their unsaved changes, nothing cleared.
TEST_F(OpeningAFile, AFileThatDoesNotReadLeavesTheDataInMemoryAlone) {
    struct Case {
        const char* name;
        std::int32_t openStatus;
        std::int32_t readings;
    };
    const Case cases[] = {{"damaged", 1061, 1}, {"without readings", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windows.log.clear();
        ampWindow.log.clear();
        capture.ui.ui.boxes.clear();
        amp.analyst.SetODMasterRecDirtyState(true);
        amp.files.openStatus = c.openStatus;
        amp.files.onOpen = [&c](opticaldata::ODDocRec& rec) { rec.DataCount = c.readings; };
        const std::int32_t status = coordinator.LoadDAWithOPDFile("/tmp/new.odm");
        // The reader's own error is handed through, so 1061 comes back as 1061; a read that
        // returns 0 but delivers no readings yields 1299.
        EXPECT_EQ(status, c.openStatus != 0 ? c.openStatus : 1299);
        EXPECT_FALSE(LetGo());
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty log.
        EXPECT_TRUE(windows.log.empty()) << windows.log.front();
        EXPECT_TRUE(ampWindow.log.empty()) << ampWindow.log.front();
        EXPECT_EQ(windows.buttonImage, "analysis_normal");
        EXPECT_EQ(amp.analyst.Record().FilePath, "/tmp/old.odm");
        EXPECT_TRUE(amp.analyst.QueryODMasterRecDirtyState(0));
        // The fake reader says nothing; the file without readings is told once.
        for (const auto& box : capture.boxes())
            EXPECT_EQ(box.text.find("Error return"), std::string::npos) << box.text;
        EXPECT_EQ(capture.boxes().size(), c.openStatus != 0 ? 0u : 1u);
    }
}

TEST_F(OpeningAFile, CleanDataAreReplacedWithoutAQuestion) {
    amp.analyst.SetODMasterRecDirtyState(false);
    coordinator.LoadDAWithOPDFile("/tmp/new.odm");
    EXPECT_EQ(amp.files.opened.size(), 1u);
    // Closing the settings window has to be the first call logged, ahead of the library reset that
    // lets the old data go.
    EXPECT_EQ(windows.log.front(), "settings closed");
    EXPECT_TRUE(LetGo());
    for (const auto& box : capture.boxes()) EXPECT_EQ(box.text.find("SAVE"), std::string::npos) << box.text;
}

TEST_F(OpeningAFile, AutoSaveThatFailsKeepsTheOldData) {
    amp.analyst.SetODMasterRecDirtyState(true);
    // The save is made to fail with automatic saving on and no box answer queued. A failed save
    // must stop the opening, because going on would drop the unsaved changes from memory with no
    // file holding them.
    amp.files.saveStatus = 1116;
    windows.autoSave = true;
    EXPECT_NE(coordinator.LoadDAWithOPDFile("/tmp/new.odm"), 0);
    EXPECT_FALSE(LetGo());
    EXPECT_EQ(amp.analyst.Record().FilePath, "/tmp/old.odm");
}

// Saving over the very file to open: what opens is what the save wrote.
TEST_F(OpeningAFile, SavingOverTheFileToOpenOpensWhatWasSaved) {
    amp.analyst.SetODMasterRecDirtyState(true);
    capture.ui.ui.boxAnswers.push_back(platform::mb::IdYes);
    capture.ui.ui.boxAnswers.push_back(platform::mb::IdYes);  // overwrite it
    capture.ui.ui.dialogAnswers.push_back(std::string("/tmp/new.odm"));
    coordinator.LoadDAWithOPDFile("/tmp/new.odm");
    ASSERT_EQ(amp.files.saved.size(), 1u);
    // Two reads of one path: the first happens before the save question, and the save then makes
    // that result stale, so the file has to be read again.
    EXPECT_EQ(amp.files.opened, (std::vector<std::string>{"/tmp/new.odm", "/tmp/new.odm"}));
    EXPECT_TRUE(LetGo());
}

TEST_F(OpeningData, NothingOpensWhileAProtocolRuns) {
    Running running;
    // Keeps the earlier services for the last line. The checks between are EXPECT and not ASSERT,
    // which would return early and leave a pointer to a destroyed object installed.
    common::RunFaultServices* previous = common::SetRunServices(&running);
    EXPECT_EQ(coordinator.LoadDAWithOPDFile("/tmp/new.odm"), kStatusProtocolRunning);
    // The refusal comes before the file is touched, unlike the save question, which follows a
    // first read.
    EXPECT_TRUE(amp.files.opened.empty());
    common::SetRunServices(previous);
}

TEST_F(OpeningAFile, TheUnknownsQuantitiesGoWithTheOldData) {
    analysis::PCRStdCurveDataRec curve;
    curve.UnknownPoints.resize(1);
    curve.UnknownPoints[0].WellIndex = 1;
    // Quantities are accepted twice because two separate actions must drop them: opening a file,
    // and setting the run type to PCR. The first empties the list, so the second needs a new entry
    // to remove.
    coordinator.AcceptUknQuantityData(curve);
    coordinator.LoadDAWithOPDFile("/tmp/new.odm");
    EXPECT_TRUE(coordinator.UknQuantityList().empty());
    coordinator.AcceptUknQuantityData(curve);
    coordinator.SetDataRunType(kRunTypePCR);
    EXPECT_TRUE(coordinator.UknQuantityList().empty());
}

// Post-run captions and view options by the data: one row per situation.
TEST_F(OpeningData, PostRunControlsFollowTheData) {
    struct Case {
        const char* name;
        std::int16_t use;
        std::int32_t pcr;
        std::int32_t meltClosed;
        bool endPoint;
        bool computable;
        std::int32_t displayMode;
        std::vector<std::string> captions;
        bool concentration, tcycle, endPointOption;
    };
    // The end point tab shows how inputs combine. "single point" has displayMode 1 and a
    // computable threshold and keeps the tab; "all candidates" has displayMode 2 and loses it;
    // "threshold not computable" has displayMode 1 but loses both this tab and the standard curve.
    // The unassigned row expects "View / Save Data" with spaces, a spelling that tells the reset
    // apart from the normal caption.
    const Case cases[] = {
        {"end point",
         1,
         10,
         0,
         true,
         true,
         1,
         {"View/Save Data", "PCR Quantification N/A", "PCR Standard Curve N/A", "Melt Curve N/A",
          "End Point Analysis"},
         false,
         false,
         true},
        {"single point",
         1,
         10,
         1,
         false,
         true,
         1,
         {"View/Save Data", "PCR Quantification", "PCR Standard Curve", "Melt Curve", "End Point Analysis"},
         true,
         true,
         true},
        {"all candidates",
         1,
         10,
         0,
         false,
         true,
         2,
         {"View/Save Data", "PCR Quantification", "PCR Standard Curve", "Melt Curve N/A",
          "End Point Analysis N/A"},
         true,
         true,
         false},
        {"threshold not computable",
         1,
         10,
         0,
         false,
         false,
         1,
         {"View/Save Data", "PCR Quantification", "PCR Standard Curve N/A", "Melt Curve N/A",
          "End Point Analysis N/A"},
         true,
         true,
         false},
        {"melt only",
         1,
         0,
         1,
         false,
         false,
         1,
         {"View/Save Data", "PCR Quantification N/A", "PCR Standard Curve N/A", "Melt Curve",
          "End Point Analysis N/A"},
         false,
         false,
         false},
        {"pure dye calibration",
         5,
         10,
         0,
         false,
         true,
         1,
         {"View/Save Data", "PCR Quantification", "PCR Standard Curve N/A", "Melt Curve N/A",
          "End Point Analysis N/A"},
         false,
         false,
         false},
        // Use 0: only the reset of the captions of the data that went.
        {"unassigned",
         0,
         10,
         0,
         false,
         true,
         1,
         {"View / Save Data", "PCR Quantification N/A", "PCR Standard Curve N/A", "Melt Curve N/A",
          "End Point Analysis N/A"},
         true,
         true,
         true},
    };
    for (const Case& c : cases) {
        // A new fixture and log for each row, because captions and enabled states stay on the
        // controls and a row could otherwise pass on what the row before it had set.
        CoordinatorFixture fresh;
        WindowLog log;
        fresh.coordinator.Bind({&fresh.ampWindow, nullptr, &fresh.endPoint, &log, &log, &log, &log, &log});
        fresh.coordinator.SetDAPlateSetupUse(c.use);
        opticaldata::ODDocRec& rec = fresh.amp.analyst.Record();
        rec.QCDataCount = c.pcr;
        // The flag becomes ProtocolUsage 2 for an end-point protocol and 1 otherwise. The end
        // point row still has 10 PCR readings, so its PCR tabs are N/A because of this value and
        // not for lack of data.
        rec.TODoc.Header.ProtocolUsage = c.endPoint ? 2 : 1;
        analysis::AnalysisState& state = fresh.amp.analyst.State();
        state.DataAnalysis.ClosedMCDCSCount = c.meltClosed;
        state.DataAnalysis.DisplayMode = c.displayMode;
        state.DataAnalysis.AnalysisMode = c.computable ? analysis::mode::kBaselineSubtractedCurveFit : 1;
        state.BaseLine.BaseLineBegin = 0;
        state.DataAnalysis.ClosedQCDCSCount = 10;
        // Starts from the caption used during a run, so the check for "Data Analysis" can pass
        // only if ManageDAControls changed it.
        log.caption = "Real-Time Analysis";
        fresh.coordinator.ManageDAControls(false);
        std::vector<std::string> captions;
        for (int tab = 1; tab <= 5; ++tab) captions.push_back(fresh.data.tabstripData.At(tab)->caption);
        EXPECT_EQ(captions, c.captions) << c.name;
        EXPECT_EQ(fresh.data.optVDConcentration.enabled, c.concentration) << c.name;
        EXPECT_EQ(fresh.data.optVDTCycle.enabled, c.tcycle) << c.name;
        EXPECT_EQ(fresh.data.optVDEndPoint.enabled, c.endPointOption) << c.name;
        EXPECT_EQ(log.caption, "Data Analysis") << c.name;
        EXPECT_TRUE(fresh.data.m_picEditUnits.PictureEnabled()) << c.name;
    }
}

// A regular run with PCR cycles and a melt curve: the first closed PCR set loads
// the views once and brings Data Analysis forward on PCR Quantification; the
// first closed melt set switches once to Melt Curve.
TEST_F(OpeningData, ARunTimelineLoadsTheViewsOnceAndSwitchesToMeltOnce) {
    Running running;
    common::RunFaultServices* previous = common::SetRunServices(&running);
    coordinator.SetDAPlateSetupUse(ps::kPlateUseRegularPCR);
    coordinator.SetDataRunType(kRunTypeBoth);
    coordinator.SetDASelectedTab(0);
    analysis::PCRDataAnalysisRec& da = amp.analyst.State().DataAnalysis;
    amp.analyst.Record().QCDataCount = 4;
    da.ClosedQCDCSCount = 1;
    // RedrawDACharts takes tab by reference and writes the tab to show. It is put back to 0 before
    // the repeated reading, so 0 afterwards means no switch was asked for.
    std::int16_t tab = 0;
    coordinator.RedrawDACharts(tab);
    EXPECT_EQ(tab, kTabQuantification);
    EXPECT_EQ(coordinator.GetDASelectedTab(), kTabQuantification);
    EXPECT_EQ(windows.caption, "Real-Time Analysis");
    EXPECT_EQ(Captions(),
              (std::vector<std::string>{"View/Save Data", "PCR Quantification", "PCR Standard Curve N/A",
                                        "Melt Curve N/A", "End Point Analysis N/A"}));
    EXPECT_EQ(data.tabstripData.SelectedIndex(), kTabQuantification);
    EXPECT_FALSE(data.optVDTCycle.enabled);
    EXPECT_FALSE(data.m_picEditUnits.PictureEnabled());
    EXPECT_EQ(std::count(windows.log.begin(), windows.log.end(), "module shown"), 1);
    EXPECT_EQ(std::count(windows.log.begin(), windows.log.end(), "settings run"), 1);

    // The second reading of the same cycle changes nothing.
    windows.log.clear();
    tab = 0;
    coordinator.RedrawDACharts(tab);
    EXPECT_EQ(tab, 0);
    EXPECT_TRUE(windows.log.empty());

    // PCR has reached 30 closed sets and the first melt set closes, with tab still 0 from the call
    // before. Moving to graph tab 1 must be the last thing logged.
    da.ClosedQCDCSCount = 30;
    da.ClosedMCDCSCount = 1;
    coordinator.RedrawDACharts(tab);
    EXPECT_EQ(tab, kTabMeltCurve);
    EXPECT_EQ(data.tabstripData.SelectedIndex(), kTabMeltCurve);
    EXPECT_EQ(data.tabstripData.At(kTabMeltCurve)->caption, "Melt Curve");
    EXPECT_EQ(windows.log.back(), "graph tab 1");
    // The views were loaded at the PCR set: not again.
    EXPECT_EQ(std::count(windows.log.begin(), windows.log.end(), "settings run"), 0);
    windows.log.clear();
    // Same counts again: the switch to the melt tab must not be repeated, or it would pull the
    // user back from a tab chosen in between.
    coordinator.RedrawDACharts(tab);
    EXPECT_TRUE(windows.log.empty());
    common::SetRunServices(previous);
}

TEST_F(OpeningData, AnEndPointRunLoadsTheViewsWithoutComingForward) {
    Running running;
    common::RunFaultServices* previous = common::SetRunServices(&running);
    // Run type 2 still loads the views once and picks the end point tab, but the module is not
    // shown and the caption stays "Data Analysis", where the run above changes it to "Real-Time
    // Analysis".
    windows.runType = 2;
    coordinator.SetDAPlateSetupUse(ps::kPlateUseRegularPCR);
    amp.analyst.State().DataAnalysis.ClosedQCDCSCount = 1;
    std::int16_t tab = 0;
    coordinator.RedrawDACharts(tab);
    EXPECT_EQ(tab, kTabEndPoint);
    EXPECT_EQ(coordinator.GetDASelectedTab(), kTabEndPoint);
    EXPECT_EQ(std::count(windows.log.begin(), windows.log.end(), "module shown"), 0);
    EXPECT_EQ(std::count(windows.log.begin(), windows.log.end(), "settings run"), 1);
    EXPECT_EQ(windows.caption, "Data Analysis");
    common::SetRunServices(previous);
}

TEST_F(OpeningData, AfterARunTheTabFollowsTheDataAndTheMeltChartIsRedrawn) {
    // No Running object is installed here. pcr and melt are reading counts, selectedTab and
    // graphTab the selections made beforehand, and log the exact window calls expected.
    struct Case {
        const char* name;
        std::int32_t pcr, melt;
        int selectedTab;
        std::int16_t graphTab;
        bool derivative;
        std::int16_t tab;
        std::vector<std::string> log;
    };
    // With both kinds of data the selected tab decides: the melt tab is kept, and tab 1 becomes
    // quantification. In "both, no derivative" graph tab 2 cannot be shown, so DisplayChartMC is
    // followed by a move to graph tab 1; with derivative true, graph tab 2 stays and
    // DisplayChartMP is called.
    const Case cases[] = {
        {"PCR only", 10, 0, 1, 1, false, kTabQuantification, {}},
        {"both, quantification", 10, 5, kTabQuantification, 1, false, kTabQuantification, {"DisplayChartMC"}},
        {"both, melt tab", 10, 5, kTabMeltCurve, 2, true, kTabMeltCurve, {"DisplayChartMP"}},
        {"both, no derivative", 10, 5, 1, 2, false, kTabQuantification, {"DisplayChartMC", "graph tab 1"}},
        {"melt only, no derivative", 0, 5, 1, 2, false, kTabMeltCurve, {"graph tab 1"}},
        {"no readings", 0, 0, 1, 1, false, 0, {}},
    };
    for (const Case& c : cases) {
        windows.log.clear();
        // A round can change graphTab through SelectGraphTab, so it is set anew each time.
        windows.graphTab = c.graphTab;
        windows.derivative = c.derivative;
        amp.analyst.Record().QCDataCount = c.pcr;
        amp.analyst.Record().MCDataCount = c.melt;
        data.tabstripData.Select(c.selectedTab);
        std::int16_t tab = 0;
        coordinator.RedrawDACharts(tab);
        EXPECT_EQ(tab, c.tab) << c.name;
        EXPECT_EQ(windows.log, c.log) << c.name;
    }
}

TEST_F(OpeningData, ActivatingWithTabZeroKeepsTheSelectedTab) {
    data.tabstripData.Select(kTabStandardCurve);
    // Tab 0 asks for no particular tab. The selected tab's own frame must become visible and the
    // view data frame hidden.
    coordinator.ActivateDataAnalysisDisplay(0);
    EXPECT_EQ(data.tabstripData.SelectedIndex(), kTabStandardCurve);
    EXPECT_TRUE(data.fraPCRStdCurveVisible);
    EXPECT_FALSE(data.fraDDViewDataVisible);
    EXPECT_TRUE(data.SelectWellsAvailable());
    EXPECT_TRUE(windows.buttonEnabled);
    EXPECT_EQ(windows.buttonImage, "analysis_selected");
    EXPECT_EQ(windows.caption, "Data Analysis");
}

// The repair stays in memory, the data marked changed, until the user saves; with
// the automatic save the user chose, the file is saved once.
TEST_F(OpeningData, TheStoredPlateSetupIsRepairedInMemoryAndSavedOnlyWithAutoSave) {
    for (const bool autoSave : {false, true}) {
        SCOPED_TRACE(autoSave);
        windows.autoSave = autoSave;
        amp.files.saved.clear();
        opticaldata::ODDocRec& rec = amp.analyst.Record();
        rec.Dirty = false;
        rec.PSDoc.Header.FluorName.clear();
        rec.PSDoc.WellInfos[2].Samples[0].Quantity = 3.0;  // a blank with a quantity
        // The damage is copied to the original setup and to working, so three copies start out
        // alike; the checks below show the repair reaching the record as well as the copy passed
        // in.
        rec.PSDocOriginal = rec.PSDoc;
        opticaldata::PSDocRec working = rec.PSDoc;
        coordinator.ValidatePlateSetupInDA(working);
        EXPECT_EQ(working.Header.FluorName, "FAM-490");
        EXPECT_EQ(working.WellInfos[2].Samples[0].Quantity, 0.0);
        EXPECT_EQ(rec.PSDoc.WellInfos[2].Samples[0].Quantity, 0.0);
        EXPECT_EQ(rec.PSDocOriginal.WellInfos[2].Samples[0].Quantity, 0.0);
        EXPECT_EQ(rec.PSDocOriginal.Header.FluorName, "FAM-490");
        EXPECT_EQ(amp.files.saved.size(), autoSave ? 1u : 0u);
        // Dirty must be the opposite of autoSave: without the save the repair is still pending and
        // the mark is true, after the save it is false.
        EXPECT_NE(rec.Dirty, autoSave);
        // Nothing left to repair: no second save.
        coordinator.ValidatePlateSetupInDA(working);
        EXPECT_EQ(amp.files.saved.size(), autoSave ? 1u : 0u);
    }
}

TEST_F(OpeningData, TheSelectedFluorsNameReachesTheViewsOfItsData) {
    // Run type 0 fills the data window's labels without telling the melt window. The log is not
    // cleared between the calls, so the count of 1 afterwards belongs to the second call alone.
    coordinator.SetSelFluorControls(0);
    EXPECT_EQ(data.lblSelectedFluor, "FAM-490");
    EXPECT_EQ(data.txtStdCurvSelFluor, "FAM-490");
    EXPECT_EQ(std::count(windows.log.begin(), windows.log.end(), "melt fluor FAM-490"), 0);
    coordinator.SetSelFluorControls(kRunTypeBoth);
    EXPECT_EQ(std::count(windows.log.begin(), windows.log.end(), "melt fluor FAM-490"), 1);
}

}  // namespace
}  // namespace dataanalysis
