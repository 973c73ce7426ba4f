// The Workshop window on screen: the tab bar over its four frames, the name
// banners, the picture buttons, the protocol grid, the plate grid and the
// quantities sheet. Every user action goes to the window state; the view redraws
// when the state says it changed.
#pragma once

#include "sheet_output_qt.h"
#include "workshop/frmEdit.h"
#include "workshop/run_prep.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QMenu;
class QTabBar;
class QToolButton;
class QTableView;

namespace protocol::ui {
class GradientBoxView;
}
namespace common::ui {
class PictureButtonView;
class PictureImages;
}  // namespace common::ui

namespace workshop::ui {

class frmEditView final : public QWidget {
    Q_OBJECT
public:
    // `images`: the pictures of the picture buttons; they outlive the view.
    frmEditView(frmEdit& form, const common::ui::PictureImages& images, QWidget* parent = nullptr);
    ~frmEditView() override;

    void Refresh();
    // The run set-up in the Run Prep frame and the run buttons of the protocol and plate tabs.
    void AttachRunPrep(RunPrepTab& runPrep);

    QTabBar* TabBar() const { return tabs_; }
    QWidget* Frame(int tab) const { return frames_[static_cast<std::size_t>(tab - 1)]; }
    common::ui::PictureButtonView* SaveProtocolButton() const { return saveProtocol_; }
    common::ui::PictureButtonView* SavePlateButton() const { return savePlate_; }
    protocol::ui::GradientBoxView* GradientBox() const { return gradient_; }
    QMenu* ToolMenu(int menu) const;

private:
    QLabel* banner(QWidget* parent, const char* name);
    // The picture of `button` named after its picture box; `word` names its images.
    common::ui::PictureButtonView* pictureButton(common::CPictureBox& button, common::PictureBoxModel& box,
                                                 const char* name, const char* word, QWidget* parent);
    QWidget* protocolTools(QWidget* parent);
    void refreshTools();
    bool eventFilter(QObject* watched, QEvent* event) override;

    frmEdit& form_;
    const common::ui::PictureImages& images_;
    QTabBar* tabs_ = nullptr;
    std::array<QWidget*, 4> frames_{};
    QLineEdit* protocolName_ = nullptr;
    QLabel* protocolPlateName_ = nullptr;
    // picAddStage, picAddStep, picDeleteStage, picDeleteStep.
    std::array<QToolButton*, 4> tools_{};
    QMenu* insertStageMenu_ = nullptr;
    QMenu* addStepMenu_ = nullptr;
    QWidget* protocolGrid_ = nullptr;
    QLineEdit* plateName_ = nullptr;
    class EditPlateView* plateTools_ = nullptr;
    QTableView* plateGrid_ = nullptr;
    platesetup::ui::QtSheetOutput sheetOutput_;
    common::Role<platesetup::SheetOutput> previousOutput_ = form_.EditPlate().sheetOutput;
    QLabel* fluorName_ = nullptr;
    QLabel* runProtocol_ = nullptr;
    QLabel* runPlate_ = nullptr;
    common::ui::PictureButtonView* saveProtocol_ = nullptr;
    common::ui::PictureButtonView* savePlate_ = nullptr;
    protocol::ui::GradientBoxView* gradient_ = nullptr;
    int gradientConnection_ = 0;
    int toolsConnection_ = 0;
    int menuConnection_ = 0;
};

}  // namespace workshop::ui
