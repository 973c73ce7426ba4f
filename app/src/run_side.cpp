#include "app/run_side.h"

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

namespace {

template <class Null, class Role>
bool IsNull(Role& role) {
    return dynamic_cast<Null*>(&role) != nullptr;
}

}  // namespace

std::vector<std::pair<std::string, bool>> RunSide::Roles() const {
    const run::RunRoles& r = poller_->Roles();
    return {
        {"Run.data", IsNull<run::NullRunData>(r.data)},
        {"Run.analysisWindows", IsNull<run::NullRunAnalysisWindows>(r.windows)},
        {"Run.central", IsNull<run::NullRunCentral>(r.central)},
        {"Run.acquisition", IsNull<run::NullRunAcquisition>(r.acquisition)},
        {"Run.calibration", IsNull<run::NullRunCalibration>(r.calibration)},
        {"Run.prep", IsNull<run::NullRunPrepPanel>(state_->Prep())},
        {"Run.dataSetup", IsNull<run::NullRunDataSetup>(state_->DataSetup())},
        {"Run.mainView", main_ == &noMain_},
    };
}

}  // namespace app
