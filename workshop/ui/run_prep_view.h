// The run set-up of the Run Prep tab on screen: the run's protocol and plate
// grid, the notes, the well-factor source, the sample volume and Begin Run.
#pragma once

#include "platform/echo_guard.h"
#include "workshop/run_prep.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace common::ui {
class PictureButtonView;
class PictureImages;
}  // namespace common::ui

namespace workshop::ui {

class RunPrepView final : public QWidget {
    Q_OBJECT
public:
    // `images`: the pictures of Begin Run; they outlive the view.
    RunPrepView(RunPrepTab& tab, const common::ui::PictureImages& images, QWidget* parent = nullptr);
    ~RunPrepView() override;

    void Refresh();
    common::ui::PictureButtonView* BeginRunButton() const { return beginRun_; }

private:
    RunPrepTab& tab_;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* wellFactor_ = nullptr;
    QRadioButton* persistent_ = nullptr;
    QRadioButton* dynamic_ = nullptr;
    common::ui::PictureButtonView* beginRun_ = nullptr;
    QLabel* progress_ = nullptr;
    platform::EchoGuard refreshing_;
};

}  // namespace workshop::ui
