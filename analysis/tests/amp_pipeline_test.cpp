/*
 * Feeds synthetic or hand-made readings through amplification and melt analysis and checks the
 * sets, means, threshold cycles, display data and status codes. Raw readings enter through
 * `AddReadings`, and `RedrawPCRChart` or `UpdatePCRChart` turns them into closed sets, means and
 * chart points, which are compared with the same formulas in plain loops. Tests of a single stage
 * build sets with `AddSet` and must supply what the stage before would have left, such as the
 * means. Chart and run calls are read back from the fixture's logs. Set indexes count from 0,
 * cycle numbers from 1.
 */
#include "amp_fixture.h"

#include "capture.h"
#include "common/progress_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace analysis {
namespace {

using analysis::testing::AmpFixture;

// With five readings the single display point falls on zero-based reading 3, at 3.5 / 5 = 0.7 of
// the cycle. The 3.5 is written into `ComputeByHand` and `CrossingByHand`, so a different count
// here needs that position worked out again.
constexpr int kReadingsPerCycle = 5;

// Sigmoid amplification curves on sloped baselines with noise; value of well w
// at x (cycles).
struct Curves {
    // The four vectors are indexed by well without a bounds check, so a run made from these curves
    // can have at most four wells.
    std::vector<double> b0{120.0, 250.0, 400.0, 90.0};
    std::vector<double> b1{0.8, -1.5, 0.0, 2.0};
    std::vector<double> amplitude{2000.0, 1800.0, 2500.0, 1500.0};
    std::vector<double> midpoint{18.0, 21.3, 24.6, 29.0};
    double steepness = 1.6;
    double noise = 4.0;
    // The fixed seed makes runs repeatable: `MakeRun` starts a new `Curves` on each call, so two
    // calls with the same sizes return the same data. The noise is drawn well by well within a
    // reading, so another well count shifts the noise of the wells too.
    std::mt19937 random{12345};

    // Draws fresh noise on each call, so asking twice for the same point gives two values. At the
    // midpoint the exponent is 0 and the curve stands at half its amplitude: well 0 at x = 18
    // gives 120 + 0.8 * 18 + 2000 / 2 = 1134.4 before noise.
    double Value(std::size_t w, double x) {
        std::normal_distribution<double> n(0.0, noise);
        return b0[w] + b1[w] * x + amplitude[w] / (1.0 + std::exp(-(x - midpoint[w]) / steepness)) +
               n(random);
    }
};

// values[cycle - 1][reading][well] of `cycles` cycles.
std::vector<std::vector<std::vector<float>>> MakeRun(std::size_t wells, int cycles) {
    Curves curves;
    std::vector<std::vector<std::vector<float>>> run(static_cast<std::size_t>(cycles));
    for (int c = 1; c <= cycles; ++c) {
        auto& cycle = run[static_cast<std::size_t>(c - 1)];
        cycle.assign(kReadingsPerCycle, std::vector<float>(wells));
        for (int p = 0; p < kReadingsPerCycle; ++p) {
            // Readings sit at the middle of equal slices of the cycle: cycle 1 has 0.1, 0.3, 0.5,
            // 0.7 and 0.9, and cycle 2 starts at 1.1. `ComputeByHand` rebuilds these positions
            // from the zero-based set index, so the two expressions have to stay in step.
            const double x = (c - 1) + (p + 0.5) / kReadingsPerCycle;
            for (std::size_t w = 0; w < wells; ++w) {
                cycle[static_cast<std::size_t>(p)][w] = static_cast<float>(curves.Value(w, x));
            }
        }
    }
    return run;
}

// The analysis written out by hand for this data: five readings per cycle, so
// every subset is the whole cycle and the single point lies at reading 3.
struct Expected {
    std::vector<double> slope;
    std::vector<double> intercept;
    std::vector<double> sd;
    std::vector<std::vector<float>> means;  // [well][set]
    double meanSD = 0.0;
};

// `begin` and `end` are zero-based set indexes and both are included, so 1 to 9 means cycles 2 to
// 10. The line is fitted to single readings rather than to cycle means, and is then subtracted
// from the sets of the whole run, not just those in the baseline. At least two readings are
// needed, or `sxx` is 0 and the slope is undefined.
Expected ComputeByHand(const std::vector<std::vector<std::vector<float>>>& run, std::size_t wells, int begin,
                       int end) {
    Expected e;
    for (std::size_t w = 0; w < wells; ++w) {
        std::vector<double> xs;
        std::vector<double> ys;
        for (int d = begin; d <= end; ++d) {
            for (int p = 0; p < kReadingsPerCycle; ++p) {
                xs.push_back(d + (p + 0.5) / kReadingsPerCycle);
                ys.push_back(run[static_cast<std::size_t>(d)][static_cast<std::size_t>(p)][w]);
            }
        }
        const double n = static_cast<double>(xs.size());
        double mx = 0.0;
        double my = 0.0;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            mx += xs[i];
            my += ys[i];
        }
        mx /= n;
        my /= n;
        double sxy = 0.0;
        double sxx = 0.0;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            sxy += (xs[i] - mx) * (ys[i] - my);
            sxx += (xs[i] - mx) * (xs[i] - mx);
        }
        const double b1 = sxy / sxx;
        const double b0 = my - b1 * mx;
        double ssr = 0.0;
        for (std::size_t i = 0; i < xs.size(); ++i) ssr += std::pow(ys[i] - (b0 + b1 * xs[i]), 2);
        // The residual sum is divided by n - 1, although the line has two fitted parameters. The
        // expected threshold is built on this value, so n - 2 would shift the threshold and the
        // crossings as well.
        const double sd = std::sqrt(ssr / (n - 1.0));
        e.slope.push_back(b1);
        e.intercept.push_back(b0);
        e.sd.push_back(sd);
        // Adds up the average over the wells piece by piece; each well has the same weight,
        // whatever its amplitude.
        e.meanSD += sd / static_cast<double>(wells);
        std::vector<float> means;
        for (std::size_t d = 0; d < run.size(); ++d) {
            const double centreX = static_cast<double>(d) + 3.5 / kReadingsPerCycle;
            // One baseline value, taken at the display point, is subtracted from the five readings
            // of the set. Using the line at each reading's own x would give another mean on a
            // sloped baseline, because the readings' average x is 0.5 into the cycle and the
            // display point lies at 0.7.
            const double base = b0 + b1 * centreX;
            double sum = 0.0;
            for (int p = 0; p < kReadingsPerCycle; ++p) sum += run[d][static_cast<std::size_t>(p)][w] - base;
            means.push_back(static_cast<float>(sum / kReadingsPerCycle));
        }
        e.means.push_back(means);
    }
    return e;
}

