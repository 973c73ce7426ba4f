// The run-protocol record built from a protocol buffer, and the head-status forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "camera_fixture.h"
#include "library_fixture.h"
#include "run_protocol.h"

namespace kessrin::testing {
namespace {

// A row whose cycle, step and repeats matter to the test; the setpoint is 0 and the remaining
// fields come from Row.
ThermalTableB Step(std::int16_t cycle, std::int16_t step, std::int16_t repeats = 1) {
    ThermalTableB r = Row(cycle, step, 0);
    r.Repeats = repeats;
    return r;
}

// Gives the tests a protocol buffer made through the library's calls and one record to build into.
// The record is reused within a test, so a second build also shows whether old content is
// replaced.
class RunProtocol : public LibraryTest {
protected:
    // A protocol buffer with the rows, saved under `name` when one is given.
    std::int16_t Open(const std::vector<ThermalTableB>& rows, const std::string& name = "") {
        // Buffer kind 2 holds a protocol. The checks are EXPECT because ASSERT returns without a
        // value and cannot be used in a function that returns one.
        std::int16_t h = 0;
        EXPECT_EQ(TcbOpenBuffer(&h, 2), 0);
        EXPECT_EQ(TcbSetThermalTableB(h, rows.data(), static_cast<std::int32_t>(rows.size())), 0);
        if (!name.empty()) {
            EXPECT_EQ(TcbSaveFileAs(h, dir_.file(name).c_str()), 0);
        }
        return h;
    }

    std::vector<std::uint8_t> Bytes() const {
        // Copies the record as it lies in memory, so comparing with a fixture also catches a
        // change in field order, width or padding.
        std::vector<std::uint8_t> b(sizeof rec_);
        std::memcpy(b.data(), &rec_, sizeof rec_);
        return b;
    }

