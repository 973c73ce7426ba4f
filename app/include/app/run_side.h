// The run side of the program: the run state with its camera, the head-status
// poll, Run-Time Central (which owns the poll's timer), the Run Prep tab and the
// run services of the failure path, bound over the program's data analyst.
#pragma once

#include "app/run_engine.h"
#include "platform/clock.h"
#include "protocol/pcol_session.h"
#include "run/acquisition.h"
#include "run/acquisition_restart.h"
#include "run/analyst_run_data.h"
#include "run/begin_run.h"
#include "run/calibration.h"
#include "run/camera_control.h"
#include "run/result_handlers.h"
#include "run/run_poller.h"
#include "run/run_services.h"
#include "run/run_setup_hooks.h"
#include "run/run_state.h"
#include "runtime/central_run_view.h"
#include "runtime/frmInstrument.h"
#include "workshop/run_prep.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace app {

class RunSide {
public:
    RunSide(const RunEngine& engine, protocol::ProtocolSession& protocols, platform::Clock& clock);
    ~RunSide();
    RunSide(const RunSide&) = delete;
    RunSide& operator=(const RunSide&) = delete;

    run::RunState& State() { return *state_; }
    run::CameraControl& Camera() { return *camera_; }
    run::RunPoller& Poller() { return *poller_; }
    run::RunServices& Services() { return *services_; }
    runtime::frmInstrument& Central() { return *central_; }
    workshop::RunPrepTab& RunPrep() { return *runPrep_; }
    run::Acquisition& Acquisition() { return *acquisition_; }
    run::Calibration& Calibration() { return *calibration_; }
    // The start-of-run line's log and the logged-on user, from the shell.
    run::RunSetupHooksRun& SetupHooks() { return *setupHooks_; }
    run::RunAnalysisHooks& AnalysisHooks() { return *analysisHooks_; }
    // The analysis windows as the poll and the end of a run drive them.
    run::RunAnalysisWindows& AnalysisWindows() { return windows_; }
    // Run slot 0's protocol as the analysis coordinator asks about it.
    dataanalysis::RunSlotQuery& RunSlot() { return *runSlot_; }

    // The main window's part of what the run shows (status bar, menu item, run
    // buttons); the Thermal Cycler tab's part goes to Run-Time Central.
    void SetMainView(run::RunView& main);
    // The windows around the Workshop that Begin Run clears, fills and shows.
    void SetBeginRunWindows(workshop::BeginRunWindows& windows) { runPrep_->SetWindows(windows); }
    void SetImagingBias(run::ImagingBias& imaging) { runPrep_->SetImagingBias(imaging); }
    // How the end of a run opens its saved data file for analysis.
    void SetSavedRunOpening(SavedRunOpening& opening) { windows_.SetSavedRunOpening(opening); }

    // Each run role and whether it is still bound to its null object.
    std::vector<std::pair<std::string, bool>> Roles() const;

private:
    run::NullRunView noMain_;
    run::RunView* main_ = &noMain_;
    RunEngine engine_;
    std::unique_ptr<run::CameraControl> camera_;
    run::NullRunPrepPanel noPrep_;
    EngineRunUpdate update_{engine_};
    EngineRunDataSetup dataSetup_{engine_};
    std::unique_ptr<run::RunState> state_;
    std::unique_ptr<RunSlotOfRunState> runSlot_;
    std::unique_ptr<runtime::frmInstrument> central_;
    std::unique_ptr<runtime::CentralRunView> view_;
    std::unique_ptr<workshop::RunPrepTab> runPrep_;
    std::unique_ptr<run::AnalystRunData> data_;
    EngineRunWindows windows_{engine_};
    std::unique_ptr<run::Acquisition> acquisition_;
    std::unique_ptr<run::Calibration> calibration_;
    std::unique_ptr<run::AcquisitionRestartRun> restart_;
    std::unique_ptr<run::RunPoller> poller_;
    std::unique_ptr<run::RunSetupHooksRun> setupHooks_;
    std::unique_ptr<run::RunAnalysisHooks> analysisHooks_;
    std::unique_ptr<run::RunServices> services_;
};

}  // namespace app
