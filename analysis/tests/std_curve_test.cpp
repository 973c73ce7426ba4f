/*
 * Checks the path from a plate of wells to a solved standard curve: standards become points, a
 * least-squares line of Ct over log10 quantity is fitted, and the unknowns read their quantities
 * off that line. Most tests load a plate first, because the curve functions take wells, threshold
 * cycles and the stored curve from the analyst that the fixture owns. Some tests stop after the
 * regression alone, while others run the whole creation, which also stores the curve in the
 * analyst's state. Refusals are checked twice, by return code and by the message box that the
 * fixture captures. The last test exercises the line fit on bare lists, without an analyst.
 */
#include "analysis/std_curve.h"

#include "analysis/line_fit.h"
#include "std_curve_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace analysis {
namespace {

using namespace analysis::testing;
namespace sc = modDDPCRStdCurveUtils;

// GoogleTest builds a new object for each test, so the analyst and the captured boxes start fresh
// per test, but not per case inside one test.
class StdCurveTest : public ::testing::Test, public StdCurvePlate {
protected:
    // Collects the active standards into points and fits them in one go; afterwards the points
    // also carry their residuals. The first check is an EXPECT because the ASSERT macros cannot be
    // used in a function that returns a value.
    std::int32_t Solve(std::vector<PCRStdPointRec>& points, PCRStdCurveRec& rec) {
        EXPECT_EQ(sc::GetStdPointListActiveForAnalysis(analyst, points), 0);
        return sc::SolvePCRStdCurveRegression(rec, points);
    }
    // Returns the texts in the order shown, so that comparing the whole list also catches a box
    // too many or too few.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : capture.boxes()) texts.push_back(b.text);
        return texts;
    }
};

// The quantities 100 and 10 lie at log10 2 and 1, so the two points are (2, 20.0) and (1,
// 23.3219).
TEST_F(StdCurveTest, TwoStandardsGiveTheHundredPercentLine) {
    Load({{0, kStd, 100.0, 20.0}, {1, kStd, 10.0, 23.3219}});
    std::vector<PCRStdPointRec> points;
    PCRStdCurveRec rec;
    ASSERT_EQ(Solve(points, rec), 0);
    // Through two points: slope = dCt / dlog10(q), intercept = Ct at log10(q) = 0.
    const double slope = (23.3219 - 20.0) / (1.0 - 2.0);
    EXPECT_NEAR(rec.Slope, slope, 1e-12);
    EXPECT_NEAR(rec.Slope, -3.3219, 1e-12);
    // From the first point: 20.0 + 3.3219 * 2 = 26.6438.
    EXPECT_NEAR(rec.Intercept, 26.6438, 1e-12);
    // 1 / 3.3219 is about 0.30103 and 10 to that power about 2, a doubling per cycle, which less 1
    // gives an efficiency of 1.0.
    EXPECT_NEAR(rec.Efficiency, std::pow(10.0, 1.0 / 3.3219) - 1.0, 1e-12);
    EXPECT_EQ(sc::GenPCREfficiencyStr(rec.Efficiency), "100.0 %");
    EXPECT_NEAR(rec.StdDev, 0.0, 1e-12);
    // The correlation is reported as positive although the line falls.
    EXPECT_EQ(rec.Correlation, 1.0);
    EXPECT_EQ(rec.StdWells, 2);
    EXPECT_EQ(rec.Solved, 0);  // the view sets it
    EXPECT_TRUE(capture.boxes().empty());
}

// Published instrument Cq of the AHCY assay (Vermeulen standard series, 3
// replicates of 15 to 150000 copies): the fit against exact rational sums.
TEST_F(StdCurveTest, RealStandardSeriesMatchesAnExactFit) {
    // Rows are dilution levels from 15 copies upwards, each ten times the one before; columns are
    // the three replicates.
    const double cq[5][3] = {{34.13, 32.88, 33.26},
                             {30.52, 30.24, 30.07},
                             {26.74, 26.69, 26.84},
                             {23.45, 23.22, 23.29},
                             {20.08, 19.85, 19.83}};
    std::vector<PlateWell> wells;
    double q = 15.0;
    for (int level = 0; level < 5; ++level, q *= 10.0) {
        for (int r = 0; r < 3; ++r) {
            // Wells are numbered 0 to 14 level by level, so points[0] further down is the 34.13
            // reading at 15 copies.
            wells.push_back({static_cast<std::int16_t>(level * 3 + r), kStd, q, cq[level][r], 0});
        }
    }
    Load(wells);
    std::vector<PCRStdPointRec> points;
    PCRStdCurveRec rec;
    ASSERT_EQ(Solve(points, rec), 0);
    EXPECT_NEAR(rec.Slope, -3.3963333333333336, 1e-9);
    EXPECT_NEAR(rec.Intercept, 37.52639794617278, 1e-9);
    EXPECT_NEAR(rec.Correlation, 0.9984111313854971, 1e-9);
    EXPECT_NEAR(rec.StdDev, 0.28059757661106055, 1e-9);
    EXPECT_NEAR(rec.Efficiency, 0.9698591549467415, 1e-9);
    EXPECT_EQ(sc::GenPCREfficiencyStr(rec.Efficiency), "97.0 %");
    double sum = 0.0;
    for (const auto& p : points) sum += p.Residual;
    EXPECT_NEAR(sum, 0.0, 1e-9);  // least-squares residuals balance
    // A residual is measured minus fitted Ct. Here the line gives about 37.526 - 3.396 * 1.176 =
    // 33.53, so the residual is about +0.60.
    EXPECT_NEAR(points[0].Residual, 34.13 - (rec.Intercept + rec.Slope * std::log10(15.0)), 1e-9);
}

