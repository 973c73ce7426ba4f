/*
 * Checks the end point calculator against small plates whose well types and RFU readings are given
 * inline, so that expected averages, limits, calls and ranks can be worked out by hand. The
 * fixture's Load fills the plate, applies the settings and then has the calculator read the data,
 * in that order. Tests then query results directly or compare the events a recorder has gathered.
 * Several of them rely on lazy statistics: a change marks them stale, and the next getter
 * recalculates them.
 */
#include "endpoint/calculator.h"
#include "endpoint_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace endpoint {
namespace {

using testing::EndPointPlate;
using testing::kNeg;
using testing::kPos;
using testing::kStd;
using testing::kUnk;
using testing::PlateWell;

// The texts are compared whole with the calculator's messages, so wording, spacing and punctuation
// must match exactly.
const std::string kNoControls = "No controls are defined.";
const std::string kMismatch = "Method does not match selected controls.";
const std::string kFewForSD = "There aren't enough controls specified for calculating standard deviation .";
const std::string kCross =
    "The lowest positive control's RFU value is lower than that highest negative control's RFU value.";
const std::string kOverlap = "The positive and negative limits overlap. Please reduce the tolerance value.";
const std::string kRange = "Invalid RFU range.";
const std::string kOutside =
    "Some wells fall within defined controls but outside tolerance. See report for details.";

// Writes the events into a single list, so a comparison checks their order and number as well as
// their kind. A control change carries its well and type, as in "defined A3 1".
struct CalculatorRecorder final : EndPointCalculatorEvents {
    void ControlDefinitionUpdated(const std::string& well, std::int32_t type) override {
        events.push_back("defined " + well + " " + std::to_string(type));
    }
    void CalculationsPerformed() override { events.push_back("calculated"); }
    void SettingChanged() override { events.push_back("setting"); }
    void ExternalDataUpdated() override { events.push_back("data"); }
    std::vector<std::string> events;
};

// Wells get the indexes 0, 1, 2 ... (A1, A2, A3 ...) in the order given.
std::vector<PlateWell> Wells(const std::vector<std::pair<std::int32_t, double>>& wells) {
    std::vector<PlateWell> out;
    // The size is read before the element is added, so it equals the new well's index: 0 for the
    // first, 1 for the second.
    for (const auto& [type, rfu] : wells) out.emplace_back(static_cast<std::int16_t>(out.size()), type, rfu);
    return out;
}

// The messages without the closing empty element (which must be there).
std::vector<std::string> Messages(CEndPointCalculator& calc, std::int32_t level) {
    std::vector<std::string> m = calc.GetMessages(level);
    EXPECT_FALSE(m.empty());
    // EXPECT_FALSE records a failure but does not stop the function, and back() on an empty vector
    // is undefined.
    if (m.empty()) return m;
    EXPECT_EQ(m.back(), "");
    m.pop_back();
    return m;
}

class CalculatorTest : public ::testing::Test {
protected:
    // The defaults use the positives method with a tolerance of 0 RFU, so a test names just the
    // settings it cares about. Calling it again within a test starts over from Initialize.
    void Load(const std::vector<std::pair<std::int32_t, double>>& wells,
              std::int32_t method = kMethodPositives, std::int32_t toleranceMethod = kToleranceRFUs,
              double tolerance = 0.0) {
        plate.Load(Wells(wells));
        calc.Initialize();
        calc.SetEndCyclesToAverage(5);
        calc.SetNumberOfRanks(10);
        calc.SetAnalysisMethod(method);
        calc.SetToleranceCalculationMethod(toleranceMethod);
        calc.SetToleranceSetting(tolerance);
        // Comes last so that the data are read and calculated with the settings above. Passing
        // true treats the plate as a new file, which takes the control definitions from its well
        // types.
        calc.UpdateExternalData(true);
    }
    EndPointPlate plate;
    // Declared after the plate because it is built on the plate's analyst; members are constructed
    // in this order and destroyed in reverse.
    CEndPointCalculator calc{plate.analyst};
};

TEST_F(CalculatorTest, ErrorMessagesOfTheSettings) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::int32_t, double>> wells;
        std::int32_t method;
        std::int32_t toleranceMethod;
        double tolerance;
        std::vector<std::string> errors;
    };
    // A deviation needs two controls of each kind the method uses, even at tolerance 0. Controls
    // cross when the lowest positive (500) is below the highest negative (600); equal values pass.
    // Limits overlap at 1000 - 100 = 900 against 900 + 100 = 1000. On the flat plate the
    // positives' average equals the lowest reading, so the control range is 0. An unknown method
    // asks for no controls and so reports nothing.
    const Case cases[] = {
        {"no controls", {{kUnk, 100}, {kUnk, 500}}, kMethodPositives, kToleranceRFUs, 0, {kNoControls}},
        {"positives only, both asked",
         {{kPos, 900}, {kUnk, 100}},
         kMethodPositivesAndNegatives,
         kToleranceRFUs,
         0,
         {kMismatch}},
        {"negatives only, positives asked",
         {{kNeg, 100}, {kUnk, 900}},
         kMethodPositives,
         kToleranceRFUs,
         0,
         {kMismatch}},
        {"one positive for a deviation",
         {{kPos, 900}, {kUnk, 100}},
         kMethodPositives,
         kToleranceStdDeviations,
         1,
         {kFewForSD}},
        {"two positives for a deviation",
         {{kPos, 900}, {kPos, 1000}, {kUnk, 100}},
         kMethodPositives,
         kToleranceStdDeviations,
         1,
         {}},
        {"one negative of two kinds for a deviation",
         {{kPos, 900}, {kPos, 1000}, {kNeg, 100}},
         kMethodPositivesAndNegatives,
         kToleranceStdDeviations,
         0,
         {kFewForSD}},
        {"controls cross",
         {{kPos, 500}, {kPos, 900}, {kNeg, 100}, {kNeg, 600}},
         kMethodPositivesAndNegatives,
         kToleranceRFUs,
         0,
         {kCross}},
        {"lowest positive equals highest negative",
         {{kPos, 600}, {kPos, 900}, {kNeg, 100}, {kNeg, 600}},
         kMethodPositivesAndNegatives,
         kToleranceRFUs,
         0,
         {}},
        {"limits overlap",
         {{kPos, 1000}, {kNeg, 900}},
         kMethodPositivesAndNegatives,
         kToleranceRFUs,
         100,
         {kOverlap}},
        {"flat plate", {{kPos, 100}, {kUnk, 101}}, kMethodPositives, kToleranceRFUs, 0, {kRange}},
        {"unknown method needs nothing", {{kPos, 900}, {kUnk, 100}}, 7, kToleranceStdDeviations, 1, {}},
    };
    for (const Case& c : cases) {
        Load(c.wells, c.method, c.toleranceMethod, c.tolerance);
        // Compares the complete list, so an extra error fails the case as much as a missing one.
        EXPECT_EQ(Messages(calc, kMessageErrors), c.errors) << c.name;
    }
}

