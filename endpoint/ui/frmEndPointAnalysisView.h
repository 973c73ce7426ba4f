// The end-point window's view: settings and results on the left, the buttons and
// the well sheet on the right, the information bar below. It shows the form
// state and hands the user's actions to its handlers.
#pragma once

#include "endpoint/frmEndPointAnalysis.h"
#include "platform/echo_guard.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QRadioButton;
class QStatusBar;

namespace common::ui {
class PictureImages;
}

namespace endpoint::ui {

class frmEndPointAnalysisView : public QWidget {
public:
    frmEndPointAnalysisView(frmEndPointAnalysis& form, const common::ui::PictureImages& images,
                            QWidget* parent = nullptr);
    ~frmEndPointAnalysisView() override;

    // Shows the form state again.
    void refresh();

private:
    QWidget* buildSettings(const common::ui::PictureImages& images);
    QWidget* buildResults();

    frmEndPointAnalysis& form_;
    const common::ui::PictureImages& images_;
    int changedConnection_ = 0;
    platform::EchoGuard refreshing_;
    QLabel* fileName_ = nullptr;
    QLabel* fluor_ = nullptr;
    std::array<QRadioButton*, 3> methods_{};
    QCheckBox* sortByCall_ = nullptr;
    QCheckBox* modifyWellFactors_ = nullptr;
    QLabel* tolerancePanel_ = nullptr;
    QLabel* minRFU_ = nullptr;
    QLabel* maxRFU_ = nullptr;
    std::array<QLabel*, 10> rankBoxes_{};
    std::array<QLabel*, 5> schemes_{};
    std::array<QLabel*, 4> infoPanels_{};
    QWidget* cycles_ = nullptr;
    QWidget* ranks_ = nullptr;
    QWidget* tolerance_ = nullptr;
    QLabel* modeDesc_ = nullptr;
    QLabel* methodDesc_ = nullptr;
    QLabel* toleranceDesc_ = nullptr;
    QLabel* toleranceParams_ = nullptr;
    QLabel* range_ = nullptr;
    QLabel* positiveAverage_ = nullptr;
    QLabel* positiveLimit_ = nullptr;
    QLabel* negativeAverage_ = nullptr;
    QLabel* negativeLimit_ = nullptr;
};

}  // namespace endpoint::ui
