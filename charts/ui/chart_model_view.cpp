#include "chart_model_view.h"

#include "qt_chart_adapter.h"
#include "qt_text.h"

#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>

#include <exception>

namespace charts {

ChartModelView::ChartModelView(ChartModel& model, QWidget* parent)
    : QChartView(parent), model_(model), chart_(new QChart) {
    chart_->legend()->hide();
    chart_->setMargins(QMargins(4, 4, 4, 4));
    // The view made a chart of its own, which setChart releases without deleting.
    QChart* made = this->chart();
    setChart(chart_);
    delete made;
    setRenderHint(QPainter::Antialiasing);
    connection_ = model_.Changed.Connect([this] { Refresh(); });
    Refresh();
}

ChartModelView::~ChartModelView() {
    model_.Changed.Disconnect(connection_);
}

void ChartModelView::Refresh() {
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);
        delete axis;
    }
    const ChartAxisModel& xm = model_.Axis(ChartAxis::X);
    const ChartAxisModel& ym = model_.Axis(ChartAxis::Y);
    auto* x = new QValueAxis;
    x->setLabelFormat("%g");
    x->setTitleText(platform::qt::FromCp1252(xm.Title.empty() ? std::string("Cycle") : xm.Title));
    chart_->addAxis(x, Qt::AlignBottom);
    QAbstractAxis* y = nullptr;
    if (ym.Logarithmic) {
        auto* log = new QLogValueAxis;
        log->setBase(10.0);
        log->setLabelFormat("%g");
        y = log;
    } else {
        auto* linear = new QValueAxis;
        linear->setLabelFormat("%g");
        y = linear;
    }
    y->setTitleText(platform::qt::FromCp1252(ym.Title));
    chart_->addAxis(y, Qt::AlignLeft);

    const std::int32_t count = model_.SeriesCount();
    for (std::int32_t n = 1; n <= count; ++n) {
        const ChartSeriesModel& s = model_.Series(n);
        auto* line = new QLineSeries;
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(s.X.size()));
        for (std::size_t p = 0; p < s.X.size() && p < s.Y.size(); ++p) {
            if (ym.Logarithmic && !(s.Y[p] > 0.0)) continue;  // no place on a log axis
            points.append(QPointF(s.X[p], s.Y[p]));
        }
        line->replace(points);
        chart_->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
        line->setVisible(s.Shown);
    }
    QtChartAdapter adapter(*chart_);
    try {
        for (std::int32_t n = 1; n <= count; ++n) {
            const ChartSeriesModel& s = model_.Series(n);
            adapter.SetSeriesLineColor(n, s.LineColor);
            adapter.SetSeriesSymbolShape(n, s.SymbolShape);
            adapter.SetSeriesSymbolColor(n, s.SymbolColor);
            adapter.SetSeriesSymbolSize(n, std::max(0, s.SymbolSize));
        }
        adapter.SetAxisRange(ChartAxis::X, xm.Min, xm.Max);
        adapter.SetAxisRange(ChartAxis::Y, ym.Min, ym.Max);
        adapter.SetAxisSpacing(ChartAxis::X, xm.Spacing);
        adapter.SetAxisSpacing(ChartAxis::Y, ym.Spacing);
    } catch (const std::exception&) {
        // A range the axis cannot show keeps the axis's own; the model holds the fault.
    }
    const ChartMarkerModel& marker = model_.Marker();
    if (marker.Shown && marker.Value < kNoMarkerValue) {
        auto* line = new QLineSeries;
        line->append(xm.Min, marker.Value);
        line->append(xm.Max, marker.Value);
        QPen pen(QColor(0, 0, 0));
        pen.setWidth(2);
        line->setPen(pen);
        chart_->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
    const ChartHeaderModel& header = model_.Header();
    chart_->setTitle(header.Shown ? platform::qt::FromCp1252(header.Text) : QString());
}

QPointF ChartModelView::ToValue(const QPointF& position) const {
    return chart_->mapToValue(position);
}

QPointF ChartModelView::ToPosition(const QPointF& value) const {
    return chart_->mapToPosition(value);
}

}  // namespace charts
