/*
 * Checks the steps that clean up a melt curve before its peaks are sought: thinning to one point
 * per data set, averaging, merging equal temperatures, smoothing and sorting. Set builds a small
 * data set from literal points, the function under test changes it in place, and Amps and Temps
 * pull out the columns to compare. The second series holds ten times the first, so a step that
 * treats only one series shows up at once. Where a step logs or reports something, a Capture
 * object collects it for the test.
 */
#include "analysis/melt_curve.h"

#include "capture.h"
#include "common/failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace analysis {
namespace {

using namespace modDDMeltCurve;

// rep is the repeat number, and points with the same one belong to the same data set.
struct Pt {
    double amp;
    std::int16_t rep;
    double temp;
};

// One or two series over the same readings; series 1 holds ten times series 0.
PCRAmpCycleData Set(const std::vector<Pt>& points, int series = 2) {
    PCRAmpCycleData d;
    // The counts and the time bases are sized from the same list, so they agree until a test
    // breaks that on purpose.
    d.NmSer = static_cast<std::int16_t>(series);
    d.PPSer = static_cast<std::int32_t>(points.size());
    d.TmBs.assign(points.size(), 0.0);
    for (int s = 0; s < series; ++s) {
        PCRAmpSeriesRec r;
        r.FlrId = 999999;
        r.SerNum = static_cast<std::int16_t>(s + 1);
        // The (s + 1) factors cancel out, which leaves 1 for the first series and 10 for the
        // second: 3 becomes 3 and 30.
        for (const auto& p : points)
            r.Points.push_back({p.amp * (s + 1) * (s == 0 ? 1 : 10) / (s + 1), p.rep, p.temp});
        d.Series.push_back(r);
    }
    return d;
}

std::vector<double> Amps(const PCRAmpCycleData& d, int s = 0) {
    std::vector<double> v;
    for (const auto& p : d.Series.at(static_cast<std::size_t>(s)).Points) v.push_back(p.Amp);
    return v;
}
std::vector<double> Temps(const PCRAmpCycleData& d) {
    std::vector<double> v;
    for (const auto& p : d.Series.at(0).Points) v.push_back(p.Temp);
    return v;
}

// Six points, two data sets of three values (repeats 5 and 6), rising temperatures.
const std::vector<Pt> kTwoSets = {{1, 5, 60.0},  {2, 5, 60.1},  {3, 5, 60.2},
                                  {10, 6, 60.5}, {20, 6, 60.6}, {30, 6, 60.7}};

TEST(MeltPrefilter, FewerThanTwoPointsAreLeftAloneByEveryMode) {
    common::testing::Capture capture;
    // Smoothing is switched on by the 6, so the comparison also shows that a single point is not
    // smoothed.
    for (std::int16_t mode : {1, 2, 3, 4}) {
        PCRAmpCycleData d = Set({{42.0, 3, 70.0}});
        const PCRAmpCycleData before = d;
        EXPECT_EQ(PrefilterMeltCurveDataSet(d, mode, 6), 0) << mode;
        EXPECT_EQ(d, before) << mode;
    }
    EXPECT_TRUE(capture.boxes().empty());
}

TEST(MeltPrefilter, LastPerDataSetThenSmoothingIsATrailingFourPointMean) {
    std::vector<Pt> six;
    for (int i = 0; i < 6; ++i) six.push_back({10.0 * (i + 1), static_cast<std::int16_t>(i + 1), 60.0 + i});
    PCRAmpCycleData smoothed = Set(six);
    EXPECT_EQ(PrefilterMeltCurveDataSet(smoothed, kMeltPrefilterLastPerDCS, 6), 0);
    // Each mean uses the unsmoothed values: the fifth is (20 + 30 + 40 + 50) / 4 = 35. Every point
    // has its own repeat, so keeping the last of each removes nothing first.
    EXPECT_EQ(Amps(smoothed), (std::vector<double>{10, 15, 20, 25, 35, 45}));
    EXPECT_EQ(Amps(smoothed, 1), (std::vector<double>{100, 150, 200, 250, 350, 450}));
    // The width setting is only a switch.
    PCRAmpCycleData other = Set(six);
    PrefilterMeltCurveDataSet(other, kMeltPrefilterLastPerDCS, 17);
    EXPECT_EQ(Amps(other), Amps(smoothed));
    PCRAmpCycleData plain = Set(six);
    PrefilterMeltCurveDataSet(plain, kMeltPrefilterLastPerDCS, 0);
    EXPECT_EQ(Amps(plain), (std::vector<double>{10, 20, 30, 40, 50, 60}));
}

TEST(MeltPrefilter, LastPerDataSetKeepsTheLastValueOfEachRepeat) {
    PCRAmpCycleData d = Set(kTwoSets);
    EXPECT_EQ(PrefilterMeltCurveDataSet(d, kMeltPrefilterLastPerDCS, 0), 0);
    EXPECT_EQ(d.PPSer, 2);
    EXPECT_EQ(Amps(d), (std::vector<double>{3, 30}));
    EXPECT_EQ(Amps(d, 1), (std::vector<double>{30, 300}));
    // The temperature comes from the same reading as the value that was kept.
    EXPECT_EQ(Temps(d), (std::vector<double>{60.2, 60.7}));
    EXPECT_EQ(d.Series[1].Points.size(), 2u);
}

TEST(MeltPrefilter, AveragePerDataSetTakesTheMeanTheFirstRepeatAndTheLastTemperature) {
    PCRAmpCycleData d = Set(kTwoSets);
    EXPECT_EQ(PrefilterMeltCurveDataSet(d, kMeltPrefilterAveragePerDCS, 0), 0);
    ASSERT_EQ(d.PPSer, 2);
    EXPECT_EQ(Amps(d), (std::vector<double>{2, 20}));
    EXPECT_EQ(Amps(d, 1), (std::vector<double>{20, 200}));
    EXPECT_EQ(d.Series[0].Points[0].Rep, 5);
    EXPECT_EQ(d.Series[0].Points[1].Rep, 6);
    // The values are averaged but the temperatures are not: the first set gives (1 + 2 + 3) / 3 =
    // 2 at 60.2, not at its mean of 60.1.
    EXPECT_EQ(Temps(d), (std::vector<double>{60.2, 60.7}));
}

TEST(MeltPrefilter, ConsolidationKeepsTheLastOfEqualTemperaturesAndLogsTheCount) {
    common::testing::Capture capture;
    // The two readings at 60.0 become one with the later value, 2. The logged count is the number
    // of points removed.
    PCRAmpCycleData d = Set({{1, 1, 60.0}, {2, 1, 60.0}, {3, 2, 60.5}});
    EXPECT_EQ(PrefilterMeltCurveDataSet(d, kMeltPrefilterConsolidate, 0), 0);
    EXPECT_EQ(d.PPSer, 2);
    EXPECT_EQ(Amps(d), (std::vector<double>{2, 3}));
    EXPECT_EQ(Temps(d), (std::vector<double>{60.0, 60.5}));
    ASSERT_EQ(capture.sink.lines.size(), 1u);
    const std::string& line = capture.sink.lines[0];
    EXPECT_EQ(line.rfind("MCC: Fluor=", 0), 0u) << line;
    EXPECT_NE(line.find(" ConsolidationCount= 1"), std::string::npos) << line;
}

TEST(MeltPrefilter, SortingFallingTemperaturesReversesThemWithEverySwapCounted) {
    common::testing::Capture capture;
    PCRAmpCycleData d = Set({{1, 1, 64}, {2, 1, 63}, {3, 1, 62}, {4, 1, 61}, {5, 1, 60}});
    d.TmBs = {0.1, 0.2, 0.3, 0.4, 0.5};
    EXPECT_EQ(SortMeltCurveDataSet(d), 0);
    EXPECT_EQ(Temps(d), (std::vector<double>{60, 61, 62, 63, 64}));
    EXPECT_EQ(Amps(d, 1), (std::vector<double>{50, 40, 30, 20, 10}));
    // Values and temperatures move together in both series, while the time bases stay where they
    // were.
    EXPECT_EQ(d.TmBs, (std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5}));
    ASSERT_EQ(capture.sink.lines.size(), 1u);
    EXPECT_NE(capture.sink.lines[0].find("MCS: Fluor="), std::string::npos);
    // Five falling points have 5 * 4 / 2 = 10 pairs in the wrong order. The count is per pair of
    // points and does not double with the second series.
    EXPECT_NE(capture.sink.lines[0].find(" SwapCount= 10"), std::string::npos) << capture.sink.lines[0];

