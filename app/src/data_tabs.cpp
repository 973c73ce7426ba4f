/*
 * Answers questions about the loaded data and prepares the pages that show them. The yes-or-no and
 * count methods only ask the analyst, the coordinator and the run services, while the others drive
 * the View/Save Data grid, the amplification window and the end-point window.
 */
#include "app/data_tabs.h"

#include "analysis/amp_analysis.h"
#include "analysis/data_candidate_sets.h"
#include "analysis/std_curve.h"
#include "common/fault_services.h"

namespace app {

namespace {

// The View/Save Data grid shows the analysed dye layer.
constexpr std::int32_t kDyeLayerCode = 1;
constexpr std::int16_t kPureDyeUse = 5;

}  // namespace

// End-point data do not count as PCR data here, even when readings are present. Otherwise a single
// reading on the record's own head is enough.
bool ProgramDataTabs::IsPCRDataPresent() {
    const analysis::DataAnalyst& a = w_.analyst;
    return !w_.coordinator.IsEndPointRun() && a.QueryODMasterRecQCDataCount(a.QueryODMasterRecHead()) != 0;
}

std::int32_t ProgramDataTabs::ClosedMeltStepCount() {
    std::int32_t count = 0;
    analysis::modDataAnalyst::QueryClosedMCDCSCount(w_.analyst, count);
    return count;
}

bool ProgramDataTabs::IsProtocolRunning(std::int16_t head) {
    return common::RunServices().IsProtocolRunning(head);
}

bool ProgramDataTabs::IsStdCurveAvailable() {
    // A run on head 0 has refused the page before this question.
    return analysis::modDDPCRStdCurveUtils::IsPCRStdCurveAvailable(w_.analyst, 0);
}

// The grid stays hidden while it is filled in steps, then is shown again with one Changed at the
// end. The wells come first and the columns of the chosen view after them. If a threshold is
// available but the well data give a nonzero status, or if there is no threshold and no end-point
// view of an end-point run, the page goes to the standard-quantities view.
void ProgramDataTabs::FillViewSaveData() {
    dataanalysis::frmData& d = w_.data;
    dataanalysis::modOPDUtils& c = w_.coordinator;
    platform::SpreadModel& grid = d.vaSpreadDAQuantitiesIDs;
    d.vaSpreadDAQuantitiesIDsVisible = false;
    c.DisplayDAQuantitiesIDsWells(kDyeLayerCode, grid);
    if (analysis::modDAUtils::IsPCRThresholdAvailable(w_.analyst.State())) {
        if (c.LoadPCRWellDataRec() != 0) {
            w_.viewSave.ChooseView(dataanalysis::kViewStandardQuantities);
        } else if (d.optVDTCycle.value) {
            c.DisplayDAQuantitiesIDsTCycles(kDyeLayerCode, grid);
        } else if (d.optVDConcentration.value) {
            c.DisplayDAQuantitiesIDsUknQty(kDyeLayerCode, grid);
        } else if (d.optVDEndPoint.value) {
            c.DisplayDAQuantitiesIDsEndPoint(kDyeLayerCode, grid);
        }
    } else if (c.IsEndPointRun() && d.optVDEndPoint.value) {
        c.DisplayDAQuantitiesIDsEndPoint(kDyeLayerCode, grid);
    } else {
        w_.viewSave.ChooseView(dataanalysis::kViewStandardQuantities);
    }
    d.vaSpreadDAQuantitiesIDsVisible = true;
    d.Changed.Raise();
}

bool ProgramDataTabs::PrepareQuantificationPage() {
    amplification::frmDDPCRAmpCycle& amp = w_.amplification;
    opticaldata::PSDocRec plate;
    w_.analyst.QueryODMasterRecPSDocRec(plate);
    // Only a protocol running on the record's head forces both option pairs to their first choice
    // and hides their controls; a plate with the pure-dye use keeps its options as they are.
    if (IsProtocolRunning(w_.analyst.QueryODMasterRecHead()) && plate.Header.PlateSetupUse != kPureDyeUse) {
        // Chosen by the program, not the user: the options' handlers stay out.
        amp.g_bSuppressBaselineOptionClick = true;
        amp.g_bSuppressThresholdOptionClick = true;
        amp.optBaseline = {true, false};
        amp.optThreshold = {true, false};
        amp.ThresholdControlsVisibleInvisible(false);
        amp.BaseLineControlsVisibleInVisible(false);
        amp.g_bSuppressBaselineOptionClick = false;
        amp.g_bSuppressThresholdOptionClick = false;
    }
    // The range, the scale and the trace list are reset whether or not there is a threshold; the
    // result speaks of the threshold alone.
    ResetChartAndLvw();
    const analysis::AnalysisState& state = w_.analyst.State();
    const bool computable = analysis::modDAUtils::IsPCRThresholdComputable(state);
    const bool available = analysis::modDAUtils::IsPCRThresholdAvailable(state);
    return computable && available;
}

void ProgramDataTabs::ShowThresholdOptions(bool thresholdReady) {
    amplification::frmDDPCRAmpCycle& amp = w_.amplification;
    // A ready threshold is not enough: the options stay hidden as long as the data display frame
    // is visible.
    for (amplification::ControlState& option : amp.optThresholdState) {
        option.visible = thresholdReady && !amp.fraDataDisplay.visible;
    }
}

void ProgramDataTabs::ResetChartAndLvw() {
    amplification::frmDDPCRAmpCycle& amp = w_.amplification;
    amp.InitPlotRangeRecAC(false);
    amp.UpdateChartScale();
    amp.LoadTraceListViewControl();
}

void ProgramDataTabs::PrepareEndPointPage(bool selectWellsShown) {
    w_.endPoint.SetSelectWellsDialogVisible(selectWellsShown);
    w_.endPoint.UpdateData();
}

}  // namespace app
