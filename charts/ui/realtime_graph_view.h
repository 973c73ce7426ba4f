// The real-time temperature graph of one head over Qt Charts.
#pragma once

#include "charts/realtime_graph.h"

#include <QtCharts/QChartView>

class QLineSeries;
class QValueAxis;

namespace charts {

class RealTimeGraphView : public QChartView {
    Q_OBJECT
public:
    RealTimeGraphView(const RealTimeGraphModel& model, std::int16_t head, QWidget* parent = nullptr);

    // Shows the head's samples and window again; what the model keeps is
    // bounded by the window, so a poll does not redraw the whole run.
    void Refresh();

    QLineSeries& trace1() const { return *trace1_; }
    QLineSeries& trace2() const { return *trace2_; }
    QValueAxis& timeAxis() const { return *time_; }
    QValueAxis& tempAxis() const { return *temp_; }

private:
    const RealTimeGraphModel& model_;
    std::int16_t head_;
    QLineSeries* trace1_;
    QLineSeries* trace2_;
    QValueAxis* time_;
    QValueAxis* temp_;
    bool painted_ = false;
    std::uint64_t paintedRevision_ = 0;
};

}  // namespace charts
