// The Save As dialog on screen: the folder list, the folder's files of the kind
// being saved, the name box and Save / Cancel. It closes when the window state
// hides itself.
#pragma once

#include "library/frmSaveAs.h"

#include <QDialog>

class QLineEdit;
class QListView;
class QListWidget;

namespace library::ui {

class frmSaveAsView final : public QDialog {
    Q_OBJECT
public:
    explicit frmSaveAsView(frmSaveAs& form, QWidget* parent = nullptr);
    ~frmSaveAsView() override;
    void Refresh();

private:
    frmSaveAs& form_;
    QListWidget* folders_ = nullptr;
    QListView* files_ = nullptr;
    QLineEdit* name_ = nullptr;
};

}  // namespace library::ui
