// The chart's pop-up menu commands: the scale dialogs, the log view toggle,
// copying and printing.
#include "amplification/frmDDPCRAmpCycle.h"

#include "charts/digital_filter_dialog.h"
#include "charts/tick_spacing.h"
#include "common/failure.h"
#include "common/scope_guard.h"
#include "platform/paths.h"

namespace amplification {

// One batch spans both updates, so the axis limits and the tick spacing that belongs to them
// change together.
void frmDDPCRAmpCycle::UpdateChartScaleFeatures() {
    charts::RepaintBatch batch(oc2dPCRAmpCycle);
    UpdateChartScale();
    UpdateChartTickSpacing();
}

void frmDDPCRAmpCycle::mnuDataHScaleChart_Click() {
    common::TrappedVoid("mnuDataHScaleChart_Click", [&] {
        // The scale comes first because ManageControlAccess reads YAxisLog from the zoom object's
        // scale record to set the log toggle.
        m_Zoom->ScalePCRAMPCycleCurve(true);
        ManageControlAccess();
    });
    Changed.Raise();
}

void frmDDPCRAmpCycle::mnuDataHDigitalFilter_Click() {
    common::TrappedVoid("mnuDataHDigitalFilter_Click", [&] {
        charts::NoFilterChangeGuard noWarning;
        charts::frmSetDigitalFilters dialog(charts::FilterTarget::PCR, Analyst(),
                                            Amp().Services().camera.get(), noWarning);
        dialog.Form_Load();
        output_->ShowDigitalFilters(dialog);
        // This leaves the lambda, not the method: an unchanged filter skips the costly
        // reprocessing, but Changed is still raised below.
        if (!dialog.DidUserChangeFilterPCRAC()) return;
        SetMousePointer(kPointerHourglass);
        // The pointer is restored by scope exit, so a failure during reprocessing cannot leave the
        // hourglass up. The batch is declared later and therefore ends first, while the hourglass
        // still shows.
        common::ScopeExit pointer([&] { SetMousePointer(kPointerDefault); });
        charts::RepaintBatch batch(oc2dPCRAmpCycle);
        ReprocessFilteredData();
    });
    Changed.Raise();
}

void frmDDPCRAmpCycle::mnuDataHAdjustGraph_Click() {
    common::TrappedVoid("mnuDataHAdjustGraph_Click", [&] {
        m_AdjustChart.Show(*output_);
        if (!m_AdjustChart.DidUserChangePlotScaleRecord()) return;
        // This is a reference, so the dialog's values go straight into the zoom object's own
        // record. The tick spacing and the axis update below both work from that record, which is
        // why it must be filled before either runs.
        analysis::PlotScaleRec& scale = m_Zoom->m_PlotScaleRec;
        m_AdjustChart.QueryPlotScaleRecPCRAC(scale.YAxisLog, scale.XBegin, scale.XEnd, scale.YBegin,
                                             scale.YEnd);
        m_udtPlotRange.RangeEnabled = 0;
        // The spacing depends on the new limits, so it is worked out after the query and before
        // the chart is updated.
        charts::modDDPCRAmpCycle::DetermineTickSpacingAC(m_Zoom->m_TickSpacing, scale);
        UpdateChartScaleFeatures();
    });
    Changed.Raise();
}

void frmDDPCRAmpCycle::m_picToggleChartView_Click() {
    // The access rules set the toggle to the axis in use: no rescale then.
    if (m_bLogToggleSync) return;
    common::TrappedVoid("m_picToggleChartView_Click", [&] {
        const bool log = m_picToggleChartView.PictureChecked();
        picToggleChartView.SetPicture(log ? "normalview_normal" : "logview_normal");
        charts::RepaintBatch batch(oc2dPCRAmpCycle);
        // The toggle's checked state decides the view: checked asks for the log axis, unchecked
        // for the linear one.
        m_Zoom->SetLogView(log);
    });
    Changed.Raise();
}

void frmDDPCRAmpCycle::mnuAdjustColor_Click() {
    common::TrappedVoid("mnuAdjustColor_Click",
                        [&] { charts::ShowTraceStyleDialog(*output_, *styles_, *this, *pending_); });
    Changed.Raise();
}

void frmDDPCRAmpCycle::ResetChartAndLvw() {
    charts::RepaintBatch batch(oc2dPCRAmpCycle);
    charts::modChartAutoScale::SetTracesColorAndSymbol(oc2dPCRAmpCycle, *styles_, m_aiSeriesWellIndex,
                                                       m_aiVisibleSeries);
    // The list is loaded after the traces have received their colours and symbols, so that it is
    // built from the finished state.
    LoadTraceListViewControl();
    Changed.Raise();
}

void frmDDPCRAmpCycle::mnuDataHCopyGraph_Click() {
    common::TrappedVoid("mnuDataHCopyGraph_Click", [&] {
        UpdateChartPrinterTitle(true);
        // The title is wanted on the copy but not on screen. Scope exit takes it off again even
        // when copying fails.
        common::ScopeExit untitled([&] { UpdateChartPrinterTitle(false); });
        output_->CopyGraph();
    });
}

void frmDDPCRAmpCycle::mnuDataHPrintGraph_Click() {
    common::TrappedVoid("mnuDataHPrintGraph_Click", [&] {
        UpdateChartPrinterTitle(true);
        common::ScopeExit untitled([&] { UpdateChartPrinterTitle(false); });
        charts::PrintOrAdvise(*output_, charts::PrintJob::Graph);
    });
}

void frmDDPCRAmpCycle::mnuDataHPrintData_Click() {
    common::TrappedVoid("mnuDataHPrintData_Click", [&] {
        const std::string title = modDDPCRAmpCycleUtils::GetPCRAmpCycleChartTitle(Analyst());
        // The print settings are replaced as a whole, so the orientation already held by the grid
        // is passed back in; without that, each printout would lose it.
        vaspreadDD.print = charts::GridPrintSettings(title, vaspreadDD.print.orientation,
                                                     PrintoutName(charts::PrintJob::Data));
        charts::PrintOrAdvise(*output_, charts::PrintJob::Data);
    });
}

void frmDDPCRAmpCycle::mnuDataHPrintThresholdResults_Click() {
    common::TrappedVoid("mnuDataHPrintThresholdResults_Click", [&] {
        const std::string title = modDDPCRAmpCycleUtils::GetPCRAmpCycleChartTitle(Analyst());
        vaspreadTCC.print = charts::GridPrintSettings(title, vaspreadTCC.print.orientation,
                                                      PrintoutName(charts::PrintJob::ThresholdResults));
        charts::PrintOrAdvise(*output_, charts::PrintJob::ThresholdResults);
    });
}

// Builds the name from the analysis mode, the kind of printout and the data file name. With the
// mode string "Raw" and the job Data, the text handed on is "Raw Amplification Data". An empty
// mode string leaves just the kind, without a leading blank. A job that matches none of the three
// tests is named as the form.
std::string frmDDPCRAmpCycle::PrintoutName(charts::PrintJob job) {
    const char* kind = job == charts::PrintJob::Graph              ? "Amplification Graph"
                       : job == charts::PrintJob::Data             ? "Amplification Data"
                       : job == charts::PrintJob::ThresholdResults ? "Threshold Results"
                                                                   : "Amplification Form";
    // Each analysis mode prints other curves and cycles: its printouts are kept apart.
    analysis::PCRDataAnalysisRec r;
    // The mode is read from the analyst at the time of the call, so the name follows the mode in
    // force and not the list selection.
    Analyst().QueryPCRDataAnalysisRec(r);
    const std::string mode = modDDPCRAmpCycleUtils::PCRAnalysisModeToString(r.AnalysisMode);
    return platform::paths::PrintoutName(Analyst().QueryODMasterRecFileName(0),
                                         mode.empty() ? kind : mode + " " + kind);
}

// Unlike the graph and grid commands, the form is printed without a chart title or new grid
// settings.
void frmDDPCRAmpCycle::mnuDataHPrintForm_Click() {
    common::TrappedVoid("mnuDataHPrintForm_Click",
                        [&] { charts::PrintOrAdvise(*output_, charts::PrintJob::Form); });
}

}  // namespace amplification
