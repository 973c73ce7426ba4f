// Run-Time Central on screen: the tab bar over the Thermal Cycler panel and the
// Imaging Services panel; the run controls as picture buttons, the head-status
// boxes, the real-time temperature graph and the run plate. Every user action
// goes to the window state; the view redraws when the state says it changed.
#pragma once

#include "runtime/frmInstrument.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabBar;

namespace charts {
class RealTimeGraphView;
}
namespace common::ui {
class TimerBinding;
}

namespace runtime::ui {

class frmInstrumentView final : public QWidget {
    Q_OBJECT
public:
    explicit frmInstrumentView(frmInstrument& form, QWidget* parent = nullptr);
    ~frmInstrumentView() override;

    void Refresh();

    QTabBar* TabBar() const { return tabs_; }
    // The Imaging Services panel, for that panel's own view.
    QWidget* ImagingPanel() const { return imaging_; }
    QWidget* ThermalCyclerPanel() const { return thermal_; }
    charts::RealTimeGraphView* Graph() const { return graph_; }

private:
    QLineEdit* box(QWidget* parent, const char* name);

    frmInstrument& form_;
    int connection_ = 0;
    std::unique_ptr<common::ui::TimerBinding> timer_;
    QTabBar* tabs_ = nullptr;
    QWidget* thermal_ = nullptr;
    QWidget* imaging_ = nullptr;
    QCheckBox* editEnable_ = nullptr;
    QLineEdit *start_ = nullptr, *stop_ = nullptr;
    QLineEdit *stage_ = nullptr, *step_ = nullptr, *iteration_ = nullptr, *dwell_ = nullptr,
              *remaining_ = nullptr;
    QLineEdit *setPoint_ = nullptr, *temperature_ = nullptr, *runState_ = nullptr, *stepState_ = nullptr;
    QLineEdit* returnCode_ = nullptr;
    QLabel* marker_ = nullptr;
    QString markerPath_;
    QLabel* holding_ = nullptr;
    QLabel* cycleStatus_ = nullptr;
    QLabel* protocolName_ = nullptr;
    QLabel* plateName_ = nullptr;
    QLabel* pwfUpdated_ = nullptr;
    QLabel* selectedFluor_ = nullptr;
    QWidget* stopOptions_ = nullptr;
    QWidget* pauseOptions_ = nullptr;
    QWidget* graphFrame_ = nullptr;
    QWidget* plateFrame_ = nullptr;
    charts::RealTimeGraphView* graph_ = nullptr;
};

}  // namespace runtime::ui
