// The program as the Data Analysis window's tab switch sees it: the loaded data
// through the coordinator and the analyst, the run, and the amplification, melt
// and end-point windows that the switch prepares before showing them.
#pragma once

#include "amplification/frmDDPCRAmpCycle.h"
#include "analysis/data_analyst.h"
#include "common/progress_window.h"
#include "dataanalysis/data_tabs.h"
#include "dataanalysis/frmDDThresholdParams.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/opd_utils.h"
#include "dataanalysis/view_save_page.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "meltcurve/frmDDMeltCurve.h"

namespace app {

struct DataTabWindows {
    analysis::DataAnalyst& analyst;
    dataanalysis::modOPDUtils& coordinator;
    dataanalysis::frmData& data;
    dataanalysis::ViewSaveDataPage& viewSave;
    amplification::frmDDPCRAmpCycle& amplification;
    meltcurve::frmDDMeltCurve& melt;
    endpoint::frmEndPointAnalysis& endPoint;
    dataanalysis::frmDDThresholdParams& settings;
    common::frmProgressBar& progress;
    // The Library's flag of a data file being opened for analysis.
    const bool& libraryLoading;
};

class ProgramDataTabs final : public dataanalysis::DataTabServices {
public:
    explicit ProgramDataTabs(const DataTabWindows& windows) : w_(windows) {}

    std::int16_t PlateSetupUse() override { return w_.coordinator.GetDAPlateSetupUse(); }
    bool IsPCRDataPresent() override;
    std::int32_t ClosedMeltStepCount() override;
    bool IsProtocolRunning(std::int16_t head) override;
    bool IsStdCurveAvailable() override;
    // The Library's load switches tabs midway: the hourglass stays until it ends.
    bool DataFileLoading() override { return w_.libraryLoading; }
    void MinimiseSettingsWindow() override { w_.settings.MinimiseSettingsWindow(); }
    void SetAmpRepaintSuspended(bool suspended) override {
        w_.amplification.SetRepaintSuspendedAC(suspended);
    }
    void SetMeltRepaintSuspended(bool suspended) override { w_.melt.SetRepaintSuspendedMC(suspended); }
    void CloseProgressWindow() override { w_.progress.Close(); }
    void BringProgressWindowToFront() override { w_.progress.BringToFront(); }
    void RestoreMousePointer() override { w_.amplification.SetMousePointerAC(0); }
    void FillViewSaveData() override;
    bool SelectGBCurrentReading(protocol::GradientBox& box) override {
        return w_.coordinator.SelectGBCurrentReading(box);
    }
    bool PrepareQuantificationPage() override;
    void ShowThresholdOptions(bool thresholdReady) override;
    void RefreshQuantificationPage() override { w_.amplification.RefreshAC(); }
    void ResetChartAndLvw() override;
    bool IsMeltCurveDataSetDisplayable(std::int16_t kind) override {
        return w_.melt.IsMeltCurveDataSetDisplayablePostRun(kind);
    }
    void SelectMeltGraphTab(std::int16_t tab) override { w_.melt.tabstripDDMCGraphs.Select(tab); }
    void PrepareEndPointPage(bool selectWellsShown) override;

private:
    DataTabWindows w_;
};

}  // namespace app
