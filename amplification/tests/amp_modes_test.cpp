// The amplification window's access rules, analysis and display modes, the
// selections made as a user, the threshold and Recalculate.
#include "amp_window_fixture.h"

#include "analysis/data_analyst.h"
#include "platform/ui_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace amplification {
namespace {

using testing::WindowFixture;

// A finished file of `cycles` cycles in the baseline-subtracted mode.
class AmpModesTest : public ::testing::Test {
protected:
    // An ASSERT needs a function that returns nothing, which is why opening the data is a helper
    // of its own and not an expression in each test.
    void Open(int cycles) { ASSERT_EQ(f.OpenFinished(cycles), 0); }
    int Redraws() const {
        return static_cast<int>(std::count(f.fx.windows.log.begin(), f.fx.windows.log.end(), "redraw"));
    }
    WindowFixture f{4};
    // Refers into f, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    platform::RecordingUi& ui = f.ui.ui;
};

// ---- access rules ----

TEST_F(AmpModesTest, AccessFollowsTheRunStateAndTheAnalysisMode) {
    Open(20);
    struct Case {
        std::int32_t run;
        std::int32_t mode;
        bool changed;
        bool inputs, lists, recalc, wells;
    };
    // The lists and the well selection are open unless a run is going or paused. The inputs also
    // need the baseline-subtracted mode. Recalculate follows the changed flag in that mode, even
    // during a run, and stays off in the background-subtracted mode.
    const Case cases[] = {
        {kRunIdle, analysis::mode::kBaselineSubtracted, true, true, true, true, true},
        {kRunComplete, analysis::mode::kBaselineSubtracted, false, true, true, false, true},
        {kRunRunning, analysis::mode::kBaselineSubtracted, true, false, false, true, false},
        {kRunPaused, analysis::mode::kBaselineSubtracted, false, false, false, false, false},
        {kRunIdle, analysis::mode::kBackgroundSubtracted, true, false, true, false, true},
        {kRunRunning, analysis::mode::kBackgroundSubtracted, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        f.fx.services.runState = c.run;
        f.fx.DA().AnalysisMode = c.mode;
        f.window.m_bUserFieldChanged = c.changed;
        f.window.ManageControlAccess();
        // Names the row by run state and mode, since a failure inside the loop would not show
        // which one it was.
        const std::string what = std::to_string(c.run) + "/" + std::to_string(c.mode);
        EXPECT_EQ(f.window.txtBeginState.enabled, c.inputs) << what;
        EXPECT_EQ(f.window.txtEndState.enabled, c.inputs) << what;
        EXPECT_EQ(f.window.cbNoiseReductionBaseLineState.enabled, c.lists) << what;
        EXPECT_EQ(f.window.m_picRecalcThresholdCycle.PictureEnabled(), c.recalc) << what;
        EXPECT_EQ(f.window.m_picPCRSelectWell.PictureEnabled(), c.wells) << what;
        EXPECT_FALSE(f.window.cbDataSelectDisplayModeState.visible) << what;
        EXPECT_FALSE(f.window.chkbxModifyPWFFile.visible) << what;
    }
}

// Setting the data window takes the lists away for as long as it lasts, and the rules must give
// them back once the mode is off.
TEST_F(AmpModesTest, DataWindowModeLocksTheListsAndShowsTheInstructions) {
    Open(20);
    f.window.SetMeanWindowMode(true);
    f.window.ManageControlAccess();
    EXPECT_FALSE(f.window.cbNoiseReductionBaseLineState.enabled);
    EXPECT_TRUE(f.window.picSetDataWindow.visible);
    EXPECT_FALSE(f.window.mnuDataH.mnuDisplaySinglePoint.enabled);
    f.window.SetMeanWindowMode(false);
    f.window.ManageControlAccess();
    EXPECT_TRUE(f.window.cbNoiseReductionBaseLineState.enabled);
    EXPECT_FALSE(f.window.picSetDataWindow.visible);
}

TEST_F(AmpModesTest, AllCandidatesForcesTheUserDefinedOptions) {
    Open(20);
    // Entry 1 of the list is the All Candidates display. The automatic options are not available
    // there, so the rules both disable entry 0 of each pair and select entry 1.
    f.window.cbDataSelectDisplayMode.SetListIndex(1);
    f.window.ManageControlAccess();
    EXPECT_FALSE(f.window.optBaselineState[0].enabled);
    EXPECT_FALSE(f.window.optThresholdState[0].enabled);
    EXPECT_TRUE(f.window.optBaseline[1]);
    EXPECT_TRUE(f.window.optThreshold[1]);
    // The flag is for option changes made by the program and has to be down again when the rules
    // return, or a later click of the user would be suppressed too.
    EXPECT_FALSE(f.window.g_bSuppressBaselineOptionClick);
}

TEST_F(AmpModesTest, TheMenuFollowsTheRunAndTheDataGrid) {
    Open(20);
    f.window.ManageMenuAccess();
    // A reference, so the checks after each call of ManageMenuAccess read the menu as it is then.
    const DataHandlingMenu& m = f.window.mnuDataH;
    EXPECT_TRUE(m.popupShown);
    EXPECT_TRUE(m.mnuDataHPrintForm.enabled);
    EXPECT_FALSE(m.mnuDataHPrintData.enabled);  // no data grid shown
    EXPECT_FALSE(m.mnuDataHShowAllTraces.enabled);
    EXPECT_TRUE(m.mnuDataHSetDataAnalysisWindow.enabled);
    EXPECT_TRUE(m.mnuAdjustColor.enabled);
    f.window.mnuDataHDisplay_Click();
    // With one of the four series visible there are traces left to show, which is what enables
    // Show All Traces.
    f.window.LoadVisibleSeriesList({1});
    f.fx.services.runState = kRunRunning;
    f.window.ManageMenuAccess();
    EXPECT_FALSE(m.mnuDataHPrintForm.enabled);
    // The grid is on show by now, so it is the run alone that blocks printing its data. The same
    // entry opens below once the run is complete.
    EXPECT_FALSE(m.mnuDataHPrintData.enabled);
    EXPECT_TRUE(m.mnuDataHShowAllTraces.enabled);
    f.fx.services.runState = kRunComplete;
    f.window.ManageMenuAccess();
    EXPECT_TRUE(m.mnuDataHPrintData.enabled);
    // Without a well table the trace style dialog has nothing to edit.
    f.styles.WellsInfoArr.clear();
    f.window.ManageMenuAccess();
    EXPECT_FALSE(m.mnuAdjustColor.enabled);
}

// ---- analysis mode ----

TEST_F(AmpModesTest, TheModeInForceChangesNothing) {
    Open(20);
    const analysis::PCRAmpCycleData before = f.fx.amp.DisplayData();
    // The name is passed as a variable because the window can write back the entry it settled on.
    // Here the mode is in force already, and the data must come out untouched.
    std::string name = "PCR Base Line Subtracted";
    f.window.SetNoiseReductionBaseLine(name);
    EXPECT_TRUE(f.window.m_bAnalysisModeSetByProgram);
    EXPECT_EQ(f.fx.amp.DisplayData(), before);
}

TEST_F(AmpModesTest, BaselineSubtractedNeedsFiveClosedCycles) {
    // The two sides of the limit: four closed cycles refuse the mode and five accept it.
    for (const int closed : {4, 5}) {
        // Each count gets a window of its own, so the second pass does not start from the mode,
        // list entry or data of the first.
        WindowFixture w(3);
        ASSERT_EQ(w.OpenFinished(closed + 1), 0);  // the last cycle's set stays open
        // Background Subtracted in force.
        w.window.SetNoiseReductionListIndex(0);
        std::string name = "Background Subtracted";
        w.window.SetNoiseReductionBaseLine(name);
        w.fx.DA().ClosedQCDCSCount = closed;
        // The list shows the user's choice before the handler runs, so a refusal has to set the
        // entry back as well as the name. With four cycles it returns to 0.
        w.window.SetNoiseReductionListIndex(kListBaselineSubtracted);
        name = "PCR Base Line Subtracted";
        w.window.SetNoiseReductionBaseLine(name);
        const bool switched = closed >= 5;
        EXPECT_EQ(w.fx.DA().AnalysisMode,
                  switched ? analysis::mode::kBaselineSubtracted : analysis::mode::kBackgroundSubtracted)
            << closed;
        EXPECT_EQ(name, switched ? "PCR Base Line Subtracted" : "Background Subtracted") << closed;
        EXPECT_EQ(w.window.cbNoiseReductionBaseLine.ListIndex(), switched ? 1 : 0) << closed;
    }
}

TEST_F(AmpModesTest, CurveFitIsRefusedInAllCandidatesAndFromRawWithAMessage) {
    Open(20);
    f.fx.DA().DisplayMode = analysis::kDisplayAllCandidates;
    std::string name = kBaselineSubtractedCurveFit;
    f.window.SetNoiseReductionBaseLine(name);
    // In the All Candidates display the fit is replaced by the plain baseline-subtracted entry
    // without a word, while the refusal from Raw below explains itself on the message bar.
    EXPECT_EQ(name, "PCR Base Line Subtracted");
    EXPECT_TRUE(ui.barLines.empty());

    f.fx.DA().DisplayMode = analysis::kDisplaySinglePoint;
    f.fx.DA().AnalysisMode = analysis::mode::kRaw;
    name = kBaselineSubtractedCurveFit;
    f.window.SetNoiseReductionListIndex(kListCurveFit);
    f.window.SetNoiseReductionBaseLine(name);
    EXPECT_EQ(name, "Raw");
    ASSERT_EQ(ui.barLines.size(), 1U);
    EXPECT_EQ(ui.barLines[0].text, kRawToCurveFitMessage);
    EXPECT_EQ(ui.barLines[0].type, 1);
    // Raw has no entry: the list keeps the refused one.
    EXPECT_EQ(f.window.cbNoiseReductionBaseLine.ListIndex(), kListCurveFit);
}

// The first fetch fits the curves and keeps them for later ones; ResetVariables makes the next
// fetch fit again.
TEST_F(AmpModesTest, CurveFitDrawsTheFittedCurves) {
    Open(20);
    std::string name = kBaselineSubtractedCurveFit;
    f.window.SetNoiseReductionListIndex(kListCurveFit);
    f.window.SetNoiseReductionBaseLine(name);
    EXPECT_EQ(f.fx.DA().AnalysisMode, analysis::mode::kBaselineSubtractedCurveFit);
    const analysis::PCRAmpCycleData& fit = f.fx.analyst.State().CurveFitData;
    ASSERT_EQ(fit.NmSer, 4);
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.PointCount(1), fit.PPSer);
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.Axis(charts::ChartAxis::Y).Title, "PCR Base Line Subtracted CF RFU");
    // A second fetch does not refit: the same data stay.
    f.fx.analyst.State().CurveFitData.Series[0].Points[0].Amp = 12345.0;
    f.window.CurveFitBaselineGetData();
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.Series(1).Y[0], 12345.0);
    // After a reset it fits again.
    f.window.ResetVariables("DataSet");
    f.window.CurveFitBaselineGetData();
    EXPECT_NE(f.window.oc2dPCRAmpCycle.Series(1).Y[0], 12345.0);
}

