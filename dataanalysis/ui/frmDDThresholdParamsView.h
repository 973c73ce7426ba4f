// "View and Save Analysis Settings." on screen: the file name, description,
// save button, "Auto Save to ODM" box and run date above three picture tabs, and
// under them the settings grid with its three options, the modified-wells grid or
// the modified melt-peak grid. A modeless tool window over the window's state.
#pragma once

#include "dataanalysis/frmDDThresholdParams.h"
#include "platform/echo_guard.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;

namespace common::ui {
class PictureImages;
}

namespace dataanalysis::ui {

class frmDDThresholdParamsView : public QWidget {
public:
    frmDDThresholdParamsView(frmDDThresholdParams& form, const common::ui::PictureImages& images,
                             QWidget* owner = nullptr);
    ~frmDDThresholdParamsView() override;

    void Sync();
    QStackedWidget& Pages() const { return *pages_; }
    QCheckBox& AutoSaveBox() const { return *autoSave_; }
    QPlainTextEdit& Description() const { return *description_; }
    QWidget& Tab(SettingsPage page) const { return *tabs_[static_cast<std::size_t>(page)]; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // The user's minimising and restoring is the window's state too.
    void changeEvent(QEvent* event) override;

private:
    frmDDThresholdParams& form_;
    QLabel* fileName_ = nullptr;
    QLabel* date_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QCheckBox* autoSave_ = nullptr;
    std::array<QRadioButton*, 3> options_{};
    std::array<QWidget*, 3> tabs_{};
    QStackedWidget* pages_ = nullptr;
    std::array<QWidget*, 3> pageWidgets_{};
    platform::EchoGuard syncing_;
    int connection_ = 0;
};

}  // namespace dataanalysis::ui
