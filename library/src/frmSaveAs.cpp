/*
 * Lets the user pick a folder and file name for saving, and writes no file itself.
 * ShowSaveAsDialog fills the form from the request, runs it modally, and reads the answer back
 * from the file list's path and the name box once the form is hidden. A cancelled dialog is
 * reported as an empty file name. Accepting a name also moves the Library's matching browser to
 * the chosen folder.
 */
#include "library/frmSaveAs.h"

#include "library/library_roles.h"
#include "platform/ui_service.h"
#include "protocol/pcol_workshop.h"

namespace library {

frmSaveAs::frmSaveAs(std::string programFolder, frmLibrary* library)
    : programFolder_(std::move(programFolder)), library_(library) {
    dirlstbxSavePcolDir.change = [this] { dirlstbxSavePcolDir_Change(); };
    fillstbxSavePcolFiles.list.click = [this] { fillstbxSavePcolFiles_Click(); };
}

void frmSaveAs::Form_Load() {
    // While this is set, the folder list's change handler does nothing, so filling the lists
    // cannot move the file list again.
    m_bLoading = true;
    fillstbxSavePcolFiles.SetPath(programFolder_);
    fillstbxSavePcolFiles.SetPattern("*.tmo");
    dirlstbxSavePcolDir.SetPath(fillstbxSavePcolFiles.Path());
    m_bLoading = false;
}

void frmSaveAs::Prepare(const protocol::SaveAsRequest& request) {
    m_bLoading = true;
    Caption = request.caption;
    fillstbxSavePcolFiles.SetPattern(request.pattern);
    fillstbxSavePcolFiles.SetPath(request.folder);
    // Taken from the file list and not from the request, so both lists show the same folder.
    dirlstbxSavePcolDir.SetPath(fillstbxSavePcolFiles.Path());
    txtSaveAsFileName = request.fileName;
    fileNameTyped = {};
    m_bLoading = false;
    visible = true;
}

protocol::SaveAsChoice SaveAsDialogService::ShowSaveAsDialog(const protocol::SaveAsRequest& request) {
    form_.Prepare(request);
    if (showModal_) showModal_();
    // Closed without Save or Cancel: cancelled.
    if (form_.visible) form_.CancelSaveAs();
    return {form_.fillstbxSavePcolFiles.Path(), form_.txtSaveAsFileName};
}

void frmSaveAs::dirlstbxSavePcolDir_Change() {
    if (m_bLoading) return;
    fillstbxSavePcolFiles.SetPath(dirlstbxSavePcolDir.Path());
}

// No selection or a refused name leaves the name box as the user had it. A name taken from the
// list discards the record of what was typed.
void frmSaveAs::fillstbxSavePcolFiles_Click() {
    const int index = fillstbxSavePcolFiles.ListIndex();
    if (index < 0 || RefusedName(fillstbxSavePcolFiles, index)) return;
    txtSaveAsFileName = fillstbxSavePcolFiles.FileName(index);
    fileNameTyped = {};
}

void frmSaveAs::txtSaveAsFileName_Change(const std::string& text, bool held, const std::string& spelled) {
    // Needs both the old and the new text, so it must run before the old one is overwritten.
    fileNameTyped.Typed(txtSaveAsFileName, text, held, spelled);
    txtSaveAsFileName = text;
}

// Either refusal returns with the form still visible and the name intact, so the user can correct
// it.
void frmSaveAs::AcceptFileName() {
    if (!protocol::modTOPcolUtils::IsFileNameValid(txtSaveAsFileName)) {
        platform::Ui().ErrorBarMessage("Empty or invalid filename.", 1, true);
        return;
    }
    // Never saved under the "?" that stand for letters the program cannot keep.
    if (const std::string refusal = fileNameTyped.Refusal(txtSaveAsFileName); !refusal.empty()) {
        platform::Ui().ErrorBarMessage(refusal, 1, true);
        return;
    }
    // The Library shows the new file's folder afterwards.
    const std::string& pattern = fillstbxSavePcolFiles.Pattern();
    // The pattern decides which browser follows: *.tmo moves the protocols, *.psm the plate
    // setups. With another pattern, or without a Library, none moves.
    FileBrowser* browser = !library_            ? nullptr
                           : pattern == "*.tmo" ? &library_->pcol
                           : pattern == "*.psm" ? &library_->ps
                                                : nullptr;
    if (browser) {
        browser->dirs.SetPath(dirlstbxSavePcolDir.Path());
        browser->files.SetPath(fillstbxSavePcolFiles.Path());
    }
    hide();
}

void frmSaveAs::CancelSaveAs() {
    txtSaveAsFileName.clear();
    hide();
}

void frmSaveAs::hide() {
    visible = false;
    if (onHidden) onHidden();
}

}  // namespace library
