/*
 * Checks the time arithmetic done on a protocol grid. Each test writes rows of cell texts into a
 * grid and passes row numbers counted from 1, or the entire grid, to the function under test. The
 * expected numbers build on one another: the temperature step and ramp class of a row decide the
 * rate, step and rate give whole seconds, and seconds plus dwell over the cycle repeats give the
 * protocol total. Rows with blank cycle and repeat cells continue the cycle above them, so row
 * order matters.
 */
#include <gtest/gtest.h>

#include "pcol_fixture.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_timing.h"

namespace protocol {
namespace {

using namespace modTOPcolUtils;
using testing::FillGrid;
using testing::Step;
using testing::With;

// A row ramps from the row above it, and row 1 from 25.0. The result is a magnitude, with the
// direction held by the class: 95.0 to 55.0 gives 40.0 and Cooling. A gradient row reaches from
// its setpoint to setpoint plus range, so both ends are compared and the larger change counts.
TEST(RampDelta, ClassesAndChanges) {
    ProtocolGridForm form(kLibraryGrid);
    auto& g = form.grid;
    FillGrid(g, {
                    Step("1", "1", "1", "95.0"),
                    Step("2", "1", "1", "55.0"),
                    With(Step("3", "1", "1", "55.0"), {{pcol::Gradient, "1"}, {pcol::Range, "10.0"}}),
                    Step("4", "1", "1", "72.0"),
                    With(Step("5", "1", "1", "60.0"), {{pcol::Gradient, "1"}, {pcol::Range, "5.0"}}),
                    Step("6", "1", "1", ""),
                });
    struct Case {
        std::int16_t row;
        std::int32_t status;
        float delta;
        std::int16_t rampClass;
    } cases[] = {
        {1, 0, 70.0f, ramp::Heating},          // from 25.0
        {2, 0, 40.0f, ramp::Cooling},          //
        {3, 0, 10.0f, ramp::GradientHeating},  // 0.0 at the front, 10.0 at the back: the longer
        {4, 0, 17.0f, ramp::GradientHeating},  // 17.0 from 55.0 outlasts 7.0 from 65.0
        {5, 0, 12.0f, ramp::GradientCooling},  // -12.0 outlasts -7.0
        {6, kStatusSetpointMissing, 0.0f, 0},
    };
    for (const Case& c : cases) {
        float delta = 0.0f;
        std::int16_t rampClass = 0;
        EXPECT_EQ(ComputeRampDelta(c.row, g, delta, rampClass), c.status) << "row " << c.row;
        if (c.status != 0) continue;
        EXPECT_FLOAT_EQ(delta, c.delta) << "row " << c.row;
        EXPECT_EQ(rampClass, c.rampClass) << "row " << c.row;
    }
}

TEST(RampDelta, TheFirstStepOfARepeatedCycleRampsFromItsOwnLastStep) {
    ProtocolGridForm form(kLibraryGrid);
    auto& g = form.grid;
    FillGrid(g, {Step("1", "1", "1", "50.0"), Step("2", "40", "1", "95.0"), Step("", "", "2", "60.0"),
                 Step("3", "1", "1", "72.0")});
    float delta = 0.0f;
    std::int16_t rampClass = 0;
    // Of the 40 passes through cycle 2, 39 arrive from its last step at 60.0 and one from row 1,
    // so the repeated path is the one measured: 95.0 - 60.0 = 35.0, where row 1 would give 45.0.
    ASSERT_EQ(ComputeRampDelta(2, g, delta, rampClass), 0);
    EXPECT_FLOAT_EQ(delta, 35.0f);  // from 60.0, not from 50.0
    // A one-step repeated cycle is its own previous step.
    ProtocolGridForm single(kLibraryGrid);
    FillGrid(single.grid, {Step("1", "1", "1", "50.0"), Step("2", "3", "1", "95.0")});
    ASSERT_EQ(ComputeRampDelta(2, single.grid, delta, rampClass), 0);
    EXPECT_FLOAT_EQ(delta, 0.0f);
}

TEST(RampRate, RampCellReadings) {
    // Row 2 heats (class 1, max 3.3) from row 1.
    struct Case {
        const char* cell;
        float rate;
        bool atMaximum;
    } cases[] = {
        {"MAX", 3.3f, true}, {"MIN", 0.1f, false},  {"1.5", 1.5f, false}, {"5", 3.3f, true},
        {"3.3", 3.3f, true}, {"0.05", 0.1f, false}, {"", 3.3f, true},     {"max", 3.3f, true},
    };
    for (const Case& c : cases) {
        ProtocolGridForm form(kLibraryGrid);
        FillGrid(form.grid, {Step("1", "1", "1", "25.0"), Step("2", "1", "1", "95.0", "00:30", c.cell)});
        // Starts as the opposite of the expected value, so a call that leaves the flag alone fails
        // the check.
        bool atMaximum = !c.atMaximum;
        EXPECT_FLOAT_EQ(GetRowRampRate(2, form.grid, atMaximum), c.rate) << c.cell;
        EXPECT_EQ(atMaximum, c.atMaximum) << c.cell;
    }
    // Without a setpoint the rate is 3.3.
    ProtocolGridForm form(kLibraryGrid);
    FillGrid(form.grid, {Step("1", "1", "1", "", "00:30", "1.0")});
    bool atMaximum = false;
    EXPECT_FLOAT_EQ(GetRowRampRate(1, form.grid, atMaximum), 3.3f);
    EXPECT_TRUE(atMaximum);
    EXPECT_EQ(GetRowRampTime(1, form.grid), 0);
}

TEST(RampTime, SecondsRoundHalvesToEven) {
    // Setpoint of a single step from 25.0, ramp cell, expected seconds.
    struct Case {
        const char* setpoint;
        const char* ramp;
        int seconds;
    } cases[] = {
        {"95.0", "MAX", 21},                      // 70 / 3.3 = 21.2
        {"30.0", "2.0", 2},                       // 2.5 goes to 2
        {"32.0", "2.0", 4},                       // 3.5 goes to 4
        {"25.0", "MAX", 0},  {"4.0", "MAX", 10},  // cooling 21 / 2.0 = 10.5 goes to 10
    };
    for (const Case& c : cases) {
        ProtocolGridForm form(kLibraryGrid);
        FillGrid(form.grid, {Step("1", "1", "1", c.setpoint, "00:30", c.ramp)});
        // The 30.0 and 32.0 cases pin the rounding together: halves rounded up would give 3 for
        // 2.5, and cutting off the fraction would give 3 for 3.5.
        EXPECT_EQ(GetRowRampTime(1, form.grid), c.seconds) << c.setpoint << " " << c.ramp;
    }
    // 95.0 then 55.0 at MAX: cooling at 2.0, 20 s.
    ProtocolGridForm form(kLibraryGrid);
    FillGrid(form.grid, {Step("1", "1", "1", "95.0"), Step("", "", "2", "55.0")});
    EXPECT_EQ(GetRowRampTime(2, form.grid), 20);
}

// The whole repeat count multiplies the change, not the count less one: 60.0 + 40 x 0.5 = 80.0 and
// 72.0 - 40 x 0.2 = 64.0. Rows 2 to 4 have blank repeat cells and take the 40 from row 1, where
// their cycle starts.
TEST(FinalSetpoint, IncrementsOverTheCycleRepeats) {
    ProtocolGridForm form(kLibraryGrid);
    auto& g = form.grid;
    FillGrid(g, {
                    Step("1", "40", "1", "95.0"),
                    With(Step("", "", "2", "60.0"), {{pcol::PlusTemp, "0.5"}}),
                    With(Step("", "", "3", "72.0"), {{pcol::MinusTemp, "0.2"}}),
                    With(Step("", "", "4", "50.0"), {{pcol::PlusTime, "00:05"}}),
                    With(Step("2", "1", "1", "60.0"), {{pcol::PlusTemp, "0.5"}}),
                    Step("3", "0", "1", "60.0"),
                    Step("4", "1", "1", ""),
                });
    const std::tuple<std::int16_t, bool, float> cases[] = {
        {1, true, 95.0f}, {2, true, 80.0f},  // 60 + 40 x 0.5
        {3, true, 64.0f}, {4, true, 50.0f},  // a time change keeps the setpoint
        {5, true, 60.0f},                    // one repeat: no change
        {6, false, 0.0f},                    // repeats "0"
        {7, false, 0.0f},                    // no setpoint
    };
    for (const auto& [row, ok, value] : cases) {
        float setpoint = 0.0f;
        EXPECT_EQ(ComputeFinalSetpoint(row, g, setpoint), ok) << "row " << row;
        if (ok) {
            EXPECT_FLOAT_EQ(setpoint, value) << "row " << row;
        }
    }
}

TEST(CycleSteps, CountedFromTheCycleStart) {
    ProtocolGridForm form(kLibraryGrid);
    FillGrid(form.grid, {Step("1", "1", "1", "95.0"), Step("2", "40", "1", "95.0"), Step("", "", "2", "60.0"),
                         Step("", "", "3", "72.0")});
    EXPECT_EQ(CountCycleSteps(1, form.grid), 1);
    EXPECT_EQ(CountCycleSteps(2, form.grid), 3);
    EXPECT_EQ(CountCycleSteps(4, form.grid), 3);
}

// 201 + (15 + 11) x 40 + (30 + 18) x 40 without the dwell increment.
std::vector<testing::RowCells> TimedProtocol(const char* beginRepeat, const char* howOften) {
    // Row 1 takes 21 + 180 = 201 s. Cycle 2 takes 26 x 40 = 1040 s and 48 x 40 = 1920 s, which
    // makes 3161 s. Both parameters land on row 3 beside its 2 s increment, so a test can vary the
    // increment while the base stays fixed.
    return {
        Step("1", "1", "1", "95.0", "03:00"),     // ramp 70 / 3.3 = 21.2 -> 21
        Step("2", "40", "1", "95.0", "00:15"),    // from the cycle's last step: 35 / 3.3 = 10.6 -> 11
        With(Step("", "", "2", "60.0", "00:30"),  // cooling 35 / 2.0 = 17.5 -> 18
             {{pcol::PlusTime, "00:02"}, {pcol::BeginRepeat, beginRepeat}, {pcol::HowOften, howOften}}),
    };
}

// With begin repeat 2 and how often 3, 40 - 2 = 38 repeats remain, 38 / 3 is cut to 12, and 12 x 2
// s adds 24 s for a total of 3185. A blank begin repeat switches the increment off without marking
// the how-often cell.
TEST(TotalTime, Estimates) {
    struct Case {
        const char* beginRepeat;
        const char* howOften;
        std::int32_t total;
        bool yellowHowOften;
    } cases[] = {
        {"2", "3", 3161 + 2 * (38 / 3), false},
        {"2", "", 3161, true},    // blank: no increment, the cell turns yellow
        {"2", "0", 3161, false},  // 0: no increment, no division by zero
        {"", "3", 3161, false},
    };
    for (const Case& c : cases) {
        ProtocolGridForm form(kLibraryGrid);
        FillGrid(form.grid, TimedProtocol(c.beginRepeat, c.howOften));
        EXPECT_EQ(ComputeTotalTime(form.grid), c.total) << c.beginRepeat << "/" << c.howOften;
        EXPECT_EQ(form.grid.EffectiveBackColor(pcol::HowOften, 3) == kRuleBrokenColor, c.yellowHowOften);
    }
}

TEST(TotalTime, DecrementsAndConflicts) {
    ProtocolGridForm form(kLibraryGrid);
    // 10 repeats of 60 s at 25.0; a 5 s decrement every 2 repeats from repeat 3: 5 x (10 - 3) / 2 = 15.
    FillGrid(form.grid,
             {With(Step("1", "10", "1", "25.0", "01:00"),
                   {{pcol::MinusTime, "00:05"}, {pcol::BeginRepeat, "3"}, {pcol::HowOften, "2"}})});
    // The setpoint equals the 25.0 start, so no ramp time joins the 600 s. The quotient 7 / 2 is
    // cut to 3 before it is multiplied by 5; dividing 35 by 2 would give 17.
    EXPECT_EQ(ComputeTotalTime(form.grid), 600 - 15);
    // A "0" how-often counts as blank for a decrement.
    form.grid.SetText(pcol::HowOften, 1, "0");
    // Here the 0 drops the decrement and marks the cell, whereas the increment case above takes a
    // 0 without a mark.
    EXPECT_EQ(ComputeTotalTime(form.grid), 600);
    EXPECT_EQ(form.grid.EffectiveBackColor(pcol::HowOften, 1), kRuleBrokenColor);
    // Both an increment and a decrement: no estimate.
    form.grid.SetText(pcol::PlusTime, 1, "00:05");
    EXPECT_EQ(ComputeTotalTime(form.grid), 0);
}

TEST(IncrementCells, RowsAndColumns) {
    ProtocolGridForm form(kLibraryGrid);
    FillGrid(form.grid,
             {With(Step("1", "2", "1", "60.0"), {{pcol::MinusTemp, "1.0"}}),
              With(Step("", "", "2", "60.0"), {{pcol::MinusTime, "00:10"}}), Step("", "", "3", "60.0")});
    EXPECT_TRUE(HasRowTempIncrement(1, form.grid));
    EXPECT_FALSE(HasRowTimeIncrement(1, form.grid));
    EXPECT_TRUE(HasRowTimeIncrement(2, form.grid));
    EXPECT_TRUE(HasRowIncrement(2, form.grid));
    EXPECT_FALSE(HasRowIncrement(3, form.grid));
    // Columns 19 and 20 belong to neither the temperature nor the time pair but still count as
    // increment columns, so the general test is wider than the two special ones combined.
    for (std::int16_t col = 1; col <= 20; ++col) {
        EXPECT_EQ(IsTempIncrementColumn(col), col == 15 || col == 16);
        EXPECT_EQ(IsTimeIncrementColumn(col), col == 17 || col == 18);
        EXPECT_EQ(IsIncrementColumn(col), col >= 15);
    }
}

}  // namespace
}  // namespace protocol
