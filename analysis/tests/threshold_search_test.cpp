/*
 * Runs ThresholdSearch, which looks for the threshold whose standard curve has the best
 * correlation coefficient, without a chart or window. FakeHooks supplies the Ct values and records
 * what the search asks of the screen. The scripted tests pass their own probe function and so
 * check only the path of CalcTargetThreshold, while the ProbeTest cases let CalcCorrCoeff fit a
 * real curve. A search starts from BaseLineThreshold in the analyst's state, so that must be set
 * first.
 */
#include "analysis/threshold_search.h"

#include "std_curve_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace analysis {
namespace {

using namespace analysis::testing;

// Crossings that follow a scripted rule; the chart and tab as plain values.
class FakeHooks : public ThresholdSearchHooks {
public:
    // Reads the trial threshold from the analyst's state, so the probe must have put it there
    // before this call. ctAt goes by the series' well, while failSeries is a position in
    // SeriesList.
    bool FindSeriesThresholdCrossingDataWindowT(DataAnalyst& analyst, std::int16_t dl,
                                                std::int16_t s) override {
        auto& series = analyst.State().BaseLine.SeriesList.at(static_cast<std::size_t>(s));
        if (failSeries == s) return false;
        const double ct = ctAt(series.WlIndx, analyst.State().BaseLine.BaseLineThreshold);
        series.ThrCycl = ct;
        // -1 stands for true; a Ct of zero or less means that the curve doesn't cross.
        series.ThresholdCrossed = ct > 0 ? std::int16_t{-1} : std::int16_t{0};
        return true;
    }
    void SetThresholdMarker(double value) override { markers.push_back(value); }
    void SetRepaintSuspended(bool suspended) override { this->suspended = suspended; }
    bool IsQuantificationTabSelected() override { return quantificationTab; }
    void ResetBusyCursor() override { ++cursorResets; }

