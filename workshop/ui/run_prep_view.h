// The run set-up of the Run Prep tab on screen: the run's protocol and plate
// grid, the notes, the well-factor source, the sample volume and Begin Run.
#pragma once

#include "platform/echo_guard.h"
#include "workshop/run_prep.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace workshop::ui {

class RunPrepView final : public QWidget {
    Q_OBJECT
public:
    explicit RunPrepView(RunPrepTab& tab, QWidget* parent = nullptr);
    ~RunPrepView() override;

    void Refresh();
    QWidget* BeginRunButton() const { return beginRun_; }

private:
    RunPrepTab& tab_;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* wellFactor_ = nullptr;
    QRadioButton* persistent_ = nullptr;
    QRadioButton* dynamic_ = nullptr;
    QWidget* beginRun_ = nullptr;
    QLabel* progress_ = nullptr;
    platform::EchoGuard refreshing_;
};

}  // namespace workshop::ui
