#include "realtime_graph_view.h"

#include "charts/tick_spacing.h"

#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <vector>

namespace charts {

RealTimeGraphView::RealTimeGraphView(const RealTimeGraphModel& model, std::int16_t head, QWidget* parent)
    : QChartView(parent),
      model_(model),
      head_(head),
      trace1_(new QLineSeries),
      trace2_(new QLineSeries),
      time_(new QValueAxis),
      temp_(new QValueAxis) {
    auto* chart = new QChart;
    chart->legend()->hide();
    trace1_->setName("Temperature");
    trace2_->setName("Gradient temperature");
    // Two distinct colours; the second trace lies under the first outside gradient steps.
    trace2_->setPen(QPen(QColor(0, 0, 200), 2));
    trace1_->setPen(QPen(QColor(200, 0, 0), 2));
    chart->addSeries(trace2_);
    chart->addSeries(trace1_);
    time_->setTitleText("Minutes");
    time_->setLabelFormat("%g");
    time_->setTickType(QValueAxis::TicksDynamic);
    time_->setTickAnchor(0);
    time_->setTickInterval(1);
    temp_->setTitleText("Temp, C");
    temp_->setLabelFormat("%g");
    temp_->setTickType(QValueAxis::TicksDynamic);
    temp_->setTickAnchor(0);
    temp_->setTickInterval(20);
    chart->addAxis(time_, Qt::AlignBottom);
    chart->addAxis(temp_, Qt::AlignLeft);
    for (QLineSeries* s : {trace1_, trace2_}) {
        s->attachAxis(time_);
        s->attachAxis(temp_);
    }
    // The view made a chart of its own, which setChart releases without deleting.
    QChart* made = this->chart();
    setChart(chart);
    delete made;
    setRenderHint(QPainter::Antialiasing);
    Refresh();
}

void RealTimeGraphView::Refresh() {
    const RealTimeHeadGraph& g = model_.Head(head_);
    // Run-Time Central refreshes at every change of its own; the traces are laid
    // out again only when the graph has changed.
    if (painted_ && paintedRevision_ == g.revision) return;
    painted_ = true;
    paintedRevision_ = g.revision;
    chart()->setTitle(QString::fromStdString(g.title));
    QList<QPointF> t1, t2;
    t1.reserve(static_cast<qsizetype>(g.samples.size()));
    t2.reserve(static_cast<qsizetype>(g.samples.size()));
    for (const RealTimeSample& s : g.samples) {
        t1.append({s.minutes, s.temp1});
        t2.append({s.minutes, s.temp2});
    }
    // Qt Charts lays out a whole trace again at every change of its points or of
    // an axis range. When the window scrolls, the new range lays out the new
    // points, so the replace itself stays silent: one layout per trace a poll.
    const bool scrolls =
        time_->min() != g.xMin || time_->max() != g.xMax || temp_->min() != g.yMin || temp_->max() != g.yMax;
    for (auto [trace, points] : {std::pair{trace1_, &t1}, std::pair{trace2_, &t2}}) {
        const bool wasBlocked = trace->blockSignals(scrolls && !points->isEmpty() && trace->count() > 0);
        trace->replace(*points);
        trace->blockSignals(wasBlocked);
    }
    // Whole-minute ticks anchored at 0, as the analysis charts space theirs,
    // rather than ticks at fractions of the scrolled window.
    std::vector<TickSpacingRec> spacings(2);
    PlotScaleRec scale;
    scale.XBegin = g.xMin;
    scale.XEnd = g.xMax;
    scale.YBegin = g.yMin;
    scale.YEnd = g.yMax;
    modDDPCRAmpCycle::DetermineTickSpacingAC(spacings, scale);
    time_->setTickInterval(std::max(1, spacings[0].LabelSpacing));
    time_->setRange(g.xMin, g.xMax);
    temp_->setRange(g.yMin, g.yMax);
}

}  // namespace charts
