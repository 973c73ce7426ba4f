// Shows a display-less chart model on Qt Charts: one line series per model series
// (hidden ones not drawn), the threshold marker as a horizontal line, the axes
// with their titles, ranges, log type and spacing, and the header as the chart's
// title. It redraws whenever the model reports a change.
#pragma once

#include "charts/chart_model.h"

#include <QChartView>

#include <functional>

namespace charts {

class ChartModelView : public QChartView {
public:
    explicit ChartModelView(ChartModel& model, QWidget* parent = nullptr);
    ~ChartModelView() override;

    void Refresh();

    // Plot-area positions to data values and back (the interaction's mapper).
    QPointF ToValue(const QPointF& position) const;
    QPointF ToPosition(const QPointF& value) const;

private:
    ChartModel& model_;
    QChart* chart_;
    int connection_ = 0;
};

}  // namespace charts
