/*
 * Exercises the chart model on its own: one-based numbering, axis range checks and change signals.
 * Each test builds its own ChartGroupModel, so no state passes between them. Counts are set before
 * values, because a point is accepted only within the counts already given.
 */
#include "charts/chart_group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace charts {
namespace {

TEST(ChartGroupModel, SeriesAndPointsAreNumberedFromOneAndCheckedAgainstTheirCounts) {
    ChartGroupModel chart;
    chart.SetSeriesCount(2);
    chart.SetPointCount(2, 3);
    chart.SetPoint(2, 3, 70.5, -4.0);
    // The two points never set read as 0.0, and point 3 sits at vector index 2.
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

TEST(ChartGroupModel, ARangeTheChartCannotShowIsRefusedAndTheOldOneKept) {
    ChartGroupModel chart;
    chart.SetAxisRange(ChartAxis::X, 0.0, 40.0);
    // NaN compares false with everything, so a plain min >= max check would let the last pair
    // through.
    for (const auto& [min, max] : {std::pair{5.0, 5.0},
                                   {10.0, 2.0},
                                   {0.0, std::numeric_limits<double>::infinity()},
                                   {std::nan(""), 3.0}}) {
        EXPECT_THROW(chart.SetAxisRange(ChartAxis::X, min, max), std::out_of_range) << min << " " << max;
    }
    EXPECT_EQ(chart.Axis(ChartAxis::X).Min, 0.0);
    EXPECT_EQ(chart.Axis(ChartAxis::X).Max, 40.0);
}

TEST(ChartGroupModel, ASuspendedChartIsRedrawnOnceWhenTheOutermostBatchEnds) {
    ChartGroupModel chart;
    int draws = 0;
    chart.Changed.Connect([&] { ++draws; });
    chart.SetSeriesCount(3);
    EXPECT_EQ(draws, 1);
    chart.SetRepaintSuspended(true);
    {
        // The batch nests inside the suspension above. Its end at the closing brace must not
        // signal, and the two edits within it add a single draw, 1 to 2, once the outer suspension
        // is lifted.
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
