#include "chart_group_view.h"

#include <QFontMetricsF>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace charts {
namespace {

// Counts how often each drawn series was given its points again.
struct ReplaceCounter {
    explicit ReplaceCounter(QChart& chart) {
        const auto series = chart.series();
        counts.assign(static_cast<std::size_t>(series.size()), 0);
        for (qsizetype i = 0; i < series.size(); ++i) {
            auto* line = static_cast<QLineSeries*>(series.at(i));
            QObject::connect(line, &QXYSeries::pointsReplaced,
                             [this, i] { ++counts[static_cast<std::size_t>(i)]; });
        }
    }
    std::vector<int> counts;
};

ChartGroupModel Wells(int count, int cycles) {
    ChartGroupModel model;
    model.SetSeriesCount(count);
    for (int s = 1; s <= count; ++s) {
        model.SetPointCount(s, cycles);
        for (int c = 1; c <= cycles; ++c) model.SetPoint(s, c, c, 100.0 * s + c);
    }
    model.SetAxisRange(ChartAxis::X, 0, 40);
    model.SetAxisRange(ChartAxis::Y, 0, 1000);
    return model;
}

TEST(ChartGroupPainter, OnlyChangedSeriesAreDrawnAgain) {
    ChartGroupModel model = Wells(3, 10);
    QChart chart;
    ChartGroupPainter painter(model, chart);
    painter.Paint();
    ASSERT_EQ(chart.series().size(), 3 + 2);  // the wells, the X bar and the Y line
    ReplaceCounter counter(chart);

    // A new reading of well 2 only, then one that changes nothing.
    model.SetPointCount(2, 11);
    model.SetPoint(2, 11, 11, 311.0);
    painter.Paint();
    painter.Paint();
    EXPECT_EQ(counter.counts[0], 0);
    EXPECT_EQ(counter.counts[1], 1);
    EXPECT_EQ(counter.counts[2], 0);
    EXPECT_EQ(static_cast<QLineSeries*>(chart.series().at(1))->count(), 11);
    EXPECT_EQ(static_cast<QLineSeries*>(chart.series().at(1))->at(10), QPointF(11, 311.0));

    // A change far below the fuzzy tolerance of QPointF still reaches the chart.
    model.SetY(3, 1, 301.0 + 1e-13);
    painter.Paint();
    EXPECT_EQ(counter.counts[2], 1);
    EXPECT_EQ(static_cast<QLineSeries*>(chart.series().at(2))->at(0).y(), 301.0 + 1e-13);

    // A log axis drops the points it cannot place, so the series change.
    model.SetY(1, 1, 0.0);
    model.SetAxisLogarithmic(ChartAxis::Y, true);
    model.SetAxisRange(ChartAxis::Y, 1, 1000);
    painter.Paint();
    EXPECT_EQ(counter.counts[0], 1);
    EXPECT_EQ(static_cast<QLineSeries*>(chart.series().at(0))->count(), 9);
}

TEST(ChartGroupPainter, ANewSeriesCountDrawsEverySeriesAfresh) {
    ChartGroupModel model = Wells(2, 5);
    QChart chart;
    ChartGroupPainter painter(model, chart);
    painter.Paint();
    model.SetSeriesCount(3);
    model.SetPointCount(3, 2);
    model.SetPoint(3, 2, 2, 7.0);
    painter.Paint();
    ASSERT_EQ(chart.series().size(), 3 + 2);
    for (int s = 0; s < 3; ++s) {
        const auto* line = static_cast<QLineSeries*>(chart.series().at(s));
        EXPECT_EQ(line->count(), model.PointCount(s + 1)) << s;
    }
    EXPECT_EQ(static_cast<QLineSeries*>(chart.series().at(2))->at(1), QPointF(2, 7.0));
}

}  // namespace
// A melt chart's temperatures, numbered every 2 degrees, on charts of two widths: the
// wide one numbers every such tick, the narrow one fewer (multiples of the spacing),
// each label with room for its whole text.
TEST(ChartGroupPainter, NumberedTicksThinOutUntilTheirLabelsHaveRoom) {
    ChartGroupModel model = Wells(1, 10);
    model.SetAxisRange(ChartAxis::X, 48, 94);
    model.SetAxisSpacing(ChartAxis::X, {1, 2, 1});
    model.SetAxisSpacing(ChartAxis::Y, {50, 100, 50});
    struct Case {
        int width;
        bool thinned;
    };
    for (const Case c : {Case{1600, false}, Case{360, true}}) {
        QChartView view;
        view.resize(c.width, 300);
        ChartGroupPainter painter(model, *view.chart());
        painter.Paint();
        view.grab();  // lays the chart out at its size
        auto* x = qobject_cast<QValueAxis*>(view.chart()->axes(Qt::Horizontal).value(0));
        ASSERT_NE(x, nullptr);
        const double interval = x->tickInterval();
        EXPECT_EQ(interval > 2.0, c.thinned) << c.width;
        EXPECT_EQ(std::fmod(interval, 2.0), 0.0) << c.width;
        const double slot = view.chart()->plotArea().width() * interval / (x->max() - x->min());
        const QFontMetricsF metrics(x->labelsFont());
        for (double tick = 48; tick <= 94; tick += interval)
            EXPECT_LT(metrics.horizontalAdvance(QString::number(tick)), slot) << c.width << " " << tick;
        // Minor ticks still fall on the grid spacing.
        EXPECT_EQ(x->minorTickCount(), static_cast<int>(interval) - 1) << c.width;
    }
}

}  // namespace charts
