// Draws a chart model (series, styles, axes and the two markers) on a Qt chart.
// The chart gets one line series per model series, then one for the "X" bar and
// one for the "Y" line; the axes are its first horizontal and vertical ones.
#pragma once

#include "charts/chart_group.h"
#include "qt_chart_adapter.h"

class QChart;
class QLineSeries;

namespace charts {

class ChartGroupPainter {
public:
    // Gives the chart a value axis on each side when it has none.
    ChartGroupPainter(const ChartGroupModel& model, QChart& chart);
    // Draws the model as it is now.
    void Paint();

private:
    void rebuildSeries();

    const ChartGroupModel& model_;
    QChart& chart_;
    QtChartAdapter adapter_;
    std::vector<QLineSeries*> series_;
    QLineSeries* barX_ = nullptr;
    QLineSeries* lineY_ = nullptr;
};

}  // namespace charts
