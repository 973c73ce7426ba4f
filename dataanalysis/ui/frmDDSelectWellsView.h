// The Select Wells window on screen: a tool window owned by the main window with
// the Analyze Selected Wells button, the select-all box, the plate grid and the
// per-row temperature box. It shows and hides as the form state says; its title
// bar's close goes to the form, which only hides it.
#pragma once

#include "dataanalysis/frmDDSelectWells.h"

#include <QWidget>

class QCheckBox;

namespace common::ui {
class PictureImages;
}

namespace platform::qt {
class FlexGridView;
}

namespace dataanalysis::ui {

class frmDDSelectWellsView : public QWidget {
public:
    frmDDSelectWellsView(frmDDSelectWells& form, const common::ui::PictureImages& images,
                         QWidget* owner = nullptr);
    ~frmDDSelectWellsView() override;

    platform::qt::FlexGridView* Grid() const { return grid_; }
    QCheckBox* SelectAll() const { return selectAll_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void follow();

    frmDDSelectWells& form_;
    platform::qt::FlexGridView* grid_ = nullptr;
    QCheckBox* selectAll_ = nullptr;
    int connection_ = 0;
};

}  // namespace dataanalysis::ui
