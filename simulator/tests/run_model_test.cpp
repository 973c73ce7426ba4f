// The simulated run of one head, in simulated milliseconds.
#include <gtest/gtest.h>

#include "simulator/run_model.h"
#include "simulator/thermal_cycler.h"

namespace simulator {
namespace {

SimStep Step(std::int16_t setpoint, std::uint16_t dwell, std::uint16_t ramp = 0x4000) {
    SimStep s;
    s.setpoint = setpoint;
    s.dwell = dwell;
    s.rampWord = ramp;
    return s;
}

SimProtocol OneStep(SimStep step, std::int16_t repeats = 1) {
    SimProtocol p;
    p.cycles.push_back(SimCycle{repeats, 0, {step}});
    return p;
}

TEST(HeadRun, RampsAtTheStepsRateThenDwells) {
    HeadRun head;
    ASSERT_TRUE(head.Start(OneStep(Step(950, 30, 10)), 2));  // 1.0 degree a second
    EXPECT_DOUBLE_EQ(head.RemainingMs(), 100'000);
    head.Advance(35'000);
    HeadReport r = head.Report();
    EXPECT_EQ(r.runState, HeadRun::Running);
    EXPECT_EQ(r.stepState, 1);
    EXPECT_EQ(r.temperature, 600);
    EXPECT_EQ(r.setpoint, 950);
    EXPECT_EQ(r.slot, 2);
    head.Advance(45'000);
    r = head.Report();
    EXPECT_EQ(r.stepState, 2);
    EXPECT_EQ(r.temperature, 950);
    EXPECT_EQ(r.dwellTime, 30);
    EXPECT_EQ(r.dwellRemaining, 20);
    EXPECT_DOUBLE_EQ(head.RemainingMs(), 20'000);
    head.Advance(20'000);
    EXPECT_EQ(head.Report().runState, HeadRun::Complete);
    EXPECT_DOUBLE_EQ(head.RemainingMs(), 0);
}

TEST(HeadRun, NoRateOrMaximumRateRampAtTheInstrumentsFastest) {
    for (std::uint16_t ramp : {std::uint16_t{0x4000}, std::uint16_t{0x8000}, std::uint16_t{0}}) {
        HeadRun head;
        head.Start(OneStep(Step(550, 0, ramp)), 0);
        EXPECT_DOUBLE_EQ(head.RemainingMs(), 10'000) << ramp;  // 30 degrees at 3 a second
    }
}

TEST(HeadRun, IncrementsApplyFromTheirRepeatEveryIntervalRepeats) {
    SimStep s = Step(600, 10);
    s.incrementStart = 1;
    s.incrementInterval = 2;
    s.tempIncrement = 10;
    s.timeIncrement = 5;
    HeadRun head;
    head.Start(OneStep(s, 5), 0);
    const int setpoints[] = {600, 610, 610, 620, 620};
    const int dwells[] = {10, 15, 15, 20, 20};
    for (int repeat = 0; repeat < 5; ++repeat) {
        HeadReport r = head.Report();
        EXPECT_EQ(r.repeat, repeat);
        EXPECT_EQ(r.setpoint, setpoints[repeat]) << repeat;
        EXPECT_EQ(r.dwellTime, dwells[repeat]) << repeat;
        head.EndDwell();
    }
    EXPECT_EQ(head.state(), HeadRun::Complete);
}

TEST(HeadRun, AHoldLastsUntilTheDwellIsEnded) {
    SimProtocol p = OneStep(Step(600, kHoldDwell));
    p.cycles.push_back(SimCycle{1, 0, {Step(600, 5)}});
    HeadRun head;
    head.Start(p, 0);
    head.Advance(10'000'000);
    HeadReport r = head.Report();
    EXPECT_EQ(r.stage, 0);
    EXPECT_EQ(r.dwellTime, kHoldDwell);
    EXPECT_EQ(r.dwellRemaining, kHoldDwell);
    EXPECT_TRUE(head.EndDwell());
    EXPECT_EQ(head.Report().stage, 1);
    head.Advance(5'000);
    EXPECT_EQ(head.state(), HeadRun::Complete);
}

TEST(HeadRun, AGradientStepReportsItsOtherEnd) {
    SimStep s = Step(600, 10);
    s.incrementStart = -1;
    s.tempIncrement = 60;
    HeadRun head;
    head.Start(OneStep(s), 0);
    head.Advance(12'000);  // 35 degrees at 3 a second
    HeadReport r = head.Report();
    EXPECT_EQ(r.setpoint, 600);
    EXPECT_EQ(r.gradientSetpoint, 660);
    EXPECT_EQ(r.gradientTemperature, 660);
}

TEST(HeadRun, RepeatsCanBeAddedOrEnded) {
    HeadRun head;
    SimProtocol p = OneStep(Step(250, 10), 2);
    p.cycles.push_back(SimCycle{1, 0, {Step(250, 10)}});
    head.Start(p, 0);
    EXPECT_TRUE(head.AddRepeats(10));
    EXPECT_DOUBLE_EQ(head.RemainingMs(), 130'000);
    head.Advance(25'000);
    EXPECT_EQ(head.Report().repeat, 2);
    EXPECT_TRUE(head.SetRepeats(0));  // the repeat under way is finished
    head.Advance(4'000);
    EXPECT_EQ(head.Report().repeat, 2);
    head.Advance(2'000);
    EXPECT_EQ(head.Report().stage, 1);
}

TEST(HeadRun, PauseFreezesAndStopEnds) {
    HeadRun head;
    EXPECT_FALSE(head.Pause());
    EXPECT_FALSE(head.AddRepeats(1));
    head.Start(OneStep(Step(950, 30)), 0);
    head.Advance(1'000);
    EXPECT_FALSE(head.Start(OneStep(Step(950, 30)), 1));  // busy
    EXPECT_TRUE(head.Pause());
    const HeadReport before = head.Report();
    head.Advance(60'000);
    EXPECT_EQ(head.Report().temperature, before.temperature);
    EXPECT_EQ(head.Report().runState, HeadRun::Paused);
    EXPECT_FALSE(head.Pause());
    EXPECT_TRUE(head.Continue());
    head.Advance(1'000);
    EXPECT_GT(head.Report().temperature, before.temperature);
    EXPECT_TRUE(head.Stop());
    EXPECT_EQ(head.Report().runState, HeadRun::Idle);
}

// A dwell whose time is up waits for its reads; reads made while the head ramps or
// is paused, or in an earlier dwell, do not count.
TEST(HeadRun, ADwellEndsOnlyOnceItsHeadStatusWasReadOften) {
    HeadRun head;
    head.SetReadsPerDwell(2);
    SimProtocol p = OneStep(Step(250, 10), 2);
    p.cycles.push_back(SimCycle{1, 0, {Step(260, 10)}});
    head.Start(p, 0);
    head.NoteRead();
    head.Advance(60'000);
    HeadReport r = head.Report();
    EXPECT_EQ(r.repeat, 0);
    EXPECT_EQ(r.stepState, 2);
    EXPECT_EQ(r.dwellRemaining, 0);
    EXPECT_TRUE(head.Pause());
    head.NoteRead();
    EXPECT_TRUE(head.Continue());
    head.Advance(1'000);
    EXPECT_EQ(head.Report().repeat, 0);
    head.NoteRead();
    head.Advance(1);
    r = head.Report();
    EXPECT_EQ(r.repeat, 1);
    EXPECT_EQ(r.dwellRemaining, 10);
    // Its reads do not carry over: the second repeat waits for two of its own.
    head.NoteRead();
    head.Advance(60'000);
    EXPECT_EQ(head.Report().repeat, 1);
    head.NoteRead();
    head.Advance(1);
    r = head.Report();
    EXPECT_EQ(r.stage, 1);
    ASSERT_EQ(r.stepState, 1);  // a degree to ramp
    head.NoteRead();
    head.NoteRead();
    head.Advance(10'400);
    EXPECT_EQ(head.Report().runState, HeadRun::Running);
    head.NoteRead();
    head.NoteRead();
    head.Advance(1);
    EXPECT_EQ(head.Report().runState, HeadRun::Complete);
    // Without reads asked for, time alone ends each dwell.
    HeadRun free;
    free.Start(p, 0);
    free.Advance(20'000 + 10'400);
    EXPECT_EQ(free.Report().runState, HeadRun::Complete);
}

// A held dwell whose time is up waits until it is let go by its own stage, step and
// repeat (counted from 1); a release of another step, or one given before the head
// reached the step, lets nothing go; time alone still ends the dwells of a free stage.
TEST(HeadRun, AHeldDwellEndsOnlyWhenItsOwnStepIsLetGo) {
    SimProtocol p;
    p.cycles.push_back(SimCycle{2, 0, {Step(250, 10), Step(250, 5)}});
    p.cycles.push_back(SimCycle{1, 0, {Step(250, 10)}});
    HeadRun head;
    head.SetHoldDwells(true);
    head.FreeStage(2);
    ASSERT_TRUE(head.Start(p, 0));
    // Let go before the head is there, and steps it is not in.
    head.ReleaseDwell(1, 2, 1);
    head.Advance(60'000);
    HeadReport r = head.Report();
    EXPECT_EQ(r.step, 0);
    EXPECT_EQ(r.stepState, 2);
    EXPECT_EQ(r.dwellRemaining, 0);
    struct Other {
        int stage, step, repeat;
    };
    for (const Other& o : {Other{0, 1, 1}, Other{1, 1, 2}, Other{2, 1, 1}, Other{1, 0, 1}, Other{1, 2, 1}}) {
        head.ReleaseDwell(o.stage, o.step, o.repeat);
        head.Advance(1'000);
        r = head.Report();
        EXPECT_EQ(r.step, 0) << o.stage << " " << o.step << " " << o.repeat;
        EXPECT_EQ(r.repeat, 0) << o.stage << " " << o.step << " " << o.repeat;
    }
    // Let go while paused: the dwell ends once the run goes on.
    EXPECT_TRUE(head.Pause());
    head.ReleaseDwell(1, 1, 1);
    head.Advance(1'000);
    EXPECT_EQ(head.Report().step, 0);
    EXPECT_TRUE(head.Continue());
    head.Advance(1);
    r = head.Report();
    EXPECT_EQ(r.step, 1);
    EXPECT_EQ(r.dwellRemaining, 5);
    // A release of a step's dwell before its time is up ends it no sooner.
    head.ReleaseDwell(1, 2, 1);
    head.Advance(4'000);
    EXPECT_EQ(head.Report().step, 1);
    head.Advance(1'001);
    r = head.Report();
    EXPECT_EQ(r.step, 0);
    EXPECT_EQ(r.repeat, 1);
    // The second repeat's steps wait for releases of their own.
    head.Advance(60'000);
    EXPECT_EQ(head.Report().repeat, 1);
    head.ReleaseDwell(1, 1, 2);
    head.Advance(60'000);
    r = head.Report();
    EXPECT_EQ(r.step, 1);
    EXPECT_EQ(r.repeat, 1);
    head.ReleaseDwell(1, 2, 2);
    head.Advance(1);
    EXPECT_EQ(head.Report().stage, 1);
    // The free stage ends by its time alone.
    head.Advance(10'000);
    EXPECT_EQ(head.Report().runState, HeadRun::Complete);
    // Without the hold, time alone ends every dwell.
    HeadRun free;
    free.Start(p, 0);
    free.Advance(40'000);
    EXPECT_EQ(free.Report().runState, HeadRun::Complete);
}

TEST(ProtocolBlock, ParsedAsTheInstrumentReadsIt) {
    const std::vector<std::uint8_t> block = {'P',  'C',  'R',  0,    1,    0x28, 0x00, 0x01, 0x00,
                                             0x58, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F,
                                             0x00, 0xB6, 0x03, 0x00, 0x40, 0x00, 0x07};
    auto p = ParseProtocolBlock2(block);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "PCR");
    ASSERT_EQ(p->cycles.size(), 1u);
    EXPECT_EQ(p->cycles[0].repeats, 40);
    EXPECT_EQ(p->cycles[0].steps[0].setpoint, 950);
    EXPECT_EQ(p->cycles[0].steps[0].dwell, 15);
    EXPECT_EQ(p->endByte, 7);
    for (std::size_t cut = 0; cut < block.size(); ++cut) {
        EXPECT_FALSE(ParseProtocolBlock2(std::span(block).first(cut))) << cut;
    }
    EXPECT_FALSE(ParseProtocolBlock2(std::vector<std::uint8_t>{'A', 0, 13}));
}

}  // namespace
}  // namespace simulator
