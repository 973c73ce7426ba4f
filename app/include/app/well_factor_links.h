// The persistent well-factor dialog as the three analysis windows reach it, and
// what the end-point window reads of the windows around it: the analysis settings
// grid for its status panels and the kind of run loaded.
#pragma once

#include "amplification/amp_roles.h"
#include "amplification/amp_utils.h"
#include "amplification/frmDDPCRAmpCycle.h"
#include "analysis/amp_analysis.h"
#include "analysis/data_analyst.h"
#include "common/progress_window.h"
#include "common/roles.h"
#include "dataanalysis/frmDDThresholdParams.h"
#include "dataanalysis/opd_utils.h"
#include "endpoint/endpoint_roles.h"
#include "imaging/frmPersistentWellFactors.h"
#include "meltcurve/melt_roles.h"

#include <cstdint>
#include <string>

namespace app {

// The dialog on screen: the shell's view shows it modally and returns when it closed.
class WellFactorDialogWindow {
public:
    virtual ~WellFactorDialogWindow() = default;
    virtual void ShowModal() = 0;
};

// No view (the program without its shell): the dialog never opens, so nothing is applied.
class NoWellFactorDialogWindow final : public WellFactorDialogWindow, public common::NullRole {
public:
    void ShowModal() override {}
};

struct WellFactorEngine {
    imaging::frmPersistentWellFactors& dialog;
    analysis::DataAnalyst& analyst;
    analysis::AmpAnalysis& amp;
    dataanalysis::modOPDUtils& coordinator;
    amplification::frmDDPCRAmpCycle& amplification;
    common::frmProgressBar& progress;
};

// The program's one dialog for the amplification, melt and end-point windows, and
// the reprocessing of the shared data after it.
class ProgramWellFactors final : public amplification::WellFactorDialog,
                                 public meltcurve::WellFactorApplication,
                                 public endpoint::WellFactorReprocessing {
public:
    explicit ProgramWellFactors(const WellFactorEngine& engine) : e_(engine) {}

    void SetWindow(WellFactorDialogWindow& window) { window_ = window; }
    WellFactorDialogWindow& Window() const { return window_.get(); }

    // ---- the three windows ----
    void ShowPersistentWellFactorsDialog() override { window_->ShowModal(); }
    bool ApplyPWFToData() override { return e_.dialog.ApplyPWFToData(); }
    void SetPWFApplyStatus(bool applied) override { e_.dialog.SetPWFApplyStatus(applied); }

    // ---- the melt window ----
    void ForceRefreshAllForms() override { e_.coordinator.ForceRefreshAllForms(); }
    void RedrawPCRChart(int head) override { e_.amp.RedrawPCRChart(static_cast<std::int16_t>(head)); }
    void SetODMasterRecDirtyState(bool dirty) override { e_.analyst.SetODMasterRecDirtyState(dirty); }

    // ---- the end-point window ----
    void ShowPersistentWellFactors() override {
        window_->ShowModal();
        ForceRefreshAllForms();
    }
    void SetAmpChartRepaintSuspended(bool suspended) override {
        e_.amplification.SetRepaintSuspendedAC(suspended);
    }
    void RedrawPCRChart() override {
        e_.amp.RedrawPCRChart(0);
        // As after the amplification window's own Apply: the curve-fit baselines (which the
        // end-point records read) and the threshold follow the data's new factors.
        amplification::frmDDPCRAmpCycle& w = e_.amplification;
        const std::int32_t entry = w.NoiseReductionListIndex();
        if (entry != amplification::kListBaselineSubtracted && entry != amplification::kListCurveFit) return;
        if (entry == amplification::kListCurveFit) {
            w.BaselineCurveFitFunction();
            w.CurveFitBaselineGetData();
        }
        w.ComputeThreshold();
    }
    void CloseProgress() override { e_.progress.Close(); }

private:
    WellFactorEngine e_;
    NoWellFactorDialogWindow noWindow_;
    common::Role<WellFactorDialogWindow> window_{noWindow_};
};

// The analysis settings grid (vaSpreadDAParams) as the end-point status panels read it.
class EndPointSettingsTexts final : public endpoint::AnalysisSettingsTexts {
public:
    explicit EndPointSettingsTexts(dataanalysis::frmDDThresholdParams& window) : window_(window) {}
    std::string SettingsCellText(std::int32_t row, std::int32_t column) override {
        return window_.SettingsCellText(row, column);
    }
    std::int32_t SettingsCurrentRow() override { return window_.SettingsActiveRow(); }

private:
    dataanalysis::frmDDThresholdParams& window_;
};

// The loaded data's kind as the analysis coordinator tells it.
class EndPointRunKind final : public endpoint::EndPointRunQuery {
public:
    explicit EndPointRunKind(dataanalysis::modOPDUtils& coordinator) : coordinator_(coordinator) {}
    bool IsEndPointRun() override { return coordinator_.IsEndPointRun(); }

private:
    dataanalysis::modOPDUtils& coordinator_;
};

}  // namespace app
