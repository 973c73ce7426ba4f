// The amplification window's access rules, its analysis-mode, display-mode and
// data-set switches, the selections made as a user would, and the curve-fit data.
#include "amplification/frmDDPCRAmpCycle.h"

#include "analysis/curve_shape.h"
#include "analysis/cycle_positions.h"
#include "analysis/data_analyst.h"
#include "common/failure.h"
#include "common/scope_guard.h"
#include "common/wells.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

#include <algorithm>

namespace amplification {

namespace u = analysis::unchanged;

// ---- access rules ----

std::int32_t frmDDPCRAmpCycle::RunState() {
    // The state is asked for by the analyst's master record head, so it is tied to the data being
    // analysed.
    return amp_->Services().run->RunListRunState(Analyst().QueryODMasterRecHead());
}

// Works out the access state afresh from the analysis record, the run state, the window mode and
// the list selections. It keeps no history, so a method that changes one of these calls it
// afterwards, when the new values are stored. Later blocks override earlier ones, so their order
// matters.
void frmDDPCRAmpCycle::ManageControlAccess() {
    common::TrappedVoid("ManageControlAccess", [&] {
        analysis::PCRDataAnalysisRec r;
        Analyst().QueryPCRDataAnalysisRec(r);
        const std::int32_t run = RunState();
        // A paused run does not count as idle. This is not the exact opposite of the running test
        // in ManageMenuAccess, which looks for a running or paused state: a state outside those
        // four would lock the controls here without blocking the menu entries there.
        const bool idle = run == kRunIdle || run == kRunComplete;
        // The comparison relies on the numeric order of the mode codes: baseline subtraction and
        // the modes numbered above it have baseline and threshold settings.
        const bool baseline = r.AnalysisMode >= analysis::mode::kBaselineSubtracted;
        const bool window = m_bMeanWindowMode;
        // A list with one data set offers no choice, so it needs at least two entries. While the
        // data window is being set, the list stays locked.
        const bool dataSets = cbDataSelectReading.ListCount() > 1 && !window;

        cbDataSelectDisplayModeState.enabled = idle && !window;
        cbDataSelectReadingState.enabled = idle && dataSets;
        cbNoiseReductionBaseLineState.enabled = idle && !window;
        m_picPCRSelectWell.SetPictureEnabled(idle);
        chkbxTCSettings.enabled = idle && baseline;
        chkbxDisplayData.enabled = idle;
        optUseThresholdState.enabled = idle && baseline;
        for (ControlState* box : {&txtBeginState, &txtEndState, &txtMultiplierState, &txtOverrideState}) {
            box->enabled = idle && baseline;
        }
        // All Candidates and the curve fit exclude each other. This entry is locked while the fit
        // is in force, and SetNoiseReductionBaseLine refuses the fit while all candidates are
        // displayed.
        mnuDataH.mnuDisplayAllCandidates.enabled =
            idle && r.AnalysisMode != analysis::mode::kBaselineSubtractedCurveFit;
        mnuDataH.mnuDisplaySinglePoint.enabled = idle && !window;
        mnuDataH.mnuDataHDisplay.enabled = idle;
        const bool log = m_Zoom->m_PlotScaleRec.YAxisLog != 0;
        {
            // Setting the checked state can run the toggle's click handler. With the flag up that
            // handler returns at once, so bringing the button into line with the axis does not
            // rescale the chart.
            common::FlagRaised sync(m_bLogToggleSync);
            picToggleChartView.SetPicture(log ? "logview_normal" : "normalview_normal");
            m_picToggleChartView.SetPictureChecked(log);
            m_picToggleChartView.SetPictureEnabled(idle);
        }

        // Two routes show the threshold panel: a threshold that is both computable and available,
        // or a list entry past the first. The second route shows it even before a threshold has
        // been computed.
        const bool thresholdShown = (analysis::modDAUtils::IsPCRThresholdComputable(Analyst().State()) &&
                                     analysis::modDAUtils::IsPCRThresholdAvailable(Analyst().State())) ||
                                    cbNoiseReductionBaseLine.ListIndex() > 0;
        picDataAndTCC.visible = thresholdShown;
        // The data grid and the threshold options use the same panel, whose picture showDataGrid
        // swaps, so the options give way while the grid is shown.
        for (ControlState& option : optThresholdState)
            option.visible = thresholdShown && !fraDataDisplay.visible;
        picToggleChartViewState.visible = thresholdShown && !window;
        fraTC.visible = thresholdShown;

        // Recalculation is offered once a field has been edited in a mode that uses a baseline.
        // ChangeDisplayMode and RecomputeThresholdForSelection lock the button again after
        // computing.
        m_picRecalcThresholdCycle.SetPictureEnabled(baseline && m_bUserFieldChanged);
        for (std::size_t i = 0; i < 2; ++i) {
            optBaselineState[i].enabled = baseline;
            optThresholdState[i].enabled = baseline;
        }
        lblTCCComputedThreshold.enabled = baseline;
        fraPCRSaveTrace.visible = baseline;

        // List entry 1 is All Candidates, which works with user defined values, so the automatic
        // choices are barred and both option pairs moved to their second member. This has to
        // follow the loop above, which would otherwise enable the automatic options again in a
        // baseline mode.
        if (cbDataSelectDisplayMode.ListIndex() == 1) {
            optBaselineState[0].enabled = false;
            optThresholdState[0].enabled = false;
            // The flags mark the option changes below as made by the program, so that click
            // handlers testing them do not take the changes for a user's choice.
            common::FlagRaised b(g_bSuppressBaselineOptionClick);
            common::FlagRaised t(g_bSuppressThresholdOptionClick);
            optBaseline = {false, true};
            optThreshold = {false, true};
            optUseDefinedThreshold = true;
        }
        picSetDataWindow.visible = window;
        // ChangeDisplayMode sets these controls itself at its end, so they are left alone while it
        // is still moving between modes.
        if (!m_bChangingDisplayMode) ThresholdControlsVisibleInvisible(!optThreshold[0]);
        // These controls stay hidden whatever was decided above. The display mode is reached
        // through the menu entries instead, and SelectPCRDisplayModeAsUser tests those entries,
        // not the list.
        chkbxDisplayData.visible = false;
        cbDataSelectDisplayModeState.visible = false;
        chkbxModifyPWFFile.visible = false;
    });
    Changed.Raise();
}

// Refreshes the menu entries just before the popup is requested. popupShown starts false and turns
// true as the last step of the body, so a refresh that stops halfway does not open a menu with
// half its entries updated.
void frmDDPCRAmpCycle::ManageMenuAccess() {
    mnuDataH.popupShown = false;
    common::TrappedVoid("ManageMenuAccess", [&] {
        const std::int32_t run = RunState();
        const bool running = run == kRunRunning || run == kRunPaused;
        DataHandlingMenu& m = mnuDataH;
        m.mnuDataHAdjustGraph.enabled = !running && !m_bPlotAreaModified;
        m.mnuDataHDigitalFilter.enabled = !running;
        // Either kind of zoom, or a modified plot area, gives something to restore. While the plot
        // area is modified, the adjust command above is locked.
        m.mnuDataHRestoreGraph.enabled = m_bPlotAreaModified || m_Zoom->m_bLinearZoom || m_Zoom->m_bLogZoom;
        // This compares counts alone: with 96 series on the chart and 95 in the visible list the
        // entry is enabled, and with 96 in both it is locked.
        m.mnuDataHShowAllTraces.enabled =
            static_cast<std::int32_t>(m_aiVisibleSeries.size()) != oc2dPCRAmpCycle.SeriesCount();
        m.mnuDataHCopyGraph.enabled = !running;
        chkbxDisplayData.enabled = !running;
        m.mnuDataHPrintData.enabled = !running && fraDataDisplay.visible;
        m.mnuDataHPrintForm.enabled = !running;
        m.mnuDataHPrintGraph.enabled = !running;
        m.mnuDataHPrintThresholdResults.enabled = !running && fraTC.visible;
        m.mnuAdjustColor.enabled = !running && !styles_->WellsInfoArr.empty();
        m.mnuDataHScaleChart.enabled = !running;
        analysis::PCRDataAnalysisRec r;
        Analyst().QueryPCRDataAnalysisRec(r);
        m.mnuDataHSetDataAnalysisWindow.enabled =
            !running && r.AnalysisMode >= analysis::mode::kBaselineSubtracted && !m_bMeanWindowMode;
        m.popupShown = true;
    });
    Changed.Raise();
    if (mnuDataH.popupShown) PopupMenuRequested.Raise();
}

void frmDDPCRAmpCycle::mnuDataHShowAllTraces_Click() {
    common::TrappedVoid("mnuDataHShowAllTraces_Click", [&] {
        // The visible list is rebuilt to the chart's full series count first, because the next
        // call shows the traces named in that list.
        InitVisibleSeriesList(oc2dPCRAmpCycle.SeriesCount());
        ShowACTracesFromVisibleSeriesList();
    });
}

void frmDDPCRAmpCycle::mnuDataHDisplay_Click() {
    common::TrappedVoid("mnuDataHDisplay_Click", [&] {
        // The grid must be switched before the access rules run, since they read
        // fraDataDisplay.visible to decide whether the threshold options show.
        showDataGrid(!mnuDataHDisplayChecked);
        ManageControlAccess();
    });
}

// Keeps the flag, the menu check mark and the frame's visibility in step; other methods test the
// flag or the frame, so the three must agree. The grid is filled when it is shown, and hiding it
// brings back the panel picture that fits the baseline option. Changed is not raised here:
// mnuDataHDisplay_Click gets that through ManageControlAccess.
void frmDDPCRAmpCycle::showDataGrid(bool show) {
    mnuDataHDisplayChecked = show;
    mnuDataH.mnuDataHDisplay.checked = show;
    fraDataDisplay.visible = show;
    if (show) {
        picDataAndTCC.picture = "datadisplay";
        UpdateDataDisplayGrid();
    } else {
        picDataAndTCC.picture = optBaseline[0] ? "autocalcbaseline" : "userdefinedbaseline";
    }
}

// ---- analysis mode ----

void frmDDPCRAmpCycle::SetNoiseReductionBaseLine(std::string& name) {
    // The name is both input and output. A mode that is refused comes back as the name of the mode
    // in force, with the list returned to that entry, so the caller must not rely on its own text
    // afterwards. An unknown name stores nothing, but still passes through the redraw and refresh
    // at the end.
    common::TrappedVoid("SetNoiseReductionBaseLine", [&] {
        analysis::PCRDataAnalysisRec r;
        Analyst().QueryPCRDataAnalysisRec(r);
        const std::string inForce = modDDPCRAmpCycleUtils::PCRAnalysisModeToString(r.AnalysisMode);
        if (name == inForce) {
            // Raised to tell cbNoiseReductionBaseLine_Click that the mode did not change. That
            // handler then skips the threshold computation and lowers the flag.
            m_bAnalysisModeSetByProgram = true;
            return;
        }
        auto refuse = [&] {
            name = inForce;
            const int entry = cbNoiseReductionBaseLine.Find(inForce);
            // A negative result means that the list has no entry for the mode, and the selection
            // is then left alone.
            if (entry >= 0) SetNoiseReductionListIndex(entry);
        };
        // Changes the analysis mode alone; the other arguments are the markers for fields to be
        // kept.
        auto store = [&](std::int32_t mode) {
            Analyst().SetPCRDataAnalysisRec(mode, u::kPCRDigitalFilter, u::kMCDigitalFilter, u::kDyeLayer,
                                            u::kDisplayMode, u::kReadingSelect, u::kDataSelectMethod);
        };
        fraPCRSaveTrace.visible = false;
        std::int32_t closed = 0;
        Analyst().QueryODClosedQCDCSCount(closed);
        bool curveFit = false;
        if (name == "Raw" || name == kBackgroundSubtracted || name == "Normalized") {
            store(name == "Raw"                   ? analysis::mode::kRaw
                  : name == kBackgroundSubtracted ? analysis::mode::kBackgroundSubtracted
                                                  : analysis::mode::kNormalized);
            if (name != "Normalized" && chkbxTCSettingsValue) {
                // No settings to show without a baseline: the window goes with its box.
                chkbxTCSettingsValue = false;
                chkbxTCSettings_Click();
            }
            UpdateStatusBarDA(2, 0);
        } else if (name == kBaselineSubtracted) {
            // A baseline needs five closed cycles: a count of 4 is refused and 5 goes through. The
            // refusal comes before anything is stored, so the old mode stays in force.
            if (r.ClosedQCDCSCount < 5) {
                refuse();
                return;
            }
            UpdateStatusBarDA(2, 1);
            store(analysis::mode::kBaselineSubtracted);
            if (chkbxTCSettingsValue) settingsWindow_->ShowSettingsWindow();
            fraPCRSaveTrace.visible = true;
        } else if (name == "Delta Normalized") {
            store(analysis::mode::kDeltaNormalized);
        } else if (name == kBaselineSubtractedCurveFit) {
            // Both closed counts must reach five. This test runs before the raw mode test, so raw
            // data with too few cycles is refused without the message.
            if (closed < 5 || r.ClosedQCDCSCount < 5 || r.DisplayMode == analysis::kDisplayAllCandidates) {
                refuse();
                return;
            }
            // The fit cannot be entered directly from raw data. The user is told why, and the list
            // goes back to raw.
            if (r.AnalysisMode == analysis::mode::kRaw) {
                platform::Ui().ErrorBarMessage(kRawToCurveFitMessage, 1, true);
                refuse();
                return;
            }
            store(analysis::mode::kBaselineSubtractedCurveFit);
            OpenProgress();
            m_bDataChanged = true;
            // The order matters: the mode is stored, the chart is redrawn in that mode, and then
            // the fit is made from the display data. CurveFitBaselineGetData follows because it
            // puts the fitted points on the chart.
            amp_->RedrawPCRChart(0);
            BaselineCurveFitFunction();
            CurveFitBaselineGetData();
            modDDPCRAmpCycleUtils::DisplayPCRAmpCycleYAxisTitle(oc2dPCRAmpCycle,
                                                                analysis::mode::kBaselineSubtractedCurveFit);
            m_bDataChanged = false;
            curveFit = true;
        }
        // The curve fit has already drawn and titled its chart, so this redraw is for the other
        // modes. The record is read again because r still holds the mode from before the change.
        if (!curveFit) {
            m_bDataChanged = true;
            analysis::PCRDataAnalysisRec now;
            Analyst().QueryPCRDataAnalysisRec(now);
            modDDPCRAmpCycleUtils::DisplayPCRAmpCycleYAxisTitle(oc2dPCRAmpCycle, now.AnalysisMode);
            amp_->RedrawPCRChart(0);
        }
        ShowThresholdBar(cbNoiseReductionBaseLine.ListIndex() > 0);
        settingsWindow_->UpdateParamsForm();
        // The tabs and view options that a threshold makes available follow the mode.
        amp_->Windows().dataWindow->ManageDAControls(amp_->Services().run->IsProtocolRunning(0));
        // Called last, when the mode, the list entry and the threshold display have their final
        // values.
        ManageControlAccess();
    });
}

void frmDDPCRAmpCycle::cbNoiseReductionBaseLine_Click() {
    // The flag is good for one call. A selection made by the program uses it up and refreshes the
    // access rules, without analysing the data again.
    if (m_bAnalysisModeSetByProgram) {
        m_bAnalysisModeSetByProgram = false;
        ManageControlAccess();
        return;
    }
    SetMousePointer(kPointerHourglass);
    oc2dPCRAmpCycle.SetRepaintSuspended(true);
    // Whatever way the handler is left, repainting resumes first and then the pointer returns to
    // normal.
    common::ScopeExit restore([&] {
        oc2dPCRAmpCycle.SetRepaintSuspended(false);
        SetMousePointer(kPointerDefault);
    });
    std::string name = cbNoiseReductionBaseLine.Text();
    SetNoiseReductionBaseLine(name);
    // Read after the mode change, because a refused mode moves the list back to the entry in
    // force.
    const std::int32_t index = cbNoiseReductionBaseLine.ListIndex();
    // The threshold is computed for the two baseline entries, and not when the flag reports that
    // the chosen mode was already in force.
    if (!m_bAnalysisModeSetByProgram && (index == kListBaselineSubtracted || index == kListCurveFit)) {
        ComputeThreshold();
        updateSettingsRow();
    }
    NotifyEndPointDataChanged();
    CloseProgress();
    // SetNoiseReductionBaseLine may have raised the flag. Left up, it would swallow the next real
    // click.
    m_bAnalysisModeSetByProgram = false;
}

void frmDDPCRAmpCycle::cbDataSelectReading_Click() {
    // Uses up the program's mark, as the mode list does, so the next selection by hand is handled
    // in full.
    if (m_bReadingSetByProgram) {
        m_bReadingSetByProgram = false;
        return;
    }
    common::TrappedVoid("cbDataSelectReading_Click", [&] {
        const std::int32_t code = SelectedPCRReading();
        analysis::PCRDataAnalysisRec r;
        Analyst().QueryPCRDataAnalysisRec(r);
        // The set in force again: nothing to analyse.
        if (code == r.ReadingSelect) {
            NotifyEndPointDataChanged();
            CloseProgress();
            return;
        }
        // The results derived from the old data set are dropped before the new code is stored, so
        // the redraw cannot mix the two. In single point display, the reason "DataSet" also clears
        // the baseline cycles held for each series.
        ResetVariables("DataSet");
        analysis::modDataAnalyst::ClearCurveFitBaselineData(Analyst().State());
        oc2dPCRAmpCycle.SetRepaintSuspended(true);
        SetMousePointer(kPointerHourglass);
        common::ScopeExit restore([&] {
            oc2dPCRAmpCycle.SetRepaintSuspended(false);
            SetMousePointer(kPointerDefault);
        });
        Analyst().SetPCRDataAnalysisRec(u::kAnalysisMode, u::kPCRDigitalFilter, u::kMCDigitalFilter,
                                        u::kDyeLayer, u::kDisplayMode, code, u::kDataSelectMethod);
        m_bDataChanged = true;
        amp_->RedrawPCRChart(0);
        std::int32_t closed = 0;
        Analyst().QueryODClosedQCDCSCount(closed);
        // The record is read a second time because the closed count in r belongs to the set shown
        // before.
        Analyst().QueryPCRDataAnalysisRec(r);
        if (closed < 5 || r.ClosedQCDCSCount < 5) {
            // Too few cycles for a baseline: the set is shown background subtracted.
            Analyst().SetPCRDataAnalysisRec(analysis::mode::kBackgroundSubtracted, u::kPCRDigitalFilter,
                                            u::kMCDigitalFilter, u::kDyeLayer, u::kDisplayMode,
                                            u::kReadingSelect, u::kDataSelectMethod);
            // The flag covers the list change so that the handler does not treat it as a choice by
            // the user. It is lowered explicitly afterwards, in case setting the entry did not run
            // the handler. If the name is not in the list, entry 0 is taken.
            m_bAnalysisModeSetByProgram = true;
            cbNoiseReductionBaseLine.SetListIndex(
                std::max(0, cbNoiseReductionBaseLine.Find(kBackgroundSubtracted)));
            m_bAnalysisModeSetByProgram = false;
            modDDPCRAmpCycleUtils::DisplayPCRAmpCycleYAxisTitle(oc2dPCRAmpCycle,
                                                                analysis::mode::kBackgroundSubtracted);
            ShowThresholdBar(false);
        }
        refreshThreshold();
        NotifyEndPointDataChanged();
        CloseProgress();
        ManageControlAccess();
    });
}

void frmDDPCRAmpCycle::OpenProgress() {
    if (!progress_->Visible()) progress_->Show();
}

void frmDDPCRAmpCycle::CloseProgress() {
    if (!progress_->Visible()) return;
    // The indicator is set back to zero before hiding, so the next opening starts from empty.
    progress_->UpdateProgressIndicator(0);
    progress_->Hide();
}

void frmDDPCRAmpCycle::NotifyEndPointDataChanged() {
    analysis::PCRDataAnalysisRec r;
    Analyst().QueryPCRDataAnalysisRec(r);
    // End point data goes with the single point display, so in other display modes there is
    // nothing to mark as changed.
    if (r.DisplayMode == analysis::kDisplaySinglePoint) endPoint_->SetEndPointDataChanged(true);
}

// ---- display mode ----

void frmDDPCRAmpCycle::ChangeDisplayMode(std::int32_t index) {
    // Index 0 means single point and other values mean all candidates. The cleanup is set up
    // outside the trapped body, so early returns and failures inside it also end with the flag
    // lowered, repainting resumed and the pointer restored.
    SetMousePointer(kPointerHourglass);
    common::ScopeExit restore([&] {
        m_bChangingDisplayMode = false;
        oc2dPCRAmpCycle.SetRepaintSuspended(false);
        SetMousePointer(kPointerDefault);
    });
    common::TrappedVoid("ChangeDisplayMode", [&] {
        const std::string target = index != 0 ? "All Candidates" : "Single Point";
        // The list was moved by the program, so the analysis record is already being handled
        // elsewhere. Just the two menu check marks follow, and the mark is used up.
        if (m_bDisplayModeSetByProgram) {
            m_bDisplayModeSetByProgram = false;
            mnuDataH.mnuDisplayAllCandidates.checked = index != 0;
            mnuDataH.mnuDisplaySinglePoint.checked = index == 0;
            return;
        }
        analysis::PCRDataAnalysisRec r;
        Analyst().QueryPCRDataAnalysisRec(r);
        if (modDDPCRAmpCycleUtils::PCRDisplayModeToString(r.DisplayMode) == target) return;
        oc2dPCRAmpCycle.SetRepaintSuspended(true);
        const std::int32_t displayMode =
            index != 0 ? analysis::kDisplayAllCandidates : analysis::kDisplaySinglePoint;
        Analyst().SetPCRDataAnalysisRec(u::kAnalysisMode, u::kPCRDigitalFilter, u::kMCDigitalFilter,
                                        u::kDyeLayer, displayMode, u::kReadingSelect, u::kDataSelectMethod);
        {
            // Moving the list can lead back into this method. The raised flag sends that inner
            // call down the short path above instead of starting a second change.
            common::FlagRaised own(m_bDisplayModeSetByProgram);
            cbDataSelectDisplayMode.SetListIndex(index != 0 ? 1 : 0);
        }
        // Leaving automatic settings for All Candidates fixes the present values, so the user is
        // shown them first. An override takes precedence over the computed threshold: with no
        // override and a current threshold of 87.26, the message shows 87.3.
        if (index == 1 && cbNoiseReductionBaseLine.ListIndex() > 0 && (optBaseline[0] || optThreshold[0])) {
            analysis::PCRBaseLineRec b;
            Analyst().QueryPCRBaseLineRec(b);
            const double threshold =
                b.ThresholdOverride != analysis::kNoThreshold ? b.ThresholdOverride : b.CurrentThreshold;
            const std::vector<std::int16_t> cycles = analysis::ClosedPCRCycles(Analyst().State());
            // Repainting resumes while the message box is open, so that the chart behind it can be
            // drawn, and is suspended again once the box closes.
            oc2dPCRAmpCycle.SetRepaintSuspended(false);
            platform::Ui().MsgBox(std::string(kAllCandidatesMessage) + "\r" + "Baselines " +
                                  std::to_string(analysis::CycleAtPosition(cycles, b.BaseLineBegin)) +
                                  " to " + std::to_string(analysis::CycleAtPosition(cycles, b.BaseLineEnd)) +
                                  "\r" + " User Defined Threshold of " +
                                  platform::vb::Format(threshold, "#0.0") + " will be applied.");
            oc2dPCRAmpCycle.SetRepaintSuspended(true);
            if (optThreshold[0]) Analyst().SetUserDefinedThresholdState(0);
        }
        // From here until the flag drops, ManageControlAccess leaves the threshold controls alone,
        // so access updates during the redraw cannot disturb them.
        m_bChangingDisplayMode = true;
        // The analyst takes these states as -1 for on and 0 for off. They are handed over before
        // the redraw, which works on the analyst's data.
        Analyst().SetAutoBaselineState(optBaseline[0] ? -1 : 0);
        Analyst().SetAutoThresholdState(optThreshold[0] ? -1 : 0);
        m_bDataChanged = true;
        amp_->RedrawPCRChart(0);
        if (index != 0) {
            optBaselineState[0].enabled = false;
            optThresholdState[0].enabled = false;
            common::FlagRaised b(g_bSuppressBaselineOptionClick);
            common::FlagRaised t(g_bSuppressThresholdOptionClick);
            optBaseline = {false, true};
            optThreshold = {false, true};
            optUseDefinedThreshold = true;
        } else {
            optBaselineState[0].enabled = true;
            optThresholdState[0].enabled = true;
        }
        // The redraw has replaced the display data. In curve fit mode the fit must therefore be
        // made again and put on the chart before the threshold is computed; plain baseline
        // subtraction needs the threshold alone.
        const std::int32_t entry = cbNoiseReductionBaseLine.ListIndex();
        if (entry == kListBaselineSubtracted || entry == kListCurveFit) {
            if (entry == kListCurveFit) {
                BaselineCurveFitFunction();
                CurveFitBaselineGetData();
            }
            ComputeThreshold();
        }
        // The computation above has taken up the settings, so no edit is left waiting for a
        // recalculation.
        m_picRecalcThresholdCycle.SetPictureEnabled(false);
        m_bUserFieldChanged = false;
        CloseProgress();
        m_bChangingDisplayMode = false;
        updateSettingsRow();
        if (cbDataSelectDisplayMode.ListIndex() == 1) BaselineCycleWindow.visible = false;
        BaseLineControlsVisibleInVisible(!optBaseline[0]);
        ThresholdControlsVisibleInvisible(!optThreshold[0]);
        mnuDataH.mnuDisplayAllCandidates.checked = index != 0;
        mnuDataH.mnuDisplaySinglePoint.checked = index == 0;
        // r was read before the change, but its analysis mode still holds because the display
        // switch stored that field as unchanged.
        const bool endPoint = index == 0 && r.AnalysisMode > analysis::mode::kBaselineSubtracted;
        Amp().Windows().dataWindow->SetEndPointTabCaption(endPoint ? "End Point Analysis"
                                                                   : "End Point Analysis N/A");
        if (endPoint) NotifyEndPointDataChanged();
    });
    Changed.Raise();
}

// ---- derived data and baseline controls ----

void frmDDPCRAmpCycle::ResetVariables(const std::string& change) {
    // The reason text decides how much is dropped. The baseline cycles of the series survive
    // "Baseline" and "Recalculate", and also any reset outside single point display. The curve fit
    // data is cleared in all cases.
    analysis::AnalysisState& state = Analyst().State();
    if (cbDataSelectDisplayMode.ListIndex() == 0 && change != "Baseline" && change != "Recalculate") {
        state.SeriesBaselineCycles.assign(1, analysis::SeriesBaselineCycleRec{});
    }
    // The vectors are left with one blank element, not empty. Once the series count is zero,
    // CurveFitBaselineGetData knows that it has to make the fit anew.
    state.CurveFitData = {};
    state.CurveFitData.TmBs.assign(1, 0.0);
    state.CurveFitData.Series.assign(1, analysis::PCRAmpSeriesRec{});
}

// True means that the user sets the baseline, so the begin and end boxes show. The panel picture
// changes only while the data grid is hidden, since the grid has its own picture.
void frmDDPCRAmpCycle::BaseLineControlsVisibleInVisible(bool isVisible) {
    txtBeginState.visible = isVisible;
    txtEndState.visible = isVisible;
    if (!fraDataDisplay.visible)
        picDataAndTCC.picture = isVisible ? "userdefinedbaseline" : "autocalcbaseline";
    // Recalculation is hidden just when both choices are automatic. An automatic baseline with a
    // user defined threshold still shows it.
    picTCCRecalculateState.visible = !(optBaseline[0] && optThreshold[0]);
    Changed.Raise();
}

// ---- selections as a user ----

namespace {
// Applies the conditions under which a user could operate the control: closed data present, no run
// in progress, and the control both shown and enabled. Menu entries are not ControlStates, so
// their callers wrap the entry's state in a temporary one.
bool Available(bool closedSets, bool running, const ControlState& control) {
    return closedSets && !running && control.visible && control.enabled;
}
}  // namespace

std::int32_t frmDDPCRAmpCycle::SelectBaseLineAnalysisModeAsUser(std::int32_t mode) {
    return common::Trapped("SelectBaseLineAnalysisModeAsUser", [&]() -> std::int32_t {
        analysis::PCRDataAnalysisRec r;
        Analyst().QueryPCRDataAnalysisRec(r);
        // Asking for the mode already in force counts as success, even when the control is locked,
        // because this comes before the availability test.
        if (mode == r.AnalysisMode) return 0;
        if (!Available(r.ClosedQCDCSCount > 0, IsRunInProgress(), cbNoiseReductionBaseLineState))
            return kNotAvailable;
        const bool baseline = mode == analysis::mode::kBaselineSubtracted ||
                              mode == analysis::mode::kBaselineSubtractedCurveFit;
        if (baseline && r.ClosedQCDCSCount < 5) return kNotAvailable;
        // Besides the two baseline modes, raw and background subtracted are accepted here;
        // normalized and delta normalized are not.
        if (!baseline && mode != analysis::mode::kRaw && mode != analysis::mode::kBackgroundSubtracted) {
            return kNotAvailable;
        }
        const int entry =
            std::max(0, cbNoiseReductionBaseLine.Find(modDDPCRAmpCycleUtils::PCRAnalysisModeToString(mode)));
        // The mode change is done by the list's click handler. Selecting another entry is left to
        // set it off, but an entry that is already selected brings no change, so the handler is
        // called directly.
        if (entry != cbNoiseReductionBaseLine.ListIndex()) {
            cbNoiseReductionBaseLine.SetListIndex(entry);
        } else {
            cbNoiseReductionBaseLine_Click();
        }
        return 0;
    });
}

std::int32_t frmDDPCRAmpCycle::SelectBaseLineCyclesAsUser(std::int16_t option) {
    return common::Trapped("SelectBaseLineCyclesAsUser", [&]() -> std::int32_t {
        const bool autoBaseline = Analyst().QueryAutoBaselineState() != 0;
        // Option 0 is automatic and option 1 is user defined. The return covers both the option
        // already in force and other values, such as 2, so the array index below is certain to be
        // 0 or 1.
        if (!((option == 0 && !autoBaseline) || (option == 1 && autoBaseline))) return 0;
        if (!Available(Analyst().State().DataAnalysis.ClosedQCDCSCount > 0, IsRunInProgress(),
                       optBaselineState[static_cast<std::size_t>(option)])) {
            return kNotAvailable;
        }
        optBaseline = {option == 0, option == 1};
        // The state is stored before the redraw. In curve fit mode the fit is then renewed before
        // the threshold, which has to match the curves on the chart.
        Analyst().SetAutoBaselineState(option == 0 ? -1 : 0);
        m_bDataChanged = true;
        amp_->RedrawPCRChart(0);
        if (cbNoiseReductionBaseLine.ListIndex() == kListCurveFit) {
            BaselineCurveFitFunction();
            CurveFitBaselineGetData();
        }
        ComputeThreshold();
        BaseLineControlsVisibleInVisible(option == 1);
        return 0;
    });
}

std::int32_t frmDDPCRAmpCycle::SelectPCRDataAnalysisWindowAsUser(std::int32_t method, double position,
                                                                 double width) {
    return common::Trapped("SelectPCRDataAnalysisWindowAsUser", [&]() -> std::int32_t {
        // The limits are written as negated ranges so that a NaN is refused too: its comparisons
        // are false, and the negation turns that into out of range. A position of 0 or 1 is
        // accepted, while a width must lie between 0.01 and 0.99.
        if (!(position >= 0.0 && position <= 1.0) || !(width >= 0.01 && width <= 0.99)) return kOutOfRange;
        analysis::PCRDataAnalysisRec r;
        Analyst().QueryPCRDataAnalysisRec(r);
        // The entry's enabled state is the one ManageMenuAccess sets: no run going, a mode with a
        // baseline, and no data window being set already.
        if (!Available(r.ClosedQCDCSCount > 0, IsRunInProgress(),
                       ControlState{true, mnuDataH.mnuDataHSetDataAnalysisWindow.enabled, {}, {}})) {
            return kNotAvailable;
        }
        bool stored = false;
        // Each value is stored just when it differs, and the status bar is updated once if at
        // least one was. Repeating the same request changes nothing and still returns 0.
        if (method != r.DataSelectMethod) {
            Analyst().SetPCRDataAnalysisRec(u::kAnalysisMode, u::kPCRDigitalFilter, u::kMCDigitalFilter,
                                            u::kDyeLayer, u::kDisplayMode, u::kReadingSelect, method);
            stored = true;
        }
        if (position != r.DataWindowPosition) {
            Analyst().SetDataWindowPositionPercent(position);
            stored = true;
        }
        if (width != r.DataWindowWidth) {
            Analyst().SetDataWindowWidth(width);
            stored = true;
        }
        if (stored) UpdateStatusBarDA(2, 1);
        return 0;
    });
}

std::int32_t frmDDPCRAmpCycle::SelectPCRDataSetAsUser(std::int32_t code) {
    return common::Trapped("SelectPCRDataSetAsUser", [&]() -> std::int32_t {
        analysis::PCRDataAnalysisRec r;
        Analyst().QueryPCRDataAnalysisRec(r);
        if (code == r.ReadingSelect) return 0;
        if (!Available(r.ClosedQCDCSCount > 0, IsRunInProgress(), cbDataSelectReadingState))
            return kNotAvailable;
        std::int16_t index = 0;
        if (lists_.PCRReadingSelectCodeToIndex(code, index) != 0) return kNotAvailable;
        cbDataSelectReading.SetListIndex(index);
        // Called directly so that the new set is taken up even if setting the index does not run
        // the handler. Should it run twice, the second pass finds the code already in force and
        // returns early.
        cbDataSelectReading_Click();
        return 0;
    });
}

std::int32_t frmDDPCRAmpCycle::SelectPCRDigitalFilterAsUser(std::int32_t filter, bool global) {
    return common::Trapped("SelectPCRDigitalFilterAsUser", [&]() -> std::int32_t {
        // The range test relies on the filter codes being consecutive from kNone to kWeightedMean.
        if (filter < analysis::filter::kNone || filter > analysis::filter::kWeightedMean) return kOutOfRange;
        analysis::PCRDataAnalysisRec r;
        Analyst().QueryPCRDataAnalysisRec(r);
        if (!Available(r.ClosedQCDCSCount > 0, IsRunInProgress(),
                       ControlState{true, mnuDataH.mnuDataHDigitalFilter.enabled, {}, {}})) {
            return kNotAvailable;
        }
        const bool filterChanged = filter != r.PCRDigitalFilter;
        // The global setting is held as -1 or 0, so the bool is converted before the comparison.
        // Asking for global while 0 is stored compares -1 with 0 and counts as a change.
        const bool globalChanged = (global ? -1 : 0) != r.PCRGlobalFilter;
        if (!filterChanged && !globalChanged) return 0;
        if (filterChanged) {
            Analyst().SetPCRDataAnalysisRec(u::kAnalysisMode, filter, u::kMCDigitalFilter, u::kDyeLayer,
                                            u::kDisplayMode, u::kReadingSelect, u::kDataSelectMethod);
        }
        if (globalChanged) Analyst().SetPCRDigitalFilterGlobal(global ? -1 : 0);
        // Both settings are stored before this single call, so changing the filter and its scope
        // together costs one reprocessing.
        ReprocessFilteredData();
        return 0;
    });
}

// Shared by the filter dialog and SelectPCRDigitalFilterAsUser, which store the new filter first.
// Old derived results are dropped, then the chart is redrawn, and then the threshold is refreshed
// from the new data. The settings row and both status bars follow, since they report the outcome.
void frmDDPCRAmpCycle::ReprocessFilteredData() {
    ResetVariables("DigitalFilter");
    m_bDataChanged = true;
    amp_->RedrawPCRChart(0);
    refreshThreshold();
    updateSettingsRow();
    UpdateStatusBarDA(3, 1);
    endPoint_->UpdateStatusBarEPA(3, 1);
    NotifyEndPointDataChanged();
    CloseProgress();
}

void frmDDPCRAmpCycle::ReloadCurveFitAndThreshold() {
    const std::int32_t entry = cbNoiseReductionBaseLine.ListIndex();
    if (entry != kListBaselineSubtracted && entry != kListCurveFit) return;
    SetMousePointer(kPointerHourglass);
    common::ScopeExit pointer([&] { SetMousePointer(kPointerDefault); });
    // A fit that is still held is reused here; CurveFitBaselineGetData makes a new one just when
    // none is present.
    if (entry == kListCurveFit) CurveFitBaselineGetData();
    ComputeThreshold();
}

void frmDDPCRAmpCycle::RecomputeBaselineAndThreshold(bool suspendRepaint) {
    // Other data types leave the amplification baseline and threshold untouched.
    if (amp_->CurrentDataType() != 1) return;
    refreshThreshold(suspendRepaint);
}

// Unlocks controls after a selection and locks none. The baseline and override boxes need an
// available threshold, while the display mode list does not. The chart is unfrozen in either case.
void frmDDPCRAmpCycle::EnableAnalysisAfterSelection(bool thresholdAvailable) {
    // The data window being set keeps both lists.
    if (thresholdAvailable) {
        if (!m_bMeanWindowMode) cbNoiseReductionBaseLineState.enabled = true;
        txtBeginState.enabled = true;
        txtEndState.enabled = true;
        txtOverrideState.enabled = true;
    }
    if (!m_bMeanWindowMode) cbDataSelectDisplayModeState.enabled = true;
    g_bFreezeAmpCycleChart = false;
    Changed.Raise();
}

void frmDDPCRAmpCycle::RecomputeThresholdForSelection() {
    // Without a successful refresh the controls and the edit mark keep their state, so an edit
    // still waiting can be recalculated later.
    if (!refreshThreshold()) return;
    // The automatic options come back in single point display alone; in All Candidates they have
    // to stay barred.
    if (cbDataSelectDisplayMode.ListIndex() == 0) {
        for (std::size_t i = 0; i < 2; ++i) {
            optBaselineState[i].enabled = true;
            optThresholdState[i].enabled = true;
        }
        chkbxTCSettings.enabled = true;
    }
    m_picRecalcThresholdCycle.SetPictureEnabled(false);
    SetUserFieldChanged(false);
    Changed.Raise();
}

std::int32_t frmDDPCRAmpCycle::SelectPCRDisplayModeAsUser(std::int32_t displayMode) {
    return common::Trapped("SelectPCRDisplayModeAsUser", [&]() -> std::int32_t {
        analysis::PCRDataAnalysisRec r;
        Analyst().QueryPCRDataAnalysisRec(r);
        if (displayMode == r.DisplayMode) return 0;
        // Checked before the menu entry is picked, because the choice below would take an unknown
        // code for All Candidates.
        if (displayMode != analysis::kDisplaySinglePoint && displayMode != analysis::kDisplayAllCandidates) {
            return kNotAvailable;
        }
        const MenuItemState& item = displayMode == analysis::kDisplaySinglePoint
                                        ? mnuDataH.mnuDisplaySinglePoint
                                        : mnuDataH.mnuDisplayAllCandidates;
        if (!Available(r.ClosedQCDCSCount > 0, IsRunInProgress(),
                       ControlState{item.visible, item.enabled, {}, {}})) {
            return kNotAvailable;
        }
        // Going through the menu handlers gives the same result as a choice made by hand, instead
        // of storing the mode directly.
        if (displayMode == analysis::kDisplaySinglePoint) {
            mnuDisplaySinglePoint_Click();
        } else {
            mnuDisplayAllCandidates_Click();
        }
        return 0;
    });
}

// ---- curve fit ----

void frmDDPCRAmpCycle::BaselineCurveFitFunction() {
    common::TrappedVoid("BaselineCurveFitFunction", [&] {
        analysis::modDataAnalPresentation::FitPCRACTracesToPolynomial(
            amp_->DisplayData(), analysis::modDataAnalPresentation::QueryCurveFitPolynomialDegree(),
            analysis::mode::kBaselineSubtractedCurveFit, Analyst().State().CurveFitData);
        // The scale in use when the fit is made is remembered, so that DrawBaseLineCurveFit can
        // return the axes to it later.
        const analysis::PlotScaleRec& s = m_Zoom->m_PlotScaleRec;
        m_CurveFitScaleRange = {s.XBegin, s.XEnd, s.YBegin, s.YEnd};
    });
}

// Puts the fitted curves on the chart in place of the measured points. It makes the fit if none is
// held, and gives up before touching the chart if there is still none or if fetching the data
// fails.
void frmDDPCRAmpCycle::CurveFitBaselineGetData() {
    common::TrappedVoid("CurveFitBaselineGetData", [&] {
        const analysis::PCRAmpCycleData& fit = Analyst().State().CurveFitData;
        // fit is a reference into the analysis state, so the second test sees what
        // BaselineCurveFitFunction has just stored there.
        if (fit.NmSer <= 0) BaselineCurveFitFunction();
        if (fit.NmSer <= 0) return;
        if (FetchPCRData() != 0) return;
        const std::int32_t c = fit.PPSer;
        charts::RepaintBatch batch(oc2dPCRAmpCycle);
        oc2dPCRAmpCycle.SetSeriesCount(fit.NmSer);
        // A row count that is already known is kept for the grid; the fit's points per series fill
        // in when it is still zero.
        if (m_lNumPoints == 0) m_lNumPoints = c;
        vaspreadDD.SetMaxRows(m_lNumPoints);
        for (std::int32_t i = 1; i <= fit.NmSer; ++i) {
            oc2dPCRAmpCycle.SetPointCount(i, c);
            // The chart counts series and points from 1 and the vectors from 0, so chart point (1,
            // 1) takes Series[0].Points[0] against TmBs[0]. The checked access throws if a series
            // is shorter than PPSer, instead of reading past its end.
            const auto& points = fit.Series.at(static_cast<std::size_t>(i - 1)).Points;
            for (std::int32_t j = 1; j <= c; ++j) {
                oc2dPCRAmpCycle.SetPoint(i, j, fit.TmBs.at(static_cast<std::size_t>(j - 1)),
                                         points.at(static_cast<std::size_t>(j - 1)).Amp);
            }
        }
        ShowSelectedAmpCycleTraces();
        if (fraDataDisplay.visible || mnuDataHDisplayChecked) UpdateDataDisplayGrid();
        m_bDataChanged = false;
    });
    Changed.Raise();
}

void frmDDPCRAmpCycle::DrawBaseLineCurveFit() {
    common::TrappedVoid("DrawBaseLineCurveFit", [&] {
        // The axes go back to the range saved with the fit before the curves are loaded, so a
        // later zoom does not decide how they are shown.
        oc2dPCRAmpCycle.SetAxisRange(charts::ChartAxis::X, m_CurveFitScaleRange.XMin,
                                     m_CurveFitScaleRange.XMax);
        oc2dPCRAmpCycle.SetAxisRange(charts::ChartAxis::Y, m_CurveFitScaleRange.YMin,
                                     m_CurveFitScaleRange.YMax);
        CurveFitBaselineGetData();
        if (fraDataDisplay.visible) UpdateDataDisplayGrid();
    });
}

void frmDDPCRAmpCycle::DisplayBaselines(analysis::frmBaselineCycleDisplay& window) {
    common::TrappedVoid("DisplayBaselines", [&] {
        // The first visible series is the one described. With an empty list the checked access
        // throws before the window is touched, so it is not shown.
        const std::int16_t s = m_aiVisibleSeries.at(0);
        const std::int16_t well = m_aiSeriesWellIndex.at(static_cast<std::size_t>(s - 1));
        const analysis::SeriesBaselineCycleRec& cycles =
            Analyst().State().SeriesBaselineCycles.at(static_cast<std::size_t>(s - 1));
        common::modTCUtilities::RowColPair pair;
        window.lblWellNameInfo = common::modTCUtilities::WellNameFromIndex(pair, well);
        // The table holds 1-based positions in the data; the window names their cycles.
        const std::vector<std::int16_t> held = analysis::ClosedPCRCycles(Analyst().State());
        // CycleAtPosition is given a 0-based position, hence the subtraction. If the held cycles
        // are 3, 4 and 5, a BeginCycle of 2 becomes position 1 and is shown as cycle 4.
        window.lblMinBaselineCycle = std::to_string(analysis::CycleAtPosition(held, cycles.BeginCycle - 1));
        window.lblMaxBaselineCycle = std::to_string(analysis::CycleAtPosition(held, cycles.EndCycle - 1));
        window.loaded = true;
        window.visible = true;
    });
}

// Copies the scale in use as the user's log range. The axis type is not tested, so the caller must
// call it while the record holds log limits.
void frmDDPCRAmpCycle::SaveLogUserRange() {
    const analysis::PlotScaleRec& s = m_Zoom->m_PlotScaleRec;
    m_Zoom->m_LogUserRange = {s.XBegin, s.XEnd, s.YBegin, s.YEnd};
}

void frmDDPCRAmpCycle::updateWellsinfoArr() {
    common::TrappedVoid("updateWellsinfoArr", [&] {
        for (charts::WellsInfoArrRec& entry : styles_->WellsInfoArr) {
            if (std::find(m_aiSeriesWellIndex.begin(), m_aiSeriesWellIndex.end(), entry.WellIndex) ==
                m_aiSeriesWellIndex.end()) {
                // A well without a series on the chart has its sample type cleared, but its entry
                // stays, so the size and order of the style list do not change.
                entry.SampleType = 0;
            }
        }
    });
}

}  // namespace amplification