// First pair of means at or above t from set `start` on, interpolated from the
// point before; -1 beyond the last set's x; 0 when never crossed.
double CrossingByHand(const std::vector<float>& means, double t, int start) {
    // Works in zero-based sets, so set 0 lies at 0.7 and set 12 at 12.7. `start` has to be at
    // least 1, because the interpolation reads the point before the crossing pair.
    auto x = [](int d) { return d + 3.5 / kReadingsPerCycle; };
    int run = 0;
    for (int d = start; d < static_cast<int>(means.size()); ++d) {
        // A mean equal to the threshold counts as reached, and a single lower mean starts the
        // count again, so one noisy spike is not taken for a crossing. The threshold is narrowed
        // to float first so that it is compared at the precision of the means.
        run = static_cast<float>(t) > means[static_cast<std::size_t>(d)] ? 0 : run + 1;
        if (run == 2) {
            // The crossing belongs to the first set of the pair, not the one that confirmed it.
            // With means 100, 300, 500, a threshold of 200 and `start` 1, set 2 completes the
            // pair, c is 1, and the result is 0.7 + (200 - 100) * 1 / (300 - 100) = 1.2.
            const int c = d - 1;
            const double y0 = means[static_cast<std::size_t>(c - 1)];
            const double y1 = means[static_cast<std::size_t>(c)];
            const double ct = x(c - 1) + (t - y0) * (x(c) - x(c - 1)) / (y1 - y0);
            return ct > x(static_cast<int>(means.size()) - 1) ? -1.0 : ct;
        }
    }
    return 0.0;
}