    capture.sink.lines.clear();
    // The data is in order now, so nothing is swapped and no line may be logged.
    EXPECT_EQ(SortMeltCurveDataSet(d), 0);
    EXPECT_TRUE(capture.sink.lines.empty());
}

TEST(MeltPrefilter, EqualTemperaturesKeepTheirOrderWhenSorted) {
    common::testing::Capture capture;
    PCRAmpCycleData d = Set({{1, 1, 61}, {2, 1, 60}, {3, 1, 60}});
    SortMeltCurveDataSet(d);
    // The two readings at 60 stay in the order 2, 3, and only the one at 61 moves behind them.
    EXPECT_EQ(Amps(d), (std::vector<double>{2, 3, 1}));
}

TEST(MeltPrefilter, SeriesShorterThanTheFirstIsAReportedSubscriptFault) {
    common::testing::Capture capture;
    PCRAmpCycleData d = Set({{1, 1, 61}, {2, 1, 60}});
    // PPSer still says 2, and the falling temperatures force a swap that reaches for the missing
    // point. With rising ones the short series would go unnoticed here.
    d.Series[1].Points.pop_back();
    SortMeltCurveDataSet(d);
    EXPECT_EQ(common::CurrentFailure().number, 9);
    EXPECT_EQ(common::CurrentFailure().source, "SwapMeltCurvePointData");
    EXPECT_FALSE(capture.boxes().empty());
}

TEST(MeltPrefilter, FindLastPointOfARunStopsBeforeAHigherRepeat) {
    // Only the repeat numbers matter here.
    const std::vector<PCRPointDataRec> pts = {{0, 5, 0}, {0, 5, 0}, {0, 6, 0}, {0, 6, 0}};
    struct Case {
        std::int32_t from, to;
    };
    // The index goes in as a point of the run and comes back as its last point. An index past the
    // end, such as 7, comes back unchanged.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 3}, Case{3, 3}, Case{7, 7}}) {
        std::int32_t r = c.from;
        FindLastMCPointDataRecInDCS(pts, r);
        EXPECT_EQ(r, c.to) << c.from;
    }
}

}  // namespace
}  // namespace analysis
