// The View Protocol and View Plate Setup tabs: a click on a file previews it in
// the Library and puts it into the Workshop; a file that cannot be shown leaves
// the last good one in place.
#include "common/failure.h"
#include "library/frmLibrary.h"
#include "platesetup/plate_edit.h"
#include "platform/files.h"
#include "platform/ui_service.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_lookups.h"
#include "protocol/pcol_session.h"
#include "protocol/pcol_validation.h"
#include "protocol/pcol_workshop.h"
#include "protocol/to_buffer_mngr.h"

#include <cctype>

namespace library {

namespace {

// For comparing file names without regard to case: "Custom.tmo" becomes "CUSTOM.TMO". The cast to
// unsigned char is needed because toupper is undefined for negative char values, which bytes above
// 127 can be.
std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The plate-setup loader's refusals that the tab words; others say nothing.
std::string plateRefusal(std::int32_t status, const std::string& name) {
    // An empty result tells the caller to show no message.
    switch (status) {
        case 1002:
            return name + " uses a filter wheel setup or fluors that do not match the system's registry.";
        case 1008:
            return " Unable to open selected platesetup: It is missing fluors and/or samples.";
        case kStatusNotParvexFile:
            return "Unable to open selected data file, " + name + ", because it is not a Parvex file.";
        case 1286:
            return name + " has multiple fluors loaded.  This is not a valid one color plate setup.";
        default:
            // Reached only by statuses not named above, so kStatusNotParvexFile keeps its own
            // wording whatever the damage test says of it.
            return protocol::modTOBufferMngr::IsDamagedDocumentStatus(status)
                       ? DamagedFileText("plate setup", name, status)
                       : std::string();
    }
}

}  // namespace

// For "protocol", "Run1.tmo" and 7 the text ends "because the file is damaged or is not a protocol
// (error 7)."
std::string DamagedFileText(const std::string& kind, const std::string& name, std::int32_t status) {
    return "Unable to open selected " + kind + ", " + name + ", because the file is damaged or is not a " +
           kind + " (error " + std::to_string(status) + ").";
}

namespace {

void tellNotHeld(const std::string& spelled, bool folder) {
    platform::Ui().ErrorBarMessage(platform::files::NameNotHeldText(spelled, folder), 1, true);
}

}  // namespace

// True means the caller must stop; the message is already out. The click handlers test for a
// negative index before they call this.
bool RefusedName(const platform::FileListModel& files, int index) {
    if (files.NameHeld(index)) return false;
    tellNotHeld(files.SpelledName(index), false);
    return true;
}

// kParentFolderEntry must not come here, as it stands for no subfolder; OpenedFolder deals with it
// first.
bool RefusedName(const platform::DirListModel& folders, int index) {
    if (folders.NameHeld(index)) return false;
    tellNotHeld(folders.SpelledName(index), true);
    return true;
}

// Only builds the path; the caller does the move and must test for an empty result, which means
// the user has already been told of a refusal.
std::string OpenedFolder(const platform::DirListModel& folders, int index) {
    const std::string& current = folders.Path();
    if (index == kParentFolderEntry) {
        // From "/data/User1" the last slash is at 5, giving "/data". From "/data" it is at 0,
        // where cutting would leave an empty path, so the root "/" is returned; the root's own
        // parent is again "/".
        const std::size_t cut = current.find_last_of('/');
        return cut == 0 || cut == std::string::npos ? "/" : current.substr(0, cut);
    }
    if (RefusedName(folders, index)) return {};
    // The index must be a position in Folders() as the list stands now.
    const std::string& name = folders.Folders()[static_cast<std::size_t>(index)];
    // The root already ends in a slash: "Runs" gives "/Runs" there and "/data/Runs" under "/data".
    return current == "/" ? "/" + name : current + "/" + name;
}

// Finds the name without regard to case and writes the list's spelling back into protocolName:
// "custom.tmo" may return as "Custom.tmo". Without a match the name and the selection stay as they
// were. The refresh comes first so that a file just saved is found.
void frmLibrary::SelectProtocolInListbox(std::string& protocolName, bool suppressLoad) {
    platform::FileListModel& files = pcol.files;
    files.Refresh();
    const std::string wanted = upperCase(protocolName);
    for (int i = 0; i < files.ListCount(); ++i) {
        // An entry whose name is not held is passed over even when its shown name matches, since
        // it is really another file.
        if (upperCase(files.FileName(i)) != wanted || !files.NameHeld(i)) continue;
        protocolName = files.FileName(i);
        if (files.ListIndex() != i) {
            // The next fillstbxPcolFiles_Click uses this flag up. It is set only when the
            // selection really moves; otherwise no click would follow and the user's next one
            // would be swallowed.
            m_bSkipFileListClick = suppressLoad;
            files.SetListIndex(i);
        }
        break;
    }
    focus = "fillstbxPcolFiles";
}

void frmLibrary::RefreshProtocolFileList() {
    pcol.files.Refresh();
}

// A nonzero result from SetPath means the folder list did not bring the file list along, so that
// one is refreshed directly.
void frmLibrary::refreshLists(FileBrowser& browser) {
    // The folder list reads the file list's folder again, and the file list follows it.
    if (browser.dirs.SetPath(browser.files.Path()) != 0) browser.files.Refresh();
    changed();
}

// Puts both lists back on a folder; an empty one means there is none to go back to. The folder
// list takes the path from the file list, not from the argument, so the two agree.
void frmLibrary::returnLists(FileBrowser& browser, const std::string& folder) {
    if (folder.empty()) return;
    browser.files.SetPath(folder);
    browser.dirs.SetPath(browser.files.Path());
    changed();
}

void frmLibrary::SelectPlateInList(const std::string& name) {
    // As a click on it would: the Library shows the plate setup again.
    const int entry = findEntry(ps.files, name, true);
    if (entry >= 0) ps.files.SetListIndex(entry);
    changed();
}

// Selects the clicked row's cycle and step in the grid, the gradient box and the graph.
// gbViewProtocol_StepChanged does the same starting from the box.
void frmLibrary::vaSpreadView_Click(int /*col*/, int row) {
    if (!links_.protocols) return;
    protocol::ProtocolSession& session = *links_.protocols;
    platform::SpreadModel& grid = session.library.vaSpreadView.grid;
    // Rows count from 1; a click on the heading or below the protocol's last row is ignored.
    if (row < 1 || row > protocol::modTOPcolUtils::GetPcolRowCount(grid)) return;
    const auto r = static_cast<std::int16_t>(row);
    protocol::modTOPcolUtils::SelectCycleInGrid(session, grid, r, protocol::kLibraryGrid,
                                                &session.library.gbViewProtocol);
    session.graphs->ChangeSelectedStageVP(protocol::QueryStageNumberVP(session.vp, r));
    changed();
}

void frmLibrary::gbViewProtocol_StepChanged(std::int16_t /*index*/, std::int16_t cycle, std::int16_t step) {
    common::TrappedVoid("gbViewProtocol_StepChanged", [&] {
        if (!links_.protocols) return;
        protocol::ProtocolSession& session = *links_.protocols;
        platform::SpreadModel& grid = session.library.vaSpreadView.grid;
        const std::int16_t row = protocol::modTOPcolUtils::GetRowFromCycleStep(cycle, step, grid);
        // Row 0 means the grid has no row for this cycle and step.
        if (row == 0) return;
        // Not told back to the gradient box that raised the change.
        protocol::modTOPcolUtils::SelectCycleInGrid(session, grid, row, protocol::kLibraryGrid);
        session.graphs->ChangeSelectedStageVP(protocol::QueryStageNumberVP(session.vp, row));
    });
    changed();
}

// Previews the selected protocol and, when it loads, puts it into the Workshop too. For a refused
// name the list goes back to the shown protocol; after a failed open or a damaged file,
// reopenProtocol restores the last good one.
void frmLibrary::fillstbxPcolFiles_Click() {
    common::TrappedVoid("FillstbxPcolFiles_Click", [&] {
        // Good for one click: it is set when the program moves the selection without wanting a
        // load.
        if (m_bSkipFileListClick) {
            m_bSkipFileListClick = false;
            return;
        }
        platform::FileListModel& files = pcol.files;
        if (files.ListIndex() < 0 || !links_.protocols) return;
        protocol::ProtocolSession& session = *links_.protocols;
        if (RefusedName(files, files.ListIndex())) {
            // The shown protocol's path is split to find its entry: "/data/User1/Custom.tmo" gives
            // "/data/User1" and "Custom.tmo". With nothing shown both parts are empty.
            const std::string& shown = session.vp.FilePath;
            const std::size_t cut = shown.find_last_of('/');
            choosePreviewed(files, cut == std::string::npos ? std::string() : shown.substr(0, cut),
                            cut == std::string::npos ? std::string() : shown.substr(cut + 1),
                            m_bSkipFileListClick);
            return;
        }
        const std::string entry = files.FileName(files.ListIndex());
        // Path and name are copied before the load, because a failing load closes the shown
        // protocol and reopenProtocol still needs them.
        const std::string lastPath = session.vp.FilePath;
        const std::string lastName = session.library.txtViewTOPcolName.text;
        const std::int32_t status =
            protocol::modTOPcolUtils::LoadLibraryVP(session, files.Path() + "/" + entry, entry, false, "");
        if (status == 0) {
            std::string message;
            protocol::modTOPcolUtils::ValidateProtocol(session, session.library.vaSpreadView.grid, message, 2,
                                                       false);
            // Only a newly chosen protocol goes on to the Workshop; reopenProtocol leaves this
            // step out, so a failed click does not load the Workshop again.
            protocol::modTOPcolUtils::OpenVPInWorkshop(session);
            protocolShown();
        } else if (status == protocol::kStatusLibraryOpenFailed) {
            platform::Ui().ErrorBarMessage(
                "There was an error in opening the selected protocol. It has either been moved or deleted.",
                1, true);
            reopenProtocol(lastPath, lastName);
        } else if (protocol::modTOBufferMngr::IsDamagedDocumentStatus(status)) {
            platform::Ui().ErrorBarMessage(DamagedFileText("protocol", entry, status), 1, true);
            reopenProtocol(lastPath, lastName);
        }
    });
    changed();
}

void frmLibrary::protocolShown() {
    m_picEditProtocol.enabled = m_picPrintProtocol.enabled = true;
}

// The caller must have checked links_.protocols, and must pass copies of path and name taken
// before the failed load.
void frmLibrary::reopenProtocol(const std::string& path, const std::string& name) {
    // The loader closed the Library's protocol: the tab shows the last good one
    // again, opened anew, so that its buttons act on what is shown.
    protocol::ProtocolSession& session = *links_.protocols;
    // An empty path means nothing was shown before, so the tab is cleared without trying a load.
    if (!path.empty() && protocol::modTOPcolUtils::LoadLibraryVP(session, path, name, false, "") == 0) {
        std::string message;
        protocol::modTOPcolUtils::ValidateProtocol(session, session.library.vaSpreadView.grid, message, 2,
                                                   false);
        protocolShown();
        return;
    }
    // That one is gone as well: nothing is shown and nothing can be edited or printed.
    protocol::ProtocolViewForm& view = session.library;
    platform::SpreadModel& grid = view.vaSpreadView.grid;
    protocol::modTOPcolUtils::ClearGridRows(grid, 1, grid.MaxRows());
    view.gbViewProtocol.SetVisible(false);
    view.txtViewTOPcolName.SetText("");
    view.txtViewPSTOPFileName.SetText("");
    view.txtViewTOOwnerID.clear();
    view.txtViewPcolDescription.clear();
    // Both stay off until protocolShown runs after the next good load.
    m_picEditProtocol.enabled = m_picPrintProtocol.enabled = false;
}

// Previews the selected plate setup and puts it into the Workshop. The last good name and folder
// are remembered only on success, so that a refusal or failure can go back to them.
void frmLibrary::fillstbxPSFiles_Click() {
    common::TrappedVoid("fillstbxPSFiles_Click", [&] {
        if (m_bSkipFileListClick) {
            m_bSkipFileListClick = false;
            return;
        }
        platform::FileListModel& files = ps.files;
        if (files.ListIndex() < 0 || !links_.plates) return;
        platesetup::PlateEditor& plates = *links_.plates;
        if (RefusedName(files, files.ListIndex())) {
            choosePreviewed(files, m_strLastPSFolder, m_strLastPSFileName, m_bSkipFileListClick);
            return;
        }
        const std::string entry = files.FileName(files.ListIndex());
        // The plate view is hidden while the loader works and shown again whether or not the load
        // succeeds.
        flxgrdDyePlateViewVisible = false;
        const std::int32_t status = plates.LoadLibraryVPS(files.Path() + "/" + entry);
        if (status == 0) {
            txtViewPSFileName.SetText(entry);
            txtViewTOPColPSFileName.SetText(entry);
            // With the folder below, this is what plateSetupFallBack returns to; setting it before
            // the status is known would make it point at a file that failed.
            m_strLastPSFileName = entry;
            m_strLastPSFolder = files.Path();
            plateSetupShown();
            // Follows the name boxes above, so that the Workshop and SyncPlateNames work with the
            // new plate setup's name.
            plates.LoadVPSIntoEPS();
            SyncPlateNames();
        } else {
            flxgrdDyePlateViewVisible = true;
            const std::string text = plateRefusal(status, entry);
            if (!text.empty()) platform::Ui().ErrorBarMessage(text, 1, true);
            // The fallback may select the template, which raises this handler again. If the
            // template fails too, its message is shown but no second fallback starts, so the two
            // cannot call each other without end.
            if (!inPlateFallBack_) {
                inPlateFallBack_ = true;
                plateSetupFallBack();
                inPlateFallBack_ = false;
            }
        }
        flxgrdDyePlateViewVisible = true;
    });
    changed();
}

// The run buttons need canRun() as well; when it is false they are left as they are, not switched
// off.
void frmLibrary::plateSetupShown() {
    m_picEditPlate.enabled = true;
    if (canRun()) m_picRunProtocol.enabled = m_picRunPlate.enabled = true;
}

// Goes back to the last good plate setup's entry, or to the template in the User1 folder when that
// entry is gone.
void frmLibrary::plateSetupFallBack() {
    platform::FileListModel& files = ps.files;
    // The user may have changed folders since the last good preview; its entry can be found only
    // in its own folder.
    if (files.Path() != m_strLastPSFolder) {
        files.SetPath(m_strLastPSFolder);
        ps.dirs.SetPath(files.Path());
    }
    const int last = findEntry(files, m_strLastPSFileName, false);
    if (last >= 0) {
        // The entry is only marked again, not loaded: the click this raises is swallowed.
        m_bSkipFileListClick = true;
        files.SetListIndex(last);
        return;
    }
    // The last good plate setup is gone: the user's folder and its template.
    files.SetPath(links_.programFolder);
    // The drive list is set from the program folder before the file list moves on to its
    // subfolder: "/prog", then "/prog/User1".
    ps.drives.SetDrive(files.Path());
    files.SetPath(files.Path() + "/User1");
    const int sample = findEntry(files, "Template.psm", false);
    // Here the skip flag is not set, so the click loads the template as a normal preview. Without
    // a template nothing is selected.
    if (sample >= 0) files.SetListIndex(sample);
}

}  // namespace library
