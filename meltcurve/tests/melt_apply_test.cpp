// Apply, Undo and the stored overrides of the melt peaks; the melt filter's guard.
#include "meltcurve/frmDDMeltCurve.h"
#include "meltcurve/melt_filter_guard.h"

#include "analysis/odm_files.h"
#include "capture.h"
#include "charts/trace_style_dialog.h"
#include "fake_chart_window.h"
#include "melt_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace meltcurve {
namespace {

// Stands in for the settings window and keeps, in call order, the names of the four calls the
// tests compare. ReinitSelFluorMCParams also records its text, so a test can check which threshold
// was passed on. The other overrides do nothing or return a fixed answer, and a test that needs
// one of them checked must first make it record.
struct RecordingSettings final : MeltSettingsWindow {
    bool MirroringCheckState() override { return false; }
    void HideSettingsWindow() override {}
    void SetParamsAccessCtrls(int, int) override {}
    void ShowHideQCMCData() override {}
    bool GetReloadStatus() override { return false; }
    void InitializeParamsForm(bool) override {}
    void RestoreFileInfoToForm() override {}
    void ShowSettingsWindow() override {}
    void UpdateMCParams() override {}
    void UpdateMPParamsVAS() override { calls.push_back("UpdateMPParamsVAS"); }
    void ClearMPParamsSpreadsheet() override { calls.push_back("ClearMPParamsSpreadsheet"); }
    void LoadMPParamsVAS() override { calls.push_back("LoadMPParamsVAS"); }
    void ReinitSelFluorMCParams(const std::string& text) override {
        calls.push_back("ReinitSelFluorMCParams " + text);
    }
    std::string MeltFilterStatusText() override { return "Filter: Weighted Mean"; }
    std::vector<std::string> calls;
};

// A melt window over three wells with two peaks each, analysed as an opened file.
struct Window {
    // The order matters: the data source is attached before Form_Load, the readings are ready
    // before the chart update fetches them, and the derivative tab is chosen last, once peaks
    // exist. Wells 0, 1 and 14 are A1, A2 and B3, counting twelve wells to a row. The 80 readings
    // run from 50.0 in steps of 0.5, so the last is at 89.5. The checks are EXPECT because
    // GoogleTest's ASSERT macros cannot be used in a constructor.
    explicit Window(testing::FakeMeltData& data, RecordingSettings& settings)
        : form(settings, host, wellFactors) {
        form.SetDataSource(data);
        form.Form_Load();
        form.Visible = true;
        data.active = true;
        data.wells = {0, 1, 14};
        data.next = 0;
        data.NextReadings(80, testing::TwoPeakCurve);
        EXPECT_EQ(form.CreateChartMC(0, 3, data.wells), 0);
        EXPECT_EQ(form.UpdateChartMC(0, 3), 0);
        form.tabstripDDMCGraphs.Select(kPlotDerivative);
    }
    // The host and the well factors are declared before the form because members are built in
    // declaration order and the form's constructor receives both. They are also destroyed after
    // it.
    NoMeltHostWindow host;
    NoWellFactorApplication wellFactors;
    frmDDMeltCurve form;
};

// A user's click on a picture button.
void Press(common::PictureButtonBase& button) {
    // All three events are sent, in the order of a real click, so the button itself decides
    // whether to act. A press on a disabled button therefore has no effect, which the tests rely
    // on.
    button.PictureBox_MouseDown(common::kLeftButton);
    button.PictureBox_MouseUp(common::kLeftButton);
    button.PictureBox_Click();
}

class MeltApply : public ::testing::Test {
protected:
    // The user's edits: A1's lower peak deleted, A2's upper peak's begin moved down
    // into its lower peak (which is trimmed), B3's upper peak named. Peak ids count
    // from the highest temperature: A1.1 is the upper peak, at index 1.
    void Edit(frmDDMeltCurve& form) {
        // These ASSERT checks leave only Edit when they fail, not the test that called it. The
        // rows start as A1.1, A1.2, A2.1, A2.2, B3.1, B3.2, so row 2 is the lower peak of A1.
        ASSERT_EQ(form.vaSpreadDDMCPeakID.Text(kColPeakId, 2), "A1.2");
        form.chkbxDeletePeak.checked = true;
        form.chkbxDeletePeak_Click();
        // Delete mode is on while row 2 is clicked and is switched off before editing starts, so
        // the later steps cannot delete anything.
        form.vaSpreadDDMCPeakID_Click(2, 2);
        form.chkbxDeletePeak.checked = false;
        form.chkbxDeletePeak_Click();
        form.chkbxEditPeak.checked = true;
        form.chkbxEditPeak_Click();
        // With A1.2 gone the rows below it move up by one: row 2 is now A2.1, row 3 is A2.2 and
        // row 4 is B3.1. Every row number from here on counts on that.
        ASSERT_EQ(form.vaSpreadDDMCPeakID.Text(kColPeakId, 2), "A2.1");
        form.vaSpreadDDMCPeakID.SetActiveCell(kColBeginTemp, 2);
        // The active cell tells the edit which peak and which side to move, so it has to be set
        // first. The begin of A2.1 goes to 66.0, and the end of A2.2 in row 3 is cut to the same
        // 66.0, so the two peaks meet without overlapping.
        ASSERT_EQ(form.ApplyTemperatureBarEdit(66.0), 0);
        ASSERT_EQ(form.vaSpreadDDMCPeakID.Text(kColEndTemp, 3), "66.0");
        ASSERT_EQ(form.vaSpreadDDMCPeakID.Text(kColPeakId, 4), "B3.1");
        form.vaSpreadDDMCPeakID.SetActiveCell(kColDescriptor, 4);
        form.vaSpreadDDMCPeakID.SetText(kColDescriptor, 4, "Product");
        form.vaSpreadDDMCPeakID_KeyUp('t', 0);
    }