TEST_F(StdCurveTest, TooFewUsableStandardsAreDiagnosed) {
    struct Case {
        std::vector<PlateWell> wells;
        std::int32_t code;
        std::string box;
    };
    // Each plate has one defect. In order: a single standard; a second standard with quantity 0,
    // which has no logarithm; a second one with Ct 0, which the fixture marks as not crossed;
    // equal quantities, so no spread in x; and equal Cts, so a flat line.
    const std::vector<Case> cases = {
        {{{0, kStd, 100.0, 20.0}},
         1223,
         "DiagnoseUnderdeterminedStds: Not enough active standards were selected.  At least 2 are required "
         "to "
         "solve for standard curve."},
        {{{0, kStd, 100.0, 20.0}, {1, kStd, 0.0, 22.0}},
         1224,
         "DiagnoseUnderdeterminedStds: Not enough active standards have starting quantities.  At least 2 are "
         "required to solve for standard curve."},
        {{{0, kStd, 100.0, 20.0}, {1, kStd, 10.0, 0.0}},
         1225,
         "DiagnoseUnderdeterminedStds: Not enough active standards crossed threshold.  At least 2 are "
         "required "
         "to solve for standard curve."},
        {{{0, kStd, 50.0, 20.0}, {1, kStd, 50.0, 21.0}, {2, kStd, 50.0, 22.0}},
         1226,
         "CheckStdPointListForExceptions: Standard curve has invalid slope (infinite). All active standards "
         "had "
         "same starting quantity."},
        {{{0, kStd, 100.0, 20.0}, {1, kStd, 10.0, 20.0}},
         1227,
         "CheckStdCurveSolutionForExceptions: Standard curve has invalid slope (zero). All active standards "
         "had "
         "same threshold crossing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The capture outlives the loop pass, so without this the second case would find two boxes
        // where one is expected.
        capture.ui.ui.boxes.clear();
        Load(c.wells);
        std::vector<PCRStdPointRec> points;
        PCRStdCurveRec rec;
        // A marker value that shows whether a refusal wrote to the record.
        rec.Intercept = 7.0;
        EXPECT_EQ(Solve(points, rec), c.code);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        EXPECT_EQ(capture.boxes()[0].style, 48);
        // The zero slope is known only once the line has been fitted, so in that case the record
        // may already have been written.
        if (c.code != 1227) {
            EXPECT_EQ(rec.Intercept, 7.0);  // untouched before a fit
        }
    }
}

TEST_F(StdCurveTest, EfficiencyAndItsText) {
    struct Case {
        double slope;
        std::int32_t status;
        double efficiency;
        std::string text;
    };
    // Efficiency is 10^(-1/slope) - 1. Slope -0.5 gives 10^2 - 1 = 99, or 9900 %, which the text
    // caps. Slope 3.0 gives about 0.464 - 1 = -0.536, and a negative efficiency reads N/A. Slope 0
    // cannot be divided by and returns 1084.
    for (const Case& c : std::vector<Case>{{-3.3219, 0, 1.000011, "100.0 %"},
                                           {3.0, 0, std::pow(10.0, -1.0 / 3.0) - 1.0, "N/A"},
                                           {-0.5, 0, 99.0, "> 1000 %"},
                                           {0.0, 1084, 0.0, "N/A"}}) {
        SCOPED_TRACE(c.slope);
        // Starts away from every expected value, so the 0.0 of the zero-slope case proves that the
        // output is reset on failure.
        double e = 5.0;
        EXPECT_EQ(sc::ComputePCREfficiency(e, c.slope), c.status);
        EXPECT_NEAR(e, c.efficiency, 1e-5);
        EXPECT_EQ(sc::GenPCREfficiencyStr(e), c.text);
    }
}

TEST_F(StdCurveTest, CreateSolvesWithoutUnknownsAndMarksTheCurveSolved) {
    // The blank in well 2 has a Ct but is neither standard nor unknown, so it raises NoUnknowns
    // and enters neither count.
    Load({{0, kStd, 100.0, 20.0}, {1, kStd, 10.0, 23.3219}, {2, kBlank, 0.0, 30.0}});
    PCRStdCurveDataRec data;
    ASSERT_EQ(sc::CreateStdCurve(analyst, data, true, "FAM"), 0);
    EXPECT_NE(data.NoUnknowns, 0);
    EXPECT_EQ(data.NoStandards, 0);
    EXPECT_TRUE(sc::IsPCRStdCurveSolved(analyst));
    EXPECT_EQ(data.ActiveStdCount, 2);
    EXPECT_EQ(data.ActiveUnknownCount, 0);
    EXPECT_NEAR(analyst.State().StdCurve.Slope, -3.3219, 1e-12);
    // The drawn line runs between the highest and the lowest Ct.
    ASSERT_EQ(data.LineEndPoints.size(), 2u);
    // (23.3219 - 26.6438) / -3.3219 = 1.0. The blank's Ct of 30 would give about -1.01, so it does
    // not stretch the line.
    EXPECT_NEAR(data.LineEndPoints[0].LogQuantity, 1.0, 1e-12);
    EXPECT_NEAR(data.LineEndPoints[1].LogQuantity, 2.0, 1e-12);
}

TEST_F(StdCurveTest, TheUnknownsAreHandedOnOnceTheirQuantitiesAreKnown) {
    Load({{0, kStd, 100.0, 20.0}, {1, kStd, 10.0, 23.3219}, {2, kUnk, 0.0, 21.66095}});
    PCRStdCurveDataRec data;
    std::vector<PCRUnknownPointRec> handed;
    // The callback copies the unknowns while it runs, so the checks below see the list exactly as
    // it was at the moment of the hand-over.
    ASSERT_EQ(sc::CreateStdCurve(analyst, data, false, "FAM",
                                 [&](const PCRStdCurveDataRec& d) { handed = d.UnknownPoints; }),
              0);
    ASSERT_EQ(handed.size(), 1u);
    // (21.66095 - 26.6438) / -3.3219 = 1.5, and 10^1.5 is the square root of 1000, about 31.62.
    EXPECT_NEAR(handed[0].Quantity, std::sqrt(1000.0), 1e-6);
    EXPECT_EQ(handed[0].WellIndex, 2);
    // A refused fit hands nothing on.
    handed.clear();
    // A single standard cannot give a line, so creation fails before the callback is reached.
    Load({{0, kStd, 100.0, 20.0}, {2, kUnk, 0.0, 21.0}});
    EXPECT_NE(sc::CreateStdCurve(analyst, data, false, "FAM",
                                 [&](const PCRStdCurveDataRec& d) { handed = d.UnknownPoints; }),
              0);
    EXPECT_TRUE(handed.empty());
}

TEST_F(StdCurveTest, UnknownsGetQuantitiesFromTheCurveOnlyWhenTheyCrossed) {
    // An inactive well and a well of another dye layer do not count.
    Load({{0, kStd, 100.0, 20.0},
          {1, kStd, 10.0, 23.3219},
          {2, kUnk, 0.0, 21.66095},
          {3, kUnk, 0.0, 0.0},
          {4, kUnk, 0.0, 25.0},
          {5, kStd, 1.0, 40.0, 0, 2}});
    // Must follow Load, which initialises the active wells itself. Wells 4 and 5 are off the list;
    // well 3 is on it but did not cross.
    analyst.SetActiveWellListAnalysis({0, 1, 2, 3});
    PCRStdCurveDataRec data;
    ASSERT_EQ(sc::CreateStdCurve(analyst, data, false, "FAM"), 0);
    ASSERT_EQ(data.StdPoints.size(), 2u);
    ASSERT_EQ(data.UnknownPoints.size(), 2u);
    EXPECT_NEAR(data.UnknownPoints[0].Quantity, std::sqrt(1000.0), 1e-6);  // Ct halfway: log10 q = 1.5
    EXPECT_NEAR(data.UnknownPoints[0].LogQuantity, 1.5, 1e-9);
    EXPECT_EQ(data.UnknownPoints[0].Active, -1);
    // An active well that did not cross keeps its place in the list, with quantity 0 and Active 0,
    // and is left out of the count.
    EXPECT_EQ(data.UnknownPoints[1].Quantity, 0.0);
    EXPECT_EQ(data.UnknownPoints[1].Active, 0);
    EXPECT_EQ(data.ActiveUnknownCount, 1);
    EXPECT_EQ(data.UnknownPoints[1].SampleId, "S3");
}

TEST_F(StdCurveTest, NoStandardsEndsTheCurveWithAnInformationBox) {
    Load({{2, kUnk, 0.0, 21.0}});
    PCRStdCurveDataRec data;
    EXPECT_EQ(sc::CreateStdCurve(analyst, data, true, "FAM"), 1043);
    EXPECT_NE(data.NoStandards, 0);
    // One row remains even without standards, so callers have to go by NoStandards and not by the
    // size of the list.
    EXPECT_EQ(data.StdPoints.size(), 1u);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text, "CreateStdCurve: No standards defined for FAM");
    EXPECT_EQ(capture.boxes()[0].style, 64);
    EXPECT_FALSE(sc::IsPCRStdCurveSolved(analyst));
}

