// The frame around the melt chart: the status bar and its reset, which controls
// and menu items are offered, copying and printing, and the print title.
#include "analysis/melt_curve.h"
#include "charts/data_display_grid.h"
#include "charts/plot_scale.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/scope_guard.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "meltcurve/melt_filter_guard.h"
#include "platform/paths.h"

namespace meltcurve {

using common::TrappedVoid;

namespace {

// Run state 1 running or 2 paused: commands that change data are not offered.
bool RunInProgress() {
    const std::int32_t state = common::RunServices().HeadRunState();
    return state == 1 || state == 2;
}

}  // namespace

// Clears the action text, then enables the filter and peak panels. The filter text is refreshed on
// the way, while the peak panel keeps whatever text it had. Each call raises Changed, so listeners
// hear of three updates.
void frmDDMeltCurve::InitializeStatusBarMC(std::int16_t plateSetupUse) {
    (void)plateSetupUse;
    UpdateStatusBarMC(1, 2);
    UpdateStatusBarMC(3, 1);
    UpdateStatusBarMC(4, 1);
}

// The category picks the panel, and the numbers do not run in parallel: 0 writes panel 3, 1 writes
// panel 0, 3 writes panel 2 and 4 writes panel 1. An action a category does not handle changes no
// text there, except in category 3, and Changed is raised in all cases.
void frmDDMeltCurve::UpdateStatusBarMC(std::int16_t category, std::int16_t action) {
    TrappedVoid("UpdateStatusBarMC", [&] {
        switch (category) {
            case 0:
                if (action == 3) StatusBarMC[3] = "Analysis: Post-Run";
                if (action == 4) StatusBarMC[3] = "Analysis: Real-Time";
                break;
            case 1:
                if (action == 2) StatusBarMC[0] = "ACTION: ";
                if (action == 8) {
                    StatusBarMC[0] = "ACTION: PCR Correction Applied.";
                    // Starts the timer whose handler returns the panel to the bare "ACTION: ", so
                    // this message is shown only for a while.
                    tmrMeltCurveStatusBar.SetEnabled(true);
                }
                break;
            case 3:
                if (action == 0) StatusBarMCEnabled[2] = false;
                if (action == 1) StatusBarMCEnabled[2] = true;
                // Runs for each action of this category, so enabling or disabling the panel also
                // re-reads the filter text from the settings. The digital filter command relies on
                // that after changing the settings.
                StatusBarMC[2] = action == 2 ? "Filtering: " : settings_.MeltFilterStatusText();
                break;
            case 4:
                if (action == 0) StatusBarMCEnabled[1] = false;
                if (action == 1) StatusBarMCEnabled[1] = true;
                if (action == 2) StatusBarMC[1].clear();
                if (action == 9) StatusBarMC[1] = "Editing Peaks.";
                if (action == 10) StatusBarMC[1] = "Deleting Peaks.";
                break;
            default:
                break;
        }
    });
    Changed.Raise();
}

void frmDDMeltCurve::tmrMeltCurveStatusBar_Timer() {
    // Switched off before the update so that the timer fires once per message; the next correction
    // message starts it again.
    tmrMeltCurveStatusBar.SetEnabled(false);
    UpdateStatusBarMC(1, 2);
}

void frmDDMeltCurve::ManageControlAccess() {
    TrappedVoid("ManageControlAccess", [&] {
        if (!RunInProgress()) {
            // Deleting and editing peaks exclude each other. In edit mode Delete is disabled while
            // Edit stays enabled, and the reverse holds in delete mode. With no peak rows both are
            // disabled.
            chkbxDeletePeak.enabled = m_iPeakRowCount != 0 && m_lPeakEditMode != kEditPeakTempsMode;
            chkbxEditPeak.enabled = m_iPeakRowCount != 0 && m_lPeakEditMode != kDeletePeaksMode;
            if (m_picMCSelectWell) m_picMCSelectWell->SetPictureEnabled(true);
            chkbxDisplayData.enabled = true;
            chkbxMCSettings.enabled = m_MeltCurveDisplay.CurrentPlotType == kPlotDerivative;
        } else {
            chkbxDeletePeak.enabled = false;
            chkbxEditPeak.enabled = false;
            if (m_picMCSelectWell) m_picMCSelectWell->SetPictureEnabled(false);
            chkbxDisplayData.enabled = false;
            chkbxMCSettings.enabled = false;
        }
        // Apply and Undo follow their own flags, whether or not a run is in progress, so pending
        // changes are not stranded when one starts. The picture controls may be absent, hence the
        // null tests.
        if (m_picApplyMeltPeakChanges)
            m_picApplyMeltPeakChanges->SetPictureEnabled(m_ControlFlags.bApplyPending != 0);
        if (m_picUndoMeltPeakChanges)
            m_picUndoMeltPeakChanges->SetPictureEnabled(m_ControlFlags.bUndoAvailable != 0);
        // Both boxes are hidden on each pass, whatever enabled state was chosen above.
        chkbxDisplayData.visible = false;
        chkbxModifyPWFFile.visible = false;
    });
}

// Works out the menu state from the chart, the zoom flags and the run state just before the menu
// is requested. The event is raised last so that the menu appears with the states set here.
void frmDDMeltCurve::ManageMenuAccess() {
    TrappedVoid("ManageMenuAccess", [&] {
        const std::int32_t type = m_MeltCurveDisplay.CurrentPlotType;
        // A plot type that is neither of the two charts gets a default record instead of borrowing
        // the state of one of them.
        const MeltChartStateRec state = type == kPlotFluorescence ? m_ChartStateMC
                                        : type == kPlotDerivative ? m_ChartStateMP
                                                                  : MeltChartStateRec{};
        const bool denied = state.bPlotAreaModifyDenied != 0;
        mnuDataHAdjustGraph.enabled = !denied;
        mnuDataHDigitalFilter.enabled = true;
        // Restore Graph is offered when plot area changes are denied or when a linear or log zoom
        // is active; the zoom and restore commands keep those flags current.
        mnuDataHRestoreGraph.enabled = denied || m_bZoomed != 0 || m_bLogZoomed != 0;
        // Only the counts are compared: with 8 series on the chart and 3 in the visible list there
        // are traces to bring back.
        mnuDataHShowAllTraces.enabled =
            oc2dMeltCurve.SeriesCount() != static_cast<std::int32_t>(m_VisibleSeriesList.size());
        const bool running = RunInProgress();
        // The frame's visibility is the reference here, which brings the menu tick and the check
        // box back into step if one was changed without the other.
        mnuDataHDisplay.checked = fraDataDisplay.visible;
        chkbxDisplayData.checked = fraDataDisplay.visible;
        mnuDataHCopyGraph.enabled = !running;
        mnuDataHDisplay.enabled = !running;
        chkbxDisplayData.enabled = !running;
        mnuDataHPrintData.enabled = !running && fraDataDisplay.visible;
        for (MenuItemState* item :
             {&mnuDataHPrintForm, &mnuDataHPrintGraph, &mnuAdjustColor, &mnuDataHScaleChart})
            item->enabled = !running;
        // Overrides the enabled state given above; the filter command reprocesses melt data and so
        // is withdrawn during a run.
        if (running) mnuDataHDigitalFilter.enabled = false;
    });
    PopupMenuRequested.Raise();
}

void frmDDMeltCurve::mnuDataHShowAllTraces_Click() {
    charts::RepaintBatch batch(oc2dMeltCurve);
    // The list must be complete before the next call, which draws the traces, the trace list and
    // the grids from it.
    InitVisibleSeriesList(data_->NewMeltPoints().NmSer);
    ShowMCTracesFromVisibleSeriesList();
}

void frmDDMeltCurve::mnuDataHDisplay_Click() {
    TrappedVoid("mnuDataHDisplay_Click", [&] {
        // The menu tick is flipped first, and the frame and check box copy it. The grid is filled
        // only when it becomes visible, so a hidden grid can hold old values.
        mnuDataHDisplay.checked = !mnuDataHDisplay.checked;
        fraDataDisplay.visible = mnuDataHDisplay.checked;
        chkbxDisplayData.checked = mnuDataHDisplay.checked;
        if (fraDataDisplay.visible) UpdateDataDisplayGrid();
    });
    Changed.Raise();
}

void frmDDMeltCurve::chkbxDisplayData_Click() {
    TrappedVoid("chkbxDisplayData_Click", [&] {
        // The box already has its new state when this runs, so the grid is filled before the frame
        // appears. The menu tick is left for ManageMenuAccess to match.
        if (chkbxDisplayData.checked) UpdateDataDisplayGrid();
        fraDataDisplay.visible = chkbxDisplayData.checked;
    });
    Changed.Raise();
}

void frmDDMeltCurve::UpdateDataDisplayGrid() {
    TrappedVoid("UpdateDataDisplayGrid", [&] {
        // With nothing to show the grid keeps its present contents; it is not cleared.
        if (m_VisibleSeriesList.empty() || oc2dMeltCurve.SeriesCount() == 0) return;
        charts::FillDataDisplayGrid(vaspreadDD, oc2dMeltCurve, m_lNumPointsDisplayed, m_VisibleSeriesList,
                                    m_WellIndexList);
    });
}

void frmDDMeltCurve::SetDataDisplayGridActiveCell() {
    TrappedVoid("SetDataDisplayGridActiveCell", [&] {
        std::int16_t position = 0;
        if (QueryVisibleSeriesIndex(position, static_cast<std::int16_t>(m_LastDatum.SeriesIndex)) != 0)
            return;
        // Positions count from zero and the cells from one: series 5 in a visible list of 2, 5, 9
        // has position 1 and so gives 2. A series that is not visible leaves the active cell
        // alone.
        vaspreadDD.SetActiveCell(position + 1, m_LastDatum.PointIndex);
    });
}

// The header exists only for copies and printouts. Callers switch it on before the output and off
// afterwards, and the repaint makes the chart take up the change each time.
void frmDDMeltCurve::UpdateChartPrinterTitle(bool show) {
    oc2dMeltCurve.HeaderTitle = show ? modDDMeltCurveUtils::GetMeltCurveChartTitle(
                                           m_MeltCurveDisplay.CurrentPlotType, data_->DataFilePath())
                                     : std::string();
    oc2dMeltCurve.Repaint();
}

void frmDDMeltCurve::mnuDataHCopyGraph_Click() {
    TrappedVoid("mnuDataHCopyGraph_Click", [&] {
        UpdateChartPrinterTitle(true);
        output_->CopyGraph();
        UpdateChartPrinterTitle(false);
    });
}

void frmDDMeltCurve::mnuDataHPrintGraph_Click() {
    TrappedVoid("mnuDataHPrintGraph_Click", [&] {
        UpdateChartPrinterTitle(true);
        charts::PrintOrAdvise(*output_, charts::PrintJob::Graph);
        UpdateChartPrinterTitle(false);
    });
}

void frmDDMeltCurve::mnuDataHPrintData_Click() {
    TrappedVoid("mnuDataHPrintData_Click", [&] {
        const std::string title = modDDMeltCurveUtils::GetMeltCurveChartTitle(
            m_MeltCurveDisplay.CurrentPlotType, data_->DataFilePath());
        // The settings must be in place before printing starts. The orientation is carried over
        // from the grid's present settings, while the title and printout name are made anew.
        vaspreadDD.print = charts::GridPrintSettings(title, vaspreadDD.print.orientation,
                                                     PrintoutName(charts::PrintJob::Data));
        charts::PrintOrAdvise(*output_, charts::PrintJob::Data);
    });
}

std::string frmDDMeltCurve::PrintoutView() const {
    return m_MeltCurveDisplay.CurrentPlotType == kPlotDerivative ? "Melt Peak" : "Melt Curve";
}

std::string frmDDMeltCurve::PrintoutName(charts::PrintJob job) const {
    // Each view prints its own chart and points, the window as it shows that view.
    std::string kind = PrintoutView();
    kind += job == charts::PrintJob::Form ? " Form" : job == charts::PrintJob::Graph ? " Graph" : " Data";
    return platform::paths::PrintoutName(data_->DataFilePath(), kind);
}

void frmDDMeltCurve::mnuDataHPrintForm_Click() {
    TrappedVoid("mnuDataHPrintForm_Click", [&] { charts::PrintOrAdvise(*output_, charts::PrintJob::Form); });
}

// ---- the trace style and digital filter commands ----
bool frmDDMeltCurve::IsColorDefnFormShown() const {
    // mnuAdjustColor_Click raises both flags together, so either one is enough to show that the
    // dialog is open.
    return m_ChartStateMC.bTraceStyleDialogShown != 0 || m_ChartStateMP.bTraceStyleDialogShown != 0;
}

void frmDDMeltCurve::mnuAdjustColor_Click() {
    m_ChartStateMC.bTraceStyleDialogShown = kTrue;
    m_ChartStateMP.bTraceStyleDialogShown = kTrue;
    // Lowers the flags on leaving the function, also after a failure. That is after Changed is
    // raised below, so listeners still find IsColorDefnFormShown true at that moment.
    common::ScopeExit lowered([&] {
        m_ChartStateMC.bTraceStyleDialogShown = 0;
        m_ChartStateMP.bTraceStyleDialogShown = 0;
    });
    common::TrappedVoid("mnuAdjustColor_Click",
                        [&] { charts::ShowTraceStyleDialog(*output_, *styles_, *this, *pending_); });
    Changed.Raise();
}

void frmDDMeltCurve::ResetChartAndLvw() {
    charts::RepaintBatch batch(oc2dMeltCurve);
    // The list comes first because loading it may rewrite the well records in styles_, which are
    // then passed on to colour the traces.
    LoadTraceListViewControl();
    charts::modChartAutoScale::SetTracesColorAndSymbol(oc2dMeltCurve, *styles_, m_WellIndexList,
                                                       m_VisibleSeriesList);
    Changed.Raise();
}

void frmDDMeltCurve::mnuDataHDigitalFilter_Click() {
    // Turns repainting back on for both charts on each way out: no dialog, no change, a failure or
    // a finished update. It runs at the very end, after Changed is raised.
    common::ScopeExit resumed([&] {
        oc2dMeltCurve.SetRepaintSuspended(false);
        amp_->SetRepaintSuspendedAC(false);
    });
    common::TrappedVoid("mnuDataHDigitalFilter_Click", [&] {
        // The guard asks before the peak edits are lost with the change.
        MeltFilterChangeGuard guard(*this, settings_);
        std::unique_ptr<charts::frmSetDigitalFilters> dialog = data_->MeltFilterDialog(guard);
        if (!dialog) return;
        dialog->Form_Load();
        output_->ShowDigitalFilters(*dialog);
        amp_->SetRepaintSuspendedAC(true);
        if (!dialog->DidUserChangeFilterMC()) return;
        oc2dMeltCurve.SetRepaintSuspended(true);
        // The settings are updated before the status bar, which takes its filter text from them.
        settings_.UpdateMCParams();
        UpdateStatusBarMC(3, 1);
        // The peaks of the old filter are gone; the stored record keeps only the criteria.
        m_MeltPeakList.assign(static_cast<std::size_t>(std::max<std::int32_t>(m_MeltPeakData.NmSer, 0)), {});
        RequestUDARUpdateForMeltPeak();
        m_bDataReprocessed = kTrue;
        data_->RedrawPCRChart();
        if (data_->HasPCRReadings()) amp_->RefreshBaselineThreshold();
        fraRFUvsTempGraph.visible = true;
        ManageDisplayMCMPControls();
    });
    Changed.Raise();
}

}  // namespace meltcurve