    // These are members of the fixture, so they outlive the Window objects that the tests create
    // as locals. GoogleTest builds a new fixture for each test, so recorded calls and stores start
    // empty.
    common::testing::Capture capture;
    testing::FakeMeltData data;
    RecordingSettings settings;
};

TEST_F(MeltApply, AppliedEditsAreStoredAndComeBackWhenTheFileIsOpenedAgain) {
    Window first(data, settings);
    frmDDMeltCurve& form = first.form;
    Edit(form);
    // The control flags are integers in which any nonzero value means set (the tests themselves
    // write -1), hence the comparisons with 0 instead of 1.
    ASSERT_NE(form.m_ControlFlags.bApplyPending, 0);
    Press(*form.m_picApplyMeltPeakChanges);
    EXPECT_EQ(form.m_ControlFlags.bApplyPending, 0);
    EXPECT_NE(form.m_ControlFlags.bUndoAvailable, 0);
    EXPECT_EQ(form.m_lPeakEditMode, kNoEditMode);
    EXPECT_EQ(data.stores, 1);
    EXPECT_EQ(settings.calls, (std::vector<std::string>{"UpdateMPParamsVAS"}));
    // This is a copy, so it can be handed to a second data source without sharing anything with
    // the first.
    const opticaldata::MPDARecUserParams stored = data.stored;
    ASSERT_EQ(stored.OverrideCount, 4);  // the delete, both sides of the trimmed pair, the name
    EXPECT_EQ(stored.Criteria.Threshold, 1.0);
    // The overrides follow the order of the wells and, within a well, the peak index. The index
    // counts up from the lowest temperature while the displayed ids count down from the highest,
    // so A1.2 is stored with index 0 and B3.1 with index 1.
    EXPECT_EQ(stored.Overrides[0].WellId, "A1");
    EXPECT_EQ(stored.Overrides[0].PeakIndex, 0);
    EXPECT_NE(stored.Overrides[0].Deleted, 0);
    EXPECT_EQ(stored.Overrides.back().PeakName, "Product");
    EXPECT_EQ(stored.Overrides.back().WellId, "B3");
    EXPECT_EQ(stored.Overrides.back().PeakIndex, 1);
    // Entries 1 and 2 are the lower and upper peak of A2. Trimming changed the neighbour too, so
    // both must be stored, or the reopened file would show the two peaks overlapping.
    EXPECT_EQ(stored.Overrides[1].EndTemp, 66.0);
    EXPECT_EQ(stored.Overrides[2].BeginTemp, 66.0);

    // The file opened again: the same readings, the stored settings.
    testing::FakeMeltData reopened;
    // The stored record must be in place before the window is built, because the Window
    // constructor already generates the peaks and lays the overrides on them.
    reopened.stored = stored;
    RecordingSettings otherSettings;
    Window second(reopened, otherSettings);
    EXPECT_EQ(second.form.m_MeltPeakList, form.m_MeltPeakList);
    // Nothing has been edited in the second window. Undo is offered because the stored overrides
    // make its peaks differ from the generated ones.
    EXPECT_NE(second.form.m_ControlFlags.bUndoAvailable, 0);
}

TEST_F(MeltApply, UndoRestoresTheGeneratedPeaksAndLeavesTheFilter) {
    // Set before the window opens, so its peaks are first found with 1.5. Undo then has both a
    // threshold and edits to take back.
    data.stored.Criteria.Threshold = 1.5;
    Window window(data, settings);
    frmDDMeltCurve& form = window.form;
    Edit(form);
    // Undo is pressed without Apply, so it has to drop edits that were never stored.
    Press(*form.m_picUndoMeltPeakChanges);

    testing::FakeMeltData fresh;
    RecordingSettings freshSettings;
    // An untouched window over the same readings supplies the expected list. Comparing with it
    // also shows that the peaks were found again at the default 1.0 and not at the stored 1.5.
    Window generated(fresh, freshSettings);
    EXPECT_EQ(form.m_MeltPeakList, generated.form.m_MeltPeakList);
    EXPECT_EQ(form.m_AutoPeakFindCriteria.Threshold, 1.0);
    EXPECT_EQ(form.lblPositiveThreshold.text, "1.00");
    EXPECT_EQ(data.stored.Criteria.Threshold, 1.0);
    EXPECT_EQ(data.stored.OverrideCount, 0);
    // An empty set of overrides still holds one element. OverrideCount, not the size of the
    // vector, tells how many entries count.
    EXPECT_EQ(data.stored.Overrides.size(), 1u);
    // The parameter sheet is cleared before it is loaded again, and the threshold text goes out
    // last. Undo does not use UpdateMPParamsVAS, the call Apply makes.
    EXPECT_EQ(settings.calls, (std::vector<std::string>{"ClearMPParamsSpreadsheet", "LoadMPParamsVAS",
                                                        "ReinitSelFluorMCParams 1.00"}));
    EXPECT_EQ(form.m_ControlFlags.bApplyPending, 0);
    EXPECT_EQ(form.m_ControlFlags.bUndoAvailable, 0);
    EXPECT_FALSE(form.chkbxEditPeak.checked);
    EXPECT_EQ(form.m_lPeakEditMode, kNoEditMode);
}

TEST_F(MeltApply, EveryEditOffersApplyAndTheApplyPictureStoresIt) {
    struct Case {
        const char* what;
        std::function<void(frmDDMeltCurve&)> edit;
        // Deleting, naming and moving a limit change the peak itself and offer Undo at once.
        // Unticking include and ticking the PCR correction only make Apply available.
        bool undo;  // the edit alone offers Undo
    };
    const Case cases[] = {
        {"delete a row in delete mode",
         [](frmDDMeltCurve& form) {
             form.chkbxDeletePeak.checked = true;
             form.chkbxDeletePeak_Click();
             // UserClick goes through the control, so this row also covers the link from the
             // control to the form's handler, which a direct call to the handler would skip.
             form.vaSpreadDDMCPeakID.UserClick(kColMeltTemp, 2);
         },
         true},
        {"type a descriptor",
         [](frmDDMeltCurve& form) {
             form.vaSpreadDDMCPeakID.SetActiveCell(kColDescriptor, 1);
             form.vaSpreadDDMCPeakID.SetText(kColDescriptor, 1, "Product");
             form.vaSpreadDDMCPeakID.UserKeyUp('t', 0);
         },
         true},
        {"untick include",
         [](frmDDMeltCurve& form) {
             // The peak mode is switched before the include box is touched, and the result of
             // UserSetCheck is asserted so that a refused tick is reported here and not as a
             // missing Apply.
             form.cbMeltPeakMode.SetListIndex(1);
             form.cbMeltPeakMode_Click();
             ASSERT_TRUE(form.vaSpreadDDMCPeakID.UserSetCheck(kColInclude, 1, false));
         },
         false},
        {"drop the temperature bar on a begin cell",
         [](frmDDMeltCurve& form) {
             form.chkbxEditPeak.checked = true;
             form.chkbxEditPeak_Click();
             form.vaSpreadDDMCPeakID.SetActiveCell(kColBeginTemp, 1);
             ASSERT_EQ(form.ApplyTemperatureBarEdit(70.0), 0);
         },
         true},
        {"tick Correct PCR Data",
         [](frmDDMeltCurve& form) {
             form.chkbxCorrectPCRThreshold.checked = true;
             form.chkbxCorrectPCRThreshold_Click();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own data, settings and window. Otherwise the store count and the Undo
        // state of one case would carry over into the next.
        testing::FakeMeltData fresh;
        RecordingSettings freshSettings;
        Window window(fresh, freshSettings);
        frmDDMeltCurve& form = window.form;
        // Nothing is pending after the file opens: Apply refuses the click.
        EXPECT_FALSE(form.m_picApplyMeltPeakChanges->PictureEnabled());
        EXPECT_FALSE(form.m_picUndoMeltPeakChanges->PictureEnabled());
        Press(*form.m_picApplyMeltPeakChanges);
        EXPECT_EQ(fresh.stores, 0);

        c.edit(form);
        EXPECT_TRUE(form.m_picApplyMeltPeakChanges->PictureEnabled());
        EXPECT_EQ(form.m_picUndoMeltPeakChanges->PictureEnabled(), c.undo);
        Press(*form.m_picApplyMeltPeakChanges);
        EXPECT_EQ(fresh.stores, 1);
        EXPECT_FALSE(form.m_picApplyMeltPeakChanges->PictureEnabled());
        // Whatever the edit alone offered, Undo is available once something has been applied.
        EXPECT_TRUE(form.m_picUndoMeltPeakChanges->PictureEnabled());
        EXPECT_EQ(form.m_lPeakEditMode, kNoEditMode);
        // The capture is shared by all the cases, so a message box raised in one case also fails
        // those after it.
        EXPECT_TRUE(capture.boxes().empty());
    }
}

TEST_F(MeltApply, AWindowCleanedForANewFileBuildsItsChartWithoutAFault) {
    for (bool cleanAll : {true, false}) {
        SCOPED_TRACE(cleanAll);
        testing::FakeMeltData fresh;
        RecordingSettings freshSettings;
        Window window(fresh, freshSettings);
        frmDDMeltCurve& form = window.form;
        form.CleanUp(cleanAll);
        // Starts the readings again at 50.0. Without this the next 80 would begin at 90.0 and the
        // check of the lower axis end would fail.
        fresh.next = 0;
        fresh.NextReadings(80, testing::TwoPeakCurve);
        EXPECT_EQ(form.CreateChartMC(0, 3, fresh.wells), 0);
        EXPECT_EQ(form.UpdateChartMC(0, 3), 0);
        // GoogleTest evaluates the streamed text only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(capture.boxes().empty()) << capture.boxes().front().text;
        // The chart drawn from the new data shows their range.
        const charts::ChartAxisState& x = form.oc2dMeltCurve.Axis(charts::ChartAxis::X);
        EXPECT_LE(x.Min, 50.0);
        EXPECT_GE(x.Max, 89.5);
    }
}

TEST_F(MeltApply, ATabChangeTakesTheTraceStylesChosenElsewhere) {
    Window window(data, settings);
    frmDDMeltCurve& form = window.form;
    charts::TraceStyleState& styles = form.TraceStyles();
    ASSERT_EQ(styles.WellsInfoArr.size(), 3U);
    styles.g_bNewTraceStyles = false;
    // Another chart window's trace style dialog gave the first well colour 10.
    styles.SelectedOption = charts::kGroupSelectedWells;
    // WellsInfoArr counts from 0 and the chart's series from 1, so entry 0 styles Series(1).
    styles.WellsInfoArr[0].ColorIndex = 10;
    // No restyle is requested here; the tab change alone has to pick up the new colour. The second
    // change proves the same for the derivative plot.
    form.tabstripDDMCGraphs.Select(kPlotFluorescence);
    EXPECT_EQ(form.oc2dMeltCurve.Series(1).Style.LineColor, charts::TraceColor(10));
    EXPECT_FALSE(form.chkbxMCSettings.enabled);
    form.tabstripDDMCGraphs.Select(kPlotDerivative);
    EXPECT_EQ(form.oc2dMeltCurve.Series(1).Style.LineColor, charts::TraceColor(10));
    EXPECT_TRUE(form.chkbxMCSettings.enabled);
}

TEST_F(MeltApply, ApplyWithTooFewPointsStillEndsTheEditSession) {
    Window window(data, settings);
    frmDDMeltCurve& form = window.form;
    // Five points are one fewer than peak generation accepts, so the recalculation gives up early.
    form.m_MeltPeakData.PPSer = 5;
    form.chkbxEditPeak.checked = true;
    form.chkbxEditPeak_Click();
    // Set by hand because no edit was made; otherwise the check that it gets cleared would prove
    // nothing.
    form.m_ControlFlags.bApplyPending = -1;
    const auto before = form.m_MeltPeakList;
    form.MCRecalculate_Click();
    EXPECT_EQ(form.m_MeltPeakList, before);
    EXPECT_EQ(data.stores, 0);
    EXPECT_EQ(form.m_ControlFlags.bApplyPending, 0);
    // Even the early exit goes through the closing steps: pending is cleared, Undo offered, edit
    // mode left and painting resumed. Only the peak list and the store stay as they were.
    EXPECT_NE(form.m_ControlFlags.bUndoAvailable, 0);
    EXPECT_EQ(form.m_lPeakEditMode, kNoEditMode);
    EXPECT_FALSE(form.RepaintSuspended());
}

TEST_F(MeltApply, TheMeltFilterGuardWarnsOnlyWhenPeaksWereEdited) {
    Window window(data, settings);
    MeltFilterChangeGuard guard(window.form, settings);
    EXPECT_TRUE(guard.ConfirmFilterChange());
    EXPECT_TRUE(capture.boxes().empty());
    EXPECT_EQ(settings.calls, (std::vector<std::string>{"ClearMPParamsSpreadsheet"}));

    // The name is written straight into the list and no flag is set, so the guard must find the
    // edit by looking at the peaks themselves.
    window.form.m_MeltPeakList[2].Peaks[0].PeakName = "Primer dimer";
    settings.calls.clear();
    // The answers are used up in order: the first question gets Cancel, which returns false and
    // leaves the settings alone, and the second gets OK.
    capture.ui.ui.boxAnswers = {platform::mb::IdCancel, platform::mb::IdOK};
    EXPECT_FALSE(guard.ConfirmFilterChange());
    EXPECT_TRUE(settings.calls.empty());
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(
        capture.boxes()[0].text,
        "All melt peak overrides and peak names \r\nwill be lost with this filtering change.  Proceed? ");
    EXPECT_TRUE(guard.ConfirmFilterChange());
    EXPECT_EQ(settings.calls, (std::vector<std::string>{"ClearMPParamsSpreadsheet"}));
}

// Writes down the holds and releases of painting together with the threshold refresh, so one list
// shows whether the refresh fell between them.
struct AmplificationSpy final : MeltAmplificationWindow {
    void SetRepaintSuspendedAC(bool suspended) override { calls.push_back(suspended ? "hold" : "paint"); }
    void RefreshBaselineThreshold() override { calls.push_back("threshold"); }
    std::vector<std::string> calls;
};

TEST_F(MeltApply, OnlyAChangedMeltFilterDiscardsThePeaksAndAnalysesAgain) {
    Window window(data, settings);
    frmDDMeltCurve& form = window.form;
    analysis::ODMFiles files;
    analysis::DataAnalyst analyst{files};
    data.filterAnalyst = &analyst;
    AmplificationSpy amp;
    form.SetAmplificationWindow(amp);
    charts::testing::FakeChartWindow view;
    form.SetChartWindowOutput(view);
    ASSERT_GT(form.m_MeltPeakList[0].PeakCount, 0);

    // The callback plays the user while the dialog is open. Cancelling must leave the peaks alone
    // and cause no redraw, yet painting is still held and released once.
    view.filterUser = [](charts::frmSetDigitalFilters& d) { d.CancelClick(); };
    form.mnuDataHDigitalFilter_Click();
    EXPECT_GT(form.m_MeltPeakList[0].PeakCount, 0);
    EXPECT_EQ(data.redraws, 0);
    EXPECT_EQ(amp.calls, (std::vector<std::string>{"hold", "paint"}));

    amp.calls.clear();
    data.pcrReadings = true;
    view.filterUser = [](charts::frmSetDigitalFilters& d) {
        ASSERT_EQ(d.Target(), charts::FilterTarget::Melt);
        d.rbICWeightedMean_Click();
        d.OKClick();
    };
    form.mnuDataHDigitalFilter_Click();
    EXPECT_EQ(analyst.State().DataAnalysis.MCDigitalFilter, analysis::filter::kWeightedMean);
    EXPECT_EQ(data.redraws, 1);
    // Every series keeps a peak list, without peaks until the chart is drawn again.
    ASSERT_EQ(form.m_MeltPeakList.size(), 3U);
    for (const analysis::MeltPeakListRec& list : form.m_MeltPeakList) EXPECT_EQ(list.PeakCount, 0);
    // The stored record holds the criteria and no override.
    EXPECT_EQ(data.stored.OverrideCount, 0);
    EXPECT_EQ(settings.calls.front(), "ClearMPParamsSpreadsheet");
    // The threshold is refreshed while painting is held, so the amplification window is painted
    // once, with the new value.
    EXPECT_EQ(amp.calls, (std::vector<std::string>{"hold", "threshold", "paint"}));
    EXPECT_TRUE(form.fraRFUvsTempGraph.visible);
    EXPECT_FALSE(form.RepaintSuspended());
}

TEST_F(MeltApply, TheTraceStyleDialogKnowsItsWindowAndRestylesTheMeltChart) {
    Window window(data, settings);
    frmDDMeltCurve& form = window.form;
    charts::TraceStyleState& styles = form.TraceStyles();
    ASSERT_EQ(styles.WellsInfoArr.size(), 3U);
    // The file's analysis is over: the charts keep the styles of the trace table.
    styles.g_bNewTraceStyles = false;
    charts::testing::FakeChartWindow view;
    form.SetChartWindowOutput(view);
    bool shownWhileOpen = false;
    // The callback captures locals by reference. That works because it runs inside
    // mnuAdjustColor_Click, which also makes it the only moment when the dialog counts as shown.
    view.traceStyleUser = [&](charts::frmColorDefiniton& d) {
        shownWhileOpen = form.IsColorDefnFormShown();
        // The colour pictures count from 0 and the stored colours from 1, so picture 9 gives
        // ColorIndex 10.
        d.Picture96_Click(9);
        d.optApply_Click(charts::frmColorDefiniton::ApplyOption::SelectedWell);
        // Styling the well in the grid's first well cell.
        d.flxgrdSelectWell.SetRow(1);
        d.flxgrdSelectWell.SetCol(1);
        d.flxgrdSelectWell_Click();
        d.m_picApply_Click();
    };
    form.mnuAdjustColor_Click();
    EXPECT_TRUE(shownWhileOpen);
    EXPECT_FALSE(form.IsColorDefnFormShown());
    EXPECT_EQ(styles.WellsInfoArr[0].ColorIndex, 10);
    EXPECT_EQ(form.oc2dMeltCurve.Series(1).Style.LineColor, charts::TraceColor(10));
    // The second well must keep its colour, which shows that the SelectedWell option did not
    // restyle the whole chart.
    EXPECT_NE(form.oc2dMeltCurve.Series(2).Style.LineColor, charts::TraceColor(10));
    EXPECT_FALSE(form.RepaintSuspended());
}

}  // namespace
}  // namespace meltcurve
