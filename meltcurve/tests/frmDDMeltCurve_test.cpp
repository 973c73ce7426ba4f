/*
 * Drives the melt curve window through its public controls and event handlers and checks the
 * resulting control states, flags and calls to neighbouring windows. Fakes stand in for those
 * neighbours and log calls as text, so a test can compare both content and order with one vector.
 * The fixture loads the window before each of its tests, while the page test builds its own to see
 * the state before loading. Table-driven tests reuse one window for all rows, so they reset logs
 * and inputs at the start of each turn.
 */
#include "meltcurve/frmDDMeltCurve.h"
#include "meltcurve/melt_page.h"

#include "capture.h"
#include "melt_fixture.h"

#include <gtest/gtest.h>

namespace meltcurve {
namespace {

// Records what the window asks of the windows around it.
struct FakeSettings final : MeltSettingsWindow {
    // The queries answer from the fields below and leave no entry in calls, so expected lists hold
    // only the commands the window gave.
    bool MirroringCheckState() override { return mirroring; }
    void HideSettingsWindow() override { calls.push_back("Hide"); }
    void SetParamsAccessCtrls(int state, int source) override {
        calls.push_back("SetParamsAccessCtrls " + std::to_string(state) + "," + std::to_string(source));
    }
    void ShowHideQCMCData() override { calls.push_back("ShowHideQCMCData"); }
    bool GetReloadStatus() override { return reload; }
    // A false argument is logged as "x", so an expected "InitializeParamsForm True" also checks
    // the argument.
    void InitializeParamsForm(bool r) override { calls.push_back(r ? "InitializeParamsForm True" : "x"); }
    void RestoreFileInfoToForm() override { calls.push_back("RestoreFileInfoToForm"); }
    void ShowSettingsWindow() override { calls.push_back("Show"); }
    void UpdateMCParams() override { calls.push_back("UpdateMCParams"); }
    void UpdateMPParamsVAS() override { calls.push_back("UpdateMPParamsVAS"); }
    void ClearMPParamsSpreadsheet() override { calls.push_back("ClearMPParamsSpreadsheet"); }
    void LoadMPParamsVAS() override { calls.push_back("LoadMPParamsVAS"); }
    void ReinitSelFluorMCParams(const std::string& text) override {
        calls.push_back("ReinitSelFluorMCParams " + text);
    }
    std::string MeltFilterStatusText() override { return "Filter: Weighted Mean"; }
    bool mirroring = false, reload = false;
    std::vector<std::string> calls;
};

// Keeps every state in order, so a repeated or missing notification shows up as well as a wrong
// value.
struct FakeHost final : MeltHostWindow {
    void SetSelectWellsState(int state) override { states.push_back(state); }
    std::vector<int> states;
};

struct FakeWellFactors final : WellFactorApplication {
    void ShowPersistentWellFactorsDialog() override { calls.push_back("Dialog"); }
    void ForceRefreshAllForms() override { calls.push_back("Refresh"); }
    bool ApplyPWFToData() override {
        // Logged before the answer is given, so a refused attempt still appears in the list.
        calls.push_back("Apply");
        return applies;
    }
    void RedrawPCRChart(int head) override { calls.push_back("Redraw " + std::to_string(head)); }
    void SetPWFApplyStatus(bool s) override { calls.push_back(s ? "Status True" : "Status False"); }
    void SetODMasterRecDirtyState(bool d) override { calls.push_back(d ? "Dirty True" : "Dirty False"); }
    // Refuses by default; a test that wants the factors applied has to set this first.
    bool applies = false;
    std::vector<std::string> calls;
};

class MeltWindow : public ::testing::Test {
protected:
    // Loading in the constructor body means all the members below, the fakes included, already
    // exist when the window starts to use them.
    MeltWindow() { form.Form_Load(); }
    FakeSettings settings;
    FakeHost host;
    FakeWellFactors wellFactors;
    common::testing::Capture capture;
    // Must stay last: it takes references to the fakes, and members are built in declaration order
    // and destroyed in reverse, so the window goes before anything it refers to.
    frmDDMeltCurve form{settings, host, wellFactors};
};

TEST_F(MeltWindow, LoadSetsScalesTimerModesAndHidesThePeakControls) {
    EXPECT_STREQ(frmDDMeltCurve::kCaption, "Data Display Melt Curve");
    EXPECT_EQ(form.tabstripDDMCGraphs.Count(), 2);
    EXPECT_EQ(form.tabstripDDMCGraphs.At(2)->caption, "-dF/dT  vs Temperature");
    EXPECT_EQ(form.m_PlotScaleMC, (analysis::PlotScaleRec{0, 50.0, 100.0, -200.0, 5000.0}));
    EXPECT_EQ(form.m_PlotScaleMP, (analysis::PlotScaleRec{0, 50.0, 100.0, -200.0, 200.0}));
    EXPECT_EQ(form.m_TickSpacingMC.size(), 2u);
    // The two charts start with different tick spacing in their second entry, so one chart's
    // defaults cannot have been copied to the other.
    EXPECT_NE(form.m_TickSpacingMC[1], form.m_TickSpacingMP[1]);
    EXPECT_FALSE(form.tmrMeltCurveStatusBar.Enabled());
    EXPECT_EQ(form.tmrMeltCurveStatusBar.Interval(), 7000);
    EXPECT_EQ(form.m_lPeakEditMode, kNoEditMode);
    for (const ControlState* c : {&form.fraDataDisplay, &form.fraPeakID, &form.picAutoPeakIDParams,
                                  &form.picEditDelete, &form.chkbxDeletePeak, &form.chkbxEditPeak})
        EXPECT_FALSE(c->visible);
    EXPECT_EQ(form.cbMeltPeakMode.ListCount(), 4);
    EXPECT_EQ(form.cbMeltPeakMode.Text(), "Other Analysis");
    EXPECT_EQ(form.m_lPeakGridLayout, 0);
    // No data source is set yet, so the choice is refused: the layout stays 0, the box returns to
    // its first text and one status bar line tells the user why.
    form.cbMeltPeakMode.SetListIndex(1);
    form.cbMeltPeakMode_Click();  // a file without PCR readings
    EXPECT_EQ(form.m_lPeakGridLayout, 0);
    EXPECT_EQ(form.cbMeltPeakMode.Text(), "Other Analysis");
    // A fatal check, because the next lines index the first entry and would read past the end of
    // an empty list.
    ASSERT_EQ(capture.ui.ui.barLines.size(), 1u);
    EXPECT_EQ(capture.ui.ui.barLines[0].text, "Not available - no  PCR data in this file");
    EXPECT_EQ(capture.ui.ui.barLines[0].type, 1);
    testing::FakeMeltData data;
    form.SetDataSource(data);
    // The same choice now succeeds. List position 1 leads to layout 2, so list index and layout
    // number are not interchangeable.
    form.cbMeltPeakMode.SetListIndex(1);
    form.cbMeltPeakMode_Click();
    EXPECT_EQ(form.m_lPeakGridLayout, 2) << "PCR Product";
    // This layout swaps columns: the descriptor is hidden and the fraction is shown.
    EXPECT_TRUE(form.vaSpreadDDMCPeakID.ColHidden(kColDescriptor));
    EXPECT_FALSE(form.vaSpreadDDMCPeakID.ColHidden(kColFraction));
    EXPECT_EQ(form.vaspreadDD.Text(0, 0), "Well/\rTemp");
    EXPECT_EQ(form.vaspreadDD.ColWidth(0), 6.25);
    EXPECT_EQ(form.vaSpreadDDMCPeakID.Text(7, 0), "Peak\rDescriptor");
    EXPECT_EQ(form.StatusBarMC[0], "ACTION: ");
    // The picture buttons draw from the window's image list.
    ASSERT_TRUE(form.m_picApplyMeltPeakChanges);
    // The button object is given only a state; the picture name it puts on the image control shows
    // that the two are connected.
    form.m_picApplyMeltPeakChanges->SetPictureEnabled(false);
    EXPECT_EQ(form.picMCRecalculateImage.Picture(), "applympchanges_disabled");
    form.m_picMCSelectWell->SetPictureEnabled(true);
    // Checking the button changes the picture and also tells the host. The states run opposite to
    // the tick: checked sends 0, unchecked sends 1.
    form.m_picMCSelectWell->SetPictureChecked(true);
    EXPECT_EQ(form.picSelectWellsImage.Picture(), "selectwell_mousedown");
    EXPECT_EQ(host.states, std::vector<int>{0}) << "checked shows the well selection window";
    form.m_picMCSelectWell->SetPictureChecked(false);
    EXPECT_EQ(host.states, (std::vector<int>{0, 1}));

    // Unloading must release the button objects. The last check covers the whole test: even the
    // refused choice went to the status bar and not to a message box.
    form.Form_Unload();
    EXPECT_FALSE(form.m_picApplyMeltPeakChanges);
    EXPECT_FALSE(form.m_picMCSelectWell);
    EXPECT_TRUE(capture.boxes().empty());
}

TEST_F(MeltWindow, DerivativeTabFallsBackToFluorescenceWithoutPeakData) {
    struct Case {
        const char* name;
        std::int16_t mpDisplayable;
        bool editTicked, deleteTicked;
        int tab;
        std::string instructions;
        // Kept apart from the text because the label is filled on the peak tab even while its
        // panel is hidden, as in the row without an edit mode.
        bool instructionsShown;
    };
    // The flags use -1 for true and 0 for false. Only the first row lacks peak data, so it is the
    // one where choosing tab 2 must end on tab 1.
    const Case cases[] = {
        {"no peak data", 0, false, false, 1, "", false},
        {"peaks, no edit mode", -1, false, false, 2, kEditInstructions, false},
        {"edit mode", -1, true, false, 2, kEditInstructions, true},
        {"delete mode", -1, false, true, 2, kDeleteInstructions, true},
        {"both ticked: delete wins", -1, true, true, 2, kDeleteInstructions, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from tab 1, so choosing tab 2 is a real change. The log is cleared after
        // this step so that nothing it may record counts towards the row.
        form.tabstripDDMCGraphs.Select(1);
        settings.calls.clear();
        form.m_MeltCurveDisplay.bMCDisplayable = -1;
        form.m_MeltCurveDisplay.bMPDisplayable = c.mpDisplayable;
        form.chkbxEditPeak.checked = c.editTicked;
        form.chkbxDeletePeak.checked = c.deleteTicked;
        // Set to true beforehand so that the 0 expected below proves the tab change clears it, in
        // the fallback case too.
        form.m_bUserScaleApplied = -1;
        form.tabstripDDMCGraphs.UserSelect(2);
        EXPECT_EQ(form.tabstripDDMCGraphs.SelectedIndex(), c.tab);
        EXPECT_EQ(form.QueryCurrentMeltCurvePlotType(), c.tab);
        EXPECT_EQ(form.m_bUserScaleApplied, 0);
        // Pointer and repainting must be back to normal on both paths, including the one that
        // falls back.
        EXPECT_EQ(form.MousePointer(), kPointerDefault);
        EXPECT_FALSE(form.RepaintSuspended());
        EXPECT_TRUE(form.fraMeltCurve.visible);
        EXPECT_TRUE(form.fraRFUvsTempGraph.visible);
        const bool peaks = c.tab == 2;
        EXPECT_EQ(form.fraPeakID.visible, peaks);
        EXPECT_EQ(form.picEditDelete.visible, peaks);
        EXPECT_EQ(form.picMCRecalculate.visible, peaks);
        EXPECT_EQ(form.picMPUndoOverrides.visible, peaks);
        EXPECT_EQ(form.cbMeltPeakModeState.enabled, peaks);
        EXPECT_EQ(form.picWellId.picture, peaks ? "selectedwellpeak" : "selectedwellrfu");
        EXPECT_EQ(form.picEditDeleteInstructions.visible, c.instructionsShown);
        // The text is compared only on the peak tab; the empty string in the first row is a filler
        // and is not checked.
        if (peaks) {
            EXPECT_EQ(form.lblEditDeleteInstructions.text, c.instructions);
        }
        // The settings window is told to update only if the peak tab stays selected; the fallback
        // leaves it alone.
        EXPECT_EQ(settings.calls,
                  peaks ? std::vector<std::string>{"UpdateMCParams"} : std::vector<std::string>{});
    }
}

TEST_F(MeltWindow, QueriesOfTheDisplayAndTheCriteria) {
    form.m_MeltCurveDisplay = {-1, 0, 1};
    struct Case {
        std::int32_t plotType;
        bool displayable;
    };
    // With fluorescence available and peaks not, only type 1 may answer true. Types 0 and 3 lie
    // outside the two charts and must give false rather than fail.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, false}})
        EXPECT_EQ(form.IsMeltCurveDataSetDisplayablePostRun(c.plotType), c.displayable) << c.plotType;
    form.m_MeltCurveDisplay.bMPDisplayable = -1;
    EXPECT_TRUE(form.IsMeltCurveDataSetDisplayablePostRun(2));
    form.ClearMeltCurveDisplayRec();
    EXPECT_EQ(form.m_MeltCurveDisplay, MeltCurveDisplayRec{});

    form.m_AutoPeakFindCriteria = {1.5, 0, -1, 8.0, 0.5};
    double threshold = 0, widthMax = 0, widthMin = 0;
    // Starting from 9, a value neither flag can take here, shows that the 0 and -1 checked below
    // were really written by the query.
    std::int16_t negative = 9, positive = 9;
    form.QueryAutoPeakFindCriteria(threshold, negative, positive, widthMax, widthMin);
    EXPECT_EQ(threshold, 1.5);
    EXPECT_EQ(negative, 0);
    EXPECT_EQ(positive, -1);
    EXPECT_EQ(widthMax, 8.0);
    EXPECT_EQ(widthMin, 0.5);

    // Every flag is set first, so the comparison with a default record proves that each one is
    // cleared and not just the one the pending query reads.
    form.m_ControlFlags = {-1, -1, -1, -1, -1, -1, -1};
    EXPECT_TRUE(form.IsMCPCRCorrectionPending());
    form.InitControlFlags();
    EXPECT_EQ(form.m_ControlFlags, MeltControlFlagsRec{});
    EXPECT_FALSE(form.IsMCPCRCorrectionPending());

    analysis::MeltPeakListRec well;
    // PeakCount and the size of Peaks are set separately and have to agree, since nothing in the
    // record ties them together.
    well.PeakCount = 1;
    well.Peaks.resize(1);
    form.m_MeltPeakList = {well};
    EXPECT_FALSE(form.QueryUserModsToAnyMeltPeakRec());
    // Only the name changes between the two queries, so naming a peak is enough to count as a user
    // modification.
    form.m_MeltPeakList[0].Peaks[0].PeakName = "Product";
    EXPECT_TRUE(form.QueryUserModsToAnyMeltPeakRec());
}

TEST_F(MeltWindow, CleanUpKeepsTickSpacingAndChartStatesUnlessAllIsCleaned) {
    // The partial clean runs first and the full one second. All values are set again in each turn,
    // because the first pass has already cleared many of them.
    for (bool cleanAll : {false, true}) {
        SCOPED_TRACE(cleanAll);
        form.m_TickSpacingMC = {{10, 10, 5}, {1000, 1000, 500}};
        form.m_TickSpacingMP = {{10, 10, 5}, {50, 50, 25}};
        form.m_ChartStateMC = {-1, -1, -1, -1};
        form.m_ChartStateMP = {-1, 0, 0, -1};
        form.m_PlotScaleMC = {-1, 55.0, 95.0, 1.0, 9000.0};
        form.m_bUserScaleApplied = form.m_bFirstRangeMC = form.m_bFirstRangeMCShown = form.m_bFirstRangeMP =
            -1;
        form.m_bZoomed = form.m_bLogZoomed = form.m_bLogZoomBack = -1;
        // Ranges holding 1 to 4 are expected to be cleared, and those holding 5 to 8 are not, so a
        // mix-up between the two groups is easy to spot in a failure.
        form.m_zrZoomMC = form.g_zrAutoScaledMP = {1, 2, 3, 4};
        form.m_zrLogZoomLimitMC = form.m_zrUserScale = form.m_zrZoomResult = {5, 6, 7, 8};
        form.m_MeltCurveDisplay = {-1, -1, 2};
        form.m_lNumPointsDisplayed = 40;

        form.CleanUp(cleanAll);
        EXPECT_EQ(form.m_PlotScaleMC, analysis::PlotScaleRec{});
        EXPECT_EQ(form.m_PlotScaleMP, analysis::PlotScaleRec{});
        for (std::int16_t flag :
             {form.m_bUserScaleApplied, form.m_bFirstRangeMC, form.m_bFirstRangeMCShown, form.m_bFirstRangeMP,
              form.m_bZoomed, form.m_bLogZoomed, form.m_bLogZoomBack})
            EXPECT_EQ(flag, 0);
        EXPECT_EQ(form.m_zrZoomMC, ZoomRangeRec{});
        EXPECT_EQ(form.g_zrAutoScaledMP, ZoomRangeRec{});
        EXPECT_EQ(form.m_zrLogZoomLimitMC, (ZoomRangeRec{5, 6, 7, 8})) << "left as it was";
        EXPECT_EQ(form.m_zrUserScale, (ZoomRangeRec{5, 6, 7, 8}));
        // Symbol hiding is reset by both kinds of clean, while the other chart state flags checked
        // next survive the partial one.
        EXPECT_EQ(form.m_ChartStateMC.bHidePlotSymbols, 0);
        EXPECT_EQ(form.m_ChartStateMP.bHidePlotSymbols, 0);
        EXPECT_EQ(form.m_ChartStateMC.bTraceStyleDialogShown, cleanAll ? 0 : -1);
        EXPECT_EQ(form.m_ChartStateMP.bPlotAreaModifyDenied, cleanAll ? 0 : -1);
        // A full clean zeroes the spacing values but keeps the entries, which is why index 1 can
        // still be read and the size stays 2.
        EXPECT_EQ(form.m_TickSpacingMC[1].LabelSpacing, cleanAll ? 0 : 1000);
        EXPECT_EQ(form.m_TickSpacingMP.size(), 2u);
        EXPECT_EQ(form.m_MeltCurveDisplay, (MeltCurveDisplayRec{-1, -1, 2}))
            << "the next chart build replaces it";
        EXPECT_EQ(form.m_lNumPointsDisplayed, 40);
    }
    // The last pass left both flags at 0, so the -1 on each chart can only come from this one
    // call.
    form.HidePlotSymbolVisibility(true);
    EXPECT_EQ(form.m_ChartStateMC.bHidePlotSymbols, -1);
    EXPECT_EQ(form.m_ChartStateMP.bHidePlotSymbols, -1);
}

TEST_F(MeltWindow, OpenSaveSettingsDrivesTheSettingsWindow) {
    struct Case {
        const char* name;
        bool ticked, mirroring, reload;
        std::vector<std::string> calls;
    };
    // Mirroring wins over everything: although ticked and with a reload due, that row expects no
    // call. The unticked row also has reload set, showing that it matters only when the window is
    // opened. On opening, the two reload steps come before Show, so the form is filled before it
    // appears, and the access controls come last.
    const Case cases[] = {
        {"mirroring", true, true, true, {}},
        {"unticked", false, false, true, {"Hide", "SetParamsAccessCtrls 0,1"}},
        {"ticked", true, false, false, {"ShowHideQCMCData", "Show", "SetParamsAccessCtrls 1,1"}},
        {"ticked, reload",
         true,
         false,
         true,
         {"ShowHideQCMCData", "InitializeParamsForm True", "RestoreFileInfoToForm", "Show",
          "SetParamsAccessCtrls 1,1"}},
    };
    for (const Case& c : cases) {
        settings.calls.clear();
        settings.mirroring = c.mirroring;
        settings.reload = c.reload;
        form.chkbxMCSettings.checked = c.ticked;
        form.chkbxMCSettings_Click();
        EXPECT_EQ(settings.calls, c.calls) << c.name;
    }
}

TEST_F(MeltWindow, ModifyWellFactorsReprocessesOnlyWhenApplied) {
    struct Case {
        const char* name;
        bool ticked, applies;
        std::vector<std::string> calls;
        std::int16_t reprocessed;
    };
    // The unticked row would be allowed to apply, so its empty log shows that the tick alone
    // decides. When applying is refused the sequence stops after "Apply": no redraw, no dirty mark
    // and no reprocessed flag.
    const Case cases[] = {
        {"unticked", false, true, {}, 0},
        {"refused", true, false, {"Dialog", "Refresh", "Apply"}, 0},
        {"applied", true, true, {"Dialog", "Refresh", "Apply", "Redraw 0", "Status False", "Dirty True"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wellFactors.calls.clear();
        wellFactors.applies = c.applies;
        // Cleared for each row so that a -1 left by an earlier row cannot pass for a new result.
        form.m_bDataReprocessed = 0;
        form.chkbxModifyPWFFile.checked = c.ticked;
        form.chkbxModifyPWFFile_Click();
        EXPECT_EQ(wellFactors.calls, c.calls);
        EXPECT_EQ(form.m_bDataReprocessed, c.reprocessed);
        EXPECT_FALSE(form.chkbxModifyPWFFile.checked) << "always unticked at the end";
        EXPECT_FALSE(form.RepaintSuspended());
    }
}

TEST_F(MeltWindow, DataFileNameIsMirroredIntoItsLabel) {
    int changes = 0;
    // Counts notifications, so the test fails both when the label changes silently and when
    // listeners are told twice.
    form.Changed.Connect([&] { ++changes; });
    form.txtMCOPDFileName.text = "/data/melt run.odm";
    form.txtMCOPDFileName_Change();
    EXPECT_EQ(form.lblMCOPDFileName.text, "/data/melt run.odm");
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace meltcurve

namespace meltcurve {
namespace {

// Sits behind the host adapter as the data window, so its list shows what comes through the
// adapter and not just what the melt window sends.
struct FakeSwitch final : dataanalysis::SelectWellsSwitch {
    void SetSelectWellsState(std::int32_t state) override { states.push_back(state); }
    std::vector<std::int32_t> states;
};

TEST(MeltCurvePage, ThePageShowsTheWindowItsFileNameAndItsSelectWellToggle) {
    common::testing::Capture capture;
    FakeSwitch dataWindow;
    SelectWellsHost host(dataWindow);
    NoMeltSettingsWindow settings;
    NoWellFactorApplication wellFactors;
    frmDDMeltCurve form(settings, host, wellFactors);
    MeltCurvePage page(form);
    // The page has to give a usable, unchecked toggle even though the window creates its own
    // button only on loading.
    EXPECT_FALSE(page.SelectWellToggle().PictureChecked());  // before the window is loaded
    form.Form_Load();
    // Compared by address: after loading, the page must hand out the window's own button, as a
    // copy would not follow its state.
    EXPECT_EQ(&page.SelectWellToggle(), form.m_picMCSelectWell.get());
    page.ShowPage();
    EXPECT_TRUE(form.Visible);
    page.HidePage();
    EXPECT_FALSE(form.Visible);
    page.ShowDataFileName("run 12.odm");
    EXPECT_EQ(form.lblMCOPDFileName.text, "run 12.odm");
    // One click on the unchecked button must reach the data window exactly once, as state 1, by
    // way of the host.
    form.m_picMCSelectWell_Click();
    EXPECT_EQ(dataWindow.states, (std::vector<std::int32_t>{1}));
}

}  // namespace
}  // namespace meltcurve
