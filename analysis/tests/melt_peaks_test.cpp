/*
 * Checks melt peak analysis on synthetic fluorescence whose right answers can be worked out by
 * hand. Melt samples the curve that Fluorescence gives, and Peaks turns it into drops per point
 * and has them scanned for peaks, taking in an earlier list when user edits must survive the scan.
 * Other tests call the helpers of the scan and of the edit matching directly on short arrays or
 * bare index ranges. The last group covers the default scales and tick spacings of the charts,
 * which need no melt data.
 */
#include "analysis/melt_curve.h"

#include "capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace analysis {
namespace {

using namespace modDDMeltCurve;

// A product has lost half its amount at tm and nearly all of it three sigma above, with sigma in
// degrees. Keep tm several sigma inside the scanned range, or part of the amount never shows up as
// drops.
struct Product {
    double tm;      // melting temperature
    double amount;  // fluorescence lost over the whole melt
    double sigma;
};

// Fluorescence of a melt with the given products: each loses its amount along a
// normal distribution of melting temperatures.
double Fluorescence(const std::vector<Product>& products, double t) {
    // erfc falls from 2 to 0, so half of it takes a product from its full amount down to nothing:
    // 1000 at its own tm gives 500. Without products the sum stays 0.
    double f = 0.0;
    for (const auto& p : products) f += p.amount * 0.5 * std::erfc((t - p.tm) / (p.sigma * std::sqrt(2.0)));
    return f;
}

// One well, one point per `step` degrees from `from` to `to`, each its own data set.
PCRAmpCycleData Melt(const std::vector<Product>& products, double from, double to, double step) {
    PCRAmpCycleData m;
    PCRAmpSeriesRec s;
    s.SerNum = 1;
    s.WlIdx = 0;
    // Rounding guards against a quotient such as 40 / 0.2 coming out just below a whole number and
    // losing the last point. From 55 to 95 by 0.2 there are 200 steps and so 201 points.
    const int n = static_cast<int>(std::lround((to - from) / step)) + 1;
    for (int j = 0; j < n; ++j) {
        // Taken from the index instead of adding step each time, so rounding errors do not pile up
        // and point 145 is 84.0 to within the tests' 1e-9.
        const double t = from + j * step;
        s.Points.push_back({Fluorescence(products, t), static_cast<std::int16_t>(j + 1), t});
    }
    m.Series.push_back(s);
    // NmSer and PPSer repeat the sizes of the vectors, so they have to change together with them.
    m.NmSer = 1;
    m.PPSer = n;
    m.TmBs.assign(static_cast<std::size_t>(n), 0.0);
    return m;
}

// The 0 turns smoothing off, which lets peak areas be checked against plain differences of
// fluorescence. The list comes in by value as the result of an earlier scan, so its edits and
// names can reach the new one; the default carries none. A failed load marks the calling test as
// failed, but the list is still returned.
MeltPeakListRec Peaks(const PCRAmpCycleData& melt, double threshold, MeltPeakListRec list = {}) {
    PCRAmpCycleData d;
    ComputeMeltPeakDataSetForDyeLayer(d, melt, 0);
    EXPECT_EQ(LoadMeltPeakListRec(list, d.Series.at(0), threshold), 0);
    return list;
}

constexpr double kStep = 0.2;

// The width follows the density of points but is not equal to it: 201 points over 40 degrees are
// about 5 per degree and give 4, while one point per degree still gives 2. Points that all share
// one temperature have no span to divide by and also give 2.
TEST(MeltPeaks, MinimumPeakWidthFollowsPointsPerDegree) {
    struct Case {
        double step;
        double from, to;
        std::int32_t width;
    };
    for (const Case c : {Case{0.5, 55, 95, 2}, Case{0.2, 55, 95, 4}, Case{0.25, 60, 70, 4},
                         Case{1.0, 55, 95, 2}, Case{0.0, 60, 60, 2}}) {
        PCRAmpSeriesRec s;
        // A zero step cannot be divided by, so that case gets five points at the same temperature.
        const int n = c.step == 0.0 ? 5 : static_cast<int>(std::lround((c.to - c.from) / c.step)) + 1;
        for (int j = 0; j < n; ++j) s.Points.push_back({0.0, 1, c.from + j * c.step});
        MeltPeakSeriesRec w;
        double threshold = 0;
        EXPECT_EQ(AnalyzeMeltPeakSeries(w, s, threshold), 0);
        EXPECT_EQ(w.MinPeakWidth, c.width) << c.step << " " << n;
        EXPECT_EQ(w.ValueCount, n);
    }
}

// The temperature steps are uneven on purpose. The drop from 90 to 60 over 2 degrees and the one
// from 70 to 40 over a tenth both count as 30, so nothing is divided by the step.
TEST(MeltPeaks, DerivativeIsTheDropPerPointWhateverTheTemperatureStep) {
    PCRAmpCycleData m;
    PCRAmpSeriesRec s;
    s.WlIdx = 13;
    s.FlrId = 7;
    s.Points = {{100, 1, 60.0}, {90, 2, 60.5}, {60, 3, 62.5}, {70, 4, 63.0}, {40, 5, 63.1}, {20, 6, 63.2}};
    m.Series = {s};
    m.NmSer = 1;
    m.PPSer = 6;
    PCRAmpCycleData d;
    ComputeMeltPeakDataSetForDyeLayer(d, m, 0);
    std::vector<double> v;
    for (const auto& p : d.Series[0].Points) v.push_back(p.Amp);
    // The first point has no predecessor and gets 0. A rise, here from 60 to 70, stays in as -10.
    EXPECT_EQ(v, (std::vector<double>{0, 10, 30, -10, 30, 20}));
    EXPECT_EQ(d.Series[0].Points[2].Temp, 62.5);
    EXPECT_EQ(d.Series[0].Points[3].Rep, 4);
    EXPECT_EQ(d.Series[0].WlIdx, 13);
    EXPECT_EQ(d.Series[0].FlrId, 7);
    EXPECT_EQ(d.PPSer, 6);
    // Smoothed: each value with up to three before it.
    ComputeMeltPeakDataSetForDyeLayer(d, m, 6);
    v.clear();
    for (const auto& p : d.Series[0].Points) v.push_back(p.Amp);
    // Smoothing averages the drops, not the fluorescence: the last value is (30 - 10 + 30 + 20) /
    // 4 = 17.5. The first three points divide by 1, 2 and 3, as fewer drops lie behind them.
    EXPECT_EQ(v, (std::vector<double>{0, 5, 40.0 / 3, 7.5, 15, 17.5}));
}

TEST(MeltPeaks, OnePeakHasItsMeltingTemperatureAndArea) {
    const std::vector<Product> products = {{80.1, 1000.0, 1.0}};
    // The highest drop is about 80 of the 1000 units, far above the threshold of 10.
    const MeltPeakListRec list = Peaks(Melt(products, 55.0, 95.0, kStep), 10.0);
    ASSERT_EQ(list.PeakCount, 1);
    const MeltPeakRec& p = list.Peaks[0];
    // The drop is largest over the step centred on the melting temperature.
    EXPECT_NEAR(p.PeakTemp, 80.1 + kStep / 2, 1e-9);
    EXPECT_NEAR(p.PeakValue, Fluorescence(products, 80.0) - Fluorescence(products, 80.2), 1e-9);
    // The area telescopes to the fluorescence lost between the peak's limits.
    EXPECT_NEAR(p.Area, kStep * (Fluorescence(products, p.BeginTemp) - Fluorescence(products, p.EndTemp)),
                1e-6);
    // All of the product would give 0.2 * 1000 = 200, so the limits have to take in at least 190
    // of it.
    EXPECT_GT(p.Area, 0.95 * kStep * 1000.0);
    EXPECT_NEAR(list.TotalArea, kStep * (Fluorescence(products, 55.0) - Fluorescence(products, 95.0)), 1e-6);
    EXPECT_NEAR(p.AreaFraction, p.Area / list.TotalArea, 1e-12);
    // Flags are compared with zero, not with 1, because a set flag may hold another value such as
    // -1.
    EXPECT_NE(p.AboveThreshold, 0);
    EXPECT_DOUBLE_EQ(p.SelectedAreaFraction, 1.0);
    // The id joins the name of the well, A1 for index 0, with the rank of the peak counted from
    // the highest temperature.
    EXPECT_EQ(p.PeakId, "A1.1");
    EXPECT_LT(p.BeginTemp, 80.1 - 2.0);
    EXPECT_GT(p.EndTemp, 80.1 + 2.0);
}

TEST(MeltPeaks, TwoPeaksAreFoundInRisingOrderWithIdsFromTheTop) {
    const std::vector<Product> products = {{78.1, 400.0, 0.8}, {85.1, 1000.0, 0.8}};
    const MeltPeakListRec list = Peaks(Melt(products, 55.0, 95.0, kStep), 10.0);
    ASSERT_EQ(list.PeakCount, 2);
    // Nearly 0.2 * 1400 = 280. TotalArea covers the whole curve, including what lies outside the
    // limits of both peaks.
    const double total = kStep * (Fluorescence(products, 55.0) - Fluorescence(products, 95.0));
    EXPECT_NEAR(list.TotalArea, total, 1e-6);
    const double tms[] = {78.1, 85.1};
    const double amounts[] = {400.0, 1000.0};
    for (int k = 0; k < 2; ++k) {
        const MeltPeakRec& p = list.Peaks[static_cast<std::size_t>(k)];
        EXPECT_NEAR(p.PeakTemp, tms[k] + kStep / 2, 1e-9) << k;
        const double area = kStep * (Fluorescence(products, p.BeginTemp) - Fluorescence(products, p.EndTemp));
        EXPECT_NEAR(p.Area, area, 1e-6) << k;
        EXPECT_NEAR(p.Area, kStep * amounts[k], 0.05 * kStep * amounts[k]) << k;
        EXPECT_NEAR(p.AreaFraction, area / total, 1e-9) << k;
        // The selected share divides by the areas of the selected peaks alone, so it differs from
        // AreaFraction, which divides by TotalArea.
        EXPECT_NEAR(p.SelectedAreaFraction, p.Area / (list.Peaks[0].Area + list.Peaks[1].Area), 1e-12);
    }
    // Neighbouring peaks may share a boundary point but must not overlap.
    EXPECT_LE(list.Peaks[0].EndIndex, list.Peaks[1].BeginIndex);
    EXPECT_EQ(list.Peaks[0].PeakId, "A1.2");
    EXPECT_EQ(list.Peaks[1].PeakId, "A1.1");
    double factor = 0;
    GetSDLDataCountCorrection(factor, list.Peaks, list.PeakCount);
    // The correction factor is the area share of the peak with the highest temperature, here about
    // 1000 / 1400 = 0.71.
    EXPECT_DOUBLE_EQ(factor, list.Peaks[1].AreaFraction);
}

TEST(MeltPeaks, ASmallPeakBelowThreePercentOfTheAreaIsLeftOut) {
    const std::vector<Product> products = {{70.1, 20.0, 0.8}, {85.1, 1000.0, 0.8}};
    // The small product has 20 / 1020 of the area, about 2 percent. A threshold of 0 makes sure
    // that the area rule leaves it out and not its height.
    const MeltPeakListRec list = Peaks(Melt(products, 55.0, 95.0, kStep), 0.0);
    ASSERT_EQ(list.PeakCount, 1);
    EXPECT_NEAR(list.Peaks[0].PeakTemp, 85.2, 1e-9);
}

TEST(MeltPeaks, AThresholdAboveEveryPeakKeepsThePeaksUncounted) {
    const std::vector<Product> products = {{78.1, 400.0, 0.8}, {85.1, 1000.0, 0.8}};
    const MeltPeakListRec list = Peaks(Melt(products, 55.0, 95.0, kStep), 1.0e6);
    ASSERT_EQ(list.PeakCount, 2);
    // With nothing selected the shares have to be 0 and not the result of 0 / 0.
    EXPECT_EQ(list.SelectedArea, 0.0);
    for (const auto& p : list.Peaks) {
        EXPECT_EQ(p.AboveThreshold, 0);
        EXPECT_EQ(p.SelectedAreaFraction, 0.0);
    }
}

TEST(MeltPeaks, ASeriesWithoutPositiveValuesHasNoPeaks) {
    PCRAmpCycleData m = Melt({}, 60.0, 70.0, 0.5);
    for (auto& p : m.Series[0].Points) p.Amp = 100.0 + p.Temp;  // rising: every drop negative
    const MeltPeakListRec list = Peaks(m, 0.0);
    EXPECT_EQ(list.PeakCount, 0);
    EXPECT_EQ(list.TotalArea, 0.0);
    // The list keeps one blank record although no peak was found, so loops must go by PeakCount
    // and not by the size of Peaks.
    ASSERT_EQ(list.Peaks.size(), 1u);
    EXPECT_EQ(list.Peaks[0], MeltPeakRec{});
}

TEST(MeltPeaks, RelativeExtremesLookWidthPointsEachWay) {
    // Equal neighbours do not disqualify a point, which is why both ends of the plateau of fives
    // can be maxima. At index 3 the answer depends on the width: two points on lies the 6, one
    // point on only a 0.
    const std::vector<double> v = {0, 5, 5, 5, 0, 6, 1, 0, 2};
    EXPECT_TRUE(IsRelativeMaximum(v, 1, 2));   // a plateau is a maximum at its first point
    EXPECT_FALSE(IsRelativeMaximum(v, 3, 2));  // 6 lies two points on
    EXPECT_TRUE(IsRelativeMaximum(v, 3, 1));
    EXPECT_TRUE(IsRelativeMaximum(v, 8, 1));  // fewer neighbours at the end
    EXPECT_TRUE(IsRelativeMinimum(v, 0, 2));
    EXPECT_TRUE(IsRelativeMinimum(v, 7, 1));
    EXPECT_FALSE(IsRelativeMinimum(v, 6, 1));
    // Starting from -1 shows that the scan wrote the result. Index 7 holds the same 0 as index 4,
    // and the first one wins.
    std::int32_t index = -1;
    EXPECT_EQ(ScanForRelativeMinimumUnconditional(index, v, 1, 7), 0);
    EXPECT_EQ(index, 4);  // the first of the equal lowest values
}

TEST(MeltPeaks, ABeginWalkEndingAtTheScanStartOnARisingSlopeTakesTheLowestPoint) {
    MeltPeakSeriesRec w;
    w.Values = {3, 2, 4, 6, 9, 5, 1};
    w.Temps = {60, 61, 62, 63, 64, 65, 66};
    w.ValueCount = 7;
    w.MinPeakWidth = 2;
    MeltPeakRec r;
    // BeginIndex goes in as the place where the scan started and comes back as the left limit. The
    // start itself holds 3, but the lowest value before the peak is the 2 at index 1. On the right
    // the values fall to the last point, which becomes the end.
    r.BeginIndex = 0;
    r.PeakIndex = 4;
    ScanForPeakBoundaryPoints(r, w);
    EXPECT_EQ(r.BeginIndex, 1);
    EXPECT_EQ(r.EndIndex, 6);
}

// The user's edits and the PCR correction factor.

MeltPeakRec Range(std::int32_t begin, std::int32_t end) {
    // The other fields keep their defaults, so such a record counts as unedited until a test sets
    // Deleted or OverrideFlag.
    MeltPeakRec p;
    p.BeginIndex = begin;
    p.EndIndex = end;
    return p;
}

// Edits are matched by index, so the level values do not matter. What counts is that n exceeds the
// highest index used and that the three vectors have the same length.
MeltPeakSeriesRec Flat(int n) {
    MeltPeakSeriesRec w;
    for (int i = 0; i < n; ++i) {
        w.Temps.push_back(60.0 + 0.5 * i);
        w.Values.push_back(1.0);
    }
    w.TempSlope.assign(static_cast<std::size_t>(n), 0.0);
    w.ValueCount = n;
    return w;
}

TEST(MeltPeakEdits, DegreesToIndexMatchesTenthsAndOtherwiseTakesTheLowerPoint) {
    struct Case {
        std::vector<double> temps;
        std::int32_t start;
        double t;
        std::int32_t index;
    };
    const std::vector<Case> cases = {
        {{72.0, 72.5, 73.0}, 0, 72.34, 0},  // between points: the lower one
        {{72.0, 72.3, 72.5}, 0, 72.34, 1},  // 72.34 is 72.3 to a tenth
        {{72.0, 72.5, 73.0}, 0, 71.0, 0},   // below the first point
        {{72.0, 72.5, 73.0}, 0, 80.0, 2},   // beyond the last: the last
        {{72.0, 72.5, 73.0}, 5, 72.0, 2},   // a start past the end: the last
        {{72.0, 72.5, 73.0}, 1, 72.0, 0},   // from the start on; 72.5 > 72.0
        {{72.05, 72.5}, 0, 72.0, 0},        // 720.5 rounds to 720 (halves to even)
    };
    for (const auto& c : cases) EXPECT_EQ(DegreesToIndex(c.temps, c.start, c.t), c.index) << c.t;
}

TEST(MeltPeakEdits, OverlapAndBeyondFollowTheIndexRanges) {
    // Ranges overlap only if each begins before the other ends: 5 to 11 reaches past 10, while 5
    // to 10 stops at it. Beyond is strict too, so 20 to 25 is neither overridden nor beyond.
    MeltPeakRec edit = Range(10, 20);
    EXPECT_FALSE(IsMeltPeakRecOverridden(Range(12, 18), edit));  // no active edit
    edit.Deleted = -1;
    EXPECT_TRUE(IsUserOverrideActive(edit));
    EXPECT_TRUE(IsMeltPeakRecOverridden(Range(12, 18), edit));
    EXPECT_TRUE(IsMeltPeakRecOverridden(Range(5, 11), edit));
    EXPECT_FALSE(IsMeltPeakRecOverridden(Range(5, 10), edit));   // only touching
    EXPECT_FALSE(IsMeltPeakRecOverridden(Range(20, 25), edit));  // only touching
    EXPECT_FALSE(IsMeltPeakRecBeyondOverrideRange(Range(20, 25), edit));
    EXPECT_TRUE(IsMeltPeakRecBeyondOverrideRange(Range(21, 25), edit));
    // The first record carries no edit and is passed over. The position goes in as the place to
    // start and comes back as the match; with status 1002 it stays as it was.
    std::vector<MeltPeakRec> list = {Range(0, 5), edit};
    std::int32_t position = 0;
    EXPECT_EQ(FindNextOverrideRecord(list, position, Range(12, 18)), 0);
    EXPECT_EQ(position, 1);
    position = 0;
    EXPECT_EQ(FindNextOverrideRecord(list, position, Range(30, 40)), 1002);
    EXPECT_EQ(position, 0);
}

TEST(MeltPeakEdits, AnEditThatMatchesNoPeakDoesNotBlockTheEditsAfterIt) {
    common::testing::Capture capture;
    MeltPeakListRec previous;
    previous.Peaks = {Range(10, 20), Range(40, 50)};
    previous.Peaks[0].OverrideFlag = 1;
    previous.Peaks[1].Deleted = -1;
    previous.PeakCount = 2;
    // The edit on 10 to 20 falls into the gap between the first two peaks. It has to be given up
    // there so that the deletion on 40 to 50 still finds its peak.
    std::vector<MeltPeakRec> found = {Range(0, 5), Range(22, 30), Range(40, 50)};
    ApplyOverrideToScannedPeaks(found, previous, Flat(60));
    EXPECT_EQ(found[0].OverrideFlag, 0);
    EXPECT_EQ(found[1].OverrideFlag, 0);
    EXPECT_EQ(found[1].Deleted, 0);
    EXPECT_EQ(found[2].Deleted, -1);
    EXPECT_EQ(found[2].OverrideFlag, 0);
}

TEST(MeltPeakEdits, EachEditGoesToOnePeakAndEachPeakTakesOneEdit) {
    MeltPeakListRec previous;
    previous.Peaks = {Range(10, 20), Range(12, 18)};
    previous.Peaks[0].OverrideFlag = 1;
    previous.Peaks[1].Deleted = -1;
    previous.PeakCount = 2;
    // The first peak overlaps both edits but takes only the earlier one. The deletion on 12 to 18
    // then moves on to the second peak, which it overlaps from 15 to 18.
    std::vector<MeltPeakRec> found = {Range(8, 22), Range(15, 30)};
    ApplyOverrideToScannedPeaks(found, previous, Flat(60));
    EXPECT_EQ(found[0].OverrideFlag, 1);
    EXPECT_EQ(found[0].Deleted, 0);
    EXPECT_EQ(found[1].Deleted, -1);
}

TEST(MeltPeakEdits, AMovedBeginReevaluatesThePeakOnTheCurrentData) {
    const std::vector<Product> products = {{78.1, 400.0, 0.8}, {85.1, 1000.0, 0.8}};
    const PCRAmpCycleData melt = Melt(products, 55.0, 95.0, kStep);
    MeltPeakListRec list = Peaks(melt, 10.0);
    ASSERT_EQ(list.PeakCount, 2);
    list.Peaks[1].BeginTempOverride = 84.04;  // 84.0 to a tenth
    list.Peaks[1].OverrideFlag = 1;
    // The edited list goes back in as the previous result, and the new scan has to find the edit
    // there.
    list = Peaks(melt, 10.0, list);
    ASSERT_EQ(list.PeakCount, 2);
    const MeltPeakRec& p = list.Peaks[1];
    EXPECT_NEAR(p.BeginTemp, 84.0, 1e-9);
    // (84.0 - 55.0) / 0.2 = 145.
    EXPECT_EQ(p.BeginIndex, 145);
    EXPECT_NEAR(p.PeakTemp, 85.2, 1e-9);
    EXPECT_NEAR(p.Area, kStep * (Fluorescence(products, 84.0) - Fluorescence(products, p.EndTemp)), 1e-6);
    EXPECT_NEAR(p.AreaFraction, p.Area / list.TotalArea, 1e-12);
    // An edited peak is not counted in the selected area.
    EXPECT_DOUBLE_EQ(list.SelectedArea, list.Peaks[0].Area);
    EXPECT_EQ(p.SelectedAreaFraction, 0.0);
}

TEST(MeltPeakEdits, ADeletedPeakStaysDeletedAfterARescanAndLosesItsId) {
    const std::vector<Product> products = {{78.1, 400.0, 0.8}, {85.1, 1000.0, 0.8}};
    const PCRAmpCycleData melt = Melt(products, 55.0, 95.0, kStep);
    MeltPeakListRec list = Peaks(melt, 10.0);
    list.Peaks[1].Deleted = -1;
    // A name alone survives the rescan without taking the peak out of the selected area, unlike a
    // moved limit or a deletion.
    list.Peaks[0].PeakName = "dimer";
    list.Peaks[1].PeakId.clear();
    list = Peaks(melt, 10.0, list);
    ASSERT_EQ(list.PeakCount, 2);
    EXPECT_EQ(list.Peaks[0].PeakName, "dimer");
    EXPECT_NE(list.Peaks[1].Deleted, 0);
    EXPECT_EQ(list.Peaks[1].PeakId, "");
    // The deleted peak keeps its place in the list but not in the numbering, so the lower peak
    // moves up from A1.2 to A1.1.
    EXPECT_EQ(list.Peaks[0].PeakId, "A1.1");
    EXPECT_DOUBLE_EQ(list.SelectedArea, list.Peaks[0].Area);
    double factor = 0;
    GetSDLDataCountCorrection(factor, list.Peaks, list.PeakCount);
    EXPECT_DOUBLE_EQ(factor, list.Peaks[0].AreaFraction);
}

TEST(MeltPeakEdits, TheCorrectionFactorIsTheHighestRemainingPeaksShare) {
    MeltPeakRec low;
    low.PeakTemp = 78;
    low.AreaFraction = 0.2;
    MeltPeakRec high;
    high.PeakTemp = 85;
    high.AreaFraction = 0.7;
    MeltPeakListRec a;
    a.Peaks = {low, high};
    a.PeakCount = 2;
    a.WellInfoIndex = 4;
    MeltPeakListRec b = a;
    b.Peaks[1].Deleted = -1;
    b.WellInfoIndex = 9;
    // One blank record with PeakCount left at its default is what a well without peaks looks like.
    // Its factor is 1.0, which leaves data counts unchanged.
    MeltPeakListRec none;
    none.Peaks.resize(1);
    none.WellInfoIndex = 2;
    std::vector<double> factors;
    std::vector<std::int16_t> positions;
    GetSDLDataCountCorrectionList(factors, positions, std::vector<MeltPeakListRec>{a, b, none});
    EXPECT_EQ(factors, (std::vector<double>{0.7, 0.2, 1.0}));
    // Factors and positions run parallel to the lists handed in, so entry i of both belongs to
    // list i.
    EXPECT_EQ(positions, (std::vector<std::int16_t>{4, 9, 2}));
}

// Chart scales.

TEST(MeltChartScale, DefaultScalesOfTheTwoCharts) {
    // Every field starts with a value that the fluorescence scale does not have, which shows that
    // all of them are overwritten.
    PlotScaleRec s{1, 1, 2, 3, 4};
    std::int32_t type = kMeltPlotFluorescence;
    InitPlotScaleRecMC(s, type);
    EXPECT_EQ(s, (PlotScaleRec{0, 50, 100, -200, 5000}));
    type = kMeltPlotDerivative;
    InitPlotScaleRecMC(s, type);
    EXPECT_EQ(s, (PlotScaleRec{0, 50, 100, -200, 200}));
    type = 3;
    InitPlotScaleRecMC(s, type);
    EXPECT_EQ(s, (PlotScaleRec{0, 50, 100, -200, 200}));
}

TEST(MeltChartScale, SpacingsOverRanges) {
    struct Case {
        PlotScaleRec scale;
        TickSpacingRec x, y;
    };
    // A Y range of 5200 has digit 5 and decade 1000 and gets ticks at a quarter and a half of the
    // decade, 250 and 500. A range of 400 gets 25 and 50 in the same way. Spacings do not fall
    // below 1, even for empty ranges.
    const std::vector<Case> cases = {
        {{0, 50, 100, -200, 5000}, {1, 2, 1}, {250, 500, 250}},
        {{0, 50, 100, -200, 200}, {1, 2, 1}, {25, 50, 25}},
        {{0, 60, 70, 0, 100}, {1, 1, 1}, {10, 10, 10}},         // digit 1
        {{0, 0, 94, 0, 2000}, {1, 5, 1}, {100, 200, 100}},      // n = 47 above 30; digit 2
        {{0, 0, 95, 0, 8000}, {10, 10, 10}, {500, 1000, 500}},  // 9.5 rounds to 10
        {{0, 60, 60, 0, 3}, {1, 1, 1}, {1, 1, 1}},              // zero X span; tiny Y
        {{0, 60, 60, 0, 0}, {1, 1, 1}, {1, 1, 1}},              // zero spans
    };
    for (const auto& c : cases) {
        std::vector<TickSpacingRec> sp(2);
        DetermineTickSpacingMC(sp, c.scale);
        EXPECT_EQ(sp[0], c.x) << c.scale.XEnd - c.scale.XBegin;
        EXPECT_EQ(sp[1], c.y) << c.scale.YEnd - c.scale.YBegin;
    }
}

TEST(MeltChartScale, ALogarithmicYAxisKeepsItsSpacing) {
    std::vector<TickSpacingRec> sp = {{7, 7, 7}, {3, 4, 5}};
    // The leading 1 marks the Y axis as logarithmic. Only the X entry is computed, so the caller's
    // Y entry has to come through untouched.
    DetermineTickSpacingMC(sp, {1, 50, 100, 1, 100000});
    EXPECT_EQ(sp[0], (TickSpacingRec{1, 2, 1}));
    EXPECT_EQ(sp[1], (TickSpacingRec{3, 4, 5}));
}

TEST(MeltChartScale, RangeDecadeTable) {
    struct Case {
        double range;
        std::int32_t digit;
        double decade;
    };
    // The digit is rounded, halves to even, and a 10 carries into the next decade: 95 is 9.5 tens,
    // becomes 10 and gives digit 1 with decade 100. By the same rule 0.25 gives digit 2.
    for (const Case c : {Case{1, 1, 1}, Case{50, 5, 10}, Case{95, 1, 100}, Case{5200, 5, 1000}, Case{9, 9, 1},
                         Case{0.5, 5, 0.1}, Case{0.25, 2, 0.1}, Case{0.096, 1, 0.1}}) {
        std::int32_t digit = -1;
        double decade = -1;
        modDDPCRAmpCycle::DetermineRangeDecade(digit, decade, c.range);
        EXPECT_EQ(digit, c.digit) << c.range;
        // The tolerance is relative because a decade such as 0.1 has no exact binary value.
        EXPECT_NEAR(decade, c.decade, c.decade * 1e-12) << c.range;
    }
}

TEST(MeltChartScale, ARangeThatIsNotPositiveHasDecadeZeroInsteadOfASearchForever) {
    common::testing::Capture capture;
    // No power of ten brings zero, a negative number or a NaN to a leading digit from 1 to 9, so
    // these have to be caught before the search.
    for (double range : {0.0, -5.0, std::nan("")}) {
        std::int32_t digit = 7;
        double decade = 3;
        modDDPCRAmpCycle::DetermineRangeDecade(digit, decade, range);
        EXPECT_EQ(digit, 0) << range;
        EXPECT_EQ(decade, 0) << range;
    }
    EXPECT_TRUE(capture.boxes().empty());
}

}  // namespace
}  // namespace analysis
