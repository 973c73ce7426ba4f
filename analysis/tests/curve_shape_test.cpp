#include "analysis/curve_shape.h"

#include "ending_cycle_setting.h"
#include "std_curve_fixture.h"

#include <gtest/gtest.h>

namespace analysis {
namespace {

using namespace analysis::testing;
namespace pres = modDataAnalPresentation;
namespace amp = modDDPCRAmpCycle;

// x of point i is cycle i + 1.
std::vector<double> Cycles(int n) {
    std::vector<double> xs;
    for (int i = 0; i < n; ++i) xs.push_back(i + 1.0);
    return xs;
}

// Flat at `base` up to point 12, then rising by 100 per cycle: the sliding
// slopes (points p..p+3) are 0 up to p = 9, then 30, 70, 100, 100, ...
std::vector<double> Knee(int n, double base) {
    std::vector<double> ys;
    for (int i = 0; i < n; ++i) ys.push_back(base + (i > 12 ? 100.0 * (i - 12) : 0.0));
    return ys;
}

// Flat at 0 up to point 12, then 10 (i - 12)^2: slopes 3 at p = 10, 13 at 11, 30 at 12,
// so the slope rises by at least 2 three windows in a row from p = 10 to 12.
std::vector<double> Parabola(int n) {
    std::vector<double> ys;
    for (int i = 0; i < n; ++i) ys.push_back(i > 12 ? 10.0 * (i - 12) * (i - 12) : 0.0);
    return ys;
}

PCRAmpCycleData Data(const std::vector<std::vector<double>>& curves, int n) {
    PCRAmpCycleData data;
    data.TmBs = Cycles(n);
    data.PPSer = n;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        PCRAmpSeriesRec series;
        series.WlIdx = static_cast<std::int16_t>(10 + k);
        for (double y : curves[k]) series.Points.push_back({y, 0, 0.0});
        data.Series.push_back(series);
    }
    data.NmSer = static_cast<std::int16_t>(curves.size());
    return data;
}

class CurveShapeTest : public ::testing::Test, public StdCurvePlate {};

TEST_F(CurveShapeTest, MaximumCurvatureIsTheMiddleWindowOfTheSharpestBend) {
    const auto xs = Cycles(40);
    for (std::int16_t start : {0, 10}) {
        std::int16_t point = -1;
        EXPECT_TRUE(amp::CalcMaxCurvaturePoint(xs, Knee(40, 50), 1, 4, 2.0, start, point));
        EXPECT_EQ(point, 11);
    }
    std::int16_t point = -1;
    // The parabola bends evenly: no window rises more than the next.
    EXPECT_FALSE(amp::CalcMaxCurvaturePoint(xs, Parabola(40), 1, 4, 2.0, 0, point));
    EXPECT_EQ(point, 0);
    EXPECT_FALSE(amp::CalcMaxCurvaturePoint(xs, Knee(40, 50), 1, 4, 2.0, 34, point));  // 34 + 6 > 39
}

// A curve that ends flat (points never filled, or equal readings) has windows of
// slope exactly 0 near its end: the search ends at the last window, no subscript fault.
TEST_F(CurveShapeTest, ACurveEndingFlatEndsTheSearchWithoutAFault) {
    const auto xs = Cycles(40);
    for (int flatFrom : {28, 30, 32, 34}) {
        SCOPED_TRACE(flatFrom);
        std::vector<double> ys;
        for (int i = 0; i < 40; ++i) ys.push_back(std::min(i, flatFrom));
        std::int16_t point = -1;
        EXPECT_FALSE(amp::CalcMaxCurvaturePoint(xs, ys, 1, 4, 2.0, 0, point));
        EXPECT_TRUE(capture.boxes().empty());
        EXPECT_TRUE(capture.sink.lines.empty());
    }
}

TEST_F(CurveShapeTest, ASingularWindowShowsItsTextAndEndsTheSearch) {
    const std::vector<double> xs(20, 3.0);
    std::int16_t point = 0;
    EXPECT_FALSE(amp::CalcMaxCurvaturePoint(xs, Knee(20, 0), 1, 4, 2.0, 0, point));
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text, "Matrix Is SINGULAR");
    EXPECT_TRUE(capture.sink.lines.empty());  // a refused fit is no system fault
}

