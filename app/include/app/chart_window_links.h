// What the chart windows ask of each other and of the analysis coordinator, tied
// together in the program.
#pragma once

#include "amplification/frmDDPCRAmpCycle.h"
#include "analysis/analysis_roles.h"
#include "charts/trace_style_dialog.h"
#include "charts/trace_styles.h"
#include "dataanalysis/coordinator_roles.h"
#include "dataanalysis/opd_utils.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "meltcurve/melt_roles.h"

#include <string>
#include <vector>

namespace app {

// The coordinator's pending Select Wells list, as the trace style dialog reads it.
class CoordinatorPendingWells final : public charts::PendingWellList {
public:
    explicit CoordinatorPendingWells(dataanalysis::modOPDUtils& coordinator) : coordinator_(coordinator) {}
    std::vector<std::int16_t> PendingWells() override;

private:
    dataanalysis::modOPDUtils& coordinator_;
};

// The amplification window as the melt window's filter command reaches it.
class MeltAmplificationLink final : public meltcurve::MeltAmplificationWindow {
public:
    explicit MeltAmplificationLink(amplification::frmDDPCRAmpCycle& amp) : amp_(amp) {}
    void SetRepaintSuspendedAC(bool suspended) override { amp_.SetRepaintSuspendedAC(suspended); }
    void RefreshBaselineThreshold() override { amp_.ReloadCurveFitAndThreshold(); }

private:
    amplification::frmDDPCRAmpCycle& amp_;
};

// The amplification window as the analysis coordinator reaches it. Its full reset
// follows the Library's clean-all flag as it stands.
class AmpCoordinatorLink final : public dataanalysis::AmpCycleWindow {
public:
    AmpCoordinatorLink(amplification::frmDDPCRAmpCycle& amp, analysis::LibraryFlags& library)
        : amp_(amp), library_(library) {}
    void UpdateTCCGridAC() override { amp_.UpdateTCCGridAC(); }
    void ResetSelectionWork() override { amp_.ResetVariables("SelectWells"); }
    void ClearTCCGrid() override;
    void CleanUp() override { amp_.CleanUp(library_.LibraryCleanAllVariables()); }
    void InitializeStatusBarDA(std::int16_t plateSetupUse) override {
        amp_.InitializeStatusBarDA(plateSetupUse);
    }
    void UpdateStatusBarDA(std::int32_t category, std::int32_t action) override {
        amp_.UpdateStatusBarDA(category, action);
    }
    void SetSelectedFluor(const std::string& name) override;
    void SetReportEnabled(bool enabled) override { amp_.m_picPCRAmpCycleReport.SetPictureEnabled(enabled); }
    void RecomputeBaselineAndThreshold(bool suspendRepaint) override {
        amp_.RecomputeBaselineAndThreshold(suspendRepaint);
    }
    void EnableAnalysisAfterSelection(bool thresholdAvailable) override {
        amp_.EnableAnalysisAfterSelection(thresholdAvailable);
    }
    void RecomputeThresholdForSelection() override { amp_.RecomputeThresholdForSelection(); }
    void DisableDataWindowSet() override { amp_.m_picSet.SetPictureEnabled(false); }

private:
    amplification::frmDDPCRAmpCycle& amp_;
    analysis::LibraryFlags& library_;
};

// The melt curve window as the analysis coordinator reaches it.
class MeltCoordinatorLink final : public dataanalysis::MeltCurveWindow {
public:
    MeltCoordinatorLink(meltcurve::frmDDMeltCurve& melt, analysis::LibraryFlags& library)
        : melt_(melt), library_(library) {}
    void CleanUp() override { melt_.CleanUp(library_.LibraryCleanAllVariables()); }
    void InitializeStatusBarMC(std::int16_t plateSetupUse) override {
        melt_.InitializeStatusBarMC(plateSetupUse);
    }
    void UpdateStatusBarMC(std::int32_t category, std::int32_t action) override;
    void SetSelectedFluor(const std::string& name) override;
    void SetReportsEnabled(bool enabled) override;
    bool IsMeltCurveDataSetDisplayablePostRun(std::int16_t kind) override {
        return melt_.IsMeltCurveDataSetDisplayablePostRun(kind);
    }
    std::int16_t SelectedGraphTab() override {
        return static_cast<std::int16_t>(melt_.tabstripDDMCGraphs.SelectedIndex());
    }
    void SelectGraphTab(std::int16_t tab) override { melt_.tabstripDDMCGraphs.Select(tab); }
    void DisplayChartMC() override { melt_.DisplayChartMC(); }
    void DisplayChartMP() override { melt_.DisplayChartMP(); }
    void SetRepaintSuspendedMC(bool suspended) override { melt_.SetRepaintSuspended(suspended); }
    void ClearPeakEditing() override;
    void UpdatePeakIdDisplayGrid() override { melt_.UpdatePeakIdDisplayGrid(); }
    void ClearMPIDSpreadsheet() override { melt_.ClearMPIDSpreadsheet(); }
    std::string PositiveThresholdCaption() override { return melt_.lblPositiveThreshold.text; }

private:
    meltcurve::frmDDMeltCurve& melt_;
    analysis::LibraryFlags& library_;
};

// The analysis windows' well lists: the dye layers' fluor names kept by the
// coordinator, the chart series' wells from the trace table, and the Library's
// new-data flag, which holds until a well selection or an analysis takes the data.
class AnalysisWellListsLink final : public analysis::AnalysisWellLists {
public:
    AnalysisWellListsLink(dataanalysis::modOPDUtils& coordinator, charts::TraceStyleState& traces,
                          const bool& newDataLoading)
        : coordinator_(coordinator), traces_(traces), newDataLoading_(newDataLoading) {}
    void SetWellsInfoFluorNames(const std::vector<std::string>& names) override {
        coordinator_.SetWellsInfoFluorNames(names);
    }
    bool WellSelectionReset() override { return newDataLoading_; }
    std::vector<analysis::AnalysisWellInfo> AnalysisWells() override;

private:
    dataanalysis::modOPDUtils& coordinator_;
    charts::TraceStyleState& traces_;
    const bool& newDataLoading_;
};

}  // namespace app
