/*
 * Shows the Save As dialog over a frmSaveAs state object. Folder choices, typed text and both
 * buttons go to the form, and Refresh brings the title, folders and name back. No button closes
 * the dialog itself: the form does so through onHidden.
 */
#include "frmSaveAsView.h"

#include "folder_items.h"
#include "library/library_roles.h"

#include "list_binding.h"
#include "qt_text.h"
#include "typed_name_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace library::ui {

using platform::qt::FromCp1252;

frmSaveAsView::frmSaveAsView(frmSaveAs& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("frmSaveAs");
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    folders_ = new QListWidget(this);
    folders_->setObjectName("dirlstbxSavePcolDir");
    // A double-click opens a folder; ".." goes up.
    connect(folders_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const std::string target = library::OpenedFolder(form_.dirlstbxSavePcolDir, FolderIndex(*item));
        if (target.empty()) return;
        form_.dirlstbxSavePcolDir.SetPath(target);
        Refresh();
    });
    files_ = new QListView(this);
    files_->setObjectName("fillstbxSavePcolFiles");
    platform::qt::BindListView(files_, form_.fillstbxSavePcolFiles.list);
    // The list is bound to the form's own file list; a click then reads the form again so that the
    // name box shows its current name.
    connect(files_, &QListView::clicked, this, [this] { Refresh(); });
    lists->addWidget(folders_);
    lists->addWidget(files_);
    column->addLayout(lists, 1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("File name:", this));
    name_ = new QLineEdit(this);
    name_->setObjectName("txtSaveAsFileName");
    // Unlike textChanged, textEdited is silent when code sets the text, so a name written by
    // Refresh is not taken for typing.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const platform::files::ProgramName typed = platform::qt::TypedNameOf(text);
        form_.txtSaveAsFileName_Change(typed.text, typed.held, typed.spelled);
    });
    nameRow->addWidget(name_, 1);
    column->addLayout(nameRow);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton("Save", this);
    save->setObjectName("picSave");
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { form_.m_picSave_Click(); });
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("picCancel");
    connect(cancel, &QPushButton::clicked, this, [this] { form_.m_picCancel_Click(); });
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    // The form's file name alone decides the result: empty gives Rejected, anything else, such as
    // "a", gives Accepted.
    form_.onHidden = [this] { done(form_.txtSaveAsFileName.empty() ? Rejected : Accepted); };
    resize(520, 360);
    Refresh();
}

// The callback captures this dialog, so it is cleared before a longer-lived form could call it.
frmSaveAsView::~frmSaveAsView() {
    form_.onHidden = nullptr;
}

void frmSaveAsView::Refresh() {
    setWindowTitle(FromCp1252(form_.Caption));
    FillFolderItems(*folders_, form_.dirlstbxSavePcolDir);
    // The letters the user typed stay, also those the program keeps as "?".
    platform::qt::ShowTypedName(*name_, form_.txtSaveAsFileName);
}

}  // namespace library::ui
