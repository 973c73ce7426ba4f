// The Library's load: start folders, the user's default files with their first
// previews, and the same protocol and plate setup handed to the Workshop.
#include "common/debug_trace.h"
#include "common/failure.h"
#include "common/table_hop.h"
#include "library/frmLibrary.h"
#include "platesetup/plate_edit.h"
#include "platesetup/plate_grid.h"
#include "platesetup/ps_utils.h"
#include "platform/ui_service.h"
#include "protocol/pcol_session.h"
#include "protocol/pcol_validation.h"
#include "protocol/pcol_workshop.h"
#include "protocol/to_buffer_mngr.h"

#include <utility>

namespace library {

namespace {

// Used twice in startFolder: compared exactly, case included, with the current user name, and
// appended as a folder name below the program folder.
constexpr const char* kDefaultUser = "User1";
// The plate-setup open's number for a file that does not exist.
constexpr std::int32_t kStatusPlateSetupMissing = 1044;

// Each step of the load stands on its own: a failing one is abandoned silently.
template <class Step>
void step(Step&& body) {
    common::Silently(std::forward<Step>(body));
}

}  // namespace

// Puts the drive, folder and file lists of one browser on the same start folder and returns the
// file to open there. With program folder P and user User1, the lists end on P/User1 and the
// caller gets defaultName; for another user they stay on P and the caller gets an empty name.
std::string frmLibrary::startFolder(FileBrowser& browser, const std::string& defaultName) {
    browser.drives.SetCurrentFolder(links_.programFolder);
    browser.files.SetPath(links_.programFolder);
    // The drive's current folder is set first, because driveChanged looks up that folder for
    // whichever drive has just been chosen.
    browser.drives.SetDrive(browser.files.Path());
    std::string name;
    // Only the fixed user has a start folder and default files of its own.
    if (links_.currentUserName == kDefaultUser) {
        browser.files.SetPath(browser.files.Path() + "/" + kDefaultUser);
        name = defaultName;
    }
    // Comes last, so that when the change handler from wire() runs it copies the final path to the
    // file list and makes it the drive's current folder.
    browser.dirs.SetPath(browser.files.Path());
    return name;
}

// The order of the steps matters. Grids are prepared before the default documents are loaded into
// them, and the Workshop's edit flags are reset only after both the protocol and the plate setup
// have been handed over, or the hand-over itself could count as an edit. The closing changed()
// runs whatever became of the steps.
void frmLibrary::Form_Load() {
    step([] { common::DebugTrace("Ruxo:frmLibrary:Form_Load"); });
    step([&] { modTableHop::DeleteRMETestSections(); });
    step([&] {
        gbViewProtocolVisible = false;
        if (links_.protocols) links_.protocols->library.gbViewProtocol.SetVisible(false);
    });
    step([&] {
        // Leaves this step only; Form_Load goes on with the next one.
        if (!links_.protocols) return;
        platform::SpreadModel& grid = links_.protocols->library.vaSpreadView.grid;
        // Columns 7 and 14 keep their design widths.
        constexpr std::pair<int, double> kWidths[] = {{1, 5},  {2, 13}, {3, 7},  {4, 5},  {5, 12}, {6, 6},
                                                      {8, 6},  {9, 5},  {10, 8}, {11, 8}, {12, 8}, {13, 5},
                                                      {15, 5}, {16, 5}, {17, 5}, {18, 5}, {19, 6}, {20, 5}};
        for (const auto& [col, width] : kWidths) grid.SetColWidth(col, width);
        grid.SetRowHeight(0, 20);
        grid.SetColHidden(7, true);
        grid.SetColHidden(2, false);
    });
    step([&] { loadDefaultProtocol(); });
    step([&] {
        if (!links_.plates) return;
        platesetup::PlateEditor& plates = *links_.plates;
        platesetup::modPSUtils::InitializeVPSWellInfoArray(plates.docs);
        platesetup::modPSUtils::InitializePlateGrid(plates.library.flxgrdDyePlateView);
        // Kept hidden while the default plate setup loads. It is shown again in a step of its own,
        // so a load that fails midway cannot leave the plate grid hidden.
        flxgrdDyePlateViewVisible = false;
        platesetup::modPSUtils::InitializeQuantIDsSpread(plates.library.vaSpreadVPSQuantitiesIDs);
        platesetup::modPSUtils::LoadQuantIDsPlateHeaders(plates.library.vaSpreadVPSQuantitiesIDs, "Quantity",
                                                         true);
    });
    step([&] { loadDefaultPlateSetup(); });
    step([&] { flxgrdDyePlateViewVisible = true; });
    step([&] { loadDefaultDataFile(); });
    step([&] {
        // Selecting the tab may run tabstripLibrary_Click, which sets the same frames again;
        // setting them here makes the flags right either way.
        selectFrames(kTabProtocol);
        tabstripLibrary.Select(kTabProtocol);
    });
    step([&] {
        // What the Workshop received here counts as unchanged.
        if (links_.protocols) protocol::modTOPcolUtils::InitializeEditBool(*links_.protocols, 1);
        if (links_.plates) links_.plates->workshop.psChanged = false;
    });
    changed();
}

// Positions the browser even when there is no protocol session, then loads, validates, hands the
// protocol to the Workshop and finally marks it in the file list. A status that none of the
// branches covers passes without a message.
void frmLibrary::loadDefaultProtocol() {
    const std::string name = startFolder(pcol, "2Step.tmo");
    if (!links_.protocols) return;
    protocol::ProtocolSession& session = *links_.protocols;
    const std::string fullPath = pcol.files.Path() + "/" + name;
    // A file that is already open is left alone; the check itself tells the user, so no second
    // message is needed here.
    if (protocol::modTOBufferMngr::IsOpen(fullPath, true)) return;
    const std::int32_t status = protocol::modTOPcolUtils::LoadLibraryVP(session, fullPath, name, false, "");
    if (status == 0) {
        std::string message;
        // The message is not read here: what validation finds does not stop the hand-over to the
        // Workshop.
        protocol::modTOPcolUtils::ValidateProtocol(session, session.library.vaSpreadView.grid, message, 2,
                                                   false);
        protocol::modTOPcolUtils::LoadAndDisplayVPInWorkshop(session);
        // Case is ignored, so an entry listed as 2STEP.TMO is still found for 2Step.tmo. When no
        // entry matches, the protocol is shown all the same, just without a selection.
        const int entry = findEntry(pcol.files, name, true);
        if (entry >= 0) {
            // Must be set before SetListIndex, whose Click would otherwise load the protocol a
            // second time. It is set only when there is an entry to select, since an unused flag
            // would swallow the user's next click.
            m_bSkipFileListClick = true;
            pcol.files.SetListIndex(entry);
        }
        protocolShown();
    } else if (status == protocol::kStatusLibraryOpenFailed) {
        platform::Ui().ErrorBarMessage(
            "There was an error in opening the selected protocol. It has either been moved or deleted.", 1,
            true);
    } else if (protocol::modTOBufferMngr::IsDamagedDocumentStatus(status)) {
        platform::Ui().ErrorBarMessage(DamagedFileText("protocol", name, status), 1, true);
    }
}

// Follows the same path as the default protocol, but ends by copying the names from the Library's
// view into the Workshop's fields, so both sides show the same plate setup.
void frmLibrary::loadDefaultPlateSetup() {
    const std::string name = startFolder(ps, "Template.psm");
    // Folder and name are remembered before the load is tried, so they are set even without a
    // plate editor or after a failed load.
    m_strLastPSFolder = ps.files.Path();
    m_strLastPSFileName = name;
    if (!links_.plates) return;
    platesetup::PlateEditor& plates = *links_.plates;
    const std::string fullPath = ps.files.Path() + "/" + name;
    if (protocol::modTOBufferMngr::IsOpen(fullPath, true)) return;
    const std::int32_t status = plates.LoadLibraryVPS(fullPath);
    if (status == 0) {
        // The match is exact here, unlike the protocol's: an entry listed as TEMPLATE.PSM would
        // not be selected, though the plate setup is still shown.
        const int entry = findEntry(ps.files, name, false);
        if (entry >= 0) {
            m_bSkipFileListClick = true;
            ps.files.SetListIndex(entry);
        }
        plateSetupShown();
        plates.DisplayVPSInEPSForm();
        txtViewPSFileName.SetText(name);
        txtViewTOPColPSFileName.SetText(txtViewPSFileName.text);
        plates.workshop.txtEditPSFileName = name;
        plates.workshop.txtEditTOPColPSFileName = plates.workshop.txtEditPSFileName;
        plates.workshop.txtEditPSOwnerID = plates.library.txtViewPSOwnerID;
        SyncPlateNames();
    } else if (status == kStatusCannotOpen || status == kStatusPlateSetupMissing) {
        // A default that is not there is told like one that cannot be opened.
        platform::Ui().MsgBox("There was an error in opening the default plate setup, " + name +
                                  ".  It has either been moved or deleted.",
                              platform::mb::OKOnly);
    } else if (status == 1002) {
        platform::Ui().MsgBox(
            "The plate setup, " + name + ", uses a filter wheel setup that does not exist on this computer.",
            platform::mb::OKOnly);
    } else if (protocol::modTOBufferMngr::IsDamagedDocumentStatus(status)) {
        platform::Ui().ErrorBarMessage(DamagedFileText("plate setup", name, status), 1, true);
    }
}

void frmLibrary::loadDefaultDataFile() {
    const std::string name = startFolder(vprd, "Sample Linearity File.odm");
    m_strLastODFolder = vprd.files.Path();
    m_strLastODFileName = name;
    const std::string fullPath = vprd.files.Path() + "/" + name;
    if (protocol::modTOBufferMngr::IsOpen(fullPath, true)) return;
    // Without a post-run link the status is the same as for a file that cannot be opened, so the
    // user gets that message instead of silence.
    const std::int32_t status =
        links_.postRun ? links_.postRun->LoadLibraryVPRD(fullPath, postRun) : kStatusCannotOpen;
    if (status == 0) {
        txtVPRDODFileName.SetText(name);
        txtVPRDPcolFilename.SetText(postRun.protocolFileName);
        txtVPRDPSFilename.SetText(postRun.plateSetupFileName);
        const int entry = findEntry(vprd.files, name, true);
        if (entry >= 0) {
            // fillstbxVPRD_Click consumes this flag; without it the selection below would load the
            // same file again.
            g_bSkipVPRDClick = true;
            vprd.files.SetListIndex(entry);
        }
    } else if (status == kStatusCannotOpen) {
        platform::Ui().MsgBox(
            "There was an error in opening the default data file.  It has either been moved or deleted.",
            platform::mb::OKOnly);
    }
}

// Copies the dye names from the plate editor's Library view into this form's own text boxes. It
// has to be called after that view changes, because nothing here keeps the two in step by itself.
void frmLibrary::SyncPlateNames() {
    if (!links_.plates) return;
    const platesetup::LibraryPlateControls& view = links_.plates->library;
    txtFluorName.SetText(view.txtFluorName);
    txtVPSFluorName.SetText(view.txtVPSFluorName);
}

}  // namespace library
