// The nearest shown point to a pixel, through the chart's pixel mapping.
#include "charts/chart_pick.h"

#include <gtest/gtest.h>

#include <vector>

namespace charts {
namespace {

// 10 pixels per unit, Y pointing down from 100.
class TenPixelsPerUnit final : public ChartCoordinates {
public:
    // Data (5, 5) maps to pixel (50, 50), so the distances expected below can be worked out by
    // hand.
    ChartPoint DataFromPixel(ChartPoint p) const override { return {p.x / 10.0, (100.0 - p.y) / 10.0}; }
    ChartPoint PixelFromData(ChartPoint v) const override { return {v.x * 10.0, 100.0 - v.y * 10.0}; }
};

TEST(FindNearestPoint, ShownSeriesOnlyMeasuredAlongTheFocus) {
    ChartGroupModel chart;
    chart.SetSeriesCount(3);
    chart.SetPointCount(1, 2);
    chart.SetPoint(1, 1, 1.0, 1.0);
    chart.SetPoint(1, 2, 5.0, 5.0);
    chart.SetPointCount(2, 1);
    chart.SetPoint(2, 1, 2.0, 8.0);
    chart.SetPointCount(3, 1);
    // This lands on pixel (51, 49), one pixel from the first case's pixel and nearer than series 1
    // point 2, so that case fails if hidden series are searched.
    chart.SetPoint(3, 1, 5.1, 5.1);  // hidden below
    chart.SetSeriesShown(3, false);
    const TenPixelsPerUnit pixels;
    struct Case {
        const char* what;
        ChartPoint pixel;
        std::int32_t focus;
        NearestPoint expected;
    };
    // Series 2's point is at pixel (20, 20). From (21, 90) it is 70 pixels off in Y but 1 in X,
    // and from (0, 21) it is 1 off in Y, so the unfocused axis must not count.
    for (const Case& c : std::vector<Case>{
             {"both axes", {52, 49}, kFocusXY, {1, 2, 2}},
             {"X only: the point at x 2 though far in Y", {21, 90}, kFocusX, {2, 1, 1}},
             {"Y only", {0, 21}, kFocusY, {2, 1, 1}},
         }) {
        SCOPED_TRACE(c.what);
        const NearestPoint got = FindNearestPoint(chart, pixels, c.pixel, c.focus);
        EXPECT_EQ(got.series, c.expected.series);
        EXPECT_EQ(got.point, c.expected.point);
        EXPECT_EQ(got.distance, c.expected.distance);
    }
    // Nothing shown: none.
    for (std::int32_t s = 1; s <= 2; ++s) chart.SetSeriesShown(s, false);
    // Series 3 is already hidden, so nothing is left to find; -1 cannot be mistaken for a real
    // number, as those start at 1.
    const NearestPoint none = FindNearestPoint(chart, pixels, {0, 0});
    EXPECT_EQ(none.series, -1);
    EXPECT_EQ(none.point, -1);
}

}  // namespace
}  // namespace charts
