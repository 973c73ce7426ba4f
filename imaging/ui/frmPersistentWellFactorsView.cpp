/*
 * Puts a fixed-size modal dialog over a form object that holds the state. A button's click runs
 * the form's own handler, then after() copies the form's labels and Apply state back to the
 * widgets and ends the dialog once the form is no longer open. Escape and the close box go the
 * other way: they close the form first, then the dialog.
 */
#include "frmPersistentWellFactorsView.h"

#include "flexgrid_view.h"
#include "qt_text.h"
#include "twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace imaging::ui {

using common::ui::Twips;
using platform::qt::FromCp1252;

// Keeps a reference to `form`, which must outlive the dialog. The two value labels stay empty
// until Open() has loaded the form and refreshed.
frmPersistentWellFactorsView::frmPersistentWellFactorsView(frmPersistentWellFactors& form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      form_(form) {
    setObjectName("frmPersistentWellFactors");
    setWindowTitle(frmPersistentWellFactors::kCaption);
    setFixedSize(Twips(6105), Twips(4230));
    auto* caption = new QLabel("Well Factors File Name : ", this);
    caption->setGeometry(Twips(75), Twips(90), Twips(2300), Twips(255));
    fileName_ = new QLabel(this);
    fileName_->setObjectName("lblPWFFileName");
    fileName_->setGeometry(Twips(2400), Twips(90), Twips(3600), Twips(255));
    fileName_->setStyleSheet("font-weight: bold");
    auto* dateCaption = new QLabel("Well Factors Date : ", this);
    dateCaption->setGeometry(Twips(75), Twips(450), Twips(2300), Twips(255));
    date_ = new QLabel(this);
    date_->setObjectName("lblPWFDateValue");
    date_->setGeometry(Twips(2400), Twips(450), Twips(2000), Twips(255));
    date_->setStyleSheet("font-weight: bold");
    auto* grid = new platform::qt::FlexGridView(form_.flxgrdPWF, nullptr, this);
    grid->setObjectName("flxgrdPWF");
    grid->setGeometry(Twips(75), Twips(855), Twips(5925), Twips(2800));
    auto* browse = new QPushButton("Browse", this);
    browse->setGeometry(Twips(1200), Twips(3750), Twips(1100), Twips(375));
    apply_ = new QPushButton("Apply", this);
    apply_->setGeometry(Twips(2500), Twips(3750), Twips(1100), Twips(375));
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setGeometry(Twips(3800), Twips(3750), Twips(1100), Twips(375));
    connect(browse, &QPushButton::clicked, this, [this] {
        form_.cmdPWFBrowse_Click();
        after();
    });
    connect(apply_, &QPushButton::clicked, this, [this] {
        form_.cmdPWFApply_Click();
        after();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        form_.cmdPWFCancel_Click();
        after();
    });
}

// Loads before refreshing, so the first paint shows the new state. The result does not tell Apply
// from Cancel: whichever handler closes the form, after() ends the dialog with accept().
int frmPersistentWellFactorsView::Open() {
    form_.Form_Load();
    Refresh();
    return exec();
}

void frmPersistentWellFactorsView::Refresh() {
    fileName_->setText(FromCp1252(form_.lblPWFFileName));
    date_->setText(FromCp1252(form_.lblPWFDateValue));
    apply_->setEnabled(form_.cmdPWFApplyEnabled);
}

void frmPersistentWellFactorsView::after() {
    Refresh();
    if (!form_.Open()) accept();
}

void frmPersistentWellFactorsView::reject() {
    form_.Close();
    QDialog::reject();
}

void frmPersistentWellFactorsView::closeEvent(QCloseEvent* event) {
    // The close box changes nothing.
    form_.Close();
    // The base handler calls reject() while the dialog is visible, so the form's Close() runs a
    // second time on this path and has to bear that.
    QDialog::closeEvent(event);
}

}  // namespace imaging::ui
