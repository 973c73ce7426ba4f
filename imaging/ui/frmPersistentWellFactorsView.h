// The "Modify Persistent Well Factors" dialog on screen: the file and date labels,
// the plate grid and the three buttons, over the dialog's state.
#pragma once

#include "imaging/frmPersistentWellFactors.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace imaging::ui {

class frmPersistentWellFactorsView : public QDialog {
public:
    explicit frmPersistentWellFactorsView(frmPersistentWellFactors& form, QWidget* parent = nullptr);

    // Loads the dialog (as every opening does) and shows it modally.
    int Open();
    void Refresh();

    // Escape: as the close box.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void after();

    frmPersistentWellFactors& form_;
    QLabel* fileName_ = nullptr;
    QLabel* date_ = nullptr;
    QPushButton* apply_ = nullptr;
};

}  // namespace imaging::ui
