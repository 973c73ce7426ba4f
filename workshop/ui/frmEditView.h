// The Workshop window on screen: the tab bar over its four frames, the name
// banners, the Save buttons, the protocol grid, the plate grid and the
// quantities sheet. Every user action goes to the window state; the view redraws
// when the state says it changed.
#pragma once

#include "workshop/frmEdit.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QTabBar;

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

    QTabBar* TabBar() const { return tabs_; }
    QWidget* Frame(int tab) const { return frames_[static_cast<std::size_t>(tab - 1)]; }
    QPushButton* SaveProtocolButton() const { return saveProtocol_; }
    QPushButton* SavePlateButton() const { return savePlate_; }
    protocol::ui::GradientBoxView* GradientBox() const { return gradient_; }

private:
    QLabel* banner(QWidget* parent, const char* name);

    frmEdit& form_;
    QTabBar* tabs_ = nullptr;
    std::array<QWidget*, 4> frames_{};
    QLabel* protocolName_ = nullptr;
    QLabel* plateName_ = nullptr;
    QLabel* fluorName_ = nullptr;
    QLabel* runProtocol_ = nullptr;
    QLabel* runPlate_ = nullptr;
    QPushButton* saveProtocol_ = nullptr;
    QPushButton* savePlate_ = nullptr;
    protocol::ui::GradientBoxView* gradient_ = nullptr;
    int gradientConnection_ = 0;
};

}  // namespace workshop::ui
