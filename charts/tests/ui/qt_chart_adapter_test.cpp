/*
 * Checks that trace styles and axis settings given to the chart adapter arrive in real Qt Charts
 * objects. Styles pass from a table of wells through the styler to the adapter, which sets the
 * colour and marker image of each series chosen. Axis calls set ranges and ticks, and switching to
 * or from a log scale puts another axis object in place of the old one. Series are numbered from 1
 * throughout, and numbers outside the chart throw.
 */
#include "qt_chart_adapter.h"

#include "charts/trace_styles.h"
#include "platesetup/ps_codes.h"

#include <QDir>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

namespace charts {
namespace {

namespace ps = platesetup::modPSUtils;

// A chart of `count` rising line series over 0..40 cycles.
struct TestChart {
    explicit TestChart(int count) {
        auto* x = new QValueAxis;
        auto* y = new QValueAxis;
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        for (int s = 0; s < count; ++s) {
            auto* series = new QLineSeries;
            // With three series the highest point is 200 + 40 * 40 * 3 = 5000, just the top of the
            // Y range set below.
            for (int c = 0; c <= 40; c += 4) series->append(c, 100.0 * s + c * c * (s + 1));
            chart->addSeries(series);
            series->attachAxis(x);
            series->attachAxis(y);
        }
        x->setRange(0, 40);
        y->setRange(-200, 5000);
    }
    // Takes numbers from 1, as the adapter does. The cast holds because the constructor adds
    // nothing but line series.
    QXYSeries* series(int n) const { return static_cast<QXYSeries*>(chart->series().at(n - 1)); }
    // Declared before the view, which is built from it. QChartView takes ownership of its chart,
    // so nothing here deletes it.
    QChart* chart = new QChart;
    QChartView view{chart};
};

// Gives every fully clear pixel the same value and drops the alpha of the others, so that a partly
// covered edge pixel still compares equal to the plain colour.
QColor Opaque(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return c.alpha() == 0 ? QColor(Qt::transparent) : QColor(c.red(), c.green(), c.blue());
}

TEST(SymbolMarkers, ShapesPointTheWayTheirCodesSay) {
    const QColor red(255, 0, 0);
    const QImage up = SymbolMarkerImage(symbol::Triangle, 5, red);
    const QImage down = SymbolMarkerImage(symbol::InvertedTriangle, 5, red);
    // A size of 5 gives 2 * 5 + 1 = 11 pixels: column 5 is the middle, and 1 and 9 lie one pixel
    // inside the edges.
    ASSERT_EQ(up.width(), 11);
    ASSERT_EQ(down.height(), 11);
    // The inverted triangle is wide at the top and comes to a point at the bottom.
    EXPECT_EQ(Opaque(down, 1, 1), red);
    EXPECT_EQ(Opaque(down, 1, 9), QColor(Qt::transparent));
    EXPECT_EQ(Opaque(down, 5, 9), red);
    EXPECT_EQ(Opaque(up, 1, 1), QColor(Qt::transparent));
    EXPECT_EQ(Opaque(up, 1, 9), red);
    // A diamond leaves its corners empty; a square fills them.
    EXPECT_EQ(Opaque(SymbolMarkerImage(symbol::Diamond, 5, red), 0, 0), QColor(Qt::transparent));
    EXPECT_EQ(Opaque(SymbolMarkerImage(symbol::Square, 5, red), 0, 0), red);
    EXPECT_TRUE(SymbolMarkerImage(symbol::None, 5, red).isNull());
    EXPECT_TRUE(SymbolMarkerImage(symbol::Dot, 0, red).isNull());
}

TEST(QtChartAdapter, TheStylerPaintsLineAndSymbolThroughQtCharts) {
    TestChart chart(3);
    QtChartAdapter adapter(*chart.chart);
    TraceStyleState styles;
    styles.SelectedOption = kGroupUnknown;
    styles.WellsInfoArr = {{0, ps::kSampleTypeStandard, 1, symbol::Square, 5, 3, -1},
                           {1, ps::kSampleTypeUnknown, 1, symbol::InvertedTriangle, 6, 48, -1},
                           {2, ps::kSampleTypeNegative, 1, symbol::Dot, 3, 5, -1}};
    // Wells count from 0 and series from 1, so well 1, the Unknown sample, is drawn by series 2.
    const std::vector<std::int16_t> wells = {0, 1, 2};
    const std::vector<std::int16_t> visible = {1, 2, 3};
    const QColor before = chart.series(1)->color();
    modChartAutoScale::SetTracesColorAndSymbol(adapter, styles, wells, visible);

    // Only Unknown wells are selected, so the Standard in series 1 must keep its colour and have
    // no marker.
    EXPECT_EQ(chart.series(1)->color(), before);
    EXPECT_TRUE(chart.series(1)->lightMarker().isNull());
    QXYSeries* unknown = chart.series(2);
    EXPECT_EQ(unknown->color(), QColor(40, 40, 40));
    // The symbol size of 6 becomes a marker 2 * 6 + 1 = 13 pixels wide.
    EXPECT_EQ(unknown->markerSize(), 13.0);
    EXPECT_TRUE(unknown->pointsVisible());
    const QImage marker = unknown->lightMarker();
    ASSERT_FALSE(marker.isNull());
    // The inverted triangle again: filled near the top left corner, clear near the bottom left.
    EXPECT_EQ(Opaque(marker, 1, 1), QColor(40, 40, 40));
    EXPECT_EQ(Opaque(marker, 1, marker.height() - 2), QColor(Qt::transparent));

    styles.SelectedOption = kGroupSelectedWells;
    modChartAutoScale::SetTracesColorAndSymbol(adapter, styles, wells, visible);
    EXPECT_EQ(chart.series(1)->color(), QColor(0, 128, 0));
    EXPECT_EQ(chart.series(3)->color(), QColor(0, 0, 255));
    // Size 3 gives a 7 pixel marker, so (3, 3) is the centre of the dot.
    EXPECT_EQ(Opaque(chart.series(3)->lightMarker(), 3, 3), QColor(0, 0, 255));

    // No symbol: the marker goes and the points are hidden.
    adapter.SetSeriesSymbolShape(2, symbol::None);
    EXPECT_TRUE(unknown->lightMarker().isNull());
    EXPECT_FALSE(unknown->pointsVisible());
    // With three series, 4 and 0 are the nearest numbers outside the valid 1 to 3.
    EXPECT_THROW(adapter.SetSeriesLineColor(4, 0), std::out_of_range);
    EXPECT_THROW(adapter.SetSeriesLineColor(0, 0), std::out_of_range);

    // The symbol comes back before the picture is saved, so that the picture shows it.
    adapter.SetSeriesSymbolShape(2, symbol::InvertedTriangle);
    chart.view.resize(640, 420);
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    const QString path = PARVEX_BINARY_DIR "/artifacts/chart_trace_styles.png";
    ASSERT_TRUE(chart.view.grab().save(path));
    EXPECT_TRUE(QFileInfo(path).size() > 0);
}

TEST(QtChartAdapter, AxesTakeRangesSpacingsAndTheLogType) {
    TestChart chart(2);
    QtChartAdapter adapter(*chart.chart);
    adapter.SetAxisRange(ChartAxis::X, 0, 50);
    adapter.SetAxisSpacing(ChartAxis::X, {1, 2, 1});
    adapter.SetAxisSpacing(ChartAxis::Y, {250, 500, 250});
    auto* x = qobject_cast<QValueAxis*>(adapter.Axis(ChartAxis::X));
    auto* y = qobject_cast<QValueAxis*>(adapter.Axis(ChartAxis::Y));
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->max(), 50);
    EXPECT_EQ(x->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(x->tickInterval(), 2);
    // One minor tick between numbered ones: 2 / 1 - 1 = 1 on X, and 500 / 250 - 1 = 1 on Y.
    EXPECT_EQ(x->minorTickCount(), 1);
    EXPECT_EQ(y->tickInterval(), 500);
    EXPECT_EQ(y->minorTickCount(), 1);
    // The upper limit must exceed the lower one, and NaN is refused as well.
    EXPECT_THROW(adapter.SetAxisRange(ChartAxis::X, 5, 5), std::out_of_range);
    EXPECT_THROW(adapter.SetAxisRange(ChartAxis::X, 0, std::nan("")), std::out_of_range);

    adapter.SetAxisLogarithmic(ChartAxis::Y, true);
    // Asked for again because the log axis is a new object; the earlier `y` pointer no longer
    // stands for the chart's Y axis.
    auto* log = qobject_cast<QLogValueAxis*>(adapter.Axis(ChartAxis::Y));
    ASSERT_NE(log, nullptr);
    // Two axes, X and the log one, mean that the linear Y axis was detached rather than left
    // beside it.
    EXPECT_EQ(chart.series(1)->attachedAxes().size(), 2);
    EXPECT_TRUE(chart.series(2)->attachedAxes().contains(log));
    // Zero has no logarithm, so a log axis refuses it as a lower limit.
    EXPECT_THROW(adapter.SetAxisRange(ChartAxis::Y, 0, 1000), std::out_of_range);
    adapter.SetAxisRange(ChartAxis::Y, 10, 100000);
    EXPECT_EQ(log->min(), 10);
    adapter.SetAxisLogarithmic(ChartAxis::Y, false);
    auto* linear = qobject_cast<QValueAxis*>(adapter.Axis(ChartAxis::Y));
    ASSERT_NE(linear, nullptr);
    // The range set on the log axis carries over to the new linear one.
    EXPECT_EQ(linear->max(), 100000);
    // After both switches a single vertical axis is left, so none of the replaced ones stayed on
    // the chart.
    EXPECT_EQ(chart.chart->axes(Qt::Vertical).size(), 1);
}

}  // namespace
}  // namespace charts
