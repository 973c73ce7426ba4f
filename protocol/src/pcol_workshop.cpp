// Protocols in the Workshop and the Library.
#include "protocol/pcol_workshop.h"

#include "common/debug_trace.h"
#include "common/failure.h"
#include "common/messages.h"
#include "common/str_utils.h"
#include "grid_cells.h"
#include "path_parts.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/data_collection.h"
#include "protocol/pcol_gradient.h"
#include "protocol/pcol_options.h"
#include "protocol/pcol_validation.h"
#include "protocol/to_buffer_mngr.h"

#include <algorithm>
#include <cctype>

namespace protocol::modTOPcolUtils {

namespace mb = platform::mb;
using platform::Ui;

namespace {

constexpr const char* kWorkshopTitle = "Protocol Workshop";
constexpr const char* kInvalidName = "Empty or invalid filename.";

// Folds case byte by byte; the result serves only to compare two paths and is not shown or stored.
std::string Lower(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, and a plain char above 127 may be negative.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The Workshop document takes the editor's texts, rows and data-collection settings.
void CollectEPDocument(ProtocolSession& session) {
    // Both save routines call this before they write, so the file receives what the editor shows
    // now and not the record as it was loaded.
    TODocRec& doc = session.ep;
    CitationsFromText(doc.Citations, doc.Header.CitationCount, session.workshop.txtEditCitations);
    doc.Header.Description = session.workshop.txtEditPcolDesc;
    RebuildTODocRecFromGrid(doc, session.workshop.vaSpreadEdit.grid);
    CopyDataCollectionInfoToDoc(session, doc);
}

}  // namespace

// Opens the file into session.vp first and fills the Library form only once that has worked, so a
// failed open leaves the form's texts and grid as they were. Of the open failures, a damaged
// document keeps its own status and the rest become kStatusLibraryOpenFailed. With setOwner false
// the owner argument is ignored.
std::int32_t LoadLibraryVP(ProtocolSession& session, const std::string& path, const std::string& displayName,
                           bool setOwner, const std::string& owner) {
    return common::Trapped("LoadLibraryVP", [&]() -> std::int32_t {
        common::DebugTrace("Ruxo:modTOPcolUtils:LoadLibraryVP");
        TODocRec& doc = session.vp;
        ProtocolViewForm& view = session.library;
        // session.vp is reused for each protocol shown, so the previous buffer is closed while the
        // record still holds its handle.
        if (doc.BufferHandle != 0) modTOBufferMngr::CloseBuffer(doc.BufferHandle);
        doc.FilePath = path;
        if (setOwner) doc.Header.OwnerID = owner;
        if (const std::int32_t open = modTOBufferMngr::OpenProtocolFile(doc); open != 0) {
            // An emptied path keeps the record from naming a file that did not open;
            // IsLibraryPcolInWorkshop compares this path with the Workshop's.
            doc.FilePath.clear();
            // A damaged file is told apart from one that is gone.
            return modTOBufferMngr::IsDamagedDocumentStatus(open) ? open : kStatusLibraryOpenFailed;
        }
        view.txtViewTOOwnerID = doc.Header.OwnerID;
        // A local copy goes to the list box, and the fields below take the copy as it stands after
        // that call, not displayName itself.
        std::string name = displayName;
        session.windows.fileList->SelectProtocolInListbox(name, true);
        view.txtViewTOPcolName.SetText(name);
        view.txtViewPSTOPFileName.SetText(name);
        view.txtViewCitPcol = name;
        AdjustDataCollectionInfo(doc);
        DisplayTOPcol(doc, view.vaSpreadView);
        CitationsToText(doc.Citations, doc.Header.CitationCount, view.txtViewCitations);
        view.txtViewPcolDescription = doc.Header.Description;

        platform::SpreadModel& grid = view.vaSpreadView.grid;
        GradientBox& box = view.gbViewProtocol;
        // Hidden while it is refilled and shown again only if the protocol has at least one
        // gradient.
        box.SetVisible(false);
        if (DisplayTOGradientBox(doc, box, session.Gradients()) > 0) {
            box.SetSelected(0);
            // The two columns give up room for the gradient box: 8 + 7 = 15 units with it, 13 + 12
            // = 25 without.
            grid.SetColWidth(pcol::CycleName, 8);
            grid.SetColWidth(pcol::Process, 7);
            box.SetVisible(true);
        } else {
            grid.SetColWidth(pcol::CycleName, 13);
            grid.SetColWidth(pcol::Process, 12);
        }
        session.graphs->DisplayProtocolGraphVP(doc);
        // The row depends on the box's selection, so this comes after SetSelected(0); the same row
        // then drives both the grid's selected cycle and the graph's stage.
        const std::int16_t row = GetSpreadSheetRowSelectedGradient(grid, box);
        SelectCycleInGrid(session, grid, row, kLibraryGrid);
        session.graphs->ChangeSelectedStageVP(QueryStageNumberVP(doc, row));
        return 0;
    });
}

// Reloads the Library from the Workshop's file, passing the Workshop's owner along so that both
// records agree on it.
void LoadAndDisplayEPInLibrary(ProtocolSession& session) {
    common::TrappedVoid("LoadAndDisplayEPInLibrary", [&] {
        if (LoadLibraryVP(session, session.ep.FilePath, session.workshop.txtEditTOPcolName, true,
                          session.ep.Header.OwnerID) != 0) {
            Ui().ErrorBarMessage("Selected protocol has either been moved or deleted.", 1, true);
            return;
        }
        // If the name shown after the load differs from the Workshop's although both hold the same
        // file and owner, the Workshop takes over the Library's name.
        if (session.library.txtViewTOPcolName.text != session.workshop.txtEditTOPcolName &&
            IsLibraryPcolInWorkshop(session))
            DisplayProtocolName(session, session.library.txtViewTOPcolName.text);
    });
}

// Opens the Library's file a second time into session.ep, so the Workshop edits its own record and
// session.vp stays untouched. Name and owner texts are taken from the Library form, which must
// therefore already show this protocol. The status sits outside the lambda because TrappedVoid
// does not hand one back.
std::int32_t LoadAndDisplayVPInWorkshop(ProtocolSession& session) {
    std::int32_t status = 0;
    common::TrappedVoid("LoadAndDisplayVPInWorkshop", [&] {
        TODocRec& doc = session.ep;
        ProtocolEditForm& edit = session.workshop;
        // As in LoadLibraryVP, the old buffer is closed before the record is pointed at another
        // file.
        if (doc.BufferHandle != 0) modTOBufferMngr::CloseBuffer(doc.BufferHandle);
        doc.FilePath = session.vp.FilePath;
        doc.Header.OwnerID = session.vp.Header.OwnerID;
        status = modTOBufferMngr::OpenProtocolFile(doc);
        if (status != 0) {
            Ui().ErrorBarMessage(
                "There was an error in opening the selected protocol. It has either been moved or deleted.",
                1, true);
            return;
        }
        platform::SpreadModel& grid = edit.vaSpreadEdit.grid;
        ClearEditOptions(edit.vaSpreadEdit);
        DisplayTOPcol(doc, edit.vaSpreadEdit);
        // Validation runs here only if the Library's protocol has not been validated yet. Its
        // message and result are dropped: an invalid protocol still loads, so that it can be
        // corrected in the editor.
        if (!GetVPValidated(session)) {
            std::string message;
            ValidateProtocol(session, grid, message, kWorkshopValidation, false);
        }
        CitationsToText(doc.Citations, doc.Header.CitationCount, edit.txtEditCitations);
        edit.txtEditPcolDesc = doc.Header.Description;
        session.graphs->DisplayProtocolGraphEP(doc);
        DisplayDataCollectionInfo(session, doc);
        RedrawEPGraph(session);

        GradientBox& box = edit.gbGradientBox;
        box.SetVisible(false);
        if (DisplayTOGradientBox(doc, box, session.Gradients()) > 0) {
            box.SetSelected(0);
            box.SetVisible(true);
        }
        // Read after the box has its selection, because the row follows from the selected
        // gradient; cycle, graph stage and active cell are then all set from this one row.
        const std::int16_t row = GetSpreadSheetRowSelectedGradient(grid, box);
        SelectCycleInGrid(session, grid, row, kWorkshopGrid);
        session.graphs->ChangeSelectedStageEP(QueryStageNumberEP(doc, row));
        grid.SetActiveCell(1, row);

        DisplayProtocolName(session, session.library.txtViewTOPcolName.text);
        edit.txtEditTOOwnerID = session.library.txtViewTOOwnerID;
        // Comes after all the filling, so a freshly loaded protocol starts with both the content
        // and the name flag cleared.
        InitializeEditBool(session, 1);
    });
    return status;
}

// Answers true only if the protocol was opened. Unsaved Workshop edits are offered for saving
// first, and nothing is loaded if the user backs out.
bool OpenVPInWorkshop(ProtocolSession& session) {
    bool opened = false;
    common::TrappedVoid("OpenVPInWorkshop", [&] {
        if (session.workshop.tmoDirty) {
            // True from this query means stop, not saved; opened is then still false.
            if (QueryAndSaveTOPCol(session, false)) return;
            SetTMODirtyFlag(session, false);
        }
        opened = LoadAndDisplayVPInWorkshop(session) == 0;
    });
    return opened;
}

// Same protocol means same path, ignoring case, and exactly the same owner. "C:\P\A.tmo" matches
// "c:\p\a.tmo", but the owners "Ann" and "ann" do not match. Two empty paths with equal owners
// also compare as the same.
bool IsLibraryPcolInWorkshop(const ProtocolSession& session) {
    return Lower(session.vp.FilePath) == Lower(session.ep.FilePath) &&
           session.vp.Header.OwnerID == session.ep.Header.OwnerID;
}

// Writes to the path the record already has. The caller's dirty is cleared only after a successful
// write, so after a failure the edits still count as unsaved.
std::int32_t SaveEPProtocol(ProtocolSession& session, bool& dirty) {
    CollectEPDocument(session);
    const std::int32_t rc = modTOBufferMngr::SaveTODocRec(session.ep);
    if (rc != 0) return rc;
    DisplayProtocolName(session, detail::FileNamePart(session.ep.FilePath));
    session.windows.fileList->RefreshProtocolFileList();
    dirty = false;
    return 0;
}

std::int32_t SaveEPProtocolAs(ProtocolSession& session, bool& dirty) {
    // Collected before the dialog opens, so session.ep holds the editor's content even if the user
    // then cancels; path and owner change only further down.
    CollectEPDocument(session);
    // The dialog's Save moves the Library's protocol lists to its folder.
    const std::string remembered = session.windows.fileList->ProtocolListFolder();
    SaveAsRequest request;
    request.caption = " Saving a Protocol";
    request.fileName = session.workshop.txtEditTOPcolName;
    request.folder =
        session.currentUserName == "User1" ? platform::paths::UserFolder() : platform::paths::ProgramFolder();
    request.pattern = "*.tmo";
    const SaveAsChoice choice = session.windows.saveAs->ShowSaveAsDialog(request);
    if (choice.fileName.empty()) return kStatusSaveAsCancelled;

    // The extension is settled before the path is joined, so the existence test below looks at the
    // very name that would be written.
    std::string name = choice.fileName;
    std::string extension = "tmo";
    common::modFileHandling::ChangeFileExtension(name, extension);
    const std::string path = platform::paths::Join(choice.folder, name);

    // Starts as Yes so that a path not yet in use passes the test below without a question.
    int answer = mb::IdYes;
    if (modTOBufferMngr::DoesExist(path)) {
        // Whether the file may be written is asked of its attributes: opening it for
        // writing here would empty it even when the user then declines.
        if (platform::files::IsReadOnly(path) || platform::files::IsDirectory(path)) {
            Ui().MsgBox("This file is Read Only.  Save to a different filename.", mb::OKOnly);
            return kStatusFileAccess;
        }
        answer = common::modUserMsg::AdviseUserFileExists(path);
    }
    if (answer != mb::IdYes) {
        // Puts the lists back on the folder remembered before the dialog, since nothing was saved
        // in the new one.
        session.windows.fileList->ReturnProtocolListsTo(remembered);
        return kStatusOverwriteDeclined;
    }
    TODocRec& doc = session.ep;
    // SaveTODocRecAs works from the record, so the new path and owner must be in it before the
    // call; the old pair is kept to undo this on failure.
    const std::string oldPath = doc.FilePath;
    const std::string oldOwner = doc.Header.OwnerID;
    doc.FilePath = path;
    // The copy belongs to whoever saves it, which lets later saves by that user go straight to
    // SaveEPProtocol.
    doc.Header.OwnerID = session.currentUserName;
    const std::int32_t rc = modTOBufferMngr::SaveTODocRecAs(doc);
    if (rc != 0) {
        // Not saved: the document stays the one it was.
        doc.FilePath = oldPath;
        doc.Header.OwnerID = oldOwner;
        return rc;
    }
    dirty = false;
    session.workshop.txtEditTOOwnerID = doc.Header.OwnerID;
    DisplayProtocolName(session, name);
    session.windows.fileList->RefreshProtocolFileList();
    return 0;
}

// Judged on the trimmed name: "a.tmo" passes, while a blank name, "a/b", "a*" and ".tmo" do not.
// Only these characters are tested, so passing does not promise that the file system accepts the
// name.
bool IsFileNameValid(const std::string& name) {
    const std::string t = detail::Trim(name);
    return !t.empty() && t.find_first_of("*/\\") == std::string::npos && t.front() != '.';
}

bool IsDifferentFromEPFileName(const ProtocolSession& session, const std::string& name) {
    const std::string& path = session.ep.FilePath;
    // Accepts either separator. For "C:\P\a.tmo" the name "a.tmo" answers false and "A.tmo" true,
    // as case counts here. A path without a separator, or with its last one at position 0, answers
    // true without comparing.
    const auto p = path.find_last_of("\\/");
    if (p == std::string::npos || p == 0) return true;
    return name != path.substr(p + 1);
}

int QuerySaveEPChanges() {
    return Ui().MsgBox("Changes have been made to the Protocol in the Workshop.  Save changes?",
                       mb::YesNoCancel, kWorkshopTitle);
}

int QuerySaveEPSChanges() {
    return Ui().MsgBox("Changes have been made to the Plate Setup in the Workshop.  Save changes?",
                       mb::YesNoCancel, kWorkshopTitle);
}

// Asks in turn about protocol, plate setup and optical data; false means the exit is called off.
// Cancel stops at once, No skips that item, and a failed save lets the user decide whether to
// leave anyway. Items saved before a later cancel stay saved.
bool QuerySaveOnExit(ProtocolSession& session) {
    ProtocolWindows& windows = session.windows;
    if (session.workshop.tmoDirty) {
        const int answer = QuerySaveEPChanges();
        if (answer == mb::IdCancel) return false;
        if (answer == mb::IdYes) {
            // A changed name sends SaveTOPcolToFile to the Save As dialog, so a minimised main
            // window is brought back first.
            if (windows.mainWindow->IsMainWindowMinimized() && session.workshop.tmoNameDirty)
                windows.mainWindow->RestoreMainWindow();
            std::string message;
            bool saved = false;
            if (ValidateProtocolForSave(session, session.workshop.vaSpreadEdit.grid, message,
                                        kWorkshopValidation, false)) {
                saved = SaveTOPcolToFile(session);
            } else {
                Ui().MsgBox(
                    "Unable to Save: The protocol in the workshop has has incorrect or incomplete data.",
                    mb::OKOnly);
            }
            // The question is asked only when saved is false, which covers both an invalid
            // protocol and a save that failed or was cancelled.
            if (!saved && Ui().MsgBox("Could not save protocol.  Continue with exit?", mb::YesNo) == mb::IdNo)
                return false;
        }
    }
    // A changed plate setup is worth asking about only if it has both a non-empty plate and at
    // least one fluor.
    if (windows.plateSetup->IsPSFormChanged() && !windows.plateSetup->IsPSPlateEmpty() &&
        !windows.plateSetup->IsPSFluorListEmpty()) {
        const int answer = QuerySaveEPSChanges();
        if (answer == mb::IdCancel) return false;
        if (answer == mb::IdYes) {
            if (windows.mainWindow->IsMainWindowMinimized() && windows.plateSetup->GetPTSNameDirtyFlag())
                windows.mainWindow->RestoreMainWindow();
            if (!windows.plateSetup->SavePSToFile(true) &&
                Ui().MsgBox("Could not save plate setup.  Continue with exit?", mb::YesNo) == mb::IdNo)
                return false;
        }
    }
    // Unlike the two items above, unsaved optical data is saved without asking first; a question
    // comes only when the save answers nonzero.
    if (windows.data->QueryODMasterRecDirtyState()) {
        windows.data->ClearDAFaultRec();
        if (windows.mainWindow->IsMainWindowMinimized()) windows.mainWindow->RestoreMainWindow();
        std::string fileName;
        const std::int32_t rc = windows.autoSave->IsAutoSaveToODMChecked()
                                    ? windows.data->SaveOPDFile(fileName)
                                    : windows.data->SaveOPDFileAs();
        if (rc != 0 &&
            Ui().MsgBox("Could not save Optical Data File.  Continue with exit?", mb::YesNo) == mb::IdNo)
            return false;
    }
    return true;
}

void ShowWorkshopTab(ProtocolSession& session, std::int16_t tab) {
    session.windows.workshopTabs->ShowWorkshopTab(tab);
}

void DisplayProtocolName(ProtocolSession& session, const std::string& name) {
    session.workshop.txtEditTOPcolName = name;
}

// Changes the content flag only; tmoNameDirty keeps its value, unlike in InitializeEditBool.
void SetTMODirtyFlag(ProtocolSession& session, bool dirty) {
    session.workshop.tmoDirty = dirty;
}

// Parts 1 and 3 clear both protocol flags; any other part changes nothing here.
void InitializeEditBool(ProtocolSession& session, std::int16_t part) {
    if (part == 1 || part == 3) {
        session.workshop.tmoDirty = false;
        session.workshop.tmoNameDirty = false;
    }
}

// Checks the name, then chooses between saving in place and Save As. Both edit flags are cleared
// only on success, so a refused or cancelled save can be tried again.
bool SaveTOPcolToFile(ProtocolSession& session) {
    if (!IsFileNameValid(session.workshop.txtEditTOPcolName)) {
        Ui().ErrorBarMessage(kInvalidName, 1, true);
        return false;
    }
    // Never saved under the "?" that stand for letters the program cannot keep.
    if (const std::string refusal = session.workshop.tmoNameTyped.Refusal(session.workshop.txtEditTOPcolName);
        !refusal.empty()) {
        Ui().ErrorBarMessage(refusal, 1, true);
        return false;
    }
    // The save routines clear this local copy; the session's own flags are reset by
    // InitializeEditBool below.
    bool dirty = session.workshop.tmoDirty;
    const bool otherOwner = !IsCurrentUser(session.ep.Header.OwnerID, session.currentUserName);
    // The condition groups as (otherOwner || tmoNameDirty): a protocol of another owner or one
    // with a changed name goes through Save As, and only the user's own, unrenamed protocol is
    // overwritten in place.
    const std::int32_t rc = otherOwner || session.workshop.tmoNameDirty ? SaveEPProtocolAs(session, dirty)
                                                                        : SaveEPProtocol(session, dirty);
    if (rc != 0) return false;
    InitializeEditBool(session, 1);
    return true;
}

// True tells the caller to stop, false to go on. After No, a successful save, or a failed save the
// user accepts, the dirty flag is cleared, so from then on the edits no longer count as unsaved.
// custom only selects the wording of the question.
bool QueryAndSaveTOPCol(ProtocolSession& session, bool custom) {
    const int answer = QuerySaveEPChanges();
    if (answer == mb::IdCancel) return true;
    if (answer == mb::IdYes) {
        std::string message;
        const bool valid = ValidateProtocolForSave(session, session.workshop.vaSpreadEdit.grid, message,
                                                   kWorkshopValidation, false);
        // SaveTOPcolToFile runs only for a valid protocol; valid is still needed afterwards to
        // decide whether the question explains the failure.
        if (!valid || !SaveTOPcolToFile(session)) {
            std::string question =
                valid ? "" : "Unable to save protocol in Workshop - it is incorrect or incomplete. ";
            question += custom ? "Continue creating custom protocol?"
                               : "Continue loading protocol from the Library into the Workshop?";
            if (Ui().MsgBox(question, mb::YesNo) == mb::IdNo) {
                ShowWorkshopTab(session, 1);
                return true;
            }
        } else if (IsLibraryPcolInWorkshop(session)) {
            // The saved file is the one the Library shows, so its view is reloaded to match the
            // new content.
            LoadAndDisplayEPInLibrary(session);
        }
    }
    SetTMODirtyFlag(session, false);
    return false;
}

}  // namespace protocol::modTOPcolUtils