TEST_F(CalculatorTest, StaleStatisticsGiveNoMessages) {
    Load({{kUnk, 100}, {kUnk, 500}});
    // The plate had no controls when loaded; making A2 one changes the definitions without
    // recalculating.
    calc.UpdateControlDefinition("A2", kPositiveControl);
    EXPECT_TRUE(calc.StatisticsStale());
    EXPECT_EQ(calc.GetMessages(kMessageErrors), std::vector<std::string>{""});
    EXPECT_TRUE(calc.PositiveControlsExist());  // a reader brings them up to date
    EXPECT_EQ(Messages(calc, kMessageErrors), std::vector<std::string>{});
    // Level 3 is neither errors nor warnings and yields the closing element alone.
    EXPECT_EQ(calc.GetMessages(3), std::vector<std::string>{""});
}

// Divides by the number of controls, not by one less. Positives 10 and 20 have mean 15 and squared
// deviations 25 + 25, so sqrt(50 / 2) = 5; the sample formula would give about 7.07. Negatives 1,
// 3 and 8 have mean 4 and squares 9 + 1 + 16 = 26, divided by 3.
TEST_F(CalculatorTest, ControlStatisticsUseThePopulationDeviation) {
    Load({{kPos, 10}, {kPos, 20}, {kNeg, 1}, {kNeg, 3}, {kNeg, 8}, {kUnk, 50}});
    EXPECT_DOUBLE_EQ(calc.GetPositiveControlAverage(), 15.0);
    EXPECT_DOUBLE_EQ(calc.GetPositiveControlStandardDeviation(), 5.0);
    EXPECT_DOUBLE_EQ(calc.GetPositiveControlMinimum(), 10.0);
    EXPECT_DOUBLE_EQ(calc.GetNegativeControlAverage(), 4.0);
    EXPECT_DOUBLE_EQ(calc.GetNegativeControlMaximum(), 8.0);
    EXPECT_NEAR(calc.GetNegativeControlStandardDeviation(), std::sqrt(26.0 / 3.0), 1e-12);
}

