/*
 * Builds the Library window with the adapters around it. The form's calls go out through HandOver
 * to the coordinator, the analysis windows and the analyst; calls come in through Hooks for the
 * coordinator and EngineFlags for the analysis engine. The form's flags are the shared state:
 * g_bCleanAllVariables is set through the hooks and read back by both the hand-over's clean-up and
 * the engine.
 */
#include "app/library_side.h"

#include "app/run_engine.h"

#include "common/fault_services.h"

#include <vector>

namespace app {

namespace {
constexpr std::int16_t kHead = 0;
}  // namespace

// The run state as the Library's buttons follow it: a protocol running on head 0
// and the instrument under remote control (the last status the run state read).
class LibrarySide::RunStateLink final : public library::InstrumentState {
public:
    explicit RunStateLink(run::RunState& run) : run_(run) {}
    bool IsProtocolRunning() override { return common::RunServices().IsProtocolRunning(kHead); }
    // Only the Remote bit counts; the other status bits do not change the answer.
    bool IsInRemote() override { return (run_.InstStatus() & run::inststatus::Remote) != 0; }

private:
    run::RunState& run_;
};

// The analysis windows and the coordinator as the Library's Analyze Data and
// Calibration reach them.
class LibrarySide::HandOver final : public library::AnalysisHandOver {
public:
    explicit HandOver(const LibraryEngine& engine) : e_(engine) {}
    // Null until the constructor has built the form, which itself needs this object's address
    // first. CleanUpForNewData takes null as no full reset.
    library::frmLibrary* form = nullptr;