// Compares a complete analysis of four noisy curves with the hand calculation in stages: fit,
// means, display data, then threshold cycles under two thresholds. The early stages are checked
// first because a wrong fit would also move the crossings, and the first failing stage then points
// to the cause.
TEST(AmpPipelineTest, ThresholdCyclesOfAFullAnalysisMatchTheFormulasByHand) {
    constexpr std::size_t kWells = 4;
    constexpr int kCycles = 40;
    AmpFixture f(kWells);
    const auto run = MakeRun(kWells, kCycles);
    for (int c = 1; c <= kCycles; ++c)
        f.AddReadings(static_cast<std::int16_t>(c), run[static_cast<std::size_t>(c - 1)]);

    common::frmProgressBar progress;
    AmpAnalysis amp(f.analyst, f.dcs, f.services.Roles(), f.windows.Roles(), &progress);
    ASSERT_EQ(amp.RedrawPCRChart(0), 0);

    const PCRDataAnalysisRec& da = f.DA();
    EXPECT_EQ(da.ClosedQCDCSCount, kCycles);
    EXPECT_EQ(da.LastAnalysedDCS, kCycles);
    EXPECT_EQ(da.AnalysisActive, 0);
    EXPECT_GT(progress.Value(), 50.0f);

    const Expected e = ComputeByHand(run, kWells, 1, 9);
    // This is a reference into the analysis state, so the threshold cycles that later calls store
    // show up through it without asking again.
    const PCRBaseLineRec& b = f.BaseLine();
    ASSERT_EQ(b.SeriesList.size(), kWells);
    for (std::size_t w = 0; w < kWells; ++w) {
        EXPECT_NEAR(b.SeriesList[w].Slp, e.slope[w], 1e-6);
        EXPECT_NEAR(b.SeriesList[w].Intcpt, e.intercept[w], 1e-5);
        EXPECT_NEAR(b.SeriesList[w].SD, e.sd[w], 1e-6);
        // Nine baseline cycles of five readings give 45 fitted points, which confirms that the fit
        // uses single readings.
        EXPECT_EQ(b.SeriesList[w].SubPop, 45);
        for (std::size_t d = 0; d < kCycles; ++d) {
            EXPECT_NEAR(f.WellData(d, w).MeanRFU, e.means[w][d], 1e-3) << w << " " << d;
        }
    }
    EXPECT_NEAR(b.MeanResidualSD, e.meanSD, 1e-6);
    // The automatic threshold is the multiplier 10 times the mean residual SD. With noise of 4 RFU
    // it lands near 40 RFU, far below the amplitudes of 1500 and more.
    EXPECT_NEAR(b.BaseLineThreshold, 10.0 * e.meanSD, 1e-5);

    // The display data: one point per cycle per well, baseline subtracted.
    const PCRAmpCycleData& shown = f.analyst.State().DisplayData;
    ASSERT_EQ(shown.NmSer, static_cast<std::int16_t>(kWells));
    ASSERT_EQ(shown.PPSer, kCycles);
    // Set 12 has its point at 12 + 3.5 / 5 = 12.7. The repeat checked below is the cycle number,
    // so the point at index 30 carries 31.
    EXPECT_DOUBLE_EQ(shown.TmBs.at(12), 12.7);
    EXPECT_FLOAT_EQ(static_cast<float>(shown.Series.at(2).Points.at(30).Amp), f.WellData(30, 2).MeanRFU);
    EXPECT_EQ(shown.Series.at(2).Points.at(30).Rep, 31);
    EXPECT_EQ(shown.Series.at(3).WlIdx, 3);
    EXPECT_EQ(shown.Series.at(3).FlrId, 77);

    // The window applies the baseline threshold; then the threshold cycles.
    f.analyst.SetCurrentThresholdValue(b.BaseLineThreshold);
    ASSERT_EQ(amp.ComputeThresholdCycleCnt(), 0);
    for (std::size_t w = 0; w < kWells; ++w) {
        const double expected = CrossingByHand(e.means[w], b.BaseLineThreshold, 1);
        EXPECT_NE(b.SeriesList[w].ThresholdCrossed, 0) << w;
        EXPECT_NEAR(b.SeriesList[w].ThrCycl, expected, 1e-4) << w;
        // Each curve crosses a few cycles before its midpoint.
        EXPECT_GT(b.SeriesList[w].ThrCycl, 5.0);
    }
    // A user threshold of 1000 RFU.
    f.analyst.SetPCRBaseLineThresholdParams(1, 9, 1000.0, 10.0, -1);
    ASSERT_EQ(amp.ComputeThresholdCycleCnt(), 0);
    for (std::size_t w = 0; w < kWells; ++w) {
        EXPECT_NEAR(b.SeriesList[w].ThrCycl, CrossingByHand(e.means[w], 1000.0, 1), 1e-4) << w;
    }
}