// The sentinels differ in sign: -9999 for the positives' average and the negatives' maximum, 9999
// for the other two. Code that reads these getters must check that controls exist before treating
// the values as readings.
TEST_F(CalculatorTest, MissingControlsKeepTheirSentinels) {
    Load({{kUnk, 100}, {kUnk, 500}});
    EXPECT_EQ(calc.GetPositiveControlAverage(), -9999.0);
    EXPECT_EQ(calc.GetNegativeControlAverage(), 9999.0);
    EXPECT_EQ(calc.GetPositiveControlMinimum(), 9999.0);
    EXPECT_EQ(calc.GetNegativeControlMaximum(), -9999.0);
    EXPECT_EQ(calc.GetPositiveControlStandardDeviation(), 0.0);
    EXPECT_FALSE(calc.PositiveControlsOutsideLimit());
    EXPECT_FALSE(calc.NegativeControlsOutsideLimit());
    EXPECT_EQ(Messages(calc, kMessageWarnings), std::vector<std::string>{});
}

TEST_F(CalculatorTest, ControlRangeAndToleranceByMethod) {
    // Plate 100 .. 1100; positives average 900, negatives average 300.
    struct Case {
        std::vector<std::pair<std::int32_t, double>> wells;
        std::int32_t method;
        double range;
    };
    const std::vector<std::pair<std::int32_t, double>> both = {{kUnk, 100}, {kPos, 800}, {kPos, 1000},
                                                               {kNeg, 200}, {kNeg, 400}, {kUnk, 1100}};
    const std::vector<std::pair<std::int32_t, double>> none = {{kUnk, 100}, {kUnk, 1100}};
    // Positives measure from the plate's lowest reading, 900 - 100 = 800; non-negatives up to its
    // highest, 1100 - 300 = 800; both kinds between the averages, 900 - 300 = 600. Without
    // controls the whole plate counts, 1100 - 100 = 1000, and an unknown method gives 0.
    const Case cases[] = {
        {both, kMethodPositives, 800},
        {both, kMethodNonNegatives, 800},
        {both, kMethodPositivesAndNegatives, 600},
        {none, kMethodPositives, 1000},
        {none, kMethodNonNegatives, 1000},
        {none, kMethodPositivesAndNegatives, 1000},
        {both, 3, 0},
    };
    for (const Case& c : cases) {
        Load(c.wells, c.method, kTolerancePercentOfRange, 10);
        EXPECT_DOUBLE_EQ(calc.GetControlRange(), c.range) << c.method;
        // A setting of 10 percent makes the tolerance a tenth of the range, for example 80 RFU of
        // 800.
        EXPECT_DOUBLE_EQ(calc.GetPositiveTolerance(), c.range / 10) << c.method;
        EXPECT_DOUBLE_EQ(calc.GetToleranceSettingAsRFUs(), c.range / 10) << c.method;
        EXPECT_DOUBLE_EQ(calc.GetToleranceSettingAsPercentage(), 10) << c.method;
    }
    // The same tolerance seen both ways: 30 RFU of a range of 600 is 5 percent. It lowers the
    // positive limit to 900 - 30 and raises the negative one to 300 + 30.
    Load(both, kMethodPositivesAndNegatives, kToleranceRFUs, 30);
    EXPECT_DOUBLE_EQ(calc.GetToleranceSettingAsRFUs(), 30);
    EXPECT_DOUBLE_EQ(calc.GetToleranceSettingAsPercentage(), 5);
    EXPECT_DOUBLE_EQ(calc.GetPositiveLimit(), 870);
    EXPECT_DOUBLE_EQ(calc.GetNegativeLimit(), 330);
    // Both kinds deviate by 100, so two deviations are 200 and the negative limit is 300 + 200 =
    // 500. The conversions to RFU and percent give 0 for this tolerance method.
    Load(both, kMethodPositivesAndNegatives, kToleranceStdDeviations, 2);
    EXPECT_DOUBLE_EQ(calc.GetPositiveTolerance(), 200);
    EXPECT_DOUBLE_EQ(calc.GetNegativeLimit(), 500);
    EXPECT_EQ(calc.GetToleranceSettingAsRFUs(), 0);
    EXPECT_EQ(calc.GetToleranceSettingAsPercentage(), 0);
    // An unknown tolerance method counts as no tolerance.
    Load(both, kMethodPositivesAndNegatives, 5, 2);
    EXPECT_EQ(calc.GetPositiveTolerance(), 0);
    EXPECT_EQ(calc.GetNegativeTolerance(), 0);
}

