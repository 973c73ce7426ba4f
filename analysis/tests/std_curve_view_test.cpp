/*
 * Checks what is derived from the curve's points for display: replicate statistics, the grid's
 * rows, the plot range and the chart's texts. Points are built by hand with two helpers, so apart
 * from the title test no analyst or plate is involved. The statistics need a fixed order of calls:
 * points are first marked active or not, then an order sorted by replicate number is made, and
 * only then are means and spreads computed and written back to the points. Grid and chart tests
 * start from the same kind of point lists and check order, rounding and what is left out.
 */
#include "analysis/std_curve.h"

#include "std_curve_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace analysis {
namespace {

using namespace analysis::testing;
namespace sc = modDDPCRStdCurveUtils;

// Builds a standard as the curve code would hold it. Quantity 0 gets log 0 instead of minus
// infinity, and Ct 0 means not crossed. The active mark is not set here, so the tests that need it
// call IsStdPointActive.
PCRStdPointRec Std(std::int16_t well, double quantity, double ct, std::int16_t replicate) {
    PCRStdPointRec p;
    p.WellIndex = well;
    p.Quantity = quantity;
    p.LogQuantity = quantity > 0 ? std::log10(quantity) : 0.0;
    p.Ct = ct;
    p.ThresholdCrossed = ct > 0 ? std::int16_t{-1} : std::int16_t{0};
    p.ReplicateNumber = replicate;
    return p;
}

// Builds an unknown by the same rules. The quantity comes last and defaults to 0, since an unknown
// has none until a curve supplies it.
PCRUnknownPointRec Unk(std::int16_t well, double ct, std::int16_t replicate, double quantity = 0.0) {
    PCRUnknownPointRec p;
    p.WellIndex = well;
    p.Ct = ct;
    p.ThresholdCrossed = ct > 0 ? std::int16_t{-1} : std::int16_t{0};
    p.ReplicateNumber = replicate;
    p.Quantity = quantity;
    p.LogQuantity = quantity > 0 ? std::log10(quantity) : 0.0;
    return p;
}

TEST(StdCurveReplicates, SortKeepsListOrderWithinAGroup) {
    const std::vector<PCRStdPointRec> points = {Std(0, 1, 1, 3), Std(1, 1, 1, 1), Std(2, 1, 1, 3),
                                                Std(3, 1, 1, 2), Std(4, 1, 1, 1)};
    std::vector<ReplicateOrderRec> order;
    ASSERT_EQ(sc::CreateSortedStdReplicateList(order, points), 0);
    // Each entry is a position in the point list and its replicate number. Positions 1 and 4 share
    // replicate 1, and 0 and 2 share replicate 3; both pairs keep their list order, which takes a
    // stable sort.
    EXPECT_EQ(order, (std::vector<ReplicateOrderRec>{{1, 1}, {4, 1}, {3, 2}, {0, 3}, {2, 3}}));
}

TEST(StdCurveReplicates, GroupStatisticsOverActiveMembersOnly) {
    PCRStdCurveDataRec data;
    // Replicate 1: three active; replicate 2: one active, one that did not cross.
    data.StdPoints = {Std(0, 100, 20.0, 1), Std(1, 100, 20.5, 1), Std(2, 100, 21.0, 1), Std(3, 10, 24.0, 2),
                      Std(4, 10, 0.0, 2)};
    data.UnknownPoints = {Unk(5, 22.0, 7, 30.0), Unk(6, 23.0, 7, 40.0)};
    // Called for its effect on the point, whose active mark the statistics go by; the result is
    // not needed.
    for (auto& p : data.StdPoints) sc::IsStdPointActive(p);
    // Filled in by hand, because CreateStdCurve, which otherwise sets this count, does not run
    // here.
    data.ActiveUnknownCount = sc::QueryUnknownPointCountActive(data.UnknownPoints);
    ASSERT_EQ(sc::ComputeStdDevForReplicates(data), 0);
    for (int i = 0; i < 3; ++i) {
        const auto& p = data.StdPoints[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.ReplicateCount, 3);
        EXPECT_DOUBLE_EQ(p.MeanCt, 20.5);
        EXPECT_DOUBLE_EQ(p.SDCt, 0.5);  // sample SD of 20, 20.5, 21
        EXPECT_DOUBLE_EQ(p.MeanQuantity, 100.0);
        EXPECT_DOUBLE_EQ(p.SDQuantity, 0.0);
    }
    // One active member is counted but gives no statistics: MeanCt stays 0 instead of becoming
    // 24.0.
    EXPECT_EQ(data.StdPoints[3].ReplicateCount, 1);
    EXPECT_EQ(data.StdPoints[3].MeanCt, 0.0);
    EXPECT_EQ(data.StdPoints[4].ReplicateCount, 0);  // inactive
    EXPECT_DOUBLE_EQ(data.UnknownPoints[0].MeanQuantity, 35.0);
    // Quantities 30 and 40 lie 5 either side of 35, so the sample SD is sqrt((25 + 25) / 1), about
    // 7.07. Every member of a group carries the group's values, so either unknown can be checked.
    EXPECT_DOUBLE_EQ(data.UnknownPoints[1].SDQuantity, std::sqrt(50.0));
    EXPECT_DOUBLE_EQ(data.UnknownPoints[1].MeanCt, 22.5);
}

// Replicates whose threshold cycles read alike: the spread of their last bits, or of
// the rounding of their sum, is no spread; a spread the grid shows is kept.
TEST(StdCurveReplicates, RoundingNoiseIsNoSpread) {
    const double ct = 13.2;
    // The gap between neighbouring single-precision numbers at 13.2, about 9.5e-7. One reading off
    // by this much among three gives an SD of about 5.5e-7, which has to be reported as exactly 0.
    const double ulp = static_cast<double>(std::nextafter(13.2f, 20.0f) - 13.2f);
    struct Case {
        std::vector<double> cts;
        double sd;  // expected; < 0: the plain sample SD
    } cases[] = {
        {{ct, ct, ct}, 0.0},
        {{ct, ct + ulp, ct}, 0.0},  // single-precision neighbours
        {{30.24, 30.24 + 1e-7, 30.24 - 1e-7, 30.24}, 0.0},
        {{ct, ct + 0.001}, -1.0},  // 7.07E-04 shows
        {{ct, ct + 0.05, ct - 0.05}, -1.0},
    };
    for (const Case& c : cases) {
        std::vector<PCRStdPointRec> points;
        // All points share replicate number 1 and quantity 10, so they form one group whose
        // quantity spread is 0.
        for (std::size_t i = 0; i < c.cts.size(); ++i)
            points.push_back(Std(static_cast<std::int16_t>(i), 10, c.cts[i], 1));
        for (auto& p : points) sc::IsStdPointActive(p);
        std::vector<ReplicateOrderRec> order;
        sc::CreateSortedStdReplicateList(order, points);
        ASSERT_EQ(sc::ComputeStdDevForStdReplicates(points, order), 0);
        double mean = 0.0;
        for (double v : c.cts) mean += v;
        mean /= static_cast<double>(c.cts.size());
        double ss = 0.0;
        for (double v : c.cts) ss += (v - mean) * (v - mean);
        // The comparison below is exact to the last bit, so the loops above add in list order and
        // this divides by n - 1. Changing the order of the sums could break the test without any
        // change in the result's meaning.
        const double expected = c.sd >= 0.0 ? c.sd : std::sqrt(ss / static_cast<double>(c.cts.size() - 1));
        // Prints the second Ct on failure, which tells the cases apart.
        EXPECT_EQ(points[0].SDCt, expected) << c.cts[1];
        EXPECT_EQ(points[0].SDQuantity, 0.0);
    }
}

TEST(StdCurveReplicates, RealTriplicatesMatchTheirPublishedSpread) {
    // AHCY, 15 copies, published instrument Cq of three replicates.
    std::vector<PCRStdPointRec> points = {Std(0, 15, 34.13, 1), Std(1, 15, 32.88, 1), Std(2, 15, 33.26, 1)};
    for (auto& p : points) sc::IsStdPointActive(p);
    std::vector<ReplicateOrderRec> order;
    sc::CreateSortedStdReplicateList(order, points);
    ASSERT_EQ(sc::ComputeStdDevForStdReplicates(points, order), 0);
    const double mean = (34.13 + 32.88 + 33.26) / 3.0;
    // The mean is about 33.423 and the deviations 0.707, -0.543 and -0.163; their squares sum to
    // about 0.821, so the SD is about 0.641.
    const double var =
        (std::pow(34.13 - mean, 2) + std::pow(32.88 - mean, 2) + std::pow(33.26 - mean, 2)) / 2.0;
    EXPECT_NEAR(points[1].MeanCt, mean, 1e-12);
    EXPECT_NEAR(points[1].SDCt, std::sqrt(var), 1e-12);
}

TEST(StdCurveReplicates, PositionsOutsideTheOrderAndGroupsWithoutActiveMembers) {
    const std::vector<PCRStdPointRec> points = {Std(0, 10, 0.0, 1)};
    const std::vector<ReplicateOrderRec> order = {{0, 1}};
    std::vector<double> q;
    std::vector<double> ct;
    // The position is both input and output: it says where a group starts and comes back pointing
    // behind it. Position 1 already lies outside an order with one entry.
    std::int16_t position = 1;
    EXPECT_EQ(sc::LoadListsForStdReplicates(q, ct, points, order, position), 1031);
    position = 0;
    EXPECT_EQ(sc::LoadListsForStdReplicates(q, ct, points, order, position), 1002);
    // The position moves on even though the group had no active member, so a caller can skip the
    // group and continue with the next one.
    EXPECT_EQ(position, 1);
    std::vector<PCRStdPointRec> none;
    EXPECT_EQ(sc::ComputeStdDevForStdReplicates(none, {}), 1031);
}

class StdCurveGridTest : public ::testing::Test {
protected:
    StdCurveGridTest() {
        // Well order across both lists; a standard without quantity is not listed.
        data.StdPoints = {Std(2, 100, 20.0, 1), Std(7, 10, 0.0, 2), Std(9, 1, 27.0, 3), Std(11, 0, 25.0, 4)};
        data.UnknownPoints = {Unk(1, 0.0, 5), Unk(4, 22.0, 6, 30.0), Unk(8, 23.0, 6, 40.0)};
    }
    // Reduces the rows to their well indices, so that order and selection can be compared in one
    // step.
    std::vector<std::int16_t> Wells() const {
        std::vector<std::int16_t> wells;
        for (const auto& r : rows) wells.push_back(r.WellIndex);
        return wells;
    }
    PCRStdCurveDataRec data;
    std::vector<PCRStdCurveGridRowRec> rows;
};

TEST_F(StdCurveGridTest, ActiveRowsFirstThenListedInactiveEachInWellOrder) {
    ASSERT_TRUE(sc::LoadPCRStdCurveGRRList(rows, data, nullptr));
    // Wells 2, 4, 8 and 9 crossed and come first, merged from both lists; 1 and 7 follow, starting
    // again from the lowest well.
    EXPECT_EQ(Wells(), (std::vector<std::int16_t>{2, 4, 8, 9, 1, 7}));
    EXPECT_EQ(rows[0].SampleType, kStd);
    EXPECT_EQ(rows[1].SampleType, kUnk);
    EXPECT_EQ(rows[4].ThresholdCrossed, 0);
    EXPECT_EQ(rows[1].Quantity, 30.0);
    std::int32_t row = 0;
    // The pair is a kind, 2 for standards and 1 for unknowns, and a position within that kind. The
    // returned row counts from 1: the standards are wells 2, 9 and 7, so the third one is row 6.
    EXPECT_EQ(sc::QueryPointListIndex(row, rows, {2, 3}), 0);  // third standard row
    EXPECT_EQ(row, 6);
    EXPECT_EQ(sc::QueryPointListIndex(row, rows, {1, 3}), 0);
    EXPECT_EQ(row, 5);
    // There are only three standard rows; asking for a fourth fails and resets the row to 0
    // instead of leaving the previous 5.
    EXPECT_EQ(sc::QueryPointListIndex(row, rows, {2, 4}), 1168);
    EXPECT_EQ(row, 0);
}

TEST_F(StdCurveGridTest, FlaggedListsAreLeftOut) {
    data.NoUnknowns = -1;
    ASSERT_TRUE(sc::LoadPCRStdCurveGRRList(rows, data, nullptr));
    EXPECT_EQ(Wells(), (std::vector<std::int16_t>{2, 9, 7}));
    data.NoStandards = -1;
    EXPECT_FALSE(sc::LoadPCRStdCurveGRRList(rows, data, nullptr));
    // With both kinds flagged out the load reports false, and the rows of the previous load are
    // replaced by a single default row.
    EXPECT_EQ(rows, std::vector<PCRStdCurveGridRowRec>(1));
}

// Gives 55 degrees for row 0 and throws for later rows, to show how the grid copes with a failing
// gradient.
class RowTemps : public GradientRowTemps {
public:
    float RowTemp(std::int16_t row) const override {
        if (row > 0) throw std::out_of_range("row");
        return 55.0f + static_cast<float>(row);
    }
};

TEST_F(StdCurveGridTest, GradientTemperatureOfTheWellsRow) {
    data.StdPoints = {Std(2, 100, 20.0, 1), Std(14, 10, 23.0, 1)};
    data.NoUnknowns = -1;
    RowTemps temps;
    // Well 14 lies in row 1, where the lookup throws. The exception must not escape: the load
    // still succeeds and the row is kept.
    ASSERT_TRUE(sc::LoadPCRStdCurveGRRList(rows, data, &temps));
    EXPECT_EQ(rows[0].GradientTemp, 55.0f);
    EXPECT_EQ(rows[1].GradientTemp, 0.0f);  // row B: the gradient failed, 0 stays
}

TEST(StdCurveChart, PlotRangeRoundsOutward) {
    PCRStdCurveDataRec data;
    data.StdPoints = {Std(0, std::pow(10.0, 1.2), 31.0, 1), Std(1, 1e4, 17.3, 1), Std(2, 1e6, 0.0, 1)};
    StdCurvePlotRangeRec range;
    sc::DetermineStdCurveDataRange(range, data);
    EXPECT_NEAR(range.XMin, 1.2, 1e-12);
    EXPECT_DOUBLE_EQ(range.XMax, 4.0);  // the standard that did not cross is left out
    sc::DetermineStdCurvePlotRange(range, data);
    // Log 1.2 rounds down to 1 and Ct 17.3 and 31 round to 15 and 35, in steps of 5. Log 4.0 lies
    // on a whole decade, so the right edge moves on to 5.
    EXPECT_EQ(range, (StdCurvePlotRangeRec{1.0, 5.0, 15.0, 35.0}));
    // A Ct exactly on the upper edge of 35 pushes that edge out to 40.
    data.StdPoints[0].Ct = 35.0;
    sc::DetermineStdCurvePlotRange(range, data);
    EXPECT_EQ(range.YMax, 40.0);
}

// A standard of a whole decade or a Ct on a multiple of 5 would sit on the plot's edge
// with half its marker cut: that side moves out one step; a point clear of it does not.
TEST(StdCurveChart, PlotRangeLeavesRoomForTheMarkersAtItsEdges) {
    struct Case {
        double lowLog, highLog, lowCt, highCt;
        StdCurvePlotRangeRec range;
    } cases[] = {
        {1.0, 7.0, 13.2, 33.7, {0.0, 8.0, 10.0, 35.0}},   // ten copies on log 1
        {2.0, 3.0, 15.0, 19.9, {1.0, 4.0, 10.0, 25.0}},   // log 2 and Ct 15; 19.9 just under 20
        {2.1, 3.95, 16.0, 34.4, {2.0, 5.0, 15.0, 40.0}},  // 3.95 near 4, 34.4 near 35
        {1.2, 4.0, 17.3, 31.0, {1.0, 5.0, 15.0, 35.0}},   // clear of every edge
    };
    for (const Case& c : cases) {
        PCRStdCurveDataRec data;
        // The lower quantity gets the higher Ct, as in a real dilution series. Together the cases
        // bracket the margin: log gaps of 0.05 and Ct gaps of 0.6 count as touching the edge,
        // while gaps of 0.1 and 1.0 do not.
        data.StdPoints = {Std(0, std::pow(10.0, c.lowLog), c.highCt, 1),
                          Std(1, std::pow(10.0, c.highLog), c.lowCt, 1)};
        StdCurvePlotRangeRec range;
        sc::DetermineStdCurvePlotRange(range, data);
        EXPECT_EQ(range, c.range) << c.lowLog << ".." << c.highLog << ", " << c.lowCt << ".." << c.highCt;
    }
}

TEST(StdCurveChart, Texts) {
    PCRStdCurveRec rec;
    rec.Correlation = 0.99841;
    rec.Slope = -3.3963;
    rec.Intercept = 37.5264;
    rec.Efficiency = 0.96986;
    StdCurveChartTexts chart;
    sc::DisplayStdCurveEquation(chart, rec);
    // Curve values are cut to three decimals and the efficiency to a percentage with one, so
    // 0.96986 reads 97.0 %.
    EXPECT_EQ(chart.EquationCaption,
              "Correlation Coefficient: 0.998   Slope: -3.396   Intercept: 37.526   Y = -3.396 X + "
              "37.526\r\nPCR Efficiency: 97.0 %");
    sc::DisplayStdCurveXAxisTitle(chart, 1);
    EXPECT_EQ(chart.XAxisTitle, "Log Starting Quantity, copy number");
    sc::DisplayStdCurveXAxisTitle(chart, 12);
    EXPECT_EQ(chart.XAxisTitle, "Log Starting Quantity, attograms");
    // A code without a unit name still gives the title, ending after the comma.
    sc::DisplayStdCurveXAxisTitle(chart, 13);
    EXPECT_EQ(chart.XAxisTitle, "Log Starting Quantity, ");
}

TEST(StdCurveChart, TitleNamesTheDataFile) {
    FakeFiles files;
    DataAnalyst analyst(files);
    // Without a file name the title falls back to Untitled; with one, the folder is dropped for
    // both backslash and slash paths.
    EXPECT_EQ(sc::GenStdCurveTitle(analyst), "PCR Standard Curve: Untitled");
    analyst.SetODMasterRecFileName(0, "C:\\Data\\Run 12.odm");
    EXPECT_EQ(sc::GenStdCurveTitle(analyst), "PCR Standard Curve: Run 12.odm");
    analyst.SetODMasterRecFileName(0, "/home/lab/run.odm");
    EXPECT_EQ(sc::GenStdCurveTitle(analyst), "PCR Standard Curve: run.odm");
}

}  // namespace
}  // namespace analysis
