#include "realtime_graph_view.h"

#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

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
    chart()->setTitle(QString::fromStdString(g.title));
    QList<QPointF> t1, t2;
    t1.reserve(static_cast<qsizetype>(g.samples.size()));
    t2.reserve(static_cast<qsizetype>(g.samples.size()));
    for (const RealTimeSample& s : g.samples) {
        t1.append({s.minutes, s.temp1});
        t2.append({s.minutes, s.temp2});
    }
    trace1_->replace(t1);
    trace2_->replace(t2);
    time_->setRange(g.xMin, g.xMax);
    temp_->setRange(g.yMin, g.yMax);
}

}  // namespace charts
