// The axis range dialog's window: binds its boxes, up/downs, check boxes and
// picture buttons to the form state and forwards the user's actions.
#pragma once

#include "charts/axes_range_dialog.h"
#include "platform/echo_guard.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QLineEdit;

namespace common::ui {
class PictureButtonView;
}

namespace charts {

class frmAxesRangeDefinitionView : public QDialog {
    Q_OBJECT
public:
    explicit frmAxesRangeDefinitionView(frmAxesRangeDefinition& form, QWidget* parent = nullptr);
    ~frmAxesRangeDefinitionView() override;

    // Shows the form modally until it closes itself (OK, Cancel) or is closed.
    int ShowModal();

    QLineEdit& box(frmAxesRangeDefinition::Box b) const;
    QCheckBox& logBox() const { return *log_; }
    QCheckBox& xTicks() const { return *xTicks_; }
    QCheckBox& yTicks() const { return *yTicks_; }

    // Reads the form state into the widgets.
    void Sync();

    // Escape: as Cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void addBox(frmAxesRangeDefinition::Box b, int x, int y);

    frmAxesRangeDefinition& form_;
    std::array<QLineEdit*, 4> boxes_{};
    QCheckBox* log_ = nullptr;
    QCheckBox* xTicks_ = nullptr;
    QCheckBox* yTicks_ = nullptr;
    std::vector<std::unique_ptr<common::ui::PictureButtonView>> buttons_;
    platform::EchoGuard syncing_;
};

}  // namespace charts
