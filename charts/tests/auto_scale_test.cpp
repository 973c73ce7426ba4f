/*
 * Tests the two stages that turn raw data into axis ends. GetChartRangePCRAMPCycle and
 * GetChartRangeMeltCurve find the smallest and largest values and add a margin;
 * AdjustChartRangeWithTickSpacing then rounds the ends to whole tick steps, hands that linear
 * range to the window concerned and, for a log axis, widens the caller's copy to decades. The fake
 * windows record what they were handed, so the stored and the returned range can be checked apart.
 * Ranges are passed by reference and changed in place.
 */
#include "charts/auto_scale.h"

#include "capture.h"

#include <gtest/gtest.h>

#include <optional>

namespace charts {
namespace {

using namespace modChartAutoScale;

struct Range {
    // The defaulted comparison is exact, so tests whose results carry rounding error compare the
    // ends one by one with EXPECT_DOUBLE_EQ instead.
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool operator==(const Range&) const = default;
};

// Records what the windows are given.
struct AmpWindow final : AmpChartScaleTarget {
    void updatePCRPlotScaleAC(double a, double b, double c, double d) override { stored = Range{a, b, c, d}; }
    bool GetbAxisLog() override { return log; }
    // Optional, so a window that was never called can be told from one that was given zeros.
    std::optional<Range> stored;
    bool log = false;
};

struct MeltWindow final : MeltChartScaleTarget {
    void GetCurveTypeAndStepSize(std::int32_t& type, std::int32_t& y, std::int32_t& x) override {
        type = curveType;
        // Deliberately unlike the steps passed as arguments: the results below fit steps of 5 and
        // 50, which shows that these answers do not replace them.
        y = 99;
        x = 99;
    }
    void updatefrmMeltScale(std::int32_t type, double a, double b, double c, double d) override {
        storedType = type;
        stored = Range{a, b, c, d};
    }
    bool GetbAxisLog(std::int32_t type) override { return type == logType; }
    // With logType 0 neither curve type 1 nor 2 counts as logarithmic until a test changes it.
    std::int32_t curveType = 1, logType = 0, storedType = 0;
    std::optional<Range> stored;
};

// Puts the values in the first field of each point and leaves the temperature at zero. The points
// per series are counted from x, not from the values, so a caller that passes an empty x has to
// set PPSer itself.
analysis::PCRAmpCycleData AmpData(std::vector<double> x, std::vector<std::vector<double>> ys) {
    analysis::PCRAmpCycleData data;
    data.TmBs = std::move(x);
    for (const auto& y : ys) {
        analysis::PCRAmpSeriesRec s;
        for (double v : y) s.Points.push_back({v, 0, 0.0});
        data.Series.push_back(s);
    }
    data.NmSer = static_cast<std::int16_t>(ys.size());
    data.PPSer = static_cast<std::int32_t>(data.TmBs.size());
    return data;
}

TEST(AutoScale, AmplificationRangeOfAllPointsWidenedFivePercent) {
    const auto data = AmpData({1, 2, 40}, {{100, -150, 300}, {4800, 20, 10}});
    Range r{9, 9, 9, 9};
    GetChartRangePCRAMPCycle(data, r.xMin, r.xMax, r.yMin, r.yMax);
    // X spans 1 to 40, and 5 percent of 39 is 1.95 on each side. Y spans -150 to 4800 over both
    // series, which gives a margin of 247.5.
    EXPECT_DOUBLE_EQ(r.xMin, -0.95);
    EXPECT_DOUBLE_EQ(r.xMax, 41.95);
    EXPECT_DOUBLE_EQ(r.yMin, -397.5);
    EXPECT_DOUBLE_EQ(r.yMax, 5047.5);
}

TEST(AutoScale, MeltRangeTakesTemperatureAcrossAndValueUp) {
    // Values (Y) per series; the temperatures (X) go in each point's Temp.
    auto data = AmpData({}, {{10, 30}, {-10, 20}, {1e9}});
    const double temps[3][2] = {{60, 95}, {70, 80}, {1e9, 0}};
    // The loop runs over the points that exist, because the third series has only one while the
    // table has two columns.
    for (std::size_t s = 0; s < 3; ++s) {
        for (std::size_t p = 0; p < data.Series[s].Points.size(); ++p)
            data.Series[s].Points[p].Temp = temps[s][p];
    }
    data.NmSer = 2;  // the third series is not counted
    data.PPSer = 2;
    Range r;
    GetChartRangeMeltCurve(data, r.xMin, r.xMax, r.yMin, r.yMax);
    // Temperatures 60 to 95 get a margin of 1.75 and values -10 to 30 one of 2. Counting the third
    // series would have pushed both maximums to about a billion.
    EXPECT_EQ(r, (Range{58.25, 96.75, -12, 32}));
}

TEST(AutoScale, AnEmptyDataSetIsReportedAndLeavesTheRange) {
    common::testing::Capture capture;
    // Four different numbers, so a write to any one of the ends would show.
    Range r{1, 2, 3, 4};
    GetChartRangePCRAMPCycle(AmpData({}, {}), r.xMin, r.xMax, r.yMin, r.yMax);
    // X values without any series count as empty as well.
    GetChartRangePCRAMPCycle(AmpData({1, 2}, {}), r.xMin, r.xMax, r.yMin, r.yMax);
    GetChartRangeMeltCurve(AmpData({}, {}), r.xMin, r.xMax, r.yMin, r.yMax);
    EXPECT_EQ(r, (Range{1, 2, 3, 4}));
    EXPECT_EQ(capture.boxes().size(), 3u);
}

TEST(AutoScale, ASinglePointAddsNoMarginAndRoundsToOneStep) {
    Range r;
    GetChartRangePCRAMPCycle(AmpData({7}, {{130}}), r.xMin, r.xMax, r.yMin, r.yMax);
    EXPECT_EQ(r, (Range{7, 7, 130, 130}));
    AmpWindow amp;
    NoMeltChartScaleTarget melt;
    ChartScaleTargets windows{amp, melt};
    // Both axes arrive with zero width. The step opens them: 7 lies between 6 and 8 with a step of
    // 2, and 130 between 100 and 150 with a step of 50.
    AdjustChartRangeWithTickSpacing(windows, r.xMin, r.xMax, r.yMin, r.yMax, 2, 50, kWindowPCRAmpCycle, false,
                                    false);
    EXPECT_EQ(r, (Range{6, 8, 100, 150}));
}

TEST(AutoScale, RoundingToStepsAndLogWideningTable) {
    struct Case {
        Range in;
        std::int32_t sx, sy;
        bool keepMin, keepMax, log;
        Range stored, out;
    };
    // In stored, the Y ends are never widened to decades; in out they are when log is set: 123 to
    // 456 becomes 100 to 1000, 9.5 falls to 1 and 1000.5 rises to 10000, while 1000 stays. A top
    // that already lies on a step moves one further, as 40 becomes 45 and 100 becomes 150. The
    // keep flags hold the Y ends only, so X is still rounded.
    const Case cases[] = {
        {{-0.95, 41.95, -397.5, 5047.5},
         2,
         500,
         false,
         false,
         false,
         {0, 42, -500, 5500},
         {0, 42, -500, 5500}},
        {{-0.95, 41.95, -397.5, 5047.5}, 2, 500, false, false, true, {0, 42, -500, 5500}, {0, 42, 1, 10000}},
        {{0, 40, -10, 100}, 5, 50, false, false, false, {0, 45, -50, 150}, {0, 45, -50, 150}},
        {{3, 40, 123, 456}, 5, 50, true, true, false, {0, 45, 123, 456}, {0, 45, 123, 456}},
        {{3, 40, 123, 456}, 5, 50, true, true, true, {0, 45, 123, 456}, {0, 45, 100, 1000}},
        {{0, 10, 9.5, 999}, 1, 1, true, false, true, {0, 11, 9.5, 1000}, {0, 11, 1, 1000}},
        {{0, 10, 250, 1000.5}, 1, 1, true, true, true, {0, 11, 250, 1000.5}, {0, 11, 100, 10000}},
    };
    for (const Case& c : cases) {
        AmpWindow amp;
        amp.log = c.log;
        NoMeltChartScaleTarget melt;
        ChartScaleTargets windows{amp, melt};
        // A copy, because the call overwrites the range it is given.
        Range r = c.in;
        AdjustChartRangeWithTickSpacing(windows, r.xMin, r.xMax, r.yMin, r.yMax, c.sx, c.sy,
                                        kWindowPCRAmpCycle, c.keepMin, c.keepMax);
        // Must stop here on failure, since the next line reads through the optional.
        ASSERT_TRUE(amp.stored.has_value());
        EXPECT_EQ(*amp.stored, c.stored) << c.in.yMin << ".." << c.in.yMax;
        EXPECT_EQ(r, c.out) << c.in.yMin << ".." << c.in.yMax;
    }
}

TEST(AutoScale, TheMeltWindowKeepsTheRangeOfItsCurveType) {
    NoAmpChartScaleTarget amp;
    MeltWindow melt;
    ChartScaleTargets windows{amp, melt};
    melt.curveType = 2;
    melt.logType = 2;
    Range r{50, 95, 3, 350};
    AdjustChartRangeWithTickSpacing(windows, r.xMin, r.xMax, r.yMin, r.yMax, 5, 50, kWindowMeltCurve, false,
                                    false);
    EXPECT_EQ(melt.storedType, 2);
    // The window gets the linear range, 3 to 350 rounded to 0 to 400. The caller gets 1 to 1000,
    // because type 2 is marked as logarithmic.
    EXPECT_EQ(*melt.stored, (Range{50, 100, 0, 400}));
    EXPECT_EQ(r, (Range{50, 100, 1, 1000}));

    // An unknown curve type or window stores nothing and counts as linear.
    for (const std::string window : {"MeltCurve", "EndPoint"}) {
        MeltWindow other;
        other.curveType = 3;
        // The window would answer that type 3 is logarithmic; the expected 0 to 400 shows that an
        // unknown type never gets that far.
        other.logType = 3;
        ChartScaleTargets w{amp, other};
        Range s{50, 95, 3, 350};
        AdjustChartRangeWithTickSpacing(w, s.xMin, s.xMax, s.yMin, s.yMax, 5, 50, window, false, false);
        EXPECT_FALSE(other.stored.has_value()) << window;
        EXPECT_EQ(s, (Range{50, 100, 0, 400})) << window;
    }
}

TEST(AutoScale, AStepThatIsNotPositiveIsReportedAndLeavesTheRange) {
    common::testing::Capture capture;
    AmpWindow amp;
    NoMeltChartScaleTarget melt;
    ChartScaleTargets windows{amp, melt};
    for (const auto& [sx, sy] : {std::pair{0, 50}, std::pair{5, 0}, std::pair{-5, 50}}) {
        // None of these ends lies on a step, so even partial rounding before the refusal would be
        // noticed.
        Range r{1.5, 41, -3, 77};
        AdjustChartRangeWithTickSpacing(windows, r.xMin, r.xMax, r.yMin, r.yMax, sx, sy, kWindowPCRAmpCycle,
                                        false, false);
        EXPECT_EQ(r, (Range{1.5, 41, -3, 77})) << sx << " " << sy;
    }
    EXPECT_FALSE(amp.stored.has_value());
    // One message for each refused call, whichever of the two steps is at fault.
    EXPECT_EQ(capture.boxes().size(), 3u);
}

}  // namespace
}  // namespace charts