// Feeds one run cycle by cycle as during acquisition, then analyses the same readings in one go.
// The results can agree only if means drawn early are brought up to date as more baseline cycles
// close, since the line fitted at cycle 6 is not yet the line over cycles 2 to 10.
TEST(AmpPipelineTest, ARunAnalysedSetBySetEndsWithTheMeansOfAFullAnalysis) {
    constexpr std::size_t kWells = 3;
    constexpr int kCycles = 15;
    const auto run = MakeRun(kWells, kCycles);
    AmpFixture live(kWells);
    // The run has to count as going on in both the data set code and the services; otherwise the
    // newest set would be closed at once, as in the tests that leave `running` alone.
    live.dcs.running = true;
    live.services.running = true;
    live.DA().DCSCount = 0;
    std::vector<std::int32_t> points;
    for (int c = 1; c <= kCycles; ++c) {
        live.AddReadings(static_cast<std::int16_t>(c), run[static_cast<std::size_t>(c - 1)]);
        // Clearing before the pass makes the count below refer to this cycle alone. The number in
        // the log entry equals the count of wells drawn.
        live.windows.log.clear();
        ASSERT_EQ(live.amp.UpdatePCRChart(0, 1), 0) << c;
        const bool updated =
            std::count(live.windows.log.begin(), live.windows.log.end(), "UpdateChartAC 3") == 1;
        // The last set stays open while the run goes on: cycle c closes set c - 2.
        EXPECT_EQ(updated, c >= 2) << c;
        points.push_back(updated ? live.analyst.State().DisplayData.PPSer : 0);
    }
    // One new point per pass, and all five again when the baseline becomes computable.
    EXPECT_EQ(points[1], 1);
    EXPECT_EQ(points[4], 1);
    EXPECT_EQ(points[5], 5);
    EXPECT_EQ(points[6], 1);
    // Nothing new: nothing drawn.
    live.windows.log.clear();
    ASSERT_EQ(live.amp.UpdatePCRChart(0, 1), 0);
    EXPECT_TRUE(live.windows.log.empty());

    // The last set is still open; the full analysis of the same readings agrees
    // on every closed one.
    ASSERT_EQ(live.DA().ClosedQCDCSCount, kCycles - 1);
    AmpFixture full(kWells);
    for (int c = 1; c <= kCycles; ++c)
        full.AddReadings(static_cast<std::int16_t>(c), run[static_cast<std::size_t>(c - 1)]);
    ASSERT_EQ(full.amp.RedrawPCRChart(0), 0);
    ASSERT_EQ(full.DA().ClosedQCDCSCount, kCycles);
    // Stops one set early: the live run has 14 closed sets, index 0 to 13, and its set 14 is still
    // open, so that set has no final mean to compare.
    for (std::size_t d = 0; d + 1 < kCycles; ++d) {
        for (std::size_t w = 0; w < kWells; ++w) {
            EXPECT_FLOAT_EQ(live.WellData(d, w).MeanRFU, full.WellData(d, w).MeanRFU) << d << " " << w;
        }
    }
    EXPECT_EQ(live.BaseLine().SeriesList, full.BaseLine().SeriesList);
}

// In curve-fit mode the update still builds and closes the sets but leaves out the chart update.
// The closed count is checked so that the missing log entry cannot come from a pass that found no
// data.
TEST(AmpPipelineTest, CurveFitModeLeavesTheChartToTheWindow) {
    AmpFixture f(2);
    const auto run = MakeRun(2, 6);
    for (int c = 1; c <= 6; ++c)
        f.AddReadings(static_cast<std::int16_t>(c), run[static_cast<std::size_t>(c - 1)]);
    f.DA().AnalysisMode = mode::kBaselineSubtractedCurveFit;
    f.DA().DCSCount = 0;
    ASSERT_EQ(f.amp.UpdatePCRChart(0, 1), 0);
    EXPECT_EQ(f.DA().ClosedQCDCSCount, 6);
    EXPECT_EQ(std::count(f.windows.log.begin(), f.windows.log.end(), "UpdateChartAC 2"), 0);
}

// While well factors are collected, sets are still closed, but the pass stops before
// deconvolution. `LastAnalysedDCS` stays 0, so these sets are not marked as analysed.
TEST(AmpPipelineTest, WellFactorCollectionComputesAndDrawsNothing) {
    AmpFixture f(2);
    const auto run = MakeRun(2, 6);
    for (int c = 1; c <= 6; ++c)
        f.AddReadings(static_cast<std::int16_t>(c), run[static_cast<std::size_t>(c - 1)]);
    f.dcs.collecting = true;
    f.DA().DCSCount = 0;
    ASSERT_EQ(f.amp.UpdatePCRChart(0, 1), 0);
    EXPECT_EQ(f.DA().ClosedQCDCSCount, 6);
    EXPECT_EQ(f.dcs.deconvolved, 0);
    EXPECT_EQ(f.DA().LastAnalysedDCS, 0);
    EXPECT_TRUE(f.windows.log.empty());
}

