// The amplification window on screen: header, baseline and threshold panel, the
// selection lists, the threshold-cycle and data grids, the chart with its trace
// list, and the status bar, placed as the window was designed (twips). Every
// widget shows its model in the window's state; user actions go to its handlers.
#pragma once

#include "amplification/frmDDPCRAmpCycle.h"

#include <QWidget>

#include <memory>

class QLabel;
class QListView;
class QRadioButton;
class QComboBox;
class QPagedPaintDevice;

namespace charts {
class ChartGroupView;
class ChartZoomBand;
}  // namespace charts
namespace common::ui {
class PictureImages;
class TimerBinding;
}  // namespace common::ui
namespace platform::qt {
class ImageList;
class SpreadView;
}  // namespace platform::qt

namespace amplification::ui {

// Coloured squares for the trace list's icon keys.
const platform::qt::ImageList& TraceIcons();

// The drawn chart as the window's pixel and data coordinates.
class ChartViewCoordinates final : public ChartCoordinates {
public:
    ChartViewCoordinates(charts::ChartGroupView& view, const charts::ChartGroupModel& model)
        : view_(view), model_(model) {}
    ChartPoint DataFromPixel(ChartPoint pixel) const override;
    ChartPoint PixelFromData(ChartPoint value) const override;
    NearestPoint NearestPointTo(ChartPoint pixel) const override;

private:
    charts::ChartGroupView& view_;
    const charts::ChartGroupModel& model_;
};

class frmDDPCRAmpCycleView : public QWidget, public charts::ChartWindowOutput, public MeanWindowDialogHost {
public:
    frmDDPCRAmpCycleView(frmDDPCRAmpCycle& form, const common::ui::PictureImages& images,
                         QWidget* parent = nullptr);
    ~frmDDPCRAmpCycleView() override;

    // Shows the state as it is now.
    void Refresh();
    charts::ChartGroupView* Chart() const { return chart_; }

    // ---- charts::ChartWindowOutput ----
    void ShowAxesRange(charts::frmAxesRangeDefinition& dialog) override;
    void ShowAdjustChart(charts::frmAdjustChart& dialog) override;
    void ShowDigitalFilters(charts::frmSetDigitalFilters& dialog) override;
    void ShowTraceStyle(charts::frmColorDefiniton& dialog) override;
    void CopyGraph() override;
    platform::PrintOutcome Print(charts::PrintJob job) override;
    void ShowMeanWindowDialog(frmDDPCRACSetMeanWindow& dialog) override;
    // What a print command puts on a page, on any paged device (a printer, a PDF file).
    // False when the device cannot be painted.
    bool PrintTo(charts::PrintJob job, QPagedPaintDevice& device);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPopupMenu();
    void fitTraceList();
    void fitRightColumn();

    frmDDPCRAmpCycle& form_;
    int changedId_ = 0;
    int popupId_ = 0;
    std::unique_ptr<common::ui::TimerBinding> timer_;
    QLabel* fileName_ = nullptr;
    QLabel* fluor_ = nullptr;
    QLabel* computedThreshold_ = nullptr;
    QWidget* begin_ = nullptr;
    QWidget* end_ = nullptr;
    // The word between the two cycle boxes, shown with them.
    QLabel* to_ = nullptr;
    QWidget* override_ = nullptr;
    QWidget* recalc_ = nullptr;
    QComboBox* mode_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QWidget* tcc_ = nullptr;
    QWidget* toggle_ = nullptr;
    QWidget* dummy_ = nullptr;
    QWidget* dataAndTCC_ = nullptr;
    QRadioButton* baseline_[2] = {};
    QRadioButton* threshold_[2] = {};
    QLabel* readingLabel_ = nullptr;
    QComboBox* reading_ = nullptr;
    QWidget* dataDisplay_ = nullptr;
    QWidget* setDataWindow_ = nullptr;
    charts::ChartGroupView* chart_ = nullptr;
    QListView* traces_ = nullptr;
    QLabel* panels_[4] = {};
    std::unique_ptr<ChartViewCoordinates> coordinates_;
    std::unique_ptr<charts::ChartZoomBand> zoom_;
};

}  // namespace amplification::ui
