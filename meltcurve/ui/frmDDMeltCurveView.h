// The melt curve window on screen: tab strip, chart frame with its axes, the peak
// grid and the side panels, and the status bar. Every widget shows its model in the
// window's state; user actions go to the state's handlers.
#pragma once

#include "meltcurve/frmDDMeltCurve.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QStatusBar;
class QTabBar;
class QTimer;

class QChart;
class QPagedPaintDevice;
class QChartView;
class QListWidget;

namespace charts {
class ChartGroupPainter;
class ChartZoomBand;
}  // namespace charts

namespace platform::qt {
class SpreadView;
}

namespace meltcurve::ui {

class frmDDMeltCurveView : public QWidget, public MeltChartCoordinates, public charts::ChartWindowOutput {
public:
    explicit frmDDMeltCurveView(frmDDMeltCurve& form, QWidget* parent = nullptr);
    ~frmDDMeltCurveView() override;

    // Pixel positions of the chart view and data coordinates of the chart.
    void PixelToData(std::int32_t px, std::int32_t py, double& x, double& y, std::int32_t& region) override;
    void DataToPixel(double x, double y, std::int32_t& px, std::int32_t& py) override;
    // Prints the chart shown, titled "Melt Curve: ..." or "Melt Peak: ...", one page;
    // answers the title printed. The chart's own title and axis fonts are put back.
    std::string PrintChart(QPagedPaintDevice& device);
    // What a print command puts on a page, on any paged device (a printer, a PDF file).
    // False when the device cannot be painted.
    bool PrintTo(charts::PrintJob job, QPagedPaintDevice& device);

    // ---- charts::ChartWindowOutput ----
    void ShowAxesRange(charts::frmAxesRangeDefinition& dialog) override;
    void ShowAdjustChart(charts::frmAdjustChart& dialog) override;
    void ShowDigitalFilters(charts::frmSetDigitalFilters& dialog) override;
    void ShowTraceStyle(charts::frmColorDefiniton& dialog) override;
    void CopyGraph() override;
    platform::PrintOutcome Print(charts::PrintJob job) override;
    QChartView* ChartView() const { return chartView_; }

    // Shows the state as it is now.
    void Refresh();

private:
    void showControl(QWidget* widget, const ControlState& state);
    void showTraceList();
    // The trace list's selection into the model, before a click or a key is handled.
    void takeTraceSelection();
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool chartEvent(QEvent* event);
    void showPopupMenu();

    frmDDMeltCurve& form_;
    int changedId_ = 0;
    QTabBar* tabs_ = nullptr;
    QWidget* chartFrame_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* chartView_ = nullptr;
    std::unique_ptr<charts::ChartGroupPainter> painter_;
    std::unique_ptr<charts::ChartZoomBand> zoom_;
    int chartChangedId_ = 0;
    int popupId_ = 0;
    QListWidget* traces_ = nullptr;
    QWidget* peakFrame_ = nullptr;
    platform::qt::SpreadView* peakGrid_ = nullptr;
    platform::qt::SpreadView* dataFrame_ = nullptr;
    QWidget* editDelete_ = nullptr;
    QCheckBox* editPeak_ = nullptr;
    QCheckBox* deletePeak_ = nullptr;
    QLabel* instructions_ = nullptr;
    QLabel* threshold_ = nullptr;
    QWidget* thresholdPanel_ = nullptr;
    QLabel* ordinateCaption_ = nullptr;
    QLabel* barTemperature_ = nullptr;
    QLabel* wellId_ = nullptr;
    QLabel* ordinate_ = nullptr;
    QLabel* fileName_ = nullptr;
    QLabel* fluor_ = nullptr;
    QWidget* apply_ = nullptr;
    QWidget* undo_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panels_[4] = {};
    QTimer* statusTimer_ = nullptr;
};

}  // namespace meltcurve::ui