TEST_F(CurveShapeTest, InflectionThresholdIsTheMeanAtTheBends) {
    analyst.State().BaseLine.BaseLineThreshold = 123.0;
    // Series follow the selected entries: the unselected well takes no series.
    const PCRAmpCycleData data = Data({Knee(40, 50), Knee(40, 70), Knee(40, 90)}, 40);
    const std::vector<SeriesBaselineCycleRec> cycles(3, SeriesBaselineCycleRec{0, 2, 10});
    std::vector<AnalysisWellInfo> wells = {{0, kStd, -1}, {1, kBlank, 0}, {2, kUnk, -1}};
    EXPECT_DOUBLE_EQ(amp::GetThresholdValueInflection(analyst, data, cycles, wells), 60.0);
    // A blank counts for the series order but gives no value.
    wells = {{0, kBlank, -1}, {2, kUnk, -1}};
    EXPECT_DOUBLE_EQ(amp::GetThresholdValueInflection(analyst, data, cycles, wells), 70.0);
    // Flat curves have no bend: the baseline threshold stands.
    const PCRAmpCycleData flat = Data({std::vector<double>(40, 5.0)}, 40);
    EXPECT_DOUBLE_EQ(amp::GetThresholdValueInflection(analyst, flat, cycles, {{0, kStd, -1}}), 123.0);
    // Nothing selected: 0.
    EXPECT_DOUBLE_EQ(amp::GetThresholdValueInflection(analyst, data, cycles, {{0, kStd, 0}}), 0.0);
}

class NoHooks : public ThresholdSearchHooks {
public:
    bool FindSeriesThresholdCrossingDataWindowT(DataAnalyst&, std::int16_t, std::int16_t) override {
        return false;
    }
    void SetThresholdMarker(double) override {}
    void SetRepaintSuspended(bool) override {}
    bool IsQuantificationTabSelected() override { return false; }
    void ResetBusyCursor() override {}
};

TEST_F(CurveShapeTest, ThresholdMethodFollowsTheSelectedSamples) {
    Load({{0, kStd, 10.0},
          {1, kStd, 100.0},
          {2, kUnk},
          {3, kBlank},
          {4, platesetup::modPSUtils::kSampleTypePositive},
          {5, platesetup::modPSUtils::kSampleTypeNegative}});
    NoHooks hooks;
    ThresholdSearch search(analyst, hooks);
    struct Case {
        std::vector<AnalysisWellInfo> wells;
        std::int32_t method;
    };
    const std::int32_t neg = platesetup::modPSUtils::kSampleTypeNegative;
    const std::int32_t pos = platesetup::modPSUtils::kSampleTypePositive;
    for (const Case& c : std::vector<Case>{
             {{{0, kStd, -1}, {1, kStd, -1}}, kThresholdStdCurveSearch},
             {{{0, kStd, -1}, {1, kStd, 0}}, kThresholdInflection},
             {{{2, kUnk, -1}}, kThresholdInflection},
             {{{4, pos, -1}}, kThresholdInflection},
             {{{3, kBlank, -1}, {5, neg, -1}, {2, kUnk, 0}}, kThresholdBaselineSD},
             {{}, kThresholdBaselineSD},
         }) {
        EXPECT_EQ(pres::GetThresholdFunction(search, c.wells), c.method);
    }
}

struct CycleCase {
    const char* name;
    int points;
    std::vector<std::vector<double>> curves;
    bool result;
    std::vector<SeriesBaselineCycleRec> table;
};