TEST(AmpPipelineTest, AllCandidatesShowsEveryReading) {
    AmpFixture f(2);
    // `AddSet` takes its values as [well][reading], the other way round from `AddReadings`, which
    // takes [reading][well]. The two sets have four and five readings on purpose, so that a fixed
    // number of readings per cycle would fail the checks.
    f.AddSet(1, {{1, 2, 3, 4}, {11, 12, 13, 14}});
    f.AddSet(2, {{5, 6, 7, 8, 9}, {15, 16, 17, 18, 19}});
    f.DA().DisplayMode = kDisplayAllCandidates;
    ASSERT_EQ(f.amp.PreparePCRAmpCycleDataAll(2), 0);
    const PCRAmpCycleData& data = f.analyst.State().DisplayData;
    ASSERT_EQ(data.PPSer, 9);
    EXPECT_EQ(data.Series.at(0).Points.at(4).Amp, 5.0);
    EXPECT_EQ(data.Series.at(1).Points.at(8).Amp, 19.0);
    // Point 4 is the first reading of the second set, after the four of the first. Its x is
    // divided by its own set's five readings: 1 + 0.5 / 5 = 1.1; with the first set's four it
    // would be 1.125.
    EXPECT_DOUBLE_EQ(data.TmBs.at(4), 1.0 + 0.5 / 5);
    EXPECT_EQ(data.Series.at(0).Points.at(4).Rep, 2);
    EXPECT_EQ(f.DA().LastAnalysedDCS, 2);
    // A second call finds `LastAnalysedDCS` already at the last set and answers 1055, the status
    // for no new points.
    EXPECT_EQ(f.amp.PreparePCRAmpCycleDataAll(2), 1055);
}

TEST(AmpPipelineTest, SinglePointBuildsOnePointPerNewSet) {
    AmpFixture f(1);
    for (std::int16_t c = 1; c <= 3; ++c) f.AddSet(c, {{1.0f * c, 2.0f * c}});
    // The display data are built from stored means, which `AddSet` does not fill in, so they have
    // to be computed for the three sets first.
    for (std::int32_t d = 0; d < 3; ++d) ASSERT_EQ(f.amp.ComputeFluorescenceMean(d, 0, 0, 0), 0);
    ASSERT_EQ(f.amp.PreparePCRAmpCycleDataACDStandard(1), 0);
    const PCRAmpCycleData& data = f.analyst.State().DisplayData;
    EXPECT_EQ(data.PPSer, 3);
    EXPECT_EQ(f.DA().LastAnalysedDCS, 3);
    // Set 3 holds 3 and 6, so its mean is 4.5. With two readings the display point falls on the
    // second one, hence x = 2 + 1.5 / 2 = 2.75.
    EXPECT_EQ(data.Series.at(0).Points.at(2).Amp, 4.5);
    EXPECT_DOUBLE_EQ(data.TmBs.at(2), 2.0 + 1.5 / 2);
    EXPECT_EQ(f.amp.PreparePCRAmpCycleDataACDStandard(1), 1055);
}

// The fit has a point for each of the three sets, yet the third mean stays at the 0 it had before,
// so 300 is left out although it is present in the input.
TEST(AmpPipelineTest, TransferNeverWritesTheLastSet) {
    AmpFixture f(1);
    for (std::int16_t c = 1; c <= 3; ++c) f.AddSet(c, {{5.0f}});
    PCRAmpCycleData fit;
    fit.NmSer = 1;
    fit.Series.resize(1);
    fit.Series[0].Points = {{100.0, 0, 0.0}, {200.0, 0, 0.0}, {300.0, 0, 0.0}};
    f.analyst.State().CurveFitData = fit;
    f.amp.CallTransfer();
    EXPECT_EQ(f.WellData(0, 0).MeanRFU, 100.0f);
    EXPECT_EQ(f.WellData(1, 0).MeanRFU, 200.0f);
    EXPECT_EQ(f.WellData(2, 0).MeanRFU, 0.0f);
}

// Captured chart positions replace the x values and the point count together, even when the input
// had fewer points. With the list in its reset state the caller's own values have to survive, or
// an uncaptured chart would wipe them.
TEST(AmpPipelineTest, XPointsOfAResetChartListLeaveTheInputAlone) {
    AmpFixture f(1);
    for (std::int16_t c = 1; c <= 3; ++c) f.AddSet(c, {{5.0f}});
    PCRAmpCycleData input;
    input.TmBs = {7.0, 8.0};
    input.PPSer = 2;
    f.amp.GetXPoints(input);
    EXPECT_EQ(input.TmBs, (std::vector<double>{7.0, 8.0}));
    f.analyst.State().ChartXValues = {{0, 0.5}, {1, 1.5}, {2, 2.5}};
    f.amp.GetXPoints(input);
    EXPECT_EQ(input.TmBs, (std::vector<double>{0.5, 1.5, 2.5}));
    EXPECT_EQ(input.PPSer, 3);
}

