/*
 * Checks the numeric steps behind the amplification curves one at a time: which readings of a set
 * are averaged, the mean and spread, the baseline fit and the threshold drawn from it. Most tests
 * place finished sets in an AmpFixture, call one step and read the result from the well record or
 * the baseline record. The baseline has to be computed before the means when subtraction is
 * wanted, because the means use the fit already stored. Sets and readings are counted from 0 while
 * cycles start at 1, so set 2 holds cycle 3.
 */
#include "amp_fixture.h"

#include "capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace analysis {
namespace {

using analysis::testing::AmpFixture;

// Consecutive values starting at from. With the default start a value equals its reading index, so
// an expected list also shows which readings were taken.
std::vector<float> Ramp(std::size_t n, float from = 0.0f) {
    std::vector<float> v(n);
    std::iota(v.begin(), v.end(), from);
    return v;
}

// The width is a fraction of the valid readings and the position runs from 0, at the first valid
// reading, to 1, where the window ends at the last one. With 10 readings of which 3 are invalid,
// width 1 keeps 7 and starts at 3. The centre is an index into the whole set and need not be the
// middle of the window: readings 1 to 19 have centre 11.
struct SubsetCase {
    const char* name;
    std::size_t readings;
    std::size_t invalidLeading;
    double width;
    double position;
    std::int32_t count;
    std::int32_t start;
    std::int32_t centre;
};

class MeanSubsetTest : public ::testing::TestWithParam<SubsetCase> {};

TEST_P(MeanSubsetTest, CountStartAndCentre) {
    const SubsetCase& c = GetParam();
    AmpFixture f(1);
    std::vector<float> values = Ramp(c.readings, 100.0f);
    // Still a finite float, yet so large that the extraction treats the reading as invalid.
    for (std::size_t i = 0; i < c.invalidLeading; ++i) values[i] = 1e38f;
    f.AddSet(3, {values});
    f.analyst.SetDataWindowWidth(c.width);
    f.DA().DataWindowPosition = c.position;
    std::vector<double> subset;
    ASSERT_EQ(f.amp.ExtractSDLCountSubsetForMean(subset, 0, 0, 0), 0);
    const SDLWellDataRec& well = f.WellData(0, 0);
    EXPECT_EQ(well.MeanSubsetCount, c.count);
    EXPECT_EQ(well.MeanSubsetCenter, c.centre);
    // Fatal on purpose: front() on an empty subset would be undefined. As the ramp starts at 100,
    // the first value names the start index, 101 meaning reading 1.
    ASSERT_EQ(subset.size(), static_cast<std::size_t>(c.count));
    EXPECT_EQ(subset.front(), 100.0 + c.start);
}

// The generator turns the case name into part of the test name, so names have to be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Windows, MeanSubsetTest,
    ::testing::Values(SubsetCase{"LastNinetyFivePercent", 20, 0, 0.95, 1.0, 19, 1, 11},
                      SubsetCase{"CentreMovesToNearerReading", 10, 0, 0.5, 0.28, 5, 1, 2},
                      SubsetCase{"InvalidLeadingReadingsSkipped", 10, 3, 1.0, 1.0, 7, 3, 7},
                      SubsetCase{"PositionZeroStartsAtFirstValid", 10, 2, 0.5, 0.0, 4, 2, 4},
                      SubsetCase{"OneReading", 1, 0, 0.95, 1.0, 1, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AmpMeansTest, TimeBaseOfTheSinglePointOfTwentyReadings) {
    AmpFixture f(1);
    f.AddSet(7, {Ramp(20)});
    ASSERT_EQ(f.amp.ComputeFluorescenceMean(0, 0, 0, 0), 0);
    const SDLWellDataRec& well = f.WellData(0, 0);
    // Cycle 7 covers x from 6 to 7. Centre 11 lies in the middle of its slot, at 11.5 of 20, which
    // gives 6.575.
    EXPECT_DOUBLE_EQ(f.amp.ComputePCRACSeriesTimeBasePoint(0, 0, 0, well.MeanSubsetCenter),
                     6.0 + 11.5 / 20.0);
    // Readings 1 to 19: mean 10, sample SD over n - 1.
    EXPECT_FLOAT_EQ(well.MeanRFU, 10.0f);
    // The deviations run from -9 to 9 and their squares add up to 570, divided by 19 - 1.
    EXPECT_FLOAT_EQ(well.SDRFU, static_cast<float>(std::sqrt(570.0 / 18.0)));
}

TEST(AmpMeansTest, OneReadingIsItsOwnMeanWithNoSpread) {
    AmpFixture f(1);
    f.AddSet(1, {{42.5f}});
    ASSERT_EQ(f.amp.ComputeFluorescenceMean(0, 0, 0, 0), 0);
    EXPECT_FLOAT_EQ(f.WellData(0, 0).MeanRFU, 42.5f);
    EXPECT_FLOAT_EQ(f.WellData(0, 0).SDRFU, 0.0f);
}

TEST(AmpMeansTest, WellWithoutValidReadingIsASubscriptFault) {
    common::testing::Capture capture;
    AmpFixture f(1);
    f.AddSet(1, {{1e38f, 2e38f}});
    std::vector<double> subset;
    // The fault comes back as a status, so a caller has to check it before using the subset.
    EXPECT_EQ(f.amp.ExtractSDLCountSubsetForMean(subset, 0, 0, 0), 9);
}

TEST(AmpMeansTest, FullScanBaselineLeavesOutTheFirstThreeReadings) {
    AmpFixture f(1);
    f.AddSet(2, {Ramp(10)});
    std::vector<double> values;
    ASSERT_EQ(f.amp.ExtractSDLCountSubsetForPCRBaseLineFullScan(values, 0, 0, 0), 0);
    EXPECT_EQ(values, (std::vector<double>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(f.WellData(0, 0).BaseLineSubsetOffset, 3);
    EXPECT_EQ(f.WellData(0, 0).BaseLineSubsetCount, 7);
}

TEST(AmpMeansTest, DataWindowBaselineSubsetFollowsThePosition) {
    AmpFixture f(1);
    f.AddSet(2, {Ramp(10)});
    f.analyst.SetDataWindowWidth(0.5);
    // Same window as the CentreMovesToNearerReading case, so the mean and the baseline take the
    // same readings, 1 to 5.
    f.DA().DataWindowPosition = 0.28;
    std::vector<double> values;
    ASSERT_EQ(f.amp.ExtractSDLCountSubsetForPCRBaseLineDataWindow(values, 0, 0, 0), 0);
    EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4, 5}));
}

TEST(AmpMeansTest, ComputableNeedsBaselineBeginPlusFourClosedSetsInBaselineModes) {
    AnalysisState state;
    state.BaseLine.BaseLineBegin = 1;
    struct Case {
        std::int32_t mode;
        std::int32_t closed;
        bool computable;
    };
    // With the baseline beginning at 1 the limit is 1 + 4 = 5 closed sets: 4 fail, 5 pass. Modes
    // 1, 2 and 3 stay false however many sets are closed.
    for (const Case& c : {Case{4, 4, false}, Case{4, 5, true}, Case{5, 5, true}, Case{7, 9, true},
                          Case{2, 5, false}, Case{3, 20, false}, Case{1, 20, false}}) {
        state.DataAnalysis.AnalysisMode = c.mode;
        state.DataAnalysis.ClosedQCDCSCount = c.closed;
        EXPECT_EQ(modDAUtils::IsPCRThresholdComputable(state), c.computable) << c.mode << " " << c.closed;
    }
}

TEST(AmpMeansTest, RegressionResidualSDDividesByNMinusOne) {
    PCRBaseLineSeriesRec rec;
    const std::vector<double> x{0, 1, 2, 3};
    const std::vector<double> y{1, 3, 3, 5};  // fit 1.2 + 1.2 x, residuals -0.2 0.6 -0.6 0.2
    ASSERT_EQ(modDAUtils::SolvePCRBaseLineRegressionPerSeries(rec, y, x), 0);
    EXPECT_NEAR(rec.Intcpt, 1.2, 1e-12);
    EXPECT_NEAR(rec.Slp, 1.2, 1e-12);
    // The squares 0.04, 0.36, 0.36 and 0.04 add up to 0.8, divided by 3 and not by the n - 2 usual
    // for a line fit.
    EXPECT_NEAR(rec.SD, std::sqrt(0.8 / 3.0), 1e-12);
    EXPECT_GT(rec.FitR, 0.9);

    PCRBaseLineSeriesRec one;
    common::testing::CapturingSink lines;
    EXPECT_EQ(
        modDAUtils::SolvePCRBaseLineRegressionPerSeries(one, std::vector<double>{5}, std::vector<double>{1}),
        1145);
    EXPECT_EQ(one.Slp, 0.0);
    ASSERT_FALSE(lines.lines.empty());
    EXPECT_EQ(lines.lines.back(),
              "SolvePCRBaseLineRegressionPerSeries: Regression fault, RetCode=1145 MLRetCode=23");
}

// Twelve wells whose baselines have residual SDs 1 to 12: mean 6.5, threshold 65.
TEST(AmpMeansTest, BaselineThresholdIsMeanResidualSDTimesMultiplier) {
    AmpFixture f(12);
    // Over sets 1 to 8 these signs fit a flat line with residuals +-a; a =
    // k sqrt(7/8) gives the residual SD k over n - 1.
    const int signs[10] = {1, 1, -1, -1, 1, 1, -1, -1, 1, 1};
    for (std::int16_t c = 1; c <= 10; ++c) {
        std::vector<std::vector<float>> wells;
        for (int w = 0; w < 12; ++w) {
            const double a = (w + 1) * std::sqrt(7.0 / 8.0);
            wells.push_back({static_cast<float>(100.0 + signs[c - 1] * a)});
        }
        f.AddSet(c, wells);
    }
    // Indexes of sets, not cycles: 1 to 8 takes cycles 2 to 9 and leaves out the first and last of
    // the ten sets, hence SubPop 8.
    f.BaseLine().BaseLineBegin = 1;
    f.BaseLine().BaseLineEnd = 8;
    ASSERT_EQ(f.amp.ComputePCRBaseLine(0), 0);
    const PCRBaseLineRec& b = f.BaseLine();
    ASSERT_EQ(b.SeriesList.size(), 12u);
    for (std::size_t s = 0; s < 12; ++s) {
        EXPECT_NEAR(b.SeriesList[s].SD, static_cast<double>(s + 1), 1e-4);
        EXPECT_NEAR(b.SeriesList[s].Slp, 0.0, 1e-4);
        EXPECT_EQ(b.SeriesList[s].SubPop, 8);
        EXPECT_EQ(b.SeriesList[s].WlIndx, static_cast<std::int16_t>(s));
    }
    EXPECT_NEAR(b.MeanResidualSD, 6.5, 1e-4);
    EXPECT_NEAR(b.BaseLineThreshold, 65.0, 1e-3);
    EXPECT_NEAR(f.windows.baselineThreshold, 65.0, 1e-3);
    EXPECT_NE(b.BaseLineDone, 0);
    EXPECT_NE(b.ThresholdValid, 0);
}

TEST(AmpMeansTest, AutoCalculatedBaselineWaitsForTheBaselineCycles) {
    AmpFixture f(1);
    for (std::int16_t c = 1; c <= 6; ++c) f.AddSet(c, {{static_cast<float>(c)}});
    f.windows.autoCalculated = true;
    // Status 0 does not promise a threshold. Here nothing was fitted, so ThresholdValid has to be
    // checked as well.
    ASSERT_EQ(f.amp.ComputePCRBaseLine(0), 0);
    EXPECT_EQ(f.BaseLine().ThresholdValid, 0);
    EXPECT_TRUE(f.BaseLine().SeriesList.empty());
}

TEST(AmpMeansTest, MeansAfterABaselineAreBaselineSubtracted) {
    AmpFixture f(1);
    // y = 10 + 2 x at the reading's own x.
    for (std::int16_t c = 1; c <= 6; ++c) {
        std::vector<float> r;
        for (int p = 0; p < 4; ++p) r.push_back(static_cast<float>(10.0 + 2.0 * ((c - 1) + (p + 0.5) / 4)));
        f.AddSet(c, {r});
    }
    ASSERT_EQ(f.amp.ComputePCRBaseLine(0), 0);
    EXPECT_NEAR(f.BaseLine().SeriesList[0].Slp, 2.0, 1e-5);
    ASSERT_EQ(f.amp.ComputeFluorescenceMeans(0), 0);
    for (std::size_t d = 0; d < 6; ++d) {
        // Readings 0 to 3, centre 2: the line at the centre is subtracted from all four.
        EXPECT_NEAR(f.WellData(d, 0).MeanRFU, 2.0 * (0.5 - 2.5 / 4), 1e-4) << d;
    }
}

}  // namespace
}  // namespace analysis

