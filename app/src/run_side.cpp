#include "app/run_side.h"

#include "common/roles.h"

namespace app {

RunSide::RunSide(analysis::DataAnalyst& analyst, analysis::SaveCommands& save,
                 protocol::ProtocolSession& protocols, platform::Clock& clock) {
    camera_ =
        std::make_unique<run::CameraControl>([&analyst] { return analyst.QueryODMasterRecDataCount(0); });
    state_ = std::make_unique<run::RunState>(noMain_, run::RunParts{*camera_, noPrep_, dataSetup_});
    central_ = std::make_unique<runtime::frmInstrument>(*state_, clock);
    view_ = std::make_unique<runtime::CentralRunView>(noMain_, *central_);
    state_->SetView(*view_);
    runPrep_ = std::make_unique<workshop::RunPrepTab>(protocols, *state_, clock);
    state_->SetPrepPanel(*runPrep_);
    data_ = std::make_unique<run::AnalystRunData>(analyst, save);
    poller_ = std::make_unique<run::RunPoller>(
        *state_, run::RunRoles{*data_, windows_, *central_, acquisition_, calibration_}, clock);
    central_->BindRun(*poller_, acquisition_, *data_);
    services_ = std::make_unique<run::RunServices>(*state_, *poller_, *data_, *central_);
}

void RunSide::SetMainView(run::RunView& main) {
    main_ = &main;
    view_ = std::make_unique<runtime::CentralRunView>(main, *central_);
    state_->SetView(*view_);
}

std::vector<std::pair<std::string, bool>> RunSide::Roles() const {
    const run::RunRoles& r = poller_->Roles();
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
    };
}

}  // namespace app