TEST(AmpPipelineTest, ChartXValuesCapturedFromTheChartAndReset) {
    class ChartWindows : public testing::RecordingWindows {
    public:
        // Returns fixed positions as if read from a drawn chart. The test builds its own
        // `AmpAnalysis` because the fixture's one is tied to the fixture's windows.
        std::vector<double> ChartXValuesAC() override { return {0.7, 1.7, 2.7}; }
    } windows;
    AmpFixture f(1);
    AmpAnalysis amp(f.analyst, f.dcs, f.services.Roles(), windows.Roles());
    amp.CapturePCRChartXValues();
    EXPECT_EQ(f.analyst.State().ChartXValues, (std::vector<PCRChartXValueRec>{{0, 0.7}, {1, 1.7}, {2, 2.7}}));
    EXPECT_DOUBLE_EQ(amp.GetLastPCRChartXValue(), 2.7);
    amp.ResetPCRChartXValues();
    EXPECT_EQ(f.analyst.State().ChartXValues, ResetChartXValues());
}

// The same lack of a closed set gives two statuses: 1231 when no analysis is active and 1259 when
// one is. The single reading stays in an open set because the run is going on. A missing well is
// reported as 1043.
TEST(AmpPipelineTest, NoActiveWellIs1043AndNoClosedSetIs1259WhileActive) {
    AmpFixture none(0);
    EXPECT_EQ(none.amp.PreparePCRAmpCycleData(), 1043);
    AmpFixture f(1);
    f.AddReadings(1, {{5.0f}});
    f.dcs.running = true;
    f.DA().DCSCount = 0;
    EXPECT_EQ(f.amp.PreparePCRAmpCycleData(), 1231);
    f.DA().AnalysisActive = -1;
    EXPECT_EQ(f.amp.PreparePCRAmpCycleData(), 1259);
}

TEST(AmpPipelineTest, IncompleteSetIsHandedToTheRunCodeAndRunsAPendingEndOfRun) {
    common::testing::Capture capture;
    AmpFixture f(1);
    f.AddReadings(1, {{5.0f}});
    f.DA().DCSCount = 0;
    f.dcs.filterStatus = 1262;
    f.analyst.SetCollectAfterRunDataPending(-1);
    // The incomplete set does not fail the update: it returns 0, the run code is told first, the
    // chart is created, and the pending end-of-run work is carried out and its flag cleared.
    EXPECT_EQ(f.amp.UpdatePCRChart(0, 1), 0);
    EXPECT_EQ(f.services.log.front(), "not closed");
    EXPECT_NE(std::find(f.windows.log.begin(), f.windows.log.end(), "CreateChartAC 1"), f.windows.log.end());
    EXPECT_EQ(f.analyst.State().CollectAfterRunDataPending, 0);
}

// Four closed cycles: no end-point analysis, and the data are saved only when the
// end of the run left them changed, so that the run's file holds all of them.
TEST(AmpPipelineTest, EndOfARunWithFourClosedCyclesHasNoEndPointAnalysis) {
    for (const bool changed : {false, true}) {
        AmpFixture f(1);
        const auto run = MakeRun(1, 5);
        for (int c = 1; c <= 5; ++c)
            f.AddReadings(static_cast<std::int16_t>(c), run[static_cast<std::size_t>(c - 1)]);
        f.DA().DCSCount = 0;
        ASSERT_EQ(f.amp.UpdatePCRChart(0, 1), 0);
        // Set directly before the end-of-run call, so that the update above cannot decide whether
        // the data count as changed.
        f.analyst.SetODMasterRecDirtyState(changed);
        f.amp.CollectAfterRunData();
        EXPECT_EQ(f.windows.log.back(), "tab End Point Analysis N/A") << changed;
        EXPECT_EQ(f.services.log, changed ? std::vector<std::string>{"save"} : std::vector<std::string>{})
            << changed;
    }
}