// A reading equal to a limit gets no call. The positives and non-negatives methods each test one
// limit and answer 1 or 0; it takes both kinds of controls to get -1. An unknown method gives 0
// even for 5000.
TEST_F(CalculatorTest, CallsAreStrictAgainstTheLimits) {
    struct Case {
        std::int32_t method;
        double rfu;
        std::int32_t call;
    };
    // Positives average 1000, negatives 200, 10 RFU: limits 990 and 210.
    const Case cases[] = {
        {kMethodPositives, 990, 0},
        {kMethodPositives, 990.5, 1},
        {kMethodPositives, 100, 0},
        {kMethodNonNegatives, 210, 0},
        {kMethodNonNegatives, 210.5, 1},
        {kMethodNonNegatives, 100, 0},
        {kMethodPositivesAndNegatives, 209, -1},
        {kMethodPositivesAndNegatives, 210, 0},
        {kMethodPositivesAndNegatives, 990, 0},
        {kMethodPositivesAndNegatives, 991, 1},
        {4, 5000, 0},
    };
    for (const Case& c : cases) {
        Load({{kPos, 1000}, {kNeg, 200}, {kUnk, 600}}, c.method, kToleranceRFUs, 10);
        EXPECT_EQ(calc.GetUnknownCall(c.rfu), c.call) << c.method << " " << c.rfu;
    }
}