    void SuspendChartRepaint(bool suspended) override {
        SuspendAnalysisCharts(e_.amplification, e_.melt, suspended);
    }
    void SetMousePointer(std::int32_t pointer) override { e_.amplification.SetMousePointer(pointer); }
    void HideBaselineDisplays() override {
        e_.amplification.BaselineCycleWindow.visible = false;
        e_.amplification.txtdummy.visible = false;
    }
    // The module is looked up at each call, so one that Program::BindShell binds later is reached
    // without rebuilding this object. The picture key changes together with the enabled flag.
    void SetDataAnalysisButton(bool enabled) override {
        e_.coordinator.Bound().module->SetDataAnalysisButton(
            enabled, enabled ? "analysis_normal" : "analysis_disabled");
    }
    // The override lives in two places, the text box and the analyst's baseline record. The record
    // is read first and written back with kNoThreshold, so that the cycle range, the multiplier
    // and the user-defined threshold keep their values.
    void ClearThresholdOverride() override {
        e_.amplification.txtTCCThresholdOverride.SetText("-9999999");
        analysis::PCRBaseLineRec b;
        e_.analyst.QueryPCRBaseLineRec(b);
        e_.analyst.SetPCRBaseLineThresholdParams(b.BaseLineBegin, b.BaseLineEnd, analysis::kNoThreshold,
                                                 b.Multiplier, b.UserDefinedThreshold);
    }
    std::int32_t CheckDataFile(const std::string& path) override {
        return e_.coordinator.CheckOPDFileForOpen(path);
    }
    std::int32_t PrepareDataFileOpen(const std::string& path) override {
        return e_.coordinator.PrepareOPDFileOpen(path);
    }
    // Both style flags are cleared whatever status the load returns, so a refused file does not
    // leave the charts on the default table.
    std::int32_t LoadDAWithOPDFile(const std::string& path) override {
        // While a file opens, the chart windows' styles come from the default table.
        e_.traceStyles.g_bNewTraceStyles = true;
        e_.traceStyles.RebuildWellsInfoArr = true;
        const std::int32_t status = e_.coordinator.LoadDAWithOPDFile(path);
        e_.traceStyles.g_bNewTraceStyles = false;
        e_.traceStyles.RebuildWellsInfoArr = false;
        return status;
    }
    void PopulateWellsInfoFluorName(const std::string& purpose) override {
        std::vector<std::string> names;
        e_.analyst.PopulateWellsInfoFluorName(purpose, names);
        e_.amp.Windows().wellLists->SetWellsInfoFluorNames(names);
    }
    std::int32_t PCRAnalysisMode() override {
        analysis::PCRDataAnalysisRec rec;
        e_.analyst.QueryPCRDataAnalysisRec(rec);
        return rec.AnalysisMode;
    }
    bool HasPCRData() override { return e_.analyst.QueryODMasterRecQCDataCount(kHead) > 0; }
    bool IsEndPointRun() override { return e_.coordinator.IsEndPointRun(); }
    void EndPointManageControlAccess() override { e_.endPoint.ManageControlAccess(); }
    void EndPointNewData() override { e_.endPoint.EndPointDataLoaded(); }
    void SetThresholdMethodFromWells() override {
        e_.analyst.SetThresholdMethod(e_.thresholdMethod.GetThresholdFunction());
    }
    void ShowThresholdMarker(bool shown) override {
        charts::ChartGroupModel& chart = e_.amplification.oc2dPCRAmpCycle;
        // The marker's present value is passed back in, so hiding and showing the marker does not
        // move it.
        chart.SetMarkerY(shown, chart.MarkerY.Value);
    }
    void FitBaselineCurves() override {
        e_.amplification.BaselineCurveFitFunction();
        e_.amplification.CurveFitBaselineGetData();
    }
    void ComputeThreshold() override { e_.amplification.ComputeThreshold(); }
    void CleanUpForNewData() override {
        // The windows' full reset follows the Library's clean-all flag as it stands.
        const bool cleanAll = form != nullptr && form->g_bCleanAllVariables;
        // The flag reaches only the two windows; the analysis variables and the curve-fit
        // baselines are cleared in either case.
        e_.amplification.CleanUp(cleanAll);
        e_.melt.CleanUp(cleanAll);
        e_.amp.CleanAllVariables();
        analysis::modDataAnalyst::ClearCurveFitBaselineData(e_.analyst.State());
    }
    void ManageDAControls() override { e_.coordinator.ManageDAControls(false); }
    void RedrawAndActivate() override {
        std::int16_t tab = 0;
        e_.coordinator.RedrawDACharts(tab);
        e_.coordinator.ActivateDataAnalysisDisplay(tab);
    }
    void ActivateDataAnalysisDisplay(std::int16_t tab) override {
        e_.coordinator.ActivateDataAnalysisDisplay(tab);
    }
    // The analysis shows the progress window while a file loads; a refused load hides it.
    void HideProgress() override { e_.amp.HideProgress(); }
    void ResetSelectionWork() override {
        analysis::AnalysisState& state = e_.analyst.State();
        // The lists restart with one default entry instead of none, so index 0 stays valid. TmBs
        // and Series are filled after CurveFitData is reset as a whole, because that reset would
        // wipe their entry.
        state.SeriesBaselineCycles.assign(1, analysis::SeriesBaselineCycleRec{});
        state.CurveFitData = {};
        state.CurveFitData.TmBs.assign(1, 0.0);
        state.CurveFitData.Series.assign(1, analysis::PCRAmpSeriesRec{});
    }

private:
    // Held by value because Program's constructor passes a temporary, which is gone when its
    // statement ends.
    LibraryEngine e_;
};

// The Library as the analysis coordinator's opening of a data file reaches it.
class LibrarySide::Hooks final : public dataanalysis::LibraryDataHooks {
public:
    explicit Hooks(library::frmLibrary& form) : form_(form) {}
    void SetCleanAllVariables(bool on) override { form_.g_bCleanAllVariables = on; }
    void ResetVariables() override { form_.ResetVariables(); }
    std::string PostRunFileName() override { return form_.txtVPRDODFileName.text; }
    void ManageVPRDControlsAccess() override { form_.ManageVPRDControlsAccess(); }

private:
    library::frmLibrary& form_;
};

// The Library's flags as the analysis engine reads them while a file loads.
class LibrarySide::EngineFlags final : public analysis::LibraryFlags {
public:
    // Each answer is read from the form when it is asked for, so a flag that changes during a load
    // counts from then on.
    explicit EngineFlags(library::frmLibrary& form) : form_(form) {}
    bool LibraryCalledFromCalibration() override { return form_.g_bCalledFromCalibration; }
    bool LibraryUseExternalCalibration() override { return form_.postRun.chkbxExternalRME; }
    bool LibraryCleanAllVariables() override { return form_.g_bCleanAllVariables; }
    // The Library keeps no file-opening flag of its own: nothing to clear.
    void ClearLibraryFileOpening() override {}
    void ClearLibraryNewData() override { form_.g_bNewDataLoading = false; }

private:
    library::frmLibrary& form_;
};

// The build order follows the pointers: the preview needs the run-state link, the form needs both
// of them and the hand-over, and the hooks and flags need the form. The hand-over gets the form's
// address only afterwards, which closes the circle between the two.
LibrarySide::LibrarySide(const LibraryEngine& engine, protocol::ProtocolSession& protocols,
                         platesetup::PlateEditor& plates, const std::string& programFolder) {
    runState_ = std::make_unique<RunStateLink>(engine.run);
    preview_ = std::make_unique<library::PostRunPreview>(*runState_);
    handOver_ = std::make_unique<HandOver>(engine);
    library::frmLibrary::Links links;
    links.protocols = &protocols;
    links.plates = &plates;
    links.postRun = preview_.get();
    links.instrument = runState_.get();
    links.analysis = handOver_.get();
    links.programFolder = programFolder;
    form_ = std::make_unique<library::frmLibrary>(links);
    handOver_->form = form_.get();
    hooks_ = std::make_unique<Hooks>(*form_);
    flags_ = std::make_unique<EngineFlags>(*form_);
    // From here on the protocol session reaches this form as its file list, so the form has to
    // outlast that use.
    protocols.windows.fileList = *form_;
}

// Defined here because the nested classes held by unique_ptr are complete only in this source
// file.
LibrarySide::~LibrarySide() = default;

dataanalysis::LibraryDataHooks& LibrarySide::CoordinatorHooks() {
    return *hooks_;
}

analysis::LibraryFlags& LibrarySide::Flags() {
    return *flags_;
}

}  // namespace app