// The last reading's cycle less one counts as closed: six cycles make five.
TEST(AmpPipelineTest, EndOfARunWithFiveClosedCyclesStoresCurveFitModeAndSaves) {
    AmpFixture f(1);
    const auto run = MakeRun(1, 6);
    for (int c = 1; c <= 6; ++c)
        f.AddReadings(static_cast<std::int16_t>(c), run[static_cast<std::size_t>(c - 1)]);
    // Creates the user record's dye layer entries. The end of the run stores its settings in them,
    // and the check through `at(0)` below needs one to exist.
    f.amp.InitUserDataAnalysisRec();
    f.DA().DCSCount = 0;
    ASSERT_EQ(f.amp.UpdatePCRChart(0, 1), 0);
    f.amp.CollectAfterRunData();
    EXPECT_EQ(f.services.log, (std::vector<std::string>{"save"}));
    EXPECT_EQ(f.analyst.QueryThresholdMethod(), kThresholdBaselineSD);
    EXPECT_NE(f.BaseLine().AutoBaseLine, 0);
    EXPECT_NE(f.BaseLine().AutoThreshold, 0);
    EXPECT_EQ(f.windows.noiseReductionIndex, 2);
    const auto& layer = f.analyst.Record().UserDataAnalysis.DyeLayerParams.at(0);
    EXPECT_EQ(layer.PCRDA.AnalysisMode, mode::kBaselineSubtractedCurveFit);
    EXPECT_NE(layer.TCC.AutoBaseLine, 0);
    EXPECT_EQ(layer.TCC.ThresholdOverride, kNoThreshold);
}

struct ProgressCase {
    std::int16_t phase;
    std::int32_t step;
    std::int32_t percent;
};

// Runs the phases on four wells and ten sets. In phase 3 the share is by well: 15 + 8 * 2 / 4 =
// 19. Phase 9 comes before phase 8 because phase 8 starts from the value the bar already shows.
TEST(AmpPipelineTest, ProgressPercentagesOfThePhases) {
    AmpFixture f(4);
    for (std::int16_t c = 1; c <= 10; ++c) f.AddSet(c, {{1}, {1}, {1}, {1}});
    f.DA().LastScannedODB = 5;
    common::frmProgressBar bar;
    bar.Show();
    AmpAnalysis amp(f.analyst, f.dcs, f.services.Roles(), f.windows.Roles(), &bar);
    for (const ProgressCase& c : {ProgressCase{0, 0, 5}, ProgressCase{1, 3, 0}, ProgressCase{2, 0, 10},
                                  ProgressCase{3, 2, 19}, ProgressCase{4, 10, 30}, ProgressCase{5, 1, 33},
                                  ProgressCase{6, 5, 46}, ProgressCase{7, 10, 65}, ProgressCase{9, 5, 67}}) {
        EXPECT_EQ(amp.ComputePCRACRecalcProgressPercentage(c.phase, c.step), c.percent) << c.phase;
    }
    f.DA().LastScannedODB = 10;
    // Phase 2 follows `LastScannedODB` and not the step: 5 gives 10 and 10 gives 15. This lower
    // result does not pull the bar back, so phase 8 still starts from 67 and gets 67 + 33 / 4 =
    // 75.25, reported as 75.
    EXPECT_EQ(amp.ComputePCRACRecalcProgressPercentage(2, 0), 15);
    // Phase 8: the rest split into `step` parts from the bar's value (67).
    EXPECT_EQ(amp.ComputePCRACRecalcProgressPercentage(8, 4), 75);
    // Without closed sets or wells the phase counts as done.
    AmpFixture empty(0);
    AmpAnalysis none(empty.analyst, empty.dcs, empty.services.Roles(), empty.windows.Roles());
    // With no wells or sets to divide by, the end value of the phase is returned, here 23 for
    // phase 3 and 53 for phase 6.
    EXPECT_EQ(none.ComputePCRACRecalcProgressPercentage(3, 1), 23);
    EXPECT_EQ(none.ComputePCRACRecalcProgressPercentage(6, 1), 53);
    EXPECT_EQ(none.QueryTypicalPointsPerCycle(), 30);
    EXPECT_EQ(amp.QueryTypicalPointsPerCycle(), 1);
}

