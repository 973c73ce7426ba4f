/*
 * Gives a run its access to the analysis engine: readings are transferred and matrix elements
 * computed, the record is prepared, and the amplification and melt windows are driven. The classes
 * do little of their own and work on the engine held in e_, so what one call writes to the
 * analyst's record is what later calls read. The one method with a strict order is
 * CollectAfterRunData, which collects, saves, reopens the saved file and saves again if that
 * changed the data.
 */
#include "app/run_engine.h"

#include "analysis/data_candidate_sets.h"
#include "opticaldata/run_record.h"

namespace app {

std::int32_t EngineRunUpdate::TransferData(std::int16_t head) {
    return analysis::modDataAnalyst::TransferData(e_.analyst, e_.passes.services, head);
}

std::int32_t EngineRunUpdate::ComputeResponseMatrixElements(bool verbose) {
    std::int32_t closed = 0;
    // Fills closed, which must be known before the candidate list is handed on with it.
    analysis::modDataAnalyst::QueryClosedQCDCSCount(e_.analyst, closed);
    return e_.passes.decon.ComputeResponseMatrixElements(e_.analyst.State().DCSList, closed, verbose);
}

void EngineRunDataSetup::SetPCRDyeLayerToFirstReporter(const platesetup::PSDocRec& plate) {
    std::int32_t dyeLayer = 0;
    e_.coordinator.SetPCRDyeLayerToFirstReporter(plate.SelFluors, plate.Header.SelFluorCount, dyeLayer);
}

void EngineRunDataSetup::UpdateRunParamsDA(std::int16_t, const opticaldata::RunParamsRec& params) {
    opticaldata::UpdateRunParamsDA(e_.analyst.Record(), params);
}

void SuspendAnalysisCharts(amplification::frmDDPCRAmpCycle& amplification, meltcurve::frmDDMeltCurve& melt,
                           bool suspend) {
    // Both windows are switched in one call, so a call with true needs a later one with false to
    // let them repaint.
    melt.SetRepaintSuspendedMC(suspend);
    amplification.SetRepaintSuspendedAC(suspend);
}

void EngineRunWindows::ShowMeltDerivativeWhenDisplayable() {
    if (e_.melt.IsMeltCurveDataSetDisplayablePostRun(meltcurve::kPlotDerivative))
        e_.melt.tabstripDDMCGraphs.Select(meltcurve::kPlotDerivative);
}

void EngineRunWindows::CollectAfterRunData() {
    e_.amp.CollectAfterRunData();
    const opticaldata::ODDocRec& rec = e_.analyst.Record();
    // An end-point run, a run without readings or one without a file path stops here, keeping the
    // analysis just collected.
    if (rec.PSDoc.Header.PlateSetupUse != opticaldata::kUseRegularPCR || e_.coordinator.IsEndPointRun() ||
        rec.DataCount <= 0 || rec.FilePath.empty())
        return;
    // Only data as saved are opened again; a failed save leaves the run's analysis.
    if (e_.analyst.QueryODMasterRecDirtyState(0)) {
        std::string current;
        if (e_.save.SaveOPDFile(current) != 0) return;
    }
    // A copy, because rec refers to the analyst's live record, whose FilePath can change while the
    // run is being opened.
    const std::string path = rec.FilePath;
    // What the open repairs in the run's own data is saved with them, as the run's end saves.
    if (opening_->OpenSavedRun(path) == 0 && e_.analyst.QueryODMasterRecDirtyState(0)) {
        std::string current;
        e_.save.SaveOPDFile(current);
    }
}

void EngineRunWindows::EnableAmpAnalysisControls() {
    amplification::frmDDPCRAmpCycle& w = e_.amplification;
    w.cbDataSelectDisplayModeState.enabled = true;
    // A single data set leaves nothing to choose.
    w.cbDataSelectReadingState.enabled = w.cbDataSelectReading.ListCount() > 1;
    w.cbNoiseReductionBaseLineState.enabled = true;
    w.m_picPCRSelectWell.SetPictureEnabled(true);
    w.chkbxTCSettings.enabled = true;
    w.chkbxDisplayData.enabled = true;
    w.optUseThresholdState.enabled = true;
    // The list holds addresses, so the loop enables the window's own boxes and not copies of them.
    for (auto* box : {&w.txtBeginState, &w.txtEndState, &w.txtMultiplierState, &w.txtOverrideState}) {
        box->enabled = true;
    }
    // Comes last, so one refresh covers all the states set above.
    w.RefreshAC();
}

void EngineRunWindows::CreateChartMC(std::int16_t head, const std::vector<std::int16_t>& wells) {
    // The count is narrowed to 16 bits, so the list may hold at most 32767 wells.
    e_.melt.CreateChartMC(head, static_cast<std::int16_t>(wells.size()), wells);
}

void EngineRunWindows::CreateChartAC(std::int16_t head, const std::vector<std::int16_t>& wells) {
    e_.amplification.CreateChartAC(head, static_cast<std::int16_t>(wells.size()), wells);
}

}  // namespace app
