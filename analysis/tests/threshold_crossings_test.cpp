/*
 * Checks how a series' threshold cycle is found: the search walks the data sets, needs consecutive
 * points at or above the threshold, and interpolates between the last point below and the first
 * above. Most tests fill one well with known means, set a threshold and read the result from the
 * first baseline series. Others cover the full scan over single readings, the trial search used
 * with the baseline threshold, the start index of incremental searches and full recomputation.
 * Baseline settings, series and chart x values are shared state that the search reads, so they
 * have to be in place before it is called.
 */
#include "amp_fixture.h"

#include "capture.h"

#include <gtest/gtest.h>

namespace analysis {
namespace {

using analysis::testing::AmpFixture;

// One well with one reading per set: set d lies at x = d + 1.5 (cycle d + 2).
class CrossingTest : public ::testing::Test {
protected:
    CrossingTest() : f(1) {}

    // Adds one set per mean and prepares a single empty series, a search start of 1 and a
    // threshold of 20. It appends sets, so call it once per test, and change settings only after
    // it, since it overwrites them. The default last chart x of 100 lies beyond every point and so
    // does not limit the search.
    void Means(const std::vector<float>& means, double lastChartX = 100.0) {
        for (std::size_t d = 0; d < means.size(); ++d) {
            f.AddSet(static_cast<std::int16_t>(d + 2), {{means[d]}});
            f.WellData(d, 0).MeanRFU = means[d];
        }
        f.BaseLine().SeriesList.assign(1, PCRBaseLineSeriesRec{});
        f.BaseLine().BaseLineBegin = 1;
        f.BaseLine().CurrentThreshold = 20.0;
        f.analyst.State().ChartXValues = {{0, 1.5}, {1, lastChartX}};
    }
    // Looks the series up afresh on each call, because some tests replace the list; at() throws if
    // it is empty.
    const PCRBaseLineSeriesRec& Series() { return f.BaseLine().SeriesList.at(0); }