TEST_F(CalculatorTest, RanksSplitTheRangeIntoEqualBands) {
    Load({{kUnk, 100}, {kPos, 1100}});
    // Ten ranks over 100 to 1100 make bands of 100. A band includes its lower edge, so 199.9 is
    // rank 1 and 200 rank 2; 650 lies 5.5 bands up and is rank 6. Readings beyond the plate are
    // held to ranks 1 and 10, as is the top reading itself.
    const std::pair<double, std::int16_t> cases[] = {{100, 1}, {199.9, 1}, {200, 2}, {1100, 10},
                                                     {50, 1},  {5000, 10}, {650, 6}, {-1e6, 1}};
    for (const auto& [rfu, rank] : cases) EXPECT_EQ(calc.GetUnknownRank(rfu), rank) << rfu;
    // A plate far above 16-bit values ranks the same way.
    Load({{kUnk, 20000}, {kUnk, 24000}, {kUnk, 60000}, {kPos, 59000}});
    // The bands are 40000 / 10 = 4000 wide here, so 24000 is exactly the lower edge of the second.
    EXPECT_EQ(calc.GetUnknownRank(24000), 2);
    EXPECT_EQ(calc.GetUnknownRank(60000), 10);
    EXPECT_EQ(calc.GetUnknownRank(20000), 1);
}

TEST_F(CalculatorTest, RankOfAFlatOrHugeRangeFails) {
    // Both wells read 100, so the range is 0 and the bands have no width.
    Load({{kUnk, 100}, {kPos, 100}});
    try {
        calc.GetUnknownRank(100);
        // Reached when the call returns normally; without it, a missing failure would pass
        // unnoticed.
        FAIL() << "no failure";
    } catch (const common::Failure& f) {
        EXPECT_EQ(f.number(), 11);
    }
    Load({{kUnk, 0}, {kPos, 1}});
    calc.SetNumberOfRanks(10);
    // With bands of 0.1, a reading of 1e9 lies 1e10 bands up, more than a 32-bit integer holds.
    // The conversion fails before the rank could be limited to 10.
    EXPECT_THROW(calc.GetUnknownRank(1e9), std::overflow_error);
}

TEST_F(CalculatorTest, BrightControlsBoundTheirSpan) {
    Load({{kPos, 20000}, {kPos, 20100}, {kUnk, 15000}, {kUnk, 30000}}, kMethodPositives, kToleranceRFUs, 100);
    // The readings lie above the sentinel 9999, so a minimum search that merely started from the
    // sentinel would return 9999 here.
    EXPECT_EQ(calc.GetPositiveControlMinimum(), 20000);
    EXPECT_FALSE(calc.PositiveControlsOutsideLimit());
    EXPECT_EQ(Messages(calc, kMessageWarnings), std::vector<std::string>{});
    // A3 reads 15000, below the positives' span of 20000 to 20100 and so not near them. A span
    // starting at 9999 would take it in and flag it as below the limit of 19950.
    EXPECT_FALSE(calc.IsWellOutsideLimit("A3"));
    Load({{kNeg, -20000}, {kNeg, -20100}, {kUnk, -15000}}, kMethodNonNegatives, kToleranceRFUs, 100);
    // The mirrored case: a maximum search starting at -9999 would stay there and draw the well at
    // -15000 into the negatives' span.
    EXPECT_EQ(calc.GetNegativeControlMaximum(), -20000);
    EXPECT_EQ(Messages(calc, kMessageWarnings), std::vector<std::string>{});
}