TEST_F(CurveShapeTest, BaselineCyclesByTheNumberOfPoints) {
    ScopedEndingBaselineCycle setting(12);
    std::vector<double> falling(40, 5.0);
    falling.back() = 1.0;
    std::vector<double> earlyDrop = Parabola(40);
    earlyDrop[4] = 20.0;  // slope at 4 is -6 against 0 at 5: the baseline begins at 4
    const std::vector<CycleCase> cases = {
        {"four points", 4, {{1, 2, 3, 4}, {1, 2, 3, 4}}, false, {{0, 0, 0}, {0, 0, 0}}},
        {"eight points",
         8,
         {std::vector<double>(8, 1.0), std::vector<double>(8, 2.0)},
         true,
         {{10, 2, 5}, {11, 2, 5}}},
        // Flat: the end falls back to round(x(25)) = 26 = a, so the default end.
        {"flat forty", 40, {std::vector<double>(40, 5.0)}, true, {{10, 2, 12}}},
        // Last point below the baseline line: 80 % of the curve.
        {"falling tail", 40, {falling}, true, {{10, 2, 31}}},
        {"amplification from cycle 13", 40, {Parabola(40), earlyDrop}, true, {{10, 2, 12}, {11, 4, 12}}},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SeriesBaselineCycleRec> table;
        std::vector<std::int32_t> done;
        EXPECT_EQ(pres::getSeriesBaselineCycles(Data(c.curves, c.points), 1, 4, 2.0, 25, table,
                                                [&](std::int32_t n) { done.push_back(n); }),
                  c.result);
        EXPECT_EQ(table, c.table);
        // Each series found from ten points on is reported once, in order.
        std::vector<std::int32_t> expected;
        if (c.points >= 10) {
            for (std::size_t k = 0; k < c.curves.size(); ++k)
                expected.push_back(static_cast<std::int32_t>(k + 1));
        }
        EXPECT_EQ(done, expected);
    }
}

// Cycles whose readings were cut leave gaps in the x values; the table holds
// 1-based positions in the data there is, and an end taken from a cycle number
// (the curve's last x, the default end) is the last point at or before that cycle.
TEST_F(CurveShapeTest, BaselineCyclesOverMissingCyclesArePositionsInTheData) {
    ScopedEndingBaselineCycle setting(12);
    struct GapCase {
        const char* name;
        std::vector<double> cycles;
        SeriesBaselineCycleRec entry;
    };
    std::vector<double> shortRun;  // cycles 1-9, 11-17, 19, 21 and 30
    for (int c = 1; c <= 30; ++c)
        if (c != 10 && c != 18 && c != 20 && (c < 22 || c == 30)) shortRun.push_back(c);
    std::vector<double> noTen = Cycles(40);
    noTen.erase(noTen.begin() + 9);
    std::vector<double> fromThirteen;  // cycles 1-12 cut
    for (int c = 13; c <= 40; ++c) fromThirteen.push_back(c);
    const std::vector<GapCase> cases = {
        // Flat to the end: the whole curve, 19 points, is the baseline.
        {"short run", shortRun, {10, 2, 19}},
        // x(25) is cycle 27, a: the default end, cycle 12, is the 11th point.
        {"cycle 10 missing", noTen, {10, 2, 11}},
        // The default end, cycle 12, lies before every cycle held: four sets from the begin.
        {"cycles 1-12 missing", fromThirteen, {10, 2, 5}},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.cycles.size());
        PCRAmpCycleData data = Data({std::vector<double>(static_cast<std::size_t>(n), 5.0)}, n);
        data.TmBs = c.cycles;
        std::vector<SeriesBaselineCycleRec> table;
        EXPECT_TRUE(pres::getSeriesBaselineCycles(data, 1, 4, 2.0, 25, table, {}));
        EXPECT_EQ(table, std::vector<SeriesBaselineCycleRec>{c.entry});
        EXPECT_TRUE(capture.boxes().empty());
        EXPECT_TRUE(capture.sink.lines.empty());
    }
}

TEST_F(CurveShapeTest, CurveFitDataIsAFullCopy) {
    const PCRAmpCycleData source = Data({Knee(12, 1), Knee(12, 2)}, 12);
    PCRAmpCycleData target;
    EXPECT_EQ(pres::FitPCRACTracesToPolynomial(source, pres::QueryCurveFitPolynomialDegree(), 7, target), 0);
    EXPECT_EQ(target, source);
}

}  // namespace
}  // namespace analysis
