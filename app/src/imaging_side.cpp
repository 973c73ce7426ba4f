/*
 * Joins the imaging tab to the run side. The run state, the camera's bias levels and the
 * well-factor collection become the tab's roles, and the collection in turn starts protocols and
 * brings up the Run Prep tab through the run side and the protocol session.
 */
#include "app/imaging_side.h"

#include "protocol/run_load.h"
#include "workshop/frmEdit.h"

namespace app {

ImagingSide::ImagingSide(RunSide& run, protocol::ProtocolSession& protocols)
    : runState_(run.State()), biasLevels_(run.Camera()), pwf_(run, protocols) {
    // The tab comes first because the module and the tab-strip entry dereference it, and the bias
    // adapter then needs the module.
    tab_ = std::make_unique<imaging::ImagingServices>(
        control_, imaging::ImagingServicesRoles{runState_, biasLevels_, pwf_});
    module_ = std::make_unique<imaging::modImagingServices>(*tab_);
    central_ = std::make_unique<TabStripEntry>(*tab_);
    bias_ = std::make_unique<Bias>(*module_);
}

std::int32_t ImagingSide::PWFCollection::RunSpecial(const std::string& protocolPath, std::int16_t runType,
                                                    const std::string& platePath) {
    return protocol::modTOPcolUtils::RunSpecial(protocols_, protocolPath, runType, platePath);
}

void ImagingSide::PWFCollection::ShowWorkshopRunPrep() {
    run_.RunPrep().Windows().ShowWorkshopRunPrep();
    protocols_.windows.workshopTabs->ShowWorkshopTab(workshop::frmEdit::kTabRunPrep);
}

std::vector<std::pair<std::string, bool>> ImagingSide::Roles() {
    const imaging::ImagingServicesRoles& r = tab_->Roles();
    return {
        {"Imaging.run", r.run.IsNull()},
        {"Imaging.biasLevels", r.biasLevels.IsNull()},
        {"Imaging.pwfCollection", r.pwfCollection.IsNull()},
    };
}

}  // namespace app