TEST_F(CalculatorTest, WellsOutsideTheirLimits) {
    // Positives 900 and 1000 (average 950, tolerance 20: limit 930); negatives 100 and
    // 300 (average 200, limit 220).
    const std::vector<std::pair<std::int32_t, double>> wells = {
        {kPos, 900}, {kPos, 1000}, {kNeg, 100}, {kNeg, 300}, {kUnk, 920}, {kUnk, 250}, {kUnk, 500}};
    struct Case {
        std::int32_t method;
        const char* well;
        bool outside;
    };
    // Control wells are held to the limit of their own kind whichever method is set, as A4 shows
    // under the positives method. An unknown well is flagged when it lies inside the span of a
    // kind the method uses but on the wrong side of that kind's limit. A7 at 500 is in neither
    // span.
    const Case cases[] = {
        {kMethodPositives, "A1", true},  // a positive control below its limit
        {kMethodPositives, "A2", false},
        {kMethodPositives, "A4", true},  // a negative control above its limit
        {kMethodPositives, "A3", false},
        {kMethodPositives, "A5", true},  // inside the positives' span, below their limit
        {kMethodPositives, "A6", false},
        {kMethodNonNegatives, "A5", false},
        {kMethodNonNegatives, "A6", true},  // inside the negatives' span, above their limit
        {kMethodPositivesAndNegatives, "A5", true},
        {kMethodPositivesAndNegatives, "A6", true},
        {kMethodPositivesAndNegatives, "A7", false},
        {3, "A5", false},
    };
    for (const Case& c : cases) {
        Load(wells, c.method, kToleranceRFUs, 20);
        EXPECT_EQ(calc.IsWellOutsideLimit(c.well), c.outside) << c.method << " " << c.well;
    }
    // The plate is still loaded with method 3 from the last case, so these checks do not depend on
    // a known method. Both kinds are outside their limits, yet the warning appears once.
    EXPECT_TRUE(calc.PositiveControlsOutsideLimit());
    EXPECT_TRUE(calc.NegativeControlsOutsideLimit());
    EXPECT_EQ(Messages(calc, kMessageWarnings), std::vector<std::string>{kOutside});
}

TEST_F(CalculatorTest, SettingsRaiseChangesAsStored) {
    CalculatorRecorder recorder;
    calc.SetEvents(recorder);
    calc.Initialize();
    calc.SetAnalysisMethod(0);
    calc.SetToleranceCalculationMethod(0);
    calc.SetNumberOfRanks(0);
    // Storing the values Initialize has already set raises no event.
    EXPECT_TRUE(recorder.events.empty());
    calc.SetToleranceSetting(0);
    calc.SetAnalysisMethod(2);
    calc.SetToleranceCalculationMethod(1);
    calc.SetNumberOfRanks(10);
    // One event for each of the four setters called since the last check, the tolerance of 0
    // included.
    EXPECT_EQ(recorder.events, std::vector<std::string>(4, "setting"));
    EXPECT_FALSE(calc.StatisticsStale());
}

TEST_F(CalculatorTest, NewDataReconcileTheControlsQuietly) {
    CalculatorRecorder recorder;
    calc.SetEvents(recorder);
    Load({{kPos, 900}, {kNeg, 100}, {kUnk, 500}});
    // Drops the events of Load, so the next comparison sees those of a single update.
    recorder.events.clear();
    calc.UpdateExternalData(true);
    // The definitions are rebuilt without a "defined" event per well, and the calculation is
    // finished before listeners hear of the new data.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"calculated", "data"}));
    const auto& definitions = calc.ControlDefinitions();
    EXPECT_EQ(definitions.Keys(), (std::vector<std::string>{"A1", "A2", "A3"}));
    EXPECT_EQ(calc.GetControlDefinition("A1"), 1);
    EXPECT_EQ(calc.GetControlDefinition("A2"), -1);
    EXPECT_EQ(calc.GetControlDefinition("A3"), 0);
    recorder.events.clear();
    calc.UpdateControlDefinition("A3", kPositiveControl);
    // No "calculated" follows yet: the statistics wait for a reader, here the average below, which
    // becomes (900 + 500) / 2 = 700.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"defined A3 1"});
    EXPECT_TRUE(calc.IsPositiveControl("A3"));
    EXPECT_FALSE(calc.IsNegativeControl("A3"));
    EXPECT_DOUBLE_EQ(calc.GetPositiveControlAverage(), 700);
}

