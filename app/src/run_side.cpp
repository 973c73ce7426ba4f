/*
 * Builds the acquisition side of a run around an existing analysis engine and connects the two.
 * The constructor creates the parts in the order they depend on each other, then registers the
 * acquisition object and the hooks in the engine's services, so analysis can ask about the run.
 * The parts keep references to the analyst and to one another, so the engine must outlive this
 * object. SetMainView can exchange the main view later, and Roles tells which roles are still
 * filled by null objects.
 */
#include "app/run_side.h"

#include "common/roles.h"

namespace app {

RunSide::RunSide(const RunEngine& engine, protocol::ProtocolSession& protocols, platform::Clock& clock)
    : engine_(engine) {
    analysis::DataAnalyst& analyst = engine.analyst;
    // The lambda holds the analyst by reference and counts anew at each call, so the camera sees
    // readings added later.
    camera_ =
        std::make_unique<run::CameraControl>([&analyst] { return analyst.QueryODMasterRecDataCount(0); });
    // The prep tab needs a finished run state, so the state starts with noPrep_ and gets the real
    // panel from SetPrepPanel below.
    state_ = std::make_unique<run::RunState>(noMain_, run::RunParts{*camera_, noPrep_, dataSetup_});
    runSlot_ = std::make_unique<RunSlotOfRunState>(*state_);
    central_ = std::make_unique<runtime::frmInstrument>(*state_, clock);
    view_ = std::make_unique<runtime::CentralRunView>(noMain_, *central_);
    state_->SetView(*view_);
    runPrep_ = std::make_unique<workshop::RunPrepTab>(protocols, *state_, clock);
    state_->SetPrepPanel(*runPrep_);
    data_ = std::make_unique<run::AnalystRunData>(analyst, engine.save);
    acquisition_ = std::make_unique<run::Acquisition>(analyst, *camera_, update_, *central_);
    calibration_ =
        std::make_unique<run::Calibration>(analyst, *state_, *acquisition_, update_, *central_, clock);
    restart_ = std::make_unique<run::AcquisitionRestartRun>(analyst, *state_, *acquisition_);
    poller_ = std::make_unique<run::RunPoller>(
        *state_, run::RunRoles{*data_, windows_, *central_, *acquisition_, *calibration_}, clock);
    // Closes a circle: the poller is built with the instrument window, so the window can get the
    // poller only now.
    central_->BindRun(*poller_, *acquisition_, *data_);
    services_ = std::make_unique<run::RunServices>(*state_, *poller_, *data_, *central_, analyst);
    setupHooks_ = std::make_unique<run::RunSetupHooksRun>(*state_, *poller_, *calibration_, engine.runSetup);
    analysisHooks_ = std::make_unique<run::RunAnalysisHooks>(analyst, engine.amp, *state_, *poller_);

    // Readings reach the data candidate sets with their header and well values.
    engine.passes.services.SetAcquisitionSource(acquisition_.get());
    run::RunState& state = *state_;
    engine.passes.services.SetWellFactorCollectingQuery(
        [&state] { return state.WellFactorModes().QueryWellFactorRec().Collecting; });
    analysis::RunSetupServices& setup = engine.runSetup.Services();
    setup.run = *setupHooks_;
    setup.counters = *acquisition_;
    setup.exposure = *acquisition_;
    analysis::AmpAnalysisServices& amp = engine.amp.Services();
    amp.counters = *acquisition_;
    amp.exposure = *acquisition_;
    amp.restart = *restart_;
    amp.run = *analysisHooks_;
    amp.recalc = *analysisHooks_;
}

RunSide::~RunSide() {
    // This body runs before the members are destroyed, so the services let go of the acquisition
    // object and the run state while both still exist.
    engine_.passes.services.SetAcquisitionSource(nullptr);
    engine_.passes.services.SetWellFactorCollectingQuery({});
}

void RunSide::SetMainView(run::RunView& main) {
    main_ = &main;
    // The assignment destroys the previous view, so the state must be given the new one straight
    // away.
    view_ = std::make_unique<runtime::CentralRunView>(main, *central_);
    state_->SetView(*view_);
}

std::vector<std::pair<std::string, bool>> RunSide::Roles() const {
    const run::RunRoles& r = poller_->Roles();
    // True marks a role held by a null object; once SetMainView has received a real view,
    // Run.mainView gives false.
    return {
        {"Run.data", common::IsNullRole(r.data)},
        {"Run.analysisWindows", common::IsNullRole(r.windows)},
        {"Run.central", common::IsNullRole(r.central)},
        {"Run.acquisition", common::IsNullRole(r.acquisition)},
        {"Run.calibration", common::IsNullRole(r.calibration)},
        {"Run.prep", common::IsNullRole(state_->Prep())},
        {"Run.dataSetup", common::IsNullRole(state_->DataSetup())},
        {"Run.mainView", common::IsNullRole(*main_)},
        {"Run.imagingTab", common::IsNullRole(central_->ImagingServices())},
        {"Run.imagingBias", common::IsNullRole(runPrep_->ImagingBias())},
        {"Run.savedRunOpening", common::IsNullRole(windows_.SavedRunOpeningRole())},
    };
}

}  // namespace app
