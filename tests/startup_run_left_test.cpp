// The program started while the simulated thermal cycler still runs a protocol that
// an earlier program (killed during its run) left on it.
#include "ShellProgram.h"

#include "program_start_up.h"
#include "simulated_cycler.h"

#include "common/library_clock.h"
#include "platform/ui_service.h"
#include "remote/remote_search_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

namespace mb = platform::mb;

// Compared whole with each box's text, so a change of wording in the program has to be made here
// too. One test counts exactly one match, the other allows none.
constexpr const char* kRunLeftText =
    "A protocol is running on the instrument.  It was started before this program, and its readings "
    "are no longer collected.\r\n"
    "Stop the protocol on the instrument now?\r\n"
    "(No lets the run go on; Begin Run and Data Analysis wait for its end.)";

// A run of 40 repeats of two steps, 40 x (30 + 30) = 2400 of dwell, long enough to be still
// running after the minute the test lets pass before the program starts.
simulator::SimProtocol LongPcr() {
    simulator::SimProtocol p;
    p.name = "PCR";
    simulator::SimCycle cycle;
    cycle.repeats = 40;
    simulator::SimStep denature;
    denature.setpoint = 950;
    denature.dwell = 30;
    simulator::SimStep anneal;
    anneal.setpoint = 600;
    anneal.dwell = 30;
    cycle.steps = {denature, anneal};
    p.cycles = {cycle};
    return p;
}

// Reads head 0 inside `With`, so the serving thread is kept off the instrument meanwhile.
simulator::HeadRun::State HeadState(runroad::SimulatedCycler& c) {
    return c.sim.With([&c](simulator::Instrument&) { return c.cycler->Head(0).state(); });
}

TEST_F(ProgramStartUp, ARunLeftOnTheInstrumentIsToldAndStoppedOnlyWhenTheUserSaysSo) {
    struct Case {
        const char* name;
        int answer;
        simulator::HeadRun::State head;
        std::int32_t slotState;
    };
    // The answer decides the whole outcome: Yes leaves the head and slot idle, No leaves both
    // active.
    const Case cases[] = {
        {"stop it", mb::IdYes, simulator::HeadRun::Idle, common::SlotIdle},
        {"let it run", mb::IdNo, simulator::HeadRun::Running, common::SlotActiveAtStart},
    };
    for (const Case& c : cases) {
        runroad::SimulatedCycler cycler;
        ASSERT_TRUE(cycler.sim.ok());
        // Started on the cycler model itself, not through the program, which must find the run by
        // asking. Head 0 and slot 2 are the ones read back below.
        ASSERT_TRUE(cycler.sim.With(
            [&](simulator::Instrument&) { return cycler.cycler->StartAtInstrument(0, 2, LongPcr()); }));
        cycler.Advance(60'000);
        // The instrument of the case before has gone; this program finds this one.
        ::setenv("PARVEX_COM1", cycler.sim.DevicePath().c_str(), 1);
        // Each case has a new terminal, so the search is repeated once COM1 names it and before
        // the program is built.
        RemoteTestSearchAgain();

        // The recorder outlives a case: without this the second case would count the first one's
        // question too, 2 instead of 1.
        ui.ui.boxes.clear();
        ui.ui.boxAnswers = {c.answer};
        shell::ui::ShellProgram program(clock);
        platform::SetUi(&ui.ui);
        ASSERT_TRUE(program.RunStartUp()) << c.name;

        // One question, at start-up, whose safe default is to leave the run alone.
        int asked = 0;
        for (const auto& box : ui.ui.boxes) {
            if (box.text != kRunLeftText) continue;
            ++asked;
            // Of Yes and No the second button is No.
            EXPECT_EQ(box.style, mb::YesNo | mb::Exclamation | mb::DefaultButton2) << c.name;
            EXPECT_EQ(box.title, "Parvex") << c.name;
        }
        EXPECT_EQ(asked, 1) << c.name;
        EXPECT_EQ(HeadState(cycler), c.head) << c.name;
        EXPECT_EQ(program.Run().SlotRec(2).State, c.slotState) << c.name;
        // Stopping also removes the protocol from its slot; a run let go on keeps it stored.
        EXPECT_EQ(
            cycler.sim.With([&](simulator::Instrument&) { return cycler.cycler->Stored(0, 2).has_value(); }),
            c.answer == mb::IdNo)
            << c.name;
        EXPECT_EQ(program.Run().IsProtocolRunning(0), c.answer == mb::IdNo) << c.name;
        // The head-status poll watches the run let go on.
        EXPECT_EQ(program.RunTimeCentral().tmrGetHeadStatus.Enabled(), c.answer == mb::IdNo) << c.name;

        // The run let go on ends on the instrument: the poll sees it, nothing waits any longer.
        common::SetLibrarySystemTimeClock(clock);
        // At most 100 x 600'000 ms, about 16.7 simulated hours, so a run that never ends fails the
        // check below instead of hanging. After Yes the head is already idle and the loop does
        // nothing.
        for (int i = 0; i < 100 && HeadState(cycler) == simulator::HeadRun::Running; ++i)
            cycler.Advance(600'000);
        ASSERT_NE(HeadState(cycler), simulator::HeadRun::Running) << c.name;
        clock.Advance(1000);
        // The poll is ticked by hand, so the result does not depend on real time.
        program.RunTimeCentral().tmrGetHeadStatus.Tick();
        EXPECT_FALSE(program.Run().IsProtocolRunning(0)) << c.name;
        EXPECT_FALSE(program.RunTimeCentral().tmrGetHeadStatus.Enabled()) << c.name;
        EXPECT_EQ(program.Run().SlotRec(2).State, common::SlotIdle) << c.name;
        // Both settings are global and would otherwise carry over into the next case.
        common::SetLibrarySystemTimeSource(nullptr);
        platform::SetUi(nullptr);
    }
}

TEST_F(ProgramStartUp, AnIdleInstrumentAsksNothing) {
    runroad::SimulatedCycler cycler;
    ASSERT_TRUE(cycler.sim.ok());
    ::setenv("PARVEX_COM1", cycler.sim.DevicePath().c_str(), 1);
    RemoteTestSearchAgain();
    shell::ui::ShellProgram program(clock);
    platform::SetUi(&ui.ui);
    ASSERT_TRUE(program.RunStartUp());
    // Other boxes are allowed; only the question about a run left behind is ruled out.
    for (const auto& box : ui.ui.boxes) EXPECT_NE(box.text, kRunLeftText);
    EXPECT_EQ(HeadState(cycler), simulator::HeadRun::Idle);
    platform::SetUi(nullptr);
}

}  // namespace
