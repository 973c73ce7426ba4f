#include "charts/chart_group.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace charts {
namespace {

TEST(ChartGroupModel, SeriesAndPointsAreNumberedFromOneAndCheckedAgainstTheirCounts) {
    ChartGroupModel chart;
    chart.SetSeriesCount(2);
    chart.SetPointCount(2, 3);
    chart.SetPoint(2, 3, 70.5, -4.0);
    EXPECT_EQ(chart.Series(2).X, (std::vector<double>{0.0, 0.0, 70.5}));
    EXPECT_EQ(chart.Series(2).Y.back(), -4.0);
    EXPECT_EQ(chart.PointCount(1), 0);
    EXPECT_THROW(chart.SetPoint(2, 4, 1.0, 1.0), std::out_of_range);
    EXPECT_THROW(chart.SetPoint(3, 1, 1.0, 1.0), std::out_of_range);
    EXPECT_THROW(chart.SetSeriesSymbolSize(0, 3), std::out_of_range);
    // Shrinking keeps the first series as they were.
    chart.SetSeriesCount(1);
    EXPECT_EQ(chart.SeriesCount(), 1);
}

TEST(ChartGroupModel, ALogAxisRefusesARangeReachingZero) {
    ChartGroupModel chart;
    chart.SetAxisLogarithmic(ChartAxis::Y, true);
    EXPECT_THROW(chart.SetAxisRange(ChartAxis::Y, 0.0, 1000.0), std::out_of_range);
    chart.SetAxisRange(ChartAxis::Y, 1.0, 1000.0);
    EXPECT_EQ(chart.Axis(ChartAxis::Y).Max, 1000.0);
    chart.SetAxisRange(ChartAxis::X, -5.0, 100.0);  // X stays linear
}

TEST(ChartGroupModel, ASuspendedChartIsRedrawnOnceWhenTheOutermostBatchEnds) {
    ChartGroupModel chart;
    int draws = 0;
    chart.Changed.Connect([&] { ++draws; });
    chart.SetSeriesCount(3);
    EXPECT_EQ(draws, 1);
    chart.SetRepaintSuspended(true);
    {
        RepaintBatch inner(chart);
        chart.SetPointCount(1, 10);
        chart.SetSeriesShown(2, false);
    }
    EXPECT_EQ(draws, 1);  // the caller's suspension still holds
    chart.SetRepaintSuspended(false);
    EXPECT_EQ(draws, 2);
    EXPECT_FALSE(chart.SeriesShown(2));
}

}  // namespace
}  // namespace charts
