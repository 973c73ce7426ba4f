#include "chart_group_view.h"

#include <QFontMetricsF>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

#include <algorithm>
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

// Counts the labels measured, measuring them as the program does.
class CountingMeter final : public LabelMeter {
public:
    QSizeF Size(const QFont& font, const QString& text) const override {
        ++measured;
        return DocumentLabelMeter().Size(font, text);
    }
    mutable int measured = 0;
};

// The most tick marks (numbered and minor) `axis` asked Qt Charts to lay out at
// any change of its range or ticks: Qt lays every one of them out at each change.
class TickWatch {
public:
    explicit TickWatch(QValueAxis& axis) : axis_(axis) {
        QObject::connect(&axis, &QValueAxis::rangeChanged, [this] { look(); });
        QObject::connect(&axis, &QValueAxis::tickIntervalChanged, [this] { look(); });
        QObject::connect(&axis, &QValueAxis::tickTypeChanged, [this] { look(); });
        QObject::connect(&axis, &QValueAxis::minorTickCountChanged, [this] { look(); });
    }
    double most = 0.0;

private:
    void look() {
        const double numbered = axis_.tickType() == QValueAxis::TicksDynamic
                                    ? (axis_.max() - axis_.min()) / axis_.tickInterval() + 1.0
                                    : axis_.tickCount();
        most = std::max(most, numbered * (axis_.minorTickCount() + 1));
    }
    QValueAxis& axis_;
};

// The value axis of a chart whose readings were in the millions (an earlier file,
// or a zoom restored to the data) meets the range or the spacing of readings in the
// thousands first, then the other: each step is drawn as the model changes. Qt never
// has more tick marks to lay out than the plot has pixels, and only labels that
// could have room are measured.
TEST(ChartGroupPainter, ARangeAndASpacingOfDifferentScalesDrawWithoutAMarkPerUnit) {
    struct Axis {
        double min, max;
        analysis::TickSpacingRec spacing;
    };
    const Axis millions{5.2e6, 1.24e7, {500'000, 1'000'000, 500'000}};
    const Axis thousands{1100, 1900, {50, 100, 50}};
    const Axis fitted{0, 5000, {250, 500, 250}};
    const Axis restored{-5e6, 7e6, {1'000'000, 1'000'000, 1'000'000}};
    struct Case {
        const char* name;
        Axis from, to;
        bool rangeFirst;
    };
    for (const Case& c : {Case{"a run's first reading, range first", millions, thousands, true},
                          Case{"a run's first reading, spacing first", millions, thousands, false},
                          Case{"a restored zoom, range first", fitted, restored, true},
                          Case{"a restored zoom, spacing first", fitted, restored, false}}) {
        SCOPED_TRACE(c.name);
        ChartGroupModel model = Wells(2, 10);
        model.SetAxisSpacing(ChartAxis::X, {1, 5, 1});
        model.SetAxisRange(ChartAxis::Y, c.from.min, c.from.max);
        model.SetAxisSpacing(ChartAxis::Y, c.from.spacing);
        QChartView view;
        view.resize(640, 480);
        CountingMeter meter;
        ChartGroupPainter painter(model, *view.chart(), meter);
        painter.Paint();
        view.grab();
        auto* y = qobject_cast<QValueAxis*>(view.chart()->axes(Qt::Vertical).value(0));
        ASSERT_NE(y, nullptr);
        const double length = view.chart()->plotArea().height();
        ASSERT_GT(length, 100.0);
        TickWatch watch(*y);
        meter.measured = 0;
        for (int step = 0; step < 2; ++step) {
            if ((step == 0) == c.rangeFirst)
                model.SetAxisRange(ChartAxis::Y, c.to.min, c.to.max);
            else
                model.SetAxisSpacing(ChartAxis::Y, c.to.spacing);
            painter.Paint();
            view.grab();
        }
        EXPECT_LE(watch.most, length);
        // Ten factors of the spacing at most, each with no more labels than have room.
        EXPECT_LE(meter.measured, 2 * 10 * static_cast<int>(length / 9.0)) << meter.measured;
        // The thousands' readings numbered on their own spacing or a multiple of it.
        EXPECT_EQ(y->min(), c.to.min);
        EXPECT_EQ(y->max(), c.to.max);
        EXPECT_EQ(std::fmod(y->tickInterval(), c.to.spacing.LabelSpacing), 0.0) << y->tickInterval();
        EXPECT_LE((c.to.max - c.to.min) / y->tickInterval(), 20.0) << y->tickInterval();
        // A paint with nothing new measures no label again.
        const int measured = meter.measured;
        painter.Paint();
        EXPECT_EQ(meter.measured, measured);
    }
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
