// The "Set Data Analysis Window" dialog on screen: the three position options,
// the width box with its step buttons, the threshold-scan check box, OK and Cancel.
#pragma once

#include "amplification/amp_mean_window.h"
#include "platform/echo_guard.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace common::ui {
class TimerBinding;
}

namespace amplification::ui {

class frmDDPCRACSetMeanWindowView : public QDialog {
public:
    explicit frmDDPCRACSetMeanWindowView(frmDDPCRACSetMeanWindow& form, QWidget* parent = nullptr);
    ~frmDDPCRACSetMeanWindowView() override;

    int ShowModal();
    void Sync();

    QRadioButton& Option(frmDDPCRACSetMeanWindow::Option o) const { return *options_[o]; }
    QLineEdit& WidthBox() const { return *width_; }
    QPushButton& UpButton() const { return *up_; }
    QPushButton& OKButton() const { return *ok_; }

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmDDPCRACSetMeanWindow& form_;
    std::array<QRadioButton*, 3> options_{};
    QLabel* directions_ = nullptr;
    QLabel* picked_ = nullptr;
    QWidget* panel_ = nullptr;
    QLineEdit* width_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QCheckBox* scan_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::unique_ptr<common::ui::TimerBinding> timer_;
    int widthConnection_ = 0;
    platform::EchoGuard syncing_;
};

}  // namespace amplification::ui