TEST_F(StdCurveTest, AnUnknownBeyondTheCurveStopsWithNoExponentialSolution) {
    Load({{0, kStd, 100.0, 20.0}, {1, kStd, 10.0, 23.3219}});
    PCRStdCurveRec rec;
    // Dividing by so small a slope puts the log quantity for Ct 30 near 30000, while a double ends
    // near 10^308.
    rec.Slope = 0.001;
    // The quantities are computed from the curve stored in the analyst, not from one passed in.
    analyst.UpdatePCRStdCurveRec(rec);
    std::vector<PCRUnknownPointRec> unknowns(2);
    unknowns[0].Ct = 30.0;
    unknowns[0].ThresholdCrossed = -1;
    unknowns[1].Ct = 1.0;
    unknowns[1].ThresholdCrossed = -1;
    EXPECT_EQ(sc::ComputeUnknownStartingQuantities(analyst, unknowns), 1150);
    EXPECT_EQ(unknowns[0].Quantity, 0.0);
    EXPECT_EQ(unknowns[1].Quantity, 0.0);  // later unknowns untouched
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text,
              "ComputeUnknownStartingQuantities: No valid exponential solution for current threshold "
              "value.\r\nPlease try changing threshold value and recalculating.");
}

TEST_F(StdCurveTest, AvailabilityNeedsAFilterSetupAnIdleRunAndAThreshold) {
    Load({{0, kStd, 100.0, 20.0}});
    analyst.Record().FilterWheelSetup.name = "FAM/SYBR";
    // With filter setup and threshold in place, only the second argument decides the next three
    // answers; then the threshold alone is withdrawn.
    analyst.State().BaseLine.ThresholdValid = -1;
    EXPECT_TRUE(sc::IsPCRStdCurveAvailable(analyst, 0));
    EXPECT_TRUE(sc::IsPCRStdCurveAvailable(analyst, 3));
    EXPECT_FALSE(sc::IsPCRStdCurveAvailable(analyst, 1));
    analyst.State().BaseLine.ThresholdValid = 0;
    EXPECT_FALSE(sc::IsPCRStdCurveAvailable(analyst, 0));
}

