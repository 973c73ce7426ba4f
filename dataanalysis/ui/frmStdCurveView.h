// The "PCR Standard Curve" page on screen: the header with the data file and
// fluorophore, the report button, the chart with its zoom rectangle, keys and
// pop-up menu "Data: Standard Curve", and the grid of the plotted wells.
#pragma once

#include "dataanalysis/frmData.h"
#include "dataanalysis/frmStdCurve.h"

#include "chart_group_view.h"

#include <QWidget>

class QGraphicsSimpleTextItem;
class QLabel;
class QPagedPaintDevice;
class QRubberBand;

namespace common::ui {
class PictureImages;
}

namespace platform::qt {
class SpreadView;
}

namespace dataanalysis::ui {

// The chart: a left drag (Ctrl not held once the curve is built) zooms to the
// dragged rectangle; a click picks a point; the right button opens the menu.
class StdCurveChartView final : public charts::ChartGroupView {
public:
    explicit StdCurveChartView(modDDPCRStdCurveFrm& page, QWidget* parent = nullptr);
    ~StdCurveChartView() override;

    // The menu as it opens now (the view shows it at the mouse).
    void FillPopupMenu(class QMenu& menu);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void showFooter();

    modDDPCRStdCurveFrm& page_;
    QRubberBand* band_ = nullptr;
    QPoint bandStart_;
    bool dragging_ = false;
    QGraphicsSimpleTextItem* footer_ = nullptr;
    int connection_ = 0;
};

class frmStdCurveView final : public QWidget, public StdCurveOutput {
public:
    frmStdCurveView(modDDPCRStdCurveFrm& page, frmData& data, const common::ui::PictureImages& images,
                    QWidget* parent = nullptr);
    ~frmStdCurveView() override;

    StdCurveChartView* Chart() const { return chart_; }
    platform::qt::SpreadView* Grid() const { return grid_; }

    // ---- StdCurveOutput ----
    void CopyGraph() override;
    platform::PrintOutcome Print(charts::PrintJob job) override;
    // The chart (with its footer, as shown now) or the grid on a printer or a PDF writer.
    // False when the device cannot be painted.
    bool PrintTo(charts::PrintJob job, QPagedPaintDevice& device);

private:
    void showTexts();

    modDDPCRStdCurveFrm& page_;
    frmData& data_;
    StdCurveChartView* chart_ = nullptr;
    platform::qt::SpreadView* grid_ = nullptr;
    QLabel* fileName_ = nullptr;
    QLabel* fluor_ = nullptr;
    int changedConnection_ = 0;
};

}  // namespace dataanalysis::ui
