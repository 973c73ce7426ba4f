// The Library's protocol actions: the shown protocol edited in the Workshop, a new
// custom protocol, the protocol grid printed, and a run of the Library's protocol
// and plate setup prepared on the Workshop's Run Prep tab.
#include "common/failure.h"
#include "library/frmLibrary.h"
#include "platesetup/plate_edit.h"
#include "platform/paths.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_options.h"
#include "protocol/pcol_session.h"
#include "protocol/pcol_stages.h"
#include "protocol/pcol_workshop.h"
#include "protocol/run_load.h"

namespace library {

namespace tu = protocol::modTOPcolUtils;

namespace {
constexpr std::int16_t kWorkshopEditProtocol = 1;
}  // namespace

void frmLibrary::m_picEditProtocol_Click() {
    common::TrappedVoid("m_picEditProtocol_Click", [&] { VPEditProtocol_Click(); });
}
void frmLibrary::m_picCreateProtocol_Click() {
    common::TrappedVoid("m_picCreateProtocol_Click", [&] { VPCreateCustom_Click(); });
}
void frmLibrary::m_picPrintProtocol_Click() {
    common::TrappedVoid("m_picPrintProtocol_Click", [&] { VPPrintRpt_Click(); });
}
void frmLibrary::m_picRunProtocol_Click() {
    common::TrappedVoid("m_picRunProtocol_Click", [&] { InitiateRunFromLibrary(); });
}

void frmLibrary::VPEditProtocol_Click() {
    common::TrappedVoid("VPEditProtocol_Click", [&] {
        protocol::ProtocolSession& session = *links_.protocols;
        // Nothing is shown after a failed preview: there is nothing to edit.
        if (session.vp.FilePath.empty()) return;
        if (!tu::OpenVPInWorkshop(session)) return;
        workshop_->SetEditOpMode(0);
        workshop_->ShowWorkshop(kWorkshopEditProtocol);
    });
    changed();
}

void frmLibrary::VPCreateCustom_Click() {
    common::TrappedVoid("VPCreateCustom_Click", [&] {
        protocol::ProtocolSession& session = *links_.protocols;
        if (workshop_->IsEPFormChanged()) {
            if (workshop_->QueryAndSaveTOPCol(true)) return;
            workshop_->SetTMODirtyFlag(false);
        }
        protocol::ProtocolGridForm& grid = session.workshop.vaSpreadEdit;
        tu::RestoreGridColors(grid.grid);
        session.workshop.tvwDataCollection.Clear();
        tu::DisplayProtocolName(session, "Custom.tmo");
        session.workshop.txtEditTOOwnerID = links_.currentUserName;
        // The save takes the description from this box: a new protocol must not
        // carry the one shown before.
        session.workshop.txtEditPcolDesc.clear();
        if (links_.plates) {
            // The notes are emptied without marking the plate setup changed.
            links_.plates->SetPTSCFlag(4, true);
            links_.plates->workshop.txtEditPTSDesc.clear();
            session.workshop.txtEditCitations.clear();
            links_.plates->SetPTSCFlag(4, false);
        }
        workshop_->SetEditOpMode(0);
        tu::ClearEditOptions(grid);
        tu::NewEPProtocol(session);
        grid.grid.SetActiveCell(1, 1);
        workshop_->ShowWorkshop(kWorkshopEditProtocol);
        workshop_->SetTMODirtyFlag(true);
        workshop_->SetTMONameChangedFlag(true);
    });
    changed();
}

void frmLibrary::VPPrintRpt_Click() {
    common::TrappedVoid("VPPrintRpt_Click", [&] {
        protocol::ProtocolSession& session = *links_.protocols;
        if (session.vp.FilePath.empty()) return;
        platform::SpreadModel& grid = session.library.vaSpreadView.grid;
        grid.print.header = session.library.txtViewTOPcolName.text;
        grid.print.useDataMax = false;
        grid.print.orientation = 2;
        grid.print.fileName =
            platform::paths::PrintoutName(session.library.txtViewTOPcolName.text, "Protocol");
        printer_->Print(grid);
    });
}

std::int32_t frmLibrary::InitiateRunFromLibrary() {
    std::int32_t rc = 0;
    common::TrappedVoid("InitiateRunFromLibrary", [&] {
        protocol::ProtocolSession& session = *links_.protocols;
        // A run needs a protocol the Library could open.
        if (session.vp.FilePath.empty()) {
            rc = kStatusCannotOpen;
            return;
        }
        rc = tu::RunFromLibrary(session, "", 0);
        if (rc != 0) return;
        workshop_->PrepareRunFromLibrary();
        workshop_->ShowWorkshop(kWorkshopRunPrep);
    });
    changed();
    return rc;
}

}  // namespace library
