// The analysis engine as the run reaches it: the real-time analysis of each new
// reading and the data analyst's run set-up at download (record, dye layer,
// plate, camera and filter pairs).
#pragma once

#include "amplification/frmDDPCRAmpCycle.h"
#include "analysis/amp_analysis.h"
#include "analysis/analysis_services.h"
#include "analysis/data_analyst.h"
#include "analysis/run_setup.h"
#include "analysis/save_commands.h"
#include "common/roles.h"
#include "dataanalysis/frmDDSelectWells.h"
#include "dataanalysis/opd_utils.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "run/run_data_setup.h"
#include "run/run_roles.h"
#include "run/run_state.h"

#include <string>

namespace app {

// The engine objects the run side is bound over.
struct RunEngine {
    analysis::DataAnalyst& analyst;
    analysis::SaveCommands& save;
    analysis::AmpAnalysis& amp;
    analysis::AnalysisPasses& passes;
    analysis::RunSetup& runSetup;
    dataanalysis::modOPDUtils& coordinator;
    dataanalysis::frmDDSelectWells& selectWells;
    amplification::frmDDPCRAmpCycle& amplification;
    meltcurve::frmDDMeltCurve& melt;
};

// Both analysis charts stop (true) or resume repainting.
void SuspendAnalysisCharts(amplification::frmDDPCRAmpCycle& amplification, meltcurve::frmDDMeltCurve& melt,
                           bool suspend);

class EngineRunUpdate final : public run::RunAnalysisUpdate {
public:
    explicit EngineRunUpdate(const RunEngine& engine) : e_(engine) {}

    std::int32_t TransferData(std::int16_t head) override;
    std::int32_t UpdatePCRChart(std::int16_t head, std::int32_t kind) override {
        return e_.amp.UpdatePCRChart(head, kind);
    }
    void RedrawDACharts() override { e_.amp.Windows().dataWindow->RedrawDACharts(); }
    void SetAnalyzeSelectedWellsEnabled(bool enabled) override {
        e_.selectWells.SetAnalyzeSelectedWellsEnabled(enabled);
    }
    void ReinitAfterWellFactors() override { e_.amp.ReinitAfterWellFactors(); }
    std::int32_t ComputeResponseMatrixElements(bool verbose) override;

private:
    RunEngine e_;
};

class EngineRunDataSetup final : public run::RunDataSetup {
public:
    explicit EngineRunDataSetup(const RunEngine& engine) : e_(engine) {}

    void SetDAPlateSetupUse(std::int16_t use) override { e_.coordinator.SetDAPlateSetupUse(use); }
    void SetPCRDyeLayerToFirstReporter(const platesetup::PSDocRec& plate) override;
    void UpdateProtocolDA(std::int16_t head, const protocol::TODocRec& protocol) override {
        e_.runSetup.UpdateProtocolDA(head, protocol);
    }
    void SetFileFormat(std::int32_t format) override { e_.analyst.SetFileFormat(format); }
    void SetODMasterRecFileName(std::int16_t head, const std::string& path) override {
        e_.analyst.SetODMasterRecFileName(head, path);
    }
    std::int32_t UpdatePlateSetupDA(std::int16_t head, const platesetup::PSDocRec& plate) override {
        return e_.runSetup.UpdatePlateSetupDA(head, plate);
    }
    std::string GetDAFluorName() override { return e_.coordinator.GetDAFluorName(); }
    void UpdateRunParamsDA(std::int16_t head, const opticaldata::RunParamsRec& params) override;

private:
    RunEngine e_;
};

// The opening of a finished run's saved data file for analysis, as the Library
// opens a data file.
class SavedRunOpening {
public:
    virtual ~SavedRunOpening() = default;
    // 0 when the file was opened for analysis.
    virtual std::int32_t OpenSavedRun(const std::string& path) = 0;
};

// Nothing opens the saved file: the run's own analysis stays shown.
class NoSavedRunOpening final : public SavedRunOpening, public common::NullRole {
public:
    std::int32_t OpenSavedRun(const std::string&) override { return 0; }
};

// The amplification and melt windows and the coordinator as the run drives them:
// repaint around each poll, the chart builds of a new run, the end of the run.
class EngineRunWindows final : public run::RunAnalysisWindows {
public:
    explicit EngineRunWindows(const RunEngine& engine) : e_(engine) {}

    void SuspendChartRepaint(bool suspend) override {
        SuspendAnalysisCharts(e_.amplification, e_.melt, suspend);
    }
    void ResetMousePointers() override {
        e_.amplification.SetMousePointer(amplification::kPointerDefault);
        e_.melt.SetMousePointer(meltcurve::kPointerDefault);
    }
    void CapturePCRChartXValues() override { e_.amp.CapturePCRChartXValues(); }
    void RedrawPCRChart() override { e_.amp.RedrawPCRChart(0); }
    void ShowMeltDerivativeWhenDisplayable() override;
    void ManageDAControls(bool realTime) override { e_.coordinator.ManageDAControls(realTime); }
    // The run's analysis completed and saved, then its data file opened for
    // analysis as the Library opens it: what the user sees after the run is what
    // reopening the file shows, with none of the run's real-time state.
    void CollectAfterRunData() override;
    void SetSavedRunOpening(SavedRunOpening& opening) { opening_ = &opening; }
    const SavedRunOpening& SavedRunOpeningRole() const { return *opening_; }
    void SetCollectAfterRunDataPending(bool pending) override {
        e_.analyst.SetCollectAfterRunDataPending(pending ? -1 : 0);
    }
    void EnableAmpAnalysisControls() override;
    void AlertProtocolEventDDPCRAC(std::int32_t psw) override {
        e_.amplification.AlertProtocolEventDDPCRAC(psw);
    }
    void CreateChartMC(std::int16_t head, const std::vector<std::int16_t>& wells) override;
    void CreateChartAC(std::int16_t head, const std::vector<std::int16_t>& wells) override;
    void ClearMeltCurveDisplayRec() override { e_.melt.ClearMeltCurveDisplayRec(); }
    void ClearNewTraceStyles() override { e_.melt.TraceStyles().g_bNewTraceStyles = false; }

private:
    RunEngine e_;
    NoSavedRunOpening noOpening_;
    SavedRunOpening* opening_ = &noOpening_;
};

// The protocol in run slot 0 as the analysis coordinator asks about it.
class RunSlotOfRunState final : public dataanalysis::RunSlotQuery {
public:
    explicit RunSlotOfRunState(run::RunState& state) : state_(state) {}
    std::int16_t rtuQueryPcolRunType() override { return state_.rtuQueryPcolRunType(); }

private:
    run::RunState& state_;
};

}  // namespace app
