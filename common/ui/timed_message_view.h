// The "Data Analysis" window as it shows a timed message.
#pragma once

#include "common/timed_message.h"
#include "timer_binding.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace common::ui {

class frmDataAnalystView : public QWidget {
public:
    explicit frmDataAnalystView(frmDataAnalyst& form, QWidget* parent = nullptr);
    ~frmDataAnalystView() override;

    const QLabel& lblMsgBoxTimed() const { return *label_; }
    QPushButton& pbOK() { return *ok_; }
    const TimerBinding& tmrMessageBox() const { return timer_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void follow();

    frmDataAnalyst& form_;
    // The label and the button are children of this window, which deletes them.
    QLabel* label_;
    QPushButton* ok_;
    // Bound to the form's tmrMessageBox for the whole life of the view, whether or not the window
    // is showing, so the form must outlive both.
    TimerBinding timer_;
    int connection_ = 0;
};

}  // namespace common::ui