// ---- after a new well selection ----

TEST_F(AmpModesTest, AfterANewSelectionTheInputsComeBackUnlessTheDataWindowIsBeingSet) {
    Open(20);
    struct Case {
        const char* name;
        bool threshold, meanWindow;
        bool analysisList, boxes, displayList;
    };
    // The boxes follow the threshold argument alone and the display list follows the data window
    // mode alone. The analysis list needs both: a threshold, and no data window being set.
    const Case cases[] = {
        {"threshold", true, false, true, true, true},
        {"no threshold", false, false, false, false, true},
        {"data window being set", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (ControlState* control :
             {&f.window.cbNoiseReductionBaseLineState, &f.window.txtBeginState, &f.window.txtEndState,
              &f.window.txtOverrideState, &f.window.cbDataSelectDisplayModeState})
            control->enabled = false;
        f.window.g_bFreezeAmpCycleChart = true;
        f.window.SetMeanWindowMode(c.meanWindow);
        f.window.EnableAnalysisAfterSelection(c.threshold);
        EXPECT_EQ(f.window.cbNoiseReductionBaseLineState.enabled, c.analysisList);
        EXPECT_EQ(f.window.txtBeginState.enabled, c.boxes);
        EXPECT_EQ(f.window.txtEndState.enabled, c.boxes);
        EXPECT_EQ(f.window.txtOverrideState.enabled, c.boxes);
        EXPECT_EQ(f.window.cbDataSelectDisplayModeState.enabled, c.displayList);
        // The chart is released in each case, even where the controls stay closed; a freeze left
        // on would outlast the selection.
        EXPECT_FALSE(f.window.g_bFreezeAmpCycleChart);
    }
}

// The new selection's threshold only in the baseline-subtracted entries; the
// curve fit again only in its own entry.
TEST_F(AmpModesTest, TheNewSelectionsThresholdFollowsTheAnalysisEntry) {
    Open(20);
    // The list entry, whether it computes the threshold again, and whether it also fits the
    // curves.
    struct Case {
        std::int32_t entry;
        bool recomputed, fitted;
    };
    for (const Case& c : {Case{0, false, false}, Case{kListBaselineSubtracted, true, false},
                          Case{kListCurveFit, true, true}}) {
        SCOPED_TRACE(c.entry);
        f.window.SetNoiseReductionListIndex(c.entry);
        // Throws away the earlier fit, so finding four fitted series afterwards means this call
        // made them.
        f.window.ResetVariables("DataSet");
        // A recalculation is made to look pending. Computing the threshold settles it, so both the
        // button and the flag go off; the background-subtracted entry leaves them on.
        f.window.m_picRecalcThresholdCycle.SetPictureEnabled(true);
        f.window.SetUserFieldChanged(true);
        for (std::size_t i = 0; i < 2; ++i) f.window.optThresholdState[i].enabled = false;
        f.window.RecomputeThresholdForSelection();
        EXPECT_EQ(f.fx.analyst.State().CurveFitData.NmSer == 4, c.fitted);
        EXPECT_EQ(f.window.m_picRecalcThresholdCycle.PictureEnabled(), !c.recomputed);
        EXPECT_EQ(f.window.m_bUserFieldChanged, !c.recomputed);
        // Single Point display: both threshold options can be chosen again.
        EXPECT_EQ(f.window.optThresholdState[0].enabled, c.recomputed);
    }
}

// After an edit of the plate in the curve-fit entry the curves are fitted again,
// and the chart repaints again afterwards.
TEST_F(AmpModesTest, AnEditOfThePlateRefitsWithTheRepaintHeld) {
    Open(20);
    f.window.SetNoiseReductionListIndex(kListCurveFit);
    f.window.ResetVariables("DataSet");
    // The fit of all four wells has to be back after the call, and the repaint must be released
    // again, or the new curves would not appear.
    f.window.RecomputeBaselineAndThreshold(true);
    EXPECT_EQ(f.fx.analyst.State().CurveFitData.NmSer, 4);
    EXPECT_FALSE(f.window.oc2dPCRAmpCycle.RepaintSuspended());
}

// ---- selections as a user ----

TEST_F(AmpModesTest, SelectionsAsAUser) {
    Open(20);
    f.window.ManageControlAccess();
    f.window.ManageMenuAccess();
    // The data window: ranges are checked before anything else.
    struct Range {
        double position, width;
        std::int32_t status;
    };
    // Both limits are tried from inside and outside: the position runs from 0 to 1 and the width
    // from 0.01 to 0.99, so 1.0 and 0.005 are refused as widths and -0.1 as a position.
    const Range ranges[] = {{0.0, 0.5, 0},
                            {1.0, 0.01, 0},
                            {0.5, 0.99, 0},
                            {0.5, 1.0, kOutOfRange},
                            {0.5, 0.005, kOutOfRange},
                            {-0.1, 0.5, kOutOfRange}};
    for (const Range& r : ranges) {
        EXPECT_EQ(f.window.SelectPCRDataAnalysisWindowAsUser(1, r.position, r.width), r.status)
            << r.position << " " << r.width;
    }
    // The last accepted row had the width 0.99, so the three refused rows after it stored nothing.
    EXPECT_DOUBLE_EQ(f.fx.DA().DataWindowWidth, 0.99);
    // Digital filters: codes 1 to 3 only, refused before availability.
    f.fx.services.running = true;
    EXPECT_EQ(f.window.SelectPCRDigitalFilterAsUser(0, false), kOutOfRange);
    EXPECT_EQ(f.window.SelectPCRDigitalFilterAsUser(4, false), kOutOfRange);
    EXPECT_EQ(f.window.SelectPCRDigitalFilterAsUser(2, false), kNotAvailable);
    f.fx.services.running = false;
    // The second argument also switches the global filter on, as the check of PCRGlobalFilter
    // shows.
    EXPECT_EQ(f.window.SelectPCRDigitalFilterAsUser(2, true), 0);
    EXPECT_EQ(f.fx.DA().PCRDigitalFilter, 2);
    EXPECT_NE(f.fx.DA().PCRGlobalFilter, 0);
    // Analysis modes: Raw selects Background Subtracted, 3 and 5 are not offered.
    EXPECT_EQ(f.window.SelectBaseLineAnalysisModeAsUser(3), kNotAvailable);
    EXPECT_EQ(f.window.SelectBaseLineAnalysisModeAsUser(5), kNotAvailable);
    EXPECT_EQ(f.window.SelectBaseLineAnalysisModeAsUser(1), 0);
    EXPECT_EQ(f.window.cbNoiseReductionBaseLine.ListIndex(), 0);
    EXPECT_EQ(f.fx.DA().AnalysisMode, analysis::mode::kBackgroundSubtracted);
    // Baseline cycles: an option other than 0 or 1 changes nothing.
    EXPECT_EQ(f.window.SelectBaseLineCyclesAsUser(2), 0);
    // Display modes: only 1 and 2.
    EXPECT_EQ(f.window.SelectPCRDisplayModeAsUser(3), kNotAvailable);
}

// ---- display mode ----

TEST_F(AmpModesTest, AllCandidatesWithAnAutomaticOptionTellsTheUserOnce) {
    Open(20);
    // The baseline is User Defined and only the threshold is automatic: one automatic option is
    // enough to bring up the message.
    f.window.optBaseline = {false, true};
    f.window.optThreshold = {true, false};
    f.fx.BaseLine().ThresholdOverride = 250.0;
    f.window.ChangeDisplayMode(1);
    ASSERT_EQ(ui.boxes.size(), 1U);
    // The record counts the baseline from 0 and the message from 1, so 1 is added to both ends.
    EXPECT_EQ(ui.boxes[0].text, std::string(kAllCandidatesMessage) + "\rBaselines " +
                                    std::to_string(f.fx.BaseLine().BaseLineBegin + 1) + " to " +
                                    std::to_string(f.fx.BaseLine().BaseLineEnd + 1) +
                                    "\r User Defined Threshold of 250.0 will be applied.");
    EXPECT_EQ(f.fx.DA().DisplayMode, analysis::kDisplayAllCandidates);
    EXPECT_TRUE(f.window.optThreshold[1]);
    EXPECT_FALSE(f.window.optThresholdState[0].enabled);
    EXPECT_TRUE(f.window.mnuDataH.mnuDisplayAllCandidates.checked);
    EXPECT_FALSE(f.window.oc2dPCRAmpCycle.RepaintSuspended());
    // Back to Single Point: the automatic options are offered again, User Defined stays.
    f.window.ChangeDisplayMode(0);
    // Still the one box from before: going back to Single Point tells the user nothing. It enables
    // the automatic option but does not select it again.
    EXPECT_EQ(ui.boxes.size(), 1U);
    EXPECT_TRUE(f.window.optThresholdState[0].enabled);
    EXPECT_TRUE(f.window.optThreshold[1]);
}

// The end-point window as the amplification window tells it about new data.
struct EndPointSpy final : dataanalysis::EndPointResults {
    bool EndPointDataChanged() override { return changed; }
    void SetEndPointDataChanged(bool on) override { changed = on; }
    bool EndPointShowingAnalysis() override { return false; }
    std::string EndPointCall(const std::string&) override { return {}; }
    void UpdateStatusBarEPA(std::int16_t category, std::int16_t action) override {
        panels.emplace_back(category, action);
    }
    void SetSelectedFluorName(const std::string&) override {}
    void UpdateDataIfShown() override {}
    bool changed = false;
    std::vector<std::pair<int, int>> panels;
};

TEST_F(AmpModesTest, TheEndPointTabAndDataFollowTheDisplayModeAndTheAnalysisMode) {
    struct Case {
        std::int32_t analysisMode;
        const char* singlePointCaption;
        bool notified;
    };
    const Case cases[] = {{analysis::mode::kBaselineSubtracted, "End Point Analysis N/A", false},
                          {analysis::mode::kDeltaNormalized, "End Point Analysis", true}};
    Open(20);
    EndPointSpy endPoint;
    f.window.SetEndPointResults(endPoint);
    // With both options User Defined already, switching to All Candidates has nothing to force or
    // to announce, so the cases differ only in the analysis mode.
    f.window.optBaseline = {false, true};
    f.window.optThreshold = {false, true};
    for (const Case& c : cases) {
        f.fx.DA().AnalysisMode = c.analysisMode;
        f.fx.windows.log.clear();
        endPoint.changed = false;
        f.window.ChangeDisplayMode(1);
        // All Candidates has no end-point analysis in either mode. Back in Single Point the
        // delta-normalized mode offers it again, and only then is the end-point window told of new
        // data.
        EXPECT_EQ(f.fx.windows.log.back(), "tab End Point Analysis N/A") << c.analysisMode;
        EXPECT_FALSE(endPoint.changed) << c.analysisMode;
        f.window.ChangeDisplayMode(0);
        EXPECT_EQ(f.fx.windows.log.back(), std::string("tab ") + c.singlePointCaption) << c.analysisMode;
        EXPECT_EQ(endPoint.changed, c.notified) << c.analysisMode;
    }
    // A display mode already in force changes no caption.
    f.fx.windows.log.clear();
    f.window.ChangeDisplayMode(0);
    // The call may log other things, so the check refuses only a last entry that begins with "tab
    // ".
    EXPECT_TRUE(f.fx.windows.log.empty() || f.fx.windows.log.back().rfind("tab ", 0) != 0);
}

TEST_F(AmpModesTest, ANewFilterReachesTheEndPointWindowOnlyInSinglePointDisplay) {
    Open(20);
    EndPointSpy endPoint;
    f.window.SetEndPointResults(endPoint);
    struct Case {
        std::int32_t displayMode;
        bool notified;
    };
    // Changes between the passes, weighted mean first and then none, so each selection is a real
    // change of filter.
    std::int32_t filter = analysis::filter::kWeightedMean;
    for (const Case c :
         {Case{analysis::kDisplayAllCandidates, false}, Case{analysis::kDisplaySinglePoint, true}}) {
        // Set directly and not through ChangeDisplayMode, which could mark the end-point data as
        // changed by itself and spoil the check.
        f.fx.DA().DisplayMode = c.displayMode;
        endPoint.changed = false;
        endPoint.panels.clear();
        ASSERT_EQ(f.window.SelectPCRDigitalFilterAsUser(filter, false), 0) << c.displayMode;
        EXPECT_EQ(endPoint.changed, c.notified) << c.displayMode;
        // Its status bar shows the new filter either way.
        EXPECT_EQ(endPoint.panels, (std::vector<std::pair<int, int>>{{3, 1}})) << c.displayMode;
        filter = analysis::filter::kNone;
    }
}

TEST_F(AmpModesTest, TheRecalculatingHandlersLeaveTheProgressWindowClosed) {
    Open(20);
    common::frmProgressBar progress;
    f.window.SetProgressWindow(progress);
    // The window's visibility changes, in order.
    std::vector<bool> shown;
    bool was = false;
    progress.StateChanged.Connect([&] {
        // StateChanged also fires for progress steps, so an entry is added only when the
        // visibility flips. The assignment inside the call updates was at the same time.
        if (progress.Visible() != was) shown.push_back(was = progress.Visible());
    });
    struct Case {
        const char* what;
        std::function<void()> run;
        bool opens;  // else it finds the window open, as a re-analysis leaves it
    };
    const Case cases[] = {
        {"threshold option", [&] { f.window.optThreshold_Click(1); }, true},
        {"baseline option", [&] { f.window.optBaseline_Click(0); }, true},
        {"display mode", [&] { f.window.ChangeDisplayMode(1); }, false},
        {"digital filter",
         [&] { EXPECT_EQ(f.window.SelectPCRDigitalFilterAsUser(analysis::filter::kWeightedMean, false), 0); },
         false},
    };
    for (const Case& c : cases) {
        if (!c.opens) {
            // Leaves the window open at 40, so a value of 0 afterwards shows that the handler
            // reset the indicator as well as closing the window.
            progress.Show();
            progress.UpdateProgressIndicator(40);
        }
        // Drops the entry made by Show above, so the list holds only what the handler does: open
        // and close, or just close.
        shown.clear();
        c.run();
        const std::vector<bool> expected =
            c.opens ? std::vector<bool>{true, false} : std::vector<bool>{false};
        EXPECT_EQ(shown, expected) << c.what;
        EXPECT_FALSE(progress.Visible()) << c.what;
        EXPECT_EQ(progress.Value(), 0.0f) << c.what;
    }
}

// ---- threshold and Recalculate ----

TEST_F(AmpModesTest, RecalculateChecksItsInputsWithExactMessages) {
    Open(20);
    f.window.optThreshold = {true, false};
    // The three typed inputs, the message they must bring up, and the box that must get the focus
    // so the user can correct the entry.
    struct Case {
        const char* begin;
        const char* end;
        const char* multiplier;
        const char* message;  // "" when accepted
        common::TextBoxModel* focus;
    };
    frmDDPCRAmpCycle& w = f.window;
    // Every refused row has one bad input. The first cycle must be at least 2, the multiplier at
    // least 2, and the last cycle at least 3 after the first: with 2 as the first, 4 is refused
    // and 5 accepted.
    const Case cases[] = {
        {"", "12", "10", "You must enter a value in this field.", &w.txtTCCBaseLineCyclesBegin},
        {"a", "12", "10", "Only digits are valid in this field.", &w.txtTCCBaseLineCyclesBegin},
        {"1", "12", "10", "Minimum value for this field is 2", &w.txtTCCBaseLineCyclesBegin},
        {"2", "4", "10", kEndCycleMessage, &w.txtTCCBaseLineCyclesEnd},
        {"2", "", "10", "You must enter a value in this field.", &w.txtTCCBaseLineCyclesEnd},
        {"2", "12", "1.99", "Minimum value for this field is 2", &w.txtTCCMultiplier},
        {"2", "12", "x", "Only digits and a decimal point are valid in this field.", &w.txtTCCMultiplier},
        {"2", "5", "2.0", "", nullptr},
    };
    for (const Case& c : cases) {
        ui.boxes.clear();
        w.txtTCCBaseLineCyclesBegin.SetText(c.begin);
        w.txtTCCBaseLineCyclesEnd.SetText(c.end);
        w.txtTCCMultiplier.SetText(c.multiplier);
        // Cleared for each row, so finding it set after a refusal means this click set it and the
        // earlier row did not.
        w.m_bRecalculatePending = false;
        w.TCCRecalculate_Click();
        const bool refused = std::string(c.message).size() > 0;
        EXPECT_EQ(w.m_bInputInvalid, refused) << c.begin << " " << c.end << " " << c.multiplier;
        if (refused) {
            ASSERT_FALSE(ui.boxes.empty()) << c.message;
            // Looks for the message inside the text, since the box may say more than the message
            // itself.
            EXPECT_NE(ui.boxes[0].text.find(c.message), std::string::npos) << ui.boxes[0].text;
            EXPECT_EQ(w.FocusedBox, c.focus) << c.message;
            EXPECT_TRUE(w.m_bRecalculatePending) << c.message;  // a refusal leaves it pending
        } else {
            EXPECT_TRUE(ui.boxes.empty());
            // Typed cycles count from 1 and the record from 0, so 2 and 5 are stored as 1 and 4.
            EXPECT_EQ(f.fx.BaseLine().BaseLineBegin, 1);
            EXPECT_EQ(f.fx.BaseLine().BaseLineEnd, 4);
            EXPECT_FALSE(w.m_bRecalculatePending);
        }
        // Holds for refused and accepted rows alike: an early return must not leave the chart
        // frozen or the busy pointer showing.
        EXPECT_FALSE(w.oc2dPCRAmpCycle.RepaintSuspended());
        EXPECT_EQ(w.MousePointer(), kPointerDefault);
    }
    // The threshold box is checked only while the threshold is User Defined.
    ui.boxes.clear();
    // A multiplier of 1 was below the minimum in the table above. The single box that appears is
    // about the empty threshold, so the multiplier is not checked in this state.
    w.txtTCCMultiplier.SetText("1");
    w.optThreshold = {false, true};
    w.optUseDefinedThreshold = true;
    w.txtTCCThresholdOverride.SetText("");
    w.TCCRecalculate_Click();
    ASSERT_EQ(ui.boxes.size(), 1U);
    EXPECT_NE(ui.boxes[0].text.find("You must enter a value in this field."), std::string::npos);
    EXPECT_EQ(w.FocusedBox, &w.txtTCCThresholdOverride);
}

TEST_F(AmpModesTest, AUserThresholdFallsBackToTheComputedOne) {
    Open(20);
    f.window.optThreshold = {false, true};
    // Neither a typed nor a current threshold exists, which leaves the computed 123.456. The box
    // shows it rounded to one decimal, 123.5, while the marker on the chart keeps the full value.
    f.fx.BaseLine().ThresholdOverride = analysis::kNoThreshold;
    f.fx.BaseLine().CurrentThreshold = analysis::kNoThreshold;
    f.fx.BaseLine().BaseLineThreshold = 123.456;
    f.window.ComputeThreshold();
    EXPECT_EQ(f.window.txtTCCThresholdOverride.Text(), "123.5");
    EXPECT_DOUBLE_EQ(f.window.oc2dPCRAmpCycle.MarkerY.Value, 123.456);
    // The value was computed, but with the User Defined option selected the record still marks it
    // as the user's.
    EXPECT_NE(f.fx.BaseLine().UserDefinedThreshold, 0);
    // The threshold-cycle grid lists every visible well with its Ct.
    EXPECT_EQ(f.window.vaspreadTCC.MaxRows(), 4);
    EXPECT_EQ(f.window.vaspreadTCC.Text(0, 1), "A1");
    const std::string ct = f.window.vaspreadTCC.Text(1, 1);
    // The point stands third from the end, which means two decimals: in "23.45" it is at index 2
    // of 5 characters. A well without a threshold cycle reads N/A.
    EXPECT_TRUE(ct == "N/A" || ct.find('.') == ct.size() - 3) << ct;
}

TEST_F(AmpModesTest, TheUnsetThresholdIsCovered) {
    Open(20);
    f.window.ThresholdControlsVisibleInvisible(true);
    // This number means that no threshold is set. It should not be seen in the box, so a dummy
    // control covers it until a readable threshold such as 250.5 arrives.
    f.window.txtTCCThresholdOverride.SetText("-9999999.0");
    f.window.txtTCCThresholdOverride_Change();
    EXPECT_TRUE(f.window.txtdummy.visible);
    f.window.txtTCCThresholdOverride.SetText("250.5");
    f.window.txtTCCThresholdOverride_Change();
    EXPECT_FALSE(f.window.txtdummy.visible);
    // An unreadable text leaves the cover as it was.
    f.window.txtTCCThresholdOverride.SetText("-9999999.0");
    f.window.txtTCCThresholdOverride_Change();
    // The number before it had put the cover on. Empty text cannot be read as a number, so it
    // gives no reason to take the cover off again.
    f.window.txtTCCThresholdOverride.SetText("");
    f.window.txtTCCThresholdOverride_Change();
    EXPECT_TRUE(f.window.txtdummy.visible);
}

TEST_F(AmpModesTest, AShortDataSetCorrectsTheLastBaselineCycle) {
    Open(20);
    analysis::PCRBaseLineRec rec = f.fx.BaseLine();
    rec.BaseLineBegin = 1;
    rec.BaseLineEnd = 20;
    // Max can hold more than one type, so the int32_t is spelled out to store the alternative that
    // is read back as an integer.
    f.window.m_TCCBaseLineCyclesEnd.Max = std::int32_t{6};
    f.window.txtTCCBaseLineCyclesEnd.SetText("12");
    f.window.DisplayPCRBaseLineRecData(rec);
    // The record's end, 20, is cycle 21 to the user and beyond the limit of 6. The box is
    // corrected from its own text instead: 12 is cut to 6, and 3 is raised to 5.
    EXPECT_EQ(f.window.txtTCCBaseLineCyclesEnd.Text(), "6");
    f.window.txtTCCBaseLineCyclesEnd.SetText("3");
    f.window.DisplayPCRBaseLineRecData(rec);
    EXPECT_EQ(f.window.txtTCCBaseLineCyclesEnd.Text(), "5");  // first cycle 2 + 3
    f.window.m_TCCBaseLineCyclesEnd.Max = std::int32_t{600};
    f.window.DisplayPCRBaseLineRecData(rec);
    // With room up to 600 the record's end fits, so the box shows it counted from 1 and ignores
    // the 3 typed before.
    EXPECT_EQ(f.window.txtTCCBaseLineCyclesEnd.Text(), "21");
}

TEST_F(AmpModesTest, UserDefinedBaselineCyclesPassTheRecalculateChecks) {
    Open(20);
    f.window.optBaseline = {true, false};
    // The record marks automatic baselines with a value other than 0, so -1 here matches the first
    // option being selected.
    f.fx.BaseLine().AutoBaseLine = -1;
    const analysis::PCRBaseLineRec before = f.fx.BaseLine();
    f.window.txtTCCBaseLineCyclesBegin.SetText("3");
    // Too close to the first cycle: with 3 typed there, the last must be 6 or more. The click must
    // then leave the option, the stored baseline and the automatic mark as they were.
    f.window.txtTCCBaseLineCyclesEnd.SetText("4");
    f.window.optBaseline_Click(1);
    ASSERT_EQ(ui.boxes.size(), 1U);
    EXPECT_EQ(ui.boxes[0].text, kEndCycleMessage);
    EXPECT_TRUE(f.window.optBaseline[0]);  // the previous option is selected again
    EXPECT_EQ(f.fx.BaseLine().BaseLineEnd, before.BaseLineEnd);
    EXPECT_NE(f.fx.BaseLine().AutoBaseLine, 0);

    f.window.txtTCCBaseLineCyclesEnd.SetText("8");
    f.window.optBaseline_Click(1);
    // The one box is the earlier refusal; 8 passes. The typed cycles 3 and 8 are stored as 2 and
    // 7.
    EXPECT_EQ(ui.boxes.size(), 1U);
    EXPECT_TRUE(f.window.optBaseline[1]);
    EXPECT_EQ(f.fx.BaseLine().AutoBaseLine, 0);
    EXPECT_EQ(f.fx.BaseLine().BaseLineBegin, 2);
    EXPECT_EQ(f.fx.BaseLine().BaseLineEnd, 7);
    EXPECT_TRUE(f.window.txtBeginState.visible);
    EXPECT_EQ(f.window.picDataAndTCC.picture, "userdefinedbaseline");
    // Choosing the option has recalculated already, so nothing is left for the button to do.
    EXPECT_FALSE(f.window.m_picRecalcThresholdCycle.PictureEnabled());
    EXPECT_FALSE(f.window.oc2dPCRAmpCycle.RepaintSuspended());
}

// A run that left cycles out holds fewer data sets than cycles: the baseline the
// user types as cycles takes the sets of those cycles, and the boxes and the
// "Baseline Cycle" window name the cycles the data hold.
TEST(AmpCutCycles, TheBaselineCyclesAreThoseTheDataHold) {
    struct Case {
        const char* name;
        std::set<int> cut;
        std::int32_t begin;  // the positions of typed cycles 3 to 12
        std::int32_t end;
        const char* first;  // the boxes after Recalculate
        const char* last;
    };
    // A typed first cycle that was cut moves on to the next one held, and a last cycle moves back.
    // With 3 and 12 cut, the data hold 1, 2, 4 to 11 and 13 on: 3 becomes cycle 4 at position 2,
    // and 12 becomes cycle 11 at position 9.
    const Case cases[] = {
        {"none cut", {}, 2, 11, "3", "12"},
        {"cycle 7 cut", {7}, 2, 10, "3", "12"},
        {"cycles 2-4 cut", {2, 3, 4}, 1, 8, "5", "12"},
        {"cycles 3 and 12 cut", {3, 12}, 2, 9, "4", "11"},
        {"the last two cut", {19, 20}, 2, 11, "3", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture f{4};
        ASSERT_EQ(f.OpenFinished(20, c.cut), 0);
        frmDDPCRAmpCycle& w = f.window;
        // Turns a position in the data into its cycle number. With cycles 2 to 4 cut it begins 1,
        // 5, 6, so position 1 is cycle 5.
        std::vector<std::int16_t> held;
        for (int cycle = 1; cycle <= 20; ++cycle)
            if (c.cut.count(cycle) == 0) held.push_back(static_cast<std::int16_t>(cycle));
        // The automatic baselines, by the first visible well.
        w.InitVisibleSeriesList(4);
        const analysis::SeriesBaselineCycleRec& automatic = f.fx.analyst.State().SeriesBaselineCycles.at(0);
        ASSERT_GT(automatic.EndCycle, 0);
        w.DisplayBaselines(w.BaselineCycleWindow);
        // The automatic baselines count data sets from 1 and the list from 0, hence the
        // subtraction. The label must name the cycle found there, not the position.
        EXPECT_EQ(w.BaselineCycleWindow.lblMinBaselineCycle,
                  std::to_string(held.at(static_cast<std::size_t>(automatic.BeginCycle - 1))));
        EXPECT_EQ(w.BaselineCycleWindow.lblMaxBaselineCycle,
                  std::to_string(held.at(static_cast<std::size_t>(automatic.EndCycle - 1))));
        // The last cycle the data hold may be typed.
        EXPECT_EQ(std::get<std::int32_t>(w.m_TCCBaseLineCyclesEnd.Max), held.back());

        // Only the User Defined baseline takes the typed cycles. The threshold stays automatic, so
        // its text box plays no part in the checks.
        w.optBaseline = {false, true};
        w.optThreshold = {true, false};
        w.txtTCCBaseLineCyclesBegin.SetText("3");
        w.txtTCCBaseLineCyclesEnd.SetText("12");
        w.TCCRecalculate_Click();
        EXPECT_TRUE(f.ui.ui.boxes.empty());
        EXPECT_EQ(f.fx.BaseLine().BaseLineBegin, c.begin);
        EXPECT_EQ(f.fx.BaseLine().BaseLineEnd, c.end);
        // Makes the way back as well: the stored positions are turned into cycles again, so a cut
        // cycle typed before is replaced by the one really used.
        w.DisplayPCRBaseLineRecData(f.fx.BaseLine());
        EXPECT_EQ(w.txtTCCBaseLineCyclesBegin.Text(), c.first);
        EXPECT_EQ(w.txtTCCBaseLineCyclesEnd.Text(), c.last);
        // Prints the text of each unexpected box, which tells more about a failing case than the
        // bare check that none appeared.
        for (const auto& box : f.ui.ui.boxes) ADD_FAILURE() << box.text;
    }
}

TEST_F(AmpModesTest, AnEditedBoxMarksAPendingRecalculation) {
    Open(20);
    f.window.m_bUserFieldChanged = false;
    // Stands for typing in the multiplier box: the edit is only noted and the button enabled, and
    // the numbers change when Recalculate is clicked.
    f.window.TextBox_Changed(f.window.txtTCCMultiplier);
    EXPECT_TRUE(f.window.m_bUserFieldChanged);
    EXPECT_TRUE(f.window.m_picRecalcThresholdCycle.PictureEnabled());
    // A typed threshold takes effect through Recalculate, as a user-defined one.
    f.window.optThreshold = {false, true};
    f.window.optUseDefinedThreshold = false;
    // Recalculate checks the baseline cycles too, so they have to be acceptable here for the typed
    // threshold to get through.
    f.window.txtTCCBaseLineCyclesBegin.SetText("3");
    f.window.txtTCCBaseLineCyclesEnd.SetText("12");
    f.window.txtTCCThresholdOverride.SetText("250.5");
    f.window.TextBox_Changed(f.window.txtTCCThresholdOverride);
    // Typing a threshold is enough to turn this on. The click then stores 250.5 as the override
    // and moves the marker there.
    EXPECT_TRUE(f.window.optUseDefinedThreshold);
    f.window.TCCRecalculate_Click();
    EXPECT_DOUBLE_EQ(f.fx.BaseLine().ThresholdOverride, 250.5);
    EXPECT_NE(f.fx.BaseLine().UserDefinedThreshold, 0);
    EXPECT_DOUBLE_EQ(f.window.oc2dPCRAmpCycle.MarkerY.Value, 250.5);
    EXPECT_EQ(f.window.txtTCCThresholdOverride.Text(), "250.5");
    // An accepted recalculation uses up the edit, so the flag set by typing is down again.
    EXPECT_FALSE(f.window.m_bUserFieldChanged);
    EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
}  // namespace amplification
