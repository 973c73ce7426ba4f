// What the data analyst's run set-up asks of the run: the protocol status word
// started over, the well-factor record, the user, the calibration's reading
// groups and the camera's bias-optimisation start on the set-up's optics.
#pragma once

#include "analysis/analysis_roles.h"
#include "analysis/run_setup.h"
#include "common/diagnostics.h"
#include "common/frmDiagnosticsMngr.h"
#include "run/calibration.h"
#include "run/run_poller.h"
#include "run/run_state.h"
#include "run/well_factor_rec.h"

#include <functional>
#include <string>

namespace run {

class RunSetupHooksRun final : public analysis::RunSetupHooks {
public:
    RunSetupHooksRun(RunState& run, RunPoller& poller, Calibration& calibration, analysis::RunSetup& setup)
        : run_(run), poller_(poller), calibration_(calibration), setup_(setup) {}

    // The program's diagnostics log (the start-of-run line) and the logged-on user.
    void SetDiagnosticsLog(common::DiagnosticsLog* log) { log_ = log; }
    void SetUserName(std::function<std::string()> user) { user_ = std::move(user); }

    // The run's set-up starts the head's events afresh: a run stopped earlier in
    // this session leaves its last head status, flags and word behind.
    void ClearPSWSentinel(std::int16_t head) override { poller_.NewRun(head); }
    common::DiagnosticsLog* RunDiagnosticsLog() override { return log_; }
    // The set-up takes the record once, after the filter wheels: its "WFR:" line
    // goes to the diagnostics log then, while that switch is on.
    void QueryWellFactorRec(::WellFactorRec& rec) override {
        const WellFactorRec& prepared = run_.WellFactorModes().QueryWellFactorRec();
        if (common::DADiagnostics().WellFactor) {
            std::string line;
            FormatWellFactorRecDiagnostic(line, prepared);
            common::AddDiagnosticLine(line);
        }
        rec = ToLibraryWellFactorRec(prepared);
    }
    std::string LoggedOnUserName() override { return user_ ? user_() : std::string(); }
    void ResetCalibrationReadingGroupCount() override { calibration_.ResetCalibrationReadingGroupCount(); }
    // The camera takes the set-up's wheel setup and preferences before it starts.
    std::int32_t OdpInitBiasOptimization() override {
        CameraControl& camera = run_.Camera();
        camera.SetFilterWheelSetup(setup_.FilterWheelSetup());
        camera.SetCameraPreferences(setup_.CameraPreferences());
        return camera.OdpInitBiasOptimization();
    }

private:
    RunState& run_;
    RunPoller& poller_;
    Calibration& calibration_;
    analysis::RunSetup& setup_;
    common::DiagnosticsLog* log_ = nullptr;
    std::function<std::string()> user_;
};

}  // namespace run