    RunProtocolRec rec_{};
};

TEST_F(RunProtocol, GoldenRecordOfThreeCycles) {
    ThermalTableB first = Step(1, 1);
    first.Ramp = 20;
    first.Dwell = 30;
    first.Setpoint = 95.0f;
    ThermalTableB second = Step(2, 1, 3);
    // Ramp words go out with bit 0x4000 inverted, so this one becomes 0 while the 20 of the first
    // row becomes 0x4014.
    second.Ramp = 0x4000;
    second.Dwell = 15;
    second.Setpoint = 60.5f;
    second.TempIncrement = -0.5f;
    second.TimeIncrement = 2;
    second.HowOften = 1;
    second.BeginCycle = 3;
    // Cycle -32768 continues the cycle above, so the four rows make three cycles, the second with
    // two steps.
    ThermalTableB continued = Step(-32768, 2, 0);
    continued.Ramp = static_cast<std::int16_t>(0x8000);
    continued.Dwell = 32767;
    continued.Setpoint = 72.0f;
    continued.TempIncrement = 6.0f;
    continued.BeginCycle = -1;
    ThermalTableB third = Step(3, 1);
    third.Ramp = 0x4000;
    third.Dwell = 32767;
    third.Setpoint = 4.0f;

    std::int16_t h = Open({first, second, continued, third}, "Golden.tmo");
    ASSERT_EQ(BuildRunProtocol(doc(), h, rec_), 0);
    EXPECT_EQ(Bytes(), LoadHexFixture("run_protocol_3cycles.hex"));
}

TEST_F(RunProtocol, NameIsTheFileNameCutToTwelve) {
    // The record takes its name from the saved file: the extension goes first, then
    // "LongProtocolName" is cut to 12 characters.
    std::int16_t h = Open({Step(1, 1)}, "LongProtocolName.tmo");
    ASSERT_EQ(BuildRunProtocol(doc(), h, rec_), 0);
    EXPECT_STREQ(rec_.name, "LongProtocol");
    std::int16_t unnamed = Open({Step(1, 1)});
    // Dirties the name first, so an empty result proves that the build clears it for a buffer that
    // was never saved.
    std::memset(rec_.name, 'x', sizeof rec_.name);
    ASSERT_EQ(BuildRunProtocol(doc(), unnamed, rec_), 0);
    EXPECT_EQ(rec_.name[0], 0);

    // Backslashes separate folders here too, and only the last extension is dropped, so the inner
    // ".v2" survives.
    SetRunProtocolName("C:\\Protocols\\PCR.v2.tmo", rec_);
    EXPECT_STREQ(rec_.name, "PCR.v2");
}

TEST_F(RunProtocol, CycleAndStepCounts) {
    // The continuation row has 0 repeats. Cycle 2 must keep the 40 from its first row, so a
    // continuation adds a step but leaves the repeat count alone.
    std::int16_t h = Open({Step(1, 1, 4), Step(2, 1, 40), Step(-32768, 2, 0), Step(3, 1, 2)});
    ASSERT_EQ(BuildRunProtocol(doc(), h, rec_), 0);
    EXPECT_EQ(rec_.cycleCount, 3);
    EXPECT_EQ(rec_.cycles[0].repeatCount, 4);
    EXPECT_EQ(rec_.cycles[1].repeatCount, 40);
    EXPECT_EQ(rec_.cycles[2].repeatCount, 2);
    EXPECT_EQ(rec_.cycles[0].stepCount, 1);
    EXPECT_EQ(rec_.cycles[1].stepCount, 2);
    EXPECT_EQ(rec_.cycles[2].stepCount, 1);

    std::int16_t empty = Open({});
    ASSERT_EQ(BuildRunProtocol(doc(), empty, rec_), 0);
    EXPECT_EQ(rec_.cycleCount, 0);
}

TEST_F(RunProtocol, BrokenProtocolsAreRefused) {
    std::vector<ThermalTableB> thirteen;
    for (std::int16_t c = 1; c <= 13; ++c) thirteen.push_back(Step(c, 1));
    // Two kinds of refusal are kept apart: numbering that does not run 1, 2, 3 gives kBadImage,
    // while too many cycles or steps for the record, 13 or 10, gives kIndex.
    struct Case {
        const char* name;
        std::vector<ThermalTableB> rows;
        Status status;
    } cases[] = {
        {"13 cycles", thirteen, status::kIndex},
        {"cycles 1, 1, 3", {Step(1, 1), Step(1, 2), Step(3, 1)}, status::kBadImage},
        {"first cycle 2", {Step(2, 1)}, status::kBadImage},
        {"cycle number goes down", {Step(1, 1), Step(2, 1), Step(1, 1)}, status::kBadImage},
        {"cycle 2 steps 1, 3", {Step(1, 1), Step(2, 1), Step(-32768, 3)}, status::kBadImage},
        {"steps start at 2", {Step(1, 2)}, status::kBadImage},
        {"ten steps",
         {Step(1, 1), Step(-32768, 2), Step(-32768, 3), Step(-32768, 4), Step(-32768, 5), Step(-32768, 6),
          Step(-32768, 7), Step(-32768, 8), Step(-32768, 9), Step(-32768, 10)},
         status::kIndex},
    };
    for (const Case& c : cases) {
        std::int16_t h = Open(c.rows);
        EXPECT_EQ(BuildRunProtocol(doc(), h, rec_), c.status) << c.name;
        // Closed at once, so no buffer from this loop is still open when handle 7 is tried below.
        TcbCloseBuffer(h);
    }
    EXPECT_EQ(BuildRunProtocol(doc(), 7, rec_), status::kBadHandle);
    std::int16_t plate = 0;
    ASSERT_EQ(TcbOpenBuffer(&plate, 1), 0);
    EXPECT_EQ(BuildRunProtocol(doc(), plate, rec_), status::kNoContent);
}

TEST_F(RunProtocol, TenthCycleRepeatsGoOutAsTheEndByte) {
    std::vector<ThermalTableB> rows;
    // Only the tenth cycle has 35 repeats and the others have 2, so the byte checked below cannot
    // come from another cycle.
    for (std::int16_t c = 1; c <= 10; ++c) rows.push_back(Step(c, 1, c == 10 ? 35 : 2));
    std::int16_t h = Open(rows);
    ASSERT_EQ(BuildRunProtocol(doc(), h, rec_), 0);
    EXPECT_EQ(rec_.cycleCount, 10);
    EXPECT_EQ(Bytes()[REMOTE_PROTOCOL2_END_BYTE_OFFSET], 35);
    // Nine cycles or fewer leave it 0.
    rows.resize(9);
    // Builds into the same record, where the end byte still holds 35 from the first build, so it
    // has to be reset to 0.
    h = Open(rows);
    ASSERT_EQ(BuildRunProtocol(doc(), h, rec_), 0);
    EXPECT_EQ(Bytes()[REMOTE_PROTOCOL2_END_BYTE_OFFSET], 0);
}

TEST(ThermalStep, Conversion) {
    // Inputs come first, then the expected step. A begin cycle counted from 1 becomes a start
    // counted from 0 (5 gives 4), and a negative interval becomes 0. Temperatures go out in
    // tenths, cut off: 1.25 gives 12. An increment near -3.0e38 means none and gives 0; with begin
    // cycle -1 the start is then 600, but with a real increment of 6.0 it stays -1.
    struct Case {
        const char* name;
        std::int16_t beginCycle, howOften, dwell, ramp;
        float tempIncrement, setpoint;
        std::int16_t start, interval, temp, outDwell, outSetpoint;
        std::uint16_t outRamp;
    } cases[] = {
        {"every 2 from 5", 5, 2, 30, 20, -3.0e38f, 95.0f, 4, 2, 0, 30, 950, 0x4014},
        {"begin 1", 1, -32768, 30, 0x4014, -3.0e38f, 94.99f, 0, 0, 0, 30, 949, 20},
        {"gradient", -1, -32768, 32767, 0, 6.0f, 60.0f, -1, 0, 60, -32768, 600, 0x4000},
        {"gradient without span", -1, -32768, 10, 0, -3.0e38f, 60.0f, 600, 0, 0, 10, 600, 0x4000},
        {"near none", -32768, 0, 10, static_cast<std::int16_t>(0xC00A), -2.9999e38f, 0.0f, 600, 0, 0, 10, 0,
         0x800A},
        {"negative interval", 0, -3, 10, 0, 1.25f, 50.0f, 0, 0, 12, 10, 500, 0x4000},
    };
    for (const Case& c : cases) {
        ThermalTableB row = Step(2, 3);
        row.BeginCycle = c.beginCycle;
        row.HowOften = c.howOften;
        row.Dwell = c.dwell;
        row.Ramp = c.ramp;
        row.TempIncrement = c.tempIncrement;
        row.Setpoint = c.setpoint;
        row.TimeIncrement = 7;
        RunProtocolRec rec{};
        // The cycle is passed separately because a continuation row does not carry its own number.
        // Cycle 2 and step 3 count from 1 and land in cycles[1].steps[2].
        ASSERT_EQ(ConvertThermalStep(row, 2, rec), 0) << c.name;
        const RunProtocolStep& s = rec.cycles[1].steps[2];
        EXPECT_EQ(s.incrementStart, c.start) << c.name;
        EXPECT_EQ(s.incrementInterval, c.interval) << c.name;
        EXPECT_EQ(s.tempIncrement, c.temp) << c.name;
        EXPECT_EQ(s.timeIncrement, 7) << c.name;
        EXPECT_EQ(s.dwell, c.outDwell) << c.name;
        EXPECT_EQ(s.setpoint, c.outSetpoint) << c.name;
        EXPECT_EQ(static_cast<std::uint16_t>(s.rampWord), c.outRamp) << c.name;
        EXPECT_EQ(s.flags, 0) << c.name;
    }
    RunProtocolRec rec{};
    // A record takes at most 9 steps in a cycle and 12 cycles. The last two calls use a valid row,
    // so it is the cycle argument that is refused.
    EXPECT_EQ(ConvertThermalStep(Step(1, 10), 1, rec), status::kIndex);
    EXPECT_EQ(ConvertThermalStep(Step(1, 1), 13, rec), status::kIndex);
    EXPECT_EQ(ConvertThermalStep(Step(1, 1), 0, rec), status::kIndex);
}

TEST(HeadStatus, CountersFromOneAndDegrees) {
    RemoteHeadStatusRec2 from{};
    from.runState = 1;
    from.stepState = 2;
    from.tempControlMethod = 1;
    from.slot = 3;
    // Stage, step and repeat arrive counted from 0 and are reported from 1, so 0, 2 and 4 become
    // 1, 3 and 5. The slot is passed on unchanged.
    from.stage = 0;
    from.step = 2;
    from.repeat = 4;
    from.setpoint = 950;
    from.dwellTime = 8191;
    from.dwellRemaining = 12;
    from.temperature = 943;
    from.temperature2 = 65535;  // tenths are unsigned
    from.gradientSetpoint = 1000;
    from.gradientTemperature = 999;
    HeadStatusRec rec{};
    FillHeadStatusRec(from, rec);
    EXPECT_EQ(rec.RunState, 1);
    EXPECT_EQ(rec.StepState, 2);
    EXPECT_EQ(rec.TempControlMethod, 1);
    EXPECT_EQ(rec.Slot, 3);
    EXPECT_EQ(rec.Stage, 1);
    EXPECT_EQ(rec.Step, 3);
    EXPECT_EQ(rec.Repeat, 5);
    EXPECT_FLOAT_EQ(rec.Setpoint, 95.0f);
    EXPECT_EQ(rec.DwellTime, 8191);
    EXPECT_EQ(rec.DwellTimeRemaining, 12);
    EXPECT_FLOAT_EQ(rec.Temperature, 94.3f);
    EXPECT_FLOAT_EQ(rec.SecondTemperature, 6553.5f);
    PCRHeadStatusB b{};
    FillPCRHeadStatusB(from, b);
    // The larger form must begin with exactly the bytes of the smaller one; the gradient values
    // are checked separately. Both start zeroed, so bytes that no field covers compare equal.
    EXPECT_EQ(std::memcmp(&b, &rec, sizeof rec), 0);
    EXPECT_FLOAT_EQ(b.GradientSetpoint, 100.0f);
    EXPECT_FLOAT_EQ(b.GradientTemperature, 99.9f);
}

TEST(Scaling, TruncatesTowardsZero) {
    EXPECT_EQ(ScaleByTen(95.0f), 950);
    EXPECT_EQ(ScaleByTen(94.99f), 949);
    // -0.55 x 10 is -5.5, which becomes -5; rounding down would give -6.
    EXPECT_EQ(ScaleByTen(-0.55f), -5);
    EXPECT_EQ(TruncateTimes(50.9f, 1), 50);
    EXPECT_EQ(ScaleByTen(std::nanf("")), 0);
    // Ten times this value is far outside the 32-bit range, where a plain conversion is undefined
    // in C++, so the result is held at the largest integer. NaN has the same problem and becomes
    // 0.
    EXPECT_EQ(ScaleByTen(3e38f), 2147483647);
}

}  // namespace
}  // namespace kessrin::testing
