#include "frmSaveAsView.h"

#include "library/library_roles.h"

#include "list_binding.h"
#include "qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace library::ui {

using platform::qt::FromCp1252;
using platform::qt::ToCp1252;

frmSaveAsView::frmSaveAsView(frmSaveAs& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("frmSaveAs");
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    folders_ = new QListWidget(this);
    folders_->setObjectName("dirlstbxSavePcolDir");
    // A double-click opens a folder; ".." goes up.
    connect(folders_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const std::string current = form_.dirlstbxSavePcolDir.Path();
        const std::string name = ToCp1252(item->text());
        if (library::RefusedName(form_.dirlstbxSavePcolDir, name)) return;
        std::string target = current == "/" ? "/" + name : current + "/" + name;
        if (name == "..") {
            const std::size_t cut = current.find_last_of('/');
            target = cut == 0 || cut == std::string::npos ? "/" : current.substr(0, cut);
        }
        form_.dirlstbxSavePcolDir.SetPath(target);
        Refresh();
    });
    files_ = new QListView(this);
    files_->setObjectName("fillstbxSavePcolFiles");
    platform::qt::BindListView(files_, form_.fillstbxSavePcolFiles.list);
    connect(files_, &QListView::clicked, this, [this] { Refresh(); });
    lists->addWidget(folders_);
    lists->addWidget(files_);
    column->addLayout(lists, 1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("File name:", this));
    name_ = new QLineEdit(this);
    name_->setObjectName("txtSaveAsFileName");
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { form_.txtSaveAsFileName = ToCp1252(text); });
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
    form_.onHidden = [this] { done(form_.txtSaveAsFileName.empty() ? Rejected : Accepted); };
    resize(520, 360);
    Refresh();
}

frmSaveAsView::~frmSaveAsView() {
    form_.onHidden = nullptr;
}

void frmSaveAsView::Refresh() {
    setWindowTitle(FromCp1252(form_.Caption));
    folders_->clear();
    if (form_.dirlstbxSavePcolDir.Path() != "/") folders_->addItem("..");
    for (const std::string& folder : form_.dirlstbxSavePcolDir.Folders())
        folders_->addItem(FromCp1252(folder));
    folders_->setToolTip(FromCp1252(form_.dirlstbxSavePcolDir.Path()));
    if (name_->text() != FromCp1252(form_.txtSaveAsFileName))
        name_->setText(FromCp1252(form_.txtSaveAsFileName));
}

}  // namespace library::ui
