// The mouse zoom of an analysis chart: a left drag that the window lets start draws
// a rectangle on the chart; let go, the chart's axes take the rectangle and the
// window hears of it (its ZoomAxisModify), as the chart control zoomed itself. A
// release that hardly moved is no zoom: the window takes it as its click.
#pragma once

#include "charts/chart_group.h"
#include "charts/chart_pick.h"
#include "charts/zoom.h"

#include <QPoint>

#include <functional>

class QRubberBand;
class QWidget;

namespace charts {

class ChartZoomBand {
public:
    // Pixels of `area` (the chart's viewport, where its mouse events arrive) to data.
    using ToData = std::function<ChartPoint(const QPoint&)>;
    ChartZoomBand(QWidget& area, ChartGroupModel& chart, ToData toData);
    ~ChartZoomBand();
    ChartZoomBand(const ChartZoomBand&) = delete;
    ChartZoomBand& operator=(const ChartZoomBand&) = delete;

    // A left press the window did not take for itself (no marker drag, no Ctrl).
    void Begin(const QPoint& at);
    void Move(const QPoint& at);
    // Ends the drag. True when it zoomed: the chart's axes show `range`, which the
    // caller hands to the window. False for a click, or a rectangle the axes cannot show.
    bool End(const QPoint& at, ZoomRangeRec& range);
    // Another button pressed during the drag: the rectangle goes, nothing zooms.
    void Cancel();
    // True once, for the left release that ends a cancelled drag: that release is no click.
    bool TakeCancelledRelease();
    bool Dragging() const { return dragging_; }

private:
    QWidget& area_;
    ChartGroupModel& chart_;
    ToData toData_;
    QRubberBand* band_ = nullptr;
    QPoint start_;
    bool dragging_ = false;
    bool cancelled_ = false;
};

}  // namespace charts