namespace analysis {
namespace {

// One baseline point cannot be fitted: 1145, the series' coefficients 0 and the
// dump of the series in the diagnostics log.
TEST(AmpMeansFaultTest, AFailedBaselineFitIsDumpedAndEndsTheFits) {
    common::testing::CapturingSink lines;
    analysis::testing::AmpFixture f(2);
    for (std::int16_t c = 1; c <= 6; ++c) f.AddSet(c, {{10.0f * c}, {20.0f * c}});
    // Begin and end on the same set leave one point per series. Set 2 is cycle 3, so the dump
    // shows time base 2 + 0.5 = 2.5 and count 10 * 3 = 30.
    f.BaseLine().BaseLineBegin = 2;
    f.BaseLine().BaseLineEnd = 2;
    EXPECT_EQ(f.amp.ComputePCRBaseLine(0), 1145);
    EXPECT_EQ(f.BaseLine().ThresholdValid, 0);
    EXPECT_EQ(f.BaseLine().SeriesList.at(0).Slp, 0.0);
    // The whole log is compared, so it also proves that the second well was never fitted: only
    // index 0 appears.
    const std::vector<std::string> expected{
        "SolvePCRBaseLineRegressionPerSeries: Regression fault, RetCode=1145 MLRetCode=23",
        "Error computing PCR base line series rec for index = 0.",
        "Record contents follow.",
        "PCRBLS: Indx=0 Intcpt=0.0 SerIndx=0 Slp=0.0 SD=0.0 SubPop=1 ThrCycl=0.0 WlIndx=0",
        "Time Base and Count list follows.",
        "Index  Time Base  RFU",
        "000:        2.5    30.0"};
    EXPECT_EQ(lines.lines, expected);
    EXPECT_EQ(lines.flushes, 1);
}

}  // namespace
}  // namespace analysis
