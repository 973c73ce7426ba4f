// The Save As dialog of the Workshop: a folder list, the folder's files of one
// kind and a name box. The caller prepares it, waits while it is shown and reads
// the name back (empty: cancelled). Save also moves the Library's list of that
// kind to the chosen folder.
#pragma once

#include "library/frmLibrary.h"
#include "platform/file_lists.h"
#include "platform/typed_name.h"
#include "protocol/protocol_roles.h"

#include <functional>
#include <string>

namespace library {

class frmSaveAs {
public:
    // `library` receives the chosen folder on Save (nullptr: no Library).
    frmSaveAs(std::string programFolder, frmLibrary* library);

    void Form_Load();
    // Made ready for one Save As: caption, folder, kind of file and proposed name.
    void Prepare(const protocol::SaveAsRequest& request);
    void dirlstbxSavePcolDir_Change();
    void fillstbxSavePcolFiles_Click();
    // The user typed in the name box; `held` false when letters came in as "?".
    void txtSaveAsFileName_Change(const std::string& text, bool held = true, const std::string& spelled = {});
    void m_picSave_Click() { AcceptFileName(); }
    void m_picCancel_Click() { CancelSaveAs(); }
    void AcceptFileName();
    void CancelSaveAs();

    std::string Caption = "Save Protocol As";
    std::string txtSaveAsFileName;
    platform::TypedName fileNameTyped;  // whether the name the user typed is held
    platform::DirListModel dirlstbxSavePcolDir;
    platform::FileListModel fillstbxSavePcolFiles;
    bool visible = false;
    // Called when the dialog hides itself (the caller's modal wait ends).
    std::function<void()> onHidden;

private:
    void hide();

    std::string programFolder_;
    frmLibrary* library_;
    bool m_bLoading = false;
};

// The Workshop's protocol and plate Save As through this dialog. `showModal` shows
// the dialog and returns once it is hidden again.
class SaveAsDialogService final : public protocol::SaveAsDialog {
public:
    SaveAsDialogService(frmSaveAs& form, std::function<void()> showModal)
        : form_(form), showModal_(std::move(showModal)) {}
    protocol::SaveAsChoice ShowSaveAsDialog(const protocol::SaveAsRequest& request) override;

private:
    frmSaveAs& form_;
    std::function<void()> showModal_;
};

}  // namespace library