    AmpFixture f;
};

struct CrossingCase {
    const char* name;
    std::vector<float> means;
    std::int32_t baselineBegin;
    double lastChartX;
    bool crossed;
    // 0 when the series did not cross, -1 when it crossed beyond the last chart x.
    double thrCycl;
    bool noLine;
};

class CrossingTableTest : public CrossingTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(CrossingTableTest, DataWindow) {
    const CrossingCase& c = GetParam();
    Means(c.means, c.lastChartX);
    // Has to come after Means, which sets the start to 1.
    f.BaseLine().BaseLineBegin = c.baselineBegin;
    ASSERT_EQ(f.amp.FindSeriesThresholdCrossing(0, 0), 0);
    // Flags are stored as -1 or 0, so they are compared with 0 and not with true.
    EXPECT_EQ(Series().ThresholdCrossed != 0, c.crossed);
    EXPECT_NEAR(Series().ThrCycl, c.thrCycl, 1e-4);
    EXPECT_EQ(Series().Crossing.NoCrossingLine != 0, c.noLine);
}

// A single point above does not count: 25 is followed by 12, and the final 30 has no successor to
// confirm it. When the point before the crossing lies ahead of the baseline start, there is no
// line and the cycle is the x of the first point above, 2.5. A mean equal to the threshold counts
// as above: 2.5 + 8 / 8 = 3.5. The crossing at 2.944 lies beyond a last x of 2.9, so it becomes -1
// yet stays marked as crossed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrossingTableTest,
    ::testing::Values(
        // The line through (2.5, 12) and (3.5, 30): 2.5 + 8/18.
        CrossingCase{
            "InterpolatesBetweenLastBelowAndFirstAbove", {10, 12, 30, 50}, 1, 100.0, true, 2.944444, false},
        CrossingCase{"OnePointAboveThenBelowResets", {10, 25, 12, 30}, 1, 100.0, false, 0.0, false},
        CrossingCase{"EarlierPointBeforeBaselineBeginHasNoLine", {30, 50, 60, 70}, 1, 100.0, true, 2.5, true},
        CrossingCase{"BeyondTheLastChartXIsMinusOne", {10, 12, 30, 50}, 1, 2.9, true, -1.0, false},
        CrossingCase{"ThresholdEqualToTheMeanCounts", {10, 12, 20, 50}, 1, 100.0, true, 3.5, false},
        CrossingCase{"NeverReachedStaysUncrossed", {10, 12, 13, 14}, 1, 100.0, false, 0.0, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CrossingTest, EqualXGivesTheFirstPointAtOrAbove) {
    // Sets 1 and 2 both of cycle 3: the same x.
    f.AddSet(2, {{10.0f}});
    f.AddSet(3, {{12.0f}});
    f.AddSet(3, {{30.0f}});
    f.AddSet(5, {{50.0f}});
    const float means[] = {10, 12, 30, 50};
    for (std::size_t d = 0; d < 4; ++d) f.WellData(d, 0).MeanRFU = means[d];
    f.BaseLine().SeriesList.assign(1, PCRBaseLineSeriesRec{});
    f.BaseLine().CurrentThreshold = 20.0;
    f.analyst.State().ChartXValues = {{0, 100.0}};
    ASSERT_EQ(f.amp.FindSeriesThresholdCrossing(0, 0), 0);
    EXPECT_NE(Series().ThresholdCrossed, 0);
    // The points 12 and 30 share x 2.5, so a line through them would be vertical; the search flags
    // this and takes that x itself.
    EXPECT_NE(Series().Crossing.NoCrossingLine, 0);
    EXPECT_DOUBLE_EQ(Series().ThrCycl, 2.5);
}

TEST_F(CrossingTest, UserThresholdOverridesTheCurrentOne) {
    Means({10, 12, 30, 50});
    // Out of reach of the largest mean, 50, so a crossing can only come from the override, which
    // the flag below switches on.
    f.BaseLine().CurrentThreshold = 1000.0;
    f.BaseLine().ThresholdOverride = 20.0;
    f.BaseLine().UserDefinedThreshold = -1;
    ASSERT_EQ(f.amp.FindSeriesThresholdCrossing(0, 0), 0);
    EXPECT_NEAR(Series().ThrCycl, 2.944444, 1e-4);
    // (30 - 12) / (3.5 - 2.5) = 18.
    EXPECT_NEAR(Series().Crossing.CrossSlope, 18.0, 1e-12);
}

TEST_F(CrossingTest, AutoBaselineStartsTheSearchAtSetTwo) {
    // Sets 0 and 1 are above but the search begins at set 2.
    Means({25, 26, 10, 30, 40});
    f.BaseLine().AutoBaseLine = -1;
    ASSERT_EQ(f.amp.FindSeriesThresholdCrossing(0, 0), 0);
    // c = set 3 (x 4.5), c - 1 = set 2 (x 3.5, 10): 3.5 + 10 / 20.
    EXPECT_NEAR(Series().ThrCycl, 4.0, 1e-9);
}

TEST_F(CrossingTest, SinglePointDisplaySearchesNothingBeforeChartXValuesExist) {
    Means({10, 12, 30, 50});
    // Both calls below return 0, so the return code does not reveal whether a search took place;
    // only the series does.
    f.analyst.State().ChartXValues = ResetChartXValues();
    ASSERT_EQ(f.amp.FindThresholdCrossings(0), 0);
    EXPECT_EQ(Series().ThresholdCrossed, 0);
    f.DA().DisplayMode = kDisplayAllCandidates;
    ASSERT_EQ(f.amp.FindThresholdCrossings(0), 0);
    EXPECT_NE(Series().ThresholdCrossed, 0);
}

TEST_F(CrossingTest, EmptyDataSetEndsTheSearchWith1004) {
    Means({10, 12, 30, 50});
    f.WellData(2, 0).Population = 0;
    // Must exist before the search runs, or the fault line is not collected.
    common::testing::CapturingSink lines;
    EXPECT_EQ(f.amp.FindSeriesThresholdCrossing(0, 0), 1004);
    ASSERT_FALSE(lines.lines.empty());
    EXPECT_EQ(lines.lines.back(), "FSTCDW Fault: RC=1004 DCSIdx=2 SIdx=0");
}

TEST_F(CrossingTest, TrialUsesTheBaselineThresholdAndNoChartLimit) {
    // In the ordinary search a last x of 2.9 would turn the crossing at 2.944 into -1, and a
    // current threshold of 1000 would prevent it; the trial is affected by neither.
    Means({10, 12, 30, 50}, 2.9);
    f.BaseLine().CurrentThreshold = 1000.0;
    f.BaseLine().BaseLineThreshold = 20.0;
    ASSERT_TRUE(f.amp.FindSeriesThresholdCrossingDataWindowT(0, 0));
    EXPECT_NE(Series().ThresholdCrossed, 0);
    EXPECT_NEAR(Series().ThrCycl, 2.944444, 1e-4);
    // The search's hook answers the same.
    f.BaseLine().SeriesList.assign(1, PCRBaseLineSeriesRec{});
    ThresholdSearchHooks& hooks = f.amp;
    ASSERT_TRUE(hooks.FindSeriesThresholdCrossingDataWindowT(f.analyst, 0, 0));
    EXPECT_NEAR(Series().ThrCycl, 2.944444, 1e-4);
}

TEST_F(CrossingTest, TrialWithoutAnEarlierBaselinePointTakesTheFirstAbove) {
    Means({10, 30, 50, 60});
    f.BaseLine().BaseLineThreshold = 20.0;
    // Crossing at sets 1 and 2: the point before, set 0, lies before BaseLineBegin 1.
    ASSERT_TRUE(f.amp.FindSeriesThresholdCrossingDataWindowT(0, 0));
    EXPECT_NE(Series().Crossing.NoCrossingLine, 0);
    // The x of set 1, the first above. Interpolating from set 0 would have given 1.5 + 10 / 20 =
    // 2.0 instead.
    EXPECT_DOUBLE_EQ(Series().ThrCycl, 2.5);
}

TEST_F(CrossingTest, FullScanTakesTheFirstOfThreeReadingsAbove) {
    f.AddSet(4, {{5.0f, 25.0f, 26.0f, 27.0f}});
    f.BaseLine().SeriesList.assign(1, PCRBaseLineSeriesRec{});
    // There is only one set, so the search has to start at index 0.
    f.BaseLine().BaseLineBegin = 0;
    f.BaseLine().CurrentThreshold = 20.0;
    f.DA().DataSelectMethod = kSelectFullScan;
    ASSERT_EQ(f.amp.FindSeriesThresholdCrossing(0, 0), 0);
    EXPECT_NE(Series().ThresholdCrossed, 0);
    // Cycle 4 spans x 3 to 4 and its four readings sit at the middle of their quarters; the first
    // above, at index 1, lies at 3 + 1.5 / 4 = 3.375.
    EXPECT_DOUBLE_EQ(Series().ThrCycl, 3.0 + 1.5 / 4.0);
}

TEST_F(CrossingTest, FullScanSubtractsTheBaseline) {
    // With the line 10 + 0 x the readings 15, 35, 36, 37 become 5, 25, 26, 27.
    f.AddSet(4, {{15.0f, 35.0f, 36.0f, 37.0f}});
    f.BaseLine().SeriesList.assign(1, PCRBaseLineSeriesRec{});
    f.BaseLine().SeriesList[0].Intcpt = 10.0;
    f.BaseLine().BaseLineBegin = 0;
    f.BaseLine().CurrentThreshold = 20.0;
    f.DA().DataSelectMethod = kSelectFullScan;
    ASSERT_EQ(f.amp.FindSeriesThresholdCrossing(0, 0), 0);
    EXPECT_DOUBLE_EQ(Series().ThrCycl, 3.0 + 1.5 / 4.0);
    // Two readings above then one below: no crossing in this set.
    f.WellData(0, 0).RFUList = {35.0f, 36.0f, 15.0f, 37.0f};
    ASSERT_EQ(f.amp.FindSeriesThresholdCrossing(0, 0), 0);
    // The same series was crossed a moment ago, so a new search also has to clear the old mark.
    EXPECT_EQ(Series().ThresholdCrossed, 0);
}

TEST_F(CrossingTest, FullScanOfAWellWithoutValidReadingsIsASubscriptFault) {
    common::testing::Capture capture;
    // Readings this large are not taken as valid, which leaves nothing to scan. The fault comes
    // back as code 9 and the series stays uncrossed.
    f.AddSet(4, {{1e38f, 2e38f, 3e38f}});
    f.BaseLine().SeriesList.assign(1, PCRBaseLineSeriesRec{});
    f.BaseLine().BaseLineBegin = 0;
    f.DA().DataSelectMethod = kSelectFullScan;
    EXPECT_EQ(f.amp.FindSeriesThresholdCrossing(0, 0), 9);
    EXPECT_EQ(Series().ThresholdCrossed, 0);
}

TEST_F(CrossingTest, ScanStartRemembersTheThresholdOfThePreviousSearch) {
    Means({10, 12, 30, 50});
    f.DA().LastAnalysedDCS = 3;
    // The function remembers the threshold between calls, so the order of the calls below matters.
    // The -1 shows that the start is really written.
    std::int32_t start = -1;
    f.amp.GetCrossingScanStartIndex(start);
    EXPECT_EQ(start, 1);  // first search: BaseLineBegin
    f.amp.GetCrossingScanStartIndex(start);
    EXPECT_EQ(start, 3);  // same threshold: only the new sets
    f.BaseLine().CurrentThreshold = 25.0;
    f.amp.GetCrossingScanStartIndex(start);
    EXPECT_EQ(start, 1);  // a new threshold starts over
    // The threshold is unchanged since the last call, so without this flag the start would be 3
    // again.
    f.BaseLine().BaseLineDone = -1;
    f.amp.GetCrossingScanStartIndex(start);
    EXPECT_EQ(start, 1);  // a recomputed baseline starts over
}

TEST_F(CrossingTest, RecomputationSearchesEverySeriesAgainFromBaselineBegin) {
    Means({10, 12, 30, 50, 60});
    f.DA().AnalysisMode = mode::kBaselineSubtracted;
    ASSERT_TRUE(f.amp.IsPCRThresholdComputable());
    ASSERT_EQ(f.amp.ComputeThresholdCycleCnt(), 0);
    EXPECT_NEAR(Series().ThrCycl, 2.944444, 1e-4);
    // A crossed series is skipped by the incremental search but not by a recomputation.
    f.BaseLine().ThresholdOverride = 40.0;
    f.BaseLine().UserDefinedThreshold = -1;
    f.DA().LastAnalysedDCS = 4;
    ASSERT_EQ(f.amp.FindThresholdCrossings(0), 0);
    // Still the crossing for threshold 20, since the incremental search passed over the series.
    EXPECT_NEAR(Series().ThrCycl, 2.944444, 1e-4);
    ASSERT_EQ(f.amp.ComputeThresholdCycleCnt(), 0);
    // 40 between (3.5, 30) and (4.5, 50).
    EXPECT_NEAR(Series().ThrCycl, 4.0, 1e-9);
    EXPECT_NE(f.BaseLine().ThresholdValid, 0);
    EXPECT_EQ(f.BaseLine().BaseLineDone, 0);
}

// The record is reused for all three calls, so each one has to set or clear the no-line flag
// itself. The y values come first and the later point leads each pair.
TEST(TwoPointLineTest, SlopeInterceptAndTheCasesWithoutALine) {
    PCRThresholdCrossingRec rec;
    ASSERT_EQ(modDAUtils::TwoPointToSlopeInterceptForm(rec, {30.0, 12.0}, {3.5, 2.5}), 0);
    EXPECT_DOUBLE_EQ(rec.CrossSlope, 18.0);
    // 30 - 18 * 3.5 = -33.
    EXPECT_DOUBLE_EQ(rec.CrossIntercept, 30.0 - 18.0 * 3.5);
    EXPECT_EQ(rec.NoCrossingLine, 0);
    ASSERT_EQ(modDAUtils::TwoPointToSlopeInterceptForm(rec, {30.0, 30.0}, {3.5, 2.5}), 0);
    EXPECT_NE(rec.NoCrossingLine, 0);
    // A horizontal line has no single crossing, so it is flagged, with its height kept as the
    // intercept.
    EXPECT_DOUBLE_EQ(rec.CrossIntercept, 30.0);
    // x values only 1e-11 apart count as equal; dividing by that gap would give a slope in the
    // order of 10^12.
    ASSERT_EQ(modDAUtils::TwoPointToSlopeInterceptForm(rec, {30.0, 12.0}, {3.5, 3.5 + 1e-11}), 0);
    EXPECT_NE(rec.NoCrossingLine, 0);
    EXPECT_EQ(rec.CrossSlope, 0.0);
}

}  // namespace
}  // namespace analysis