TEST_F(CalculatorTest, UserChoicesSurviveNewDataOfTheSamePlate) {
    Load({{kPos, 900}, {kUnk, 500}, {kUnk, 300}, {kUnk, 100}}, kMethodPositives, kToleranceRFUs, 10);
    calc.UpdateControlDefinition("A2", kPositiveControl);
    calc.UpdateControlDefinition("A3", kPositiveControl);
    // New data: brighter wells; A2 edited to a standard; A4 no longer analysed.
    plate.Load({{0, kPos, 1000}, {1, kStd, 600}, {2, kUnk, 400}});
    // Passing false keeps the user's choices for wells whose plate type is unchanged. A3 is still
    // unknown on the plate and stays positive; A2 turned from unknown to standard and loses its
    // choice.
    calc.UpdateExternalData(false);
    EXPECT_EQ(calc.ControlDefinitions().Keys(), (std::vector<std::string>{"A1", "A2", "A3"}));
    EXPECT_EQ(calc.GetControlDefinition("A2"), 0);  // the plate's edit wins
    EXPECT_EQ(calc.GetControlDefinition("A3"), 1);  // the choice stays
    // A1 and A3 count, (1000 + 400) / 2 = 700, and A2's 600 does not. The limit follows as 700 -
    // 10.
    EXPECT_DOUBLE_EQ(calc.GetPositiveControlAverage(), 700);
    EXPECT_DOUBLE_EQ(calc.GetPositiveLimit(), 690);
    // The definition went away with the well, so asking for it fails and does not answer "no
    // control".
    EXPECT_THROW(calc.GetControlDefinition("A4"), common::Failure);
    // A new file starts from the plate.
    calc.UpdateExternalData(true);
    EXPECT_EQ(calc.GetControlDefinition("A3"), 0);
    plate.Load({});
    calc.UpdateExternalData(true);
    EXPECT_TRUE(calc.ControlDefinitions().Empty());
    // An update that keeps choices must also cope with having no wells to keep them for.
    calc.UpdateExternalData(false);
    EXPECT_TRUE(calc.ControlDefinitions().Empty());
}

// Lookups must not create what they fail to find: a container that inserts on access would leave
// C3 behind as an extra well in later statistics.
TEST_F(CalculatorTest, UnknownWellsFailWithoutAddingEntries) {
    Load({{kPos, 900}, {kUnk, 100}});
    EXPECT_THROW(calc.UpdateControlDefinition("C3", kPositiveControl), common::Failure);
    EXPECT_THROW(calc.IsPositiveControl("C3"), common::Failure);
    EXPECT_THROW(calc.IsWellOutsideLimit("C3"), common::Failure);
    EXPECT_EQ(calc.ControlDefinitions().Count(), 2u);
    EXPECT_EQ(calc.WellDataRecords()->Count(), 2u);
}

TEST_F(CalculatorTest, FewerCyclesMarkTheStatisticsStale) {
    CalculatorRecorder recorder;
    calc.SetEvents(recorder);
    Load({{kPos, 900}, {kUnk, 100}});
    recorder.events.clear();
    calc.SetEndCyclesToAverage(3);
    // Changing the averaged cycles rereads the data without a "calculated" event, so the
    // statistics stay stale until the getter below brings them up to date.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"data"});
    EXPECT_TRUE(calc.StatisticsStale());
    EXPECT_EQ(calc.EndCyclesToAverage(), 3);
    EXPECT_DOUBLE_EQ(calc.GetPositiveControlAverage(), 900);
    EXPECT_FALSE(calc.StatisticsStale());
}

TEST_F(CalculatorTest, AFailedLoadHaltsWithAnInvalidRange) {
    plate.Load(Wells({{kPos, 900}, {kUnk, 100}, {kUnk, 500}}));
    // Removing a series after the plate is filled makes the calculator's load fail. The settings
    // are therefore applied by hand, since the fixture's Load would fill the plate again.
    plate.analyst.State().DisplayData.Series.pop_back();
    calc.Initialize();
    calc.SetEndCyclesToAverage(5);
    calc.UpdateExternalData(true);
    // The failure does not escape UpdateExternalData; it shows up as the range error, which halts
    // the analysis.
    EXPECT_EQ(Messages(calc, kMessageErrors), std::vector<std::string>{kRange});
}

}  // namespace
}  // namespace endpoint
