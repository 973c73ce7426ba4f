// The Workshop window on screen: the tab bar over its four frames, the name
// banners, the Save buttons, the protocol grid, the plate grid and the
// quantities sheet. Every user action goes to the window state; the view redraws
// when the state says it changed.
#pragma once

#include "workshop/frmEdit.h"
#include "workshop/run_prep.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
class QToolButton;

namespace protocol::ui {
class GradientBoxView;
}

namespace workshop::ui {

class frmEditView final : public QWidget {
    Q_OBJECT
public:
    explicit frmEditView(frmEdit& form, QWidget* parent = nullptr);
    ~frmEditView() override;

    void Refresh();
    // The run set-up in the Run Prep frame and the run buttons of the protocol and plate tabs.
    void AttachRunPrep(RunPrepTab& runPrep);

    QTabBar* TabBar() const { return tabs_; }
    QWidget* Frame(int tab) const { return frames_[static_cast<std::size_t>(tab - 1)]; }
    QPushButton* SaveProtocolButton() const { return saveProtocol_; }
    QPushButton* SavePlateButton() const { return savePlate_; }
    protocol::ui::GradientBoxView* GradientBox() const { return gradient_; }
    QMenu* ToolMenu(int menu) const;

private:
    QLabel* banner(QWidget* parent, const char* name);
    QWidget* protocolTools(QWidget* parent);
    void refreshTools();
    bool eventFilter(QObject* watched, QEvent* event) override;

    frmEdit& form_;
    QTabBar* tabs_ = nullptr;
    std::array<QWidget*, 4> frames_{};
    QLineEdit* protocolName_ = nullptr;
    QLabel* protocolPlateName_ = nullptr;
    // picAddStage, picAddStep, picDeleteStage, picDeleteStep.
    std::array<QToolButton*, 4> tools_{};
    QMenu* insertStageMenu_ = nullptr;
    QMenu* addStepMenu_ = nullptr;
    QWidget* protocolGrid_ = nullptr;
    QLabel* plateName_ = nullptr;
    QLabel* fluorName_ = nullptr;
    QLabel* runProtocol_ = nullptr;
    QLabel* runPlate_ = nullptr;
    QPushButton* saveProtocol_ = nullptr;
    QPushButton* savePlate_ = nullptr;
    QPushButton* runWithSelectedPlate_ = nullptr;
    QPushButton* runWithSelectedProtocol_ = nullptr;
    QPushButton* runEndPoint_ = nullptr;
    protocol::ui::GradientBoxView* gradient_ = nullptr;
    int gradientConnection_ = 0;
    int toolsConnection_ = 0;
    int menuConnection_ = 0;
};

}  // namespace workshop::ui
