// The progress window: a small fixed window with one bar, following its state.
#pragma once

#include "common/progress_window.h"

#include <QProgressBar>
#include <QWidget>

namespace common::ui {

class frmProgressBarView : public QWidget {
public:
    explicit frmProgressBarView(frmProgressBar& form, QWidget* parent = nullptr);
    ~frmProgressBarView() override;

    const QProgressBar& ProgressBar1() const { return *bar_; }

private:
    void follow();

    frmProgressBar& form_;
    QProgressBar* bar_;
    int connection_ = 0;
    int front_ = 0;
};

}  // namespace common::ui
