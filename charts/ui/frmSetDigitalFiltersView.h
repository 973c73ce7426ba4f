// The "Set Digital Filtering" dialog's window: three filter options, the global
// filter box, the boxcar width and the OK and Cancel picture buttons over the
// dialog's state. Built after the state's Form_Load.
#pragma once

#include "charts/digital_filter_dialog.h"
#include "platform/echo_guard.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace common::ui {
class PictureButtonView;
}

namespace charts {

class frmSetDigitalFiltersView : public QDialog {
public:
    explicit frmSetDigitalFiltersView(frmSetDigitalFilters& form, QWidget* parent = nullptr);
    ~frmSetDigitalFiltersView() override;

    QRadioButton& boxcar() const { return *boxcar_; }
    QRadioButton& weightedMean() const { return *weightedMean_; }
    QRadioButton& disable() const { return *disable_; }
    QCheckBox& global() const { return *global_; }
    QLabel& width() const { return *width_; }
    // Reads the form state into the widgets.
    void Sync();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmSetDigitalFilters& form_;
    QRadioButton* boxcar_ = nullptr;
    QRadioButton* weightedMean_ = nullptr;
    QRadioButton* disable_ = nullptr;
    QCheckBox* global_ = nullptr;
    QLabel* width_ = nullptr;
    std::vector<std::unique_ptr<common::ui::PictureButtonView>> buttons_;
    int changedId_ = 0, unloadedId_ = 0;
    platform::EchoGuard syncing_;
};

}  // namespace charts
