// The chart-scale dialog's window: the two value lists, the two up-downs with
// their locked boxes, the log check box and OK/Cancel, laid out in twips.
#pragma once

#include "charts/adjust_chart_dialog.h"
#include "platform/echo_guard.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace charts {

class frmAdjustChartView : public QDialog {
public:
    explicit frmAdjustChartView(frmAdjustChart& form, QWidget* parent = nullptr);

    // Shows the dialog modally until OK or Cancel closes it.
    int ShowModal();
    // Reads the form state into the widgets.
    void Sync();

    QListWidget& MaxList() const { return *max_; }
    QListWidget& MinList() const { return *min_; }
    QSpinBox& BeginSpin() const { return *begin_; }
    QSpinBox& EndSpin() const { return *end_; }
    QCheckBox& LogBox() const { return *log_; }
    QPushButton& OKButton() const { return *ok_; }

protected:
    void reject() override;

private:
    void closed();

    frmAdjustChart& form_;
    QListWidget* max_ = nullptr;
    QListWidget* min_ = nullptr;
    QSpinBox* begin_ = nullptr;
    QSpinBox* end_ = nullptr;
    QCheckBox* log_ = nullptr;
    QPushButton* ok_ = nullptr;
    platform::EchoGuard syncing_;
};

}  // namespace charts