    std::function<double(std::int16_t well, double threshold)> ctAt = [](std::int16_t, double) {
        return 0.0;
    };
    std::int16_t failSeries = -1;
    std::vector<double> markers;
    bool suspended = false;
    bool quantificationTab = false;
    int cursorResets = 0;
};

// StdCurvePlate supplies the analyst and is built before the members. hooks must stay declared
// ahead of search, which is constructed with it.
class ThresholdSearchTest : public ::testing::Test, public StdCurvePlate {
protected:
    FakeHooks hooks;
    ThresholdSearch search{analyst, hooks};
};

struct SearchCase {
    const char* name;
    double start;
    float step;
    std::map<double, double> values;  // probe value per trial threshold
    std::vector<double> visited;
    double result;
};

TEST_F(ThresholdSearchTest, ScriptedProbesVisitTheThresholdsOfTheSearch) {
    const std::vector<SearchCase> cases = {
        {"peak in the middle, neighbours worse",
         100,
         200,
         {{100, 0.90}, {300, 0.95}, {500, 0.93}, {200, 0.91}, {400, 0.92}},
         {100, 300, 500, 200, 400},
         300},
        {"better point below the peak",
         100,
         200,
         {{100, 0.90}, {300, 0.95}, {500, 0.93}, {200, 0.96}},
         {100, 300, 500, 200},
         200},
        {"better point above the peak",
         100,
         200,
         {{100, 0.90}, {300, 0.95}, {500, 0.93}, {200, 0.91}, {400, 0.97}},
         {100, 300, 500, 200, 400},
         400},
        {"equal value ends the search", 100, 200, {{100, 0.90}, {300, 0.90}}, {100, 300}, 100},
        {"perfect first fit", 100, 200, {{100, 1.0}}, {100}, 100},
        {"invalid first probe", 100, 200, {{100, 10.0}}, {100}, 100},
        {"longer climb and a refinement of two halvings",
         100,
         400,
         {{100, 0.5}, {500, 0.6}, {900, 0.55}, {300, 0.58}, {700, 0.59}, {400, 0.61}},
         {100, 500, 900, 300, 700, 400},
         400},
        {"a best below zero is not taken",
         100,
         400,
         {{100, 0.5}, {500, 0.4}, {-100, 0.6}, {-200, 0.55}, {0, 0.5}},
         {100, 500, -100, -200, 0},
         100},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        analyst.State().BaseLine.BaseLineThreshold = c.start;
        std::vector<double> visited;
        // The search halves the step in the caller's variable, so each case works on a copy.
        float step = c.step;
        const double result = search.CalcTargetThreshold(step, [&](double t) {
            visited.push_back(t);
            const auto it = c.values.find(t);
            // A threshold outside the script scores poorly instead of throwing, so a wrong path
            // shows up whole in visited.
            return it == c.values.end() ? 0.01 : it->second;
        });
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(result, c.result);
        // The marker must end on the result, not on the last trial: 300 in the first case, though
        // 400 was probed last.
        EXPECT_EQ(hooks.markers.back(), c.result);
    }
}

TEST_F(ThresholdSearchTest, AStepOfAHundredEndsAtTheFirstTurn) {
    analyst.State().BaseLine.BaseLineThreshold = 100;
    std::vector<double> visited;
    float step = 100;
    const std::map<double, double> values = {{100, 0.9}, {200, 0.95}, {300, 0.94}};
    EXPECT_EQ(search.CalcTargetThreshold(step,
                                         [&](double t) {
                                             visited.push_back(t);
                                             return values.at(t);
                                         }),
              200);
    EXPECT_EQ(visited, (std::vector<double>{100, 200, 300}));
    // The turn at 300 halves the step to 50, and no probes follow at 150 or 250.
    EXPECT_EQ(step, 50.0f);
    EXPECT_TRUE(search.TurnFlag());
}

// Three standards (1000, 100, 10) whose Ct lie on a line only at threshold 300.
class ProbeTest : public ThresholdSearchTest {
protected:
    ProbeTest() {
        Load({{0, kStd, 1000.0}, {1, kStd, 100.0}, {2, kStd, 10.0}, {3, kUnk, 0.0}, {4, kStd, 0.0}});
        analyst.State().BaseLine.BaseLineThreshold = 100;
        // No scripted Ct equals 7, so a probe that doesn't put the old value back shows up when
        // the baselines are compared.
        analyst.State().BaseLine.SeriesList[0].ThrCycl = 7.0;
        hooks.ctAt = [](std::int16_t well, double t) {
            // Well 1 has a Ct of 23.3 at threshold 300, 23.5 at 500 and 23.1 at 100.
            const double bend = well == 1 ? (t - 300.0) / 1000.0 : 0.0;
            return 20.0 + 3.3 * well + bend;
        };
    }
};

TEST_F(ProbeTest, TheProbeScoresTheCurveAtTheTrialAndRestoresTheBaseline) {
    const PCRBaseLineRec before = analyst.State().BaseLine;
    EXPECT_EQ(search.CalcCorrCoeff("300"), 1.0);
    EXPECT_EQ(analyst.State().BaseLine, before);
    EXPECT_TRUE(hooks.suspended);
    EXPECT_EQ(hooks.markers, std::vector<double>{300});
    // Off the line: Pearson r of the three points, computed here from its definition.
    const double x[3] = {3, 2, 1};
    // x above holds log10 of the quantities, and 0.2 is well 1's bend at 500. Ct falls as quantity
    // grows, so sxy is -6.6 and needs fabs below; r is about 0.9994.
    const double y[3] = {20.0, 23.3 + 0.2, 26.6};
    const double mx = 2;
    const double my = (y[0] + y[1] + y[2]) / 3;
    double sxy = 0, sxx = 0, syy = 0;
    for (int i = 0; i < 3; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    EXPECT_NEAR(search.CalcCorrCoeff("500"), std::fabs(sxy) / std::sqrt(sxx * syy), 1e-12);
}

TEST_F(ProbeTest, TheSearchLeavesTheAnalysisStateAsItWas) {
    const PCRBaseLineRec before = analyst.State().BaseLine;
    float step = 200;
    const double result = search.CalcTargetThreshold(step);
    EXPECT_EQ(analyst.State().BaseLine, before);
    // The exact fit at 300 ends the search before it counts as the best.
    EXPECT_EQ(result, 100);
    EXPECT_EQ(hooks.markers, (std::vector<double>{100, 300, 100}));
}

TEST_F(ProbeTest, InvalidProbes) {
    hooks.failSeries = 1;
    EXPECT_EQ(search.CalcCorrCoeff("300"), kInvalidProbe);
    // Cleared so that the next probe gets past the crossings and is rejected by the fit instead.
    hooks.failSeries = -1;
    // No curve crosses: fewer than two usable standards.
    hooks.ctAt = [](std::int16_t, double) { return 0.0; };
    EXPECT_EQ(search.CalcCorrCoeff("300"), kInvalidProbe);
}

TEST_F(ProbeTest, AProbeWithoutAFitOfItsOwnIsInvalid) {
    ASSERT_EQ(search.CalcCorrCoeff("300"), 1.0);  // an earlier fit with R = 1
    // All active standards share one quantity now: no fit is made.
    Load({{0, kStd, 100.0}, {1, kStd, 100.0}, {2, kStd, 0.0}});
    EXPECT_EQ(search.CalcCorrCoeff("300"), kInvalidProbe);
    EXPECT_EQ(hooks.cursorResets, 0);
    hooks.quantificationTab = true;
    EXPECT_EQ(search.CalcCorrCoeff("300"), kInvalidProbe);
    EXPECT_EQ(hooks.cursorResets, 1);
}

TEST_F(ThresholdSearchTest, TwoStandardQuantitiesAmongTheSelectedStandards) {
    Load({{0, kStd, 10.0}, {1, kStd, 10.0}, {2, kStd, 100.0}, {3, kUnk, 1000.0}, {4, kStd, 0.0}});
    auto wells = [](std::vector<std::pair<std::int16_t, std::int16_t>> entries) {
        std::vector<AnalysisWellInfo> list;
        // Well 3 is listed as an unknown, matching the loaded plate; a last value of -1 means
        // selected, 0 not selected.
        for (auto [well, selected] : entries) list.push_back({well, well == 3 ? kUnk : kStd, selected});
        return list;
    };
    EXPECT_TRUE(search.HasTwoStandardQuantities(wells({{0, -1}, {1, -1}, {2, -1}})));
    EXPECT_FALSE(search.HasTwoStandardQuantities(wells({{0, -1}, {1, -1}})));
    EXPECT_FALSE(search.HasTwoStandardQuantities(wells({{0, -1}, {1, -1}, {2, 0}})));
    EXPECT_FALSE(search.HasTwoStandardQuantities(wells({{0, -1}, {3, -1}})));
    EXPECT_TRUE(search.HasTwoStandardQuantities(wells({{0, -1}, {4, -1}})));   // 0 is a quantity of its own
    EXPECT_FALSE(search.HasTwoStandardQuantities(wells({{0, -1}, {9, -1}})));  // no such well
}

}  // namespace
}  // namespace analysis