TEST_F(StdCurveTest, MessagesWithoutContextAndUnknownCodes) {
    // An empty context drops the "name: " prefix seen in the other boxes, and the third argument
    // ends up in the text. The unknown code in the next call shows no box.
    sc::AdviseUserStdCurve("", 1148, 17, 48);
    sc::AdviseUserStdCurve("X", 9999, 0, 48);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error return 17 from multiple regression routine."});
}

TEST(LineFitTest, RefusesWhatHasNoLine) {
    LineFit fit;
    // A marker again: the four refusals below must leave it alone.
    fit.Slope = 3.0;
    const std::vector<double> one = {1.0};
    const std::vector<double> same = {2.0, 2.0, 2.0};
    const std::vector<double> three = {1.0, 2.0, 3.0};
    const std::vector<double> bad = {1.0, NAN, 3.0};
    EXPECT_EQ(SolveLineFit(one, one, fit), fitcode::kUnderDetermined);
    // The first list is y and the second x. Equal x values make the line vertical and are refused,
    // whereas equal y values are accepted further down.
    EXPECT_EQ(SolveLineFit(three, same, fit), fitcode::kSingular);
    EXPECT_EQ(SolveLineFit(bad, three, fit), fitcode::kBadValue);
    EXPECT_EQ(SolveLineFit(one, three, fit), fitcode::kSizesDiffer);
    EXPECT_EQ(fit.Slope, 3.0);
    // Flat y: a line, but no correlation to speak of.
    ASSERT_EQ(SolveLineFit(same, three, fit), 0);
    EXPECT_EQ(fit.Slope, 0.0);
    EXPECT_EQ(fit.Correlation, 0.0);
}

}  // namespace
}  // namespace analysis
