// The Library's plate-setup actions: the shown plate setup edited in the Workshop,
// a new custom plate setup, the runs of the View Plate Setup tab, and the
// quantities sheet copied or printed.
#include "common/failure.h"
#include "library/frmLibrary.h"
#include "platesetup/plate_edit.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/pcol_session.h"
#include "protocol/pcol_workshop.h"
#include "protocol/run_load.h"

namespace library {

namespace {
// ShowWorkshop counts tabs from 1, so 2 is the tab after the protocol editor's.
constexpr std::int16_t kWorkshopEditPlate = 2;
// Goes to SetDataRunType; RunFromLibrary is told of the same kind of run through
// protocol::runtype::EndPoint.
constexpr std::int16_t kDataRunEndPoint = 4;
}  // namespace

void frmLibrary::m_picEditPlate_Click() {
    common::TrappedVoid("m_picEditPlate_Click", [&] { VPSEdit_Click(); });
}
void frmLibrary::m_picCreatePlate_Click() {
    common::TrappedVoid("m_picCreatePlate_Click", [&] { VPSCreateCustom_Click(); });
}
// The same run as the protocol tab's button: InitiateRunFromLibrary refuses when no protocol is
// previewed, so a plate setup alone does not start one.
void frmLibrary::m_picRunPlate_Click() {
    common::TrappedVoid("m_picRunPlate_Click", [&] { InitiateRunFromLibrary(); });
}
void frmLibrary::m_picVPSRunEndPoint_Click() {
    common::TrappedVoid("m_picVPSRunEndPoint_Click", [&] { InitiateEPRunFromLibrary(); });
}
void frmLibrary::m_picCopyToClipboard_Click() {
    common::TrappedVoid("m_picCopyToClipboard_Click", [&] { CopyToClipBoard(); });
}
void frmLibrary::m_picPrintSpread_Click() {
    common::TrappedVoid("m_picPrintSpread_Click", [&] { PrintSpread(); });
}

// Copies the previewed plate setup into the Workshop's editor, shows its tab, then writes the
// names over from the Library's boxes. Without a plate editor only changed() runs.
void frmLibrary::VPSEdit_Click() {
    common::TrappedVoid("VPSEdit_Click", [&] {
        if (!links_.plates) return;
        platesetup::PlateEditor& plates = *links_.plates;
        plates.LoadVPSIntoEPS();
        workshop_->ShowWorkshop(kWorkshopEditPlate);
        // Written as the program's own: the name box's change handler is not raised.
        plates.workshop.txtEditPSFileName = txtViewPSFileName.text;
        plates.workshop.txtEditTOPColPSFileName = plates.workshop.txtEditPSFileName;
        plates.workshop.txtEditPSOwnerID = plates.library.txtViewPSOwnerID;
    });
    changed();
}

// Unsaved Workshop edits are settled before anything is replaced. Cancel leaves all as it was, No
// gives the edits up, and any other answer saves them first. Only then is the custom plate setup
// put in their place.
void frmLibrary::VPSCreateCustom_Click() {
    common::TrappedVoid("VPSCreateCustom_Click", [&] {
        if (!links_.plates) return;
        platesetup::PlateEditor& plates = *links_.plates;
        if (workshop_->IsPSFormChanged()) {
            const int answer = protocol::modTOPcolUtils::QuerySaveEPSChanges();
            if (answer == platform::mb::IdCancel) return;
            if (answer == platform::mb::IdNo) {
                workshop_->SetPTSDirtyFlag(false);
            } else if (workshop_->SavePSToFile(true)) {
                workshop_->SetPTSDirtyFlag(false);
                // The Library is brought up to date only when its plate setup equals the one just
                // saved.
                if (plates.IsVPSSameAsEPS()) {
                    plates.DisplayEPSInVPS();
                    // Read again before the search, so that a file saved under a new name can be
                    // found.
                    ps.files.Refresh();
                    // Selected as by the user: the saved plate setup is previewed.
                    const int entry = findEntry(ps.files, plates.workshop.txtEditPSFileName, false);
                    // A negative entry means the saved file is not in the listed folder; the
                    // selection then stays where it is.
                    if (entry >= 0) ps.files.SetListIndex(entry);
                }
            } else if (platform::Ui().MsgBox("Continue creating custom plate setup?", platform::mb::YesNo) !=
                       platform::mb::IdYes) {
                // The save did not go through and the user does not want to go on: the edits stay,
                // still marked changed, on the tab where they can be saved.
                workshop_->ShowWorkshop(kWorkshopEditPlate);
                return;
            }
        }
        plates.DisplayCustomPlateSetup();
        workshop_->ShowWorkshop(kWorkshopEditPlate);
        // Marked changed before the user has typed anything, because the new plate setup is in no
        // file yet. This must come after the branches above, which clear the flag.
        workshop_->SetPTSDirtyFlag(true);
        workshop_->DisableSavePlate();
    });
    changed();
}

// Runs the fixed end-point protocol from the User1 folder, not the previewed one. A refused run
// returns 0 like a prepared one, so the result does not tell them apart.
std::int32_t frmLibrary::InitiateEPRunFromLibrary() {
    return common::Trapped("InitiateEPRunFromLibrary", [&]() -> std::int32_t {
        if (!links_.protocols) return 0;
        protocol::ProtocolSession& session = *links_.protocols;
        // With the program folder "/prog" this is the end-point protocol's file in "/prog/User1".
        const std::string path = platform::paths::Join(platform::paths::Join(links_.programFolder, "User1"),
                                                       protocol::kEndPointProtocolFile);
        // A refusal is on the error bar already; the Library stays.
        if (protocol::modTOPcolUtils::RunFromLibrary(session, path, protocol::runtype::EndPoint) != 0)
            return 0;
        // Set only once RunFromLibrary has accepted the protocol, so a refusal leaves the kind of
        // data run alone.
        session.windows.dataRunKind->SetDataRunType(kDataRunEndPoint);
        workshop_->ShowWorkshop(kWorkshopRunPrep);
        workshop_->PrepareEndPointRun();
        changed();
        return 0;
    });
}

void frmLibrary::CopyToClipBoard() {
    common::TrappedVoid("CopyToClipBoard", [&] {
        if (links_.plates)
            platesetup::CopyWholeSheet(links_.plates->library.vaSpreadVPSQuantitiesIDs, printer_.get());
    });
}

// The plate setup and fluor names are taken from the tab's own boxes, so the printout carries the
// names on show.
void frmLibrary::PrintSpread() {
    common::TrappedVoid("PrintSpread", [&] {
        if (!links_.plates) return;
        platesetup::PrintQuantitiesSheet(links_.plates->library.vaSpreadVPSQuantitiesIDs,
                                         txtViewPSFileName.text, txtVPSFluorName.text, "Quantities",
                                         "Print in the Library", printer_.get());
    });
}

}  // namespace library