// The input has 12 points per series but the fixture has 10 closed sets, so the percentages show
// which of the two the progress is divided by. The baseline cycles are found for the three series
// whether or not progress is reported.
TEST(AmpPipelineTest, AutomaticBaselineCyclesReportPhaseSevenPerSeries) {
    AmpFixture f(3);
    for (std::int16_t c = 1; c <= 10; ++c) f.AddSet(c, {{1}, {1}, {1}});
    PCRAmpCycleData& input = f.analyst.State().AutoBaselineInput;
    input.PPSer = 12;
    input.NmSer = 3;
    for (int p = 0; p < 12; ++p) input.TmBs.push_back(p + 0.5);
    for (std::int16_t w = 0; w < 3; ++w) {
        PCRAmpSeriesRec series;
        series.WlIdx = w;
        for (int p = 0; p < 12; ++p) series.Points.push_back({5.0 + w, 0, 0.0});
        input.Series.push_back(series);
    }
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        common::frmProgressBar bar;
        bar.Show();
        std::vector<float> shown;
        // Connected after `Show`, so a change caused by showing the bar is not recorded. The
        // values then belong to series 1 to 3: 53.75, 55 and 56.25, rounded to 54, 55 and 56.
        bar.StateChanged.Connect([&] { shown.push_back(bar.Value()); });
        AmpAnalysis amp(f.analyst, f.dcs, f.services.Roles(), f.windows.Roles(), &bar);
        f.DA().AnalysisActive = active ? -1 : 0;
        amp.AutoBaselineCycleMinMaxFunction();
        // 100 x (0.525 + 0.125 x series / 10 closed sets), only while an analysis runs.
        const std::vector<float> expected =
            active ? std::vector<float>{54.0f, 55.0f, 56.0f} : std::vector<float>{};
        EXPECT_EQ(shown, expected);
        ASSERT_EQ(f.analyst.State().SeriesBaselineCycles.size(), 3u);
        EXPECT_EQ(f.analyst.State().SeriesBaselineCycles[2].WellIndex, 2);
    }
}

}  // namespace
}  // namespace analysis

namespace analysis {
namespace {

// One redraw has to work through both kinds of data: six amplification cycles followed by two melt
// sets. The data type is 1 afterwards, so the melt part does not leave its own type behind as the
// current one.
TEST(AmpPipelineMeltTest, AFullAnalysisGoesOnToTheMeltSetsInTheSameCall) {
    using analysis::testing::AmpFixture;
    AmpFixture f(2);
    const auto run = MakeRun(2, 6);
    for (int c = 1; c <= 6; ++c)
        f.AddReadings(static_cast<std::int16_t>(c), run[static_cast<std::size_t>(c - 1)]);
    opticaldata::ODDocRec& rec = f.analyst.Record();
    // Two melt data sets of four readings each.
    for (std::int16_t repeat : {7, 8}) {
        for (int r = 0; r < 4; ++r) {
            auto e = opticaldata::testing::Reading(1, 1, repeat, 8);
            e.Wells = {{0, 500.0f - 10.0f * r, 0, 0}, {1, 600.0f - 10.0f * r, 0, 0}};
            rec.OpticalDataList.push_back(e);
        }
    }
    // The melt readings were pushed straight into the list, so the counts are set by hand: 6 * 5 =
    // 30 amplification readings, 2 * 4 = 8 melt readings, 38 in total. Melt display data keep one
    // point per reading, hence 8 points for two sets.
    rec.DataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());
    rec.QCDataCount = 30;
    rec.MCDataCount = 8;
    ASSERT_EQ(f.amp.RedrawPCRChart(0), 0);
    EXPECT_EQ(f.DA().ClosedQCDCSCount, 6);
    EXPECT_EQ(f.DA().ClosedMCDCSCount, 2);
    EXPECT_EQ(f.amp.Melt().MeltCurveData().NmSer, 2);
    EXPECT_EQ(f.amp.Melt().MeltCurveData().PPSer, 8);
    EXPECT_NE(std::find(f.windows.log.begin(), f.windows.log.end(), "UpdateChartMC 2"), f.windows.log.end());
    EXPECT_EQ(f.amp.CurrentDataType(), 1);
}

}  // namespace
}  // namespace analysis

namespace analysis {
namespace {

// A set whose well data cannot be read stops the display data there with its
// status; the sets after it are not drawn in its place.
TEST(AmpPipelineFaultTest, AFailingSetEndsTheDisplayDataWithItsStatus) {
    common::testing::Capture capture;
    analysis::testing::AmpFixture f(2);
    for (std::int16_t c = 1; c <= 4; ++c) f.AddSet(c, {{1.0f}, {2.0f}});
    f.WellData(1, 0).MeanRFU = 7.0f;
    // Leaves set 1 with well 0 alone, so reading well 1 fails after well 0 has been taken. That is
    // why the 7 does appear at point 1, while `LastAnalysedDCS` counts just the one complete set
    // before it.
    f.analyst.State().DCSList.at(1).SDLMasterRecList.at(0).SDLWellDataRecList.resize(1);
    EXPECT_EQ(f.amp.PreparePCRAmpCycleDataACDStandard(2), 9);
    EXPECT_EQ(f.DA().LastAnalysedDCS, 1);
    const auto& first = f.analyst.State().DisplayData.Series.at(0).Points;
    EXPECT_EQ(first.at(1).Amp, 7.0);
    // Not drawn again at the places of sets 2 and 3.
    EXPECT_EQ(first.at(2).Amp, 0.0);
    EXPECT_EQ(first.at(3).Amp, 0.0);
}

}  // namespace
}  // namespace analysis
