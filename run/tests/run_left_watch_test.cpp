// A run started before the program and let go on at start-up: the poll watches it.
#include "run_poll.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using namespace run::testing;
using run::RunState;

// Tests of a run that the program finds on the instrument but did not start. Each test puts the
// fake instrument in some state, moves the clock on with Tick and compares what the poll then
// reported in calls, the panels, the timer and the run buttons. The fake's fields are static, so a
// test changes them directly, between ticks or even during a query.
class RunLeftWatch : public RunPollTest {
protected:
    // Slot index 2 is reported active, the slots are read, and the offer to stop the run is
    // answered No. The order matters: the offer rests on what rtuInitializeSlots found. Boxes and
    // instrument calls are cleared afterwards, so later counts start from zero, while view.timer
    // keeps its first true.
    void LetTheRunLeftGoOn() {
        FakeInstrument::activeSlots = {0, 0, 1, 0, 0};
        state.rtuInitializeSlots();
        ui.ui.boxAnswers = {platform::mb::IdNo};
        state.rtuOfferToStopRunStartedBefore();
        ui.ui.boxes.clear();
        FakeInstrument::calls.clear();
        ASSERT_EQ(view.timer, (std::vector<bool>{true}));
        ASSERT_EQ(view.panels.back(), "3:Running: Protocol started before this program - Block 1");
    }
    // One second later, one tick of the poll.
    void Tick() {
        // A full second has to pass, since a tick within the same clock second asks the instrument
        // nothing.
        clock.Advance(1000);
        poller.tick();
    }
    // Counts slot queries by prefix, whatever arguments follow the name. The count runs from the
    // last clearing of FakeInstrument::calls, so tests compare it with an earlier value or start
    // from the helper.
    int Asks() const {
        return static_cast<int>(
            std::count_if(FakeInstrument::calls.begin(), FakeInstrument::calls.end(),
                          [](const std::string& c) { return c.rfind("QuerySlotActive", 0) == 0; }));
    }
};

TEST_F(RunLeftWatch, TheRunIsShownWithItsTimeLeftUntilItEndsThenNothingWaits) {
    LetTheRunLeftGoOn();
    Tick();
    // The first number tells the run's state: 1 running, 2 paused, 0 ended, -1 instrument lost.
    // The second is the time left, or -1 once the run has ended or is lost.
    EXPECT_EQ(calls, (std::vector<std::string>{"run left 1 12"}));
    EXPECT_TRUE(state.IsProtocolRunning(0));
    // Once a clock second, and never for the run flag itself.
    const int asks = Asks();
    // The clock stands still here, so this tick must add neither a query nor another "run left"
    // entry; the full list compared further down would show one.
    poller.tick();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(state.IsProtocolRunning(0));
    EXPECT_EQ(Asks(), asks);

    FakeInstrument::activeSlots = {};
    Tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"run left 1 12", "run left 0 -1", "ManageDAControls 0"}));
    EXPECT_FALSE(state.IsProtocolRunning(0));
    EXPECT_EQ(state.SlotRec(2).State, common::SlotIdle);
    // The list holds the whole history of the timer: started once when the run was let go on,
    // stopped once at its end.
    EXPECT_EQ(view.timer, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.panels.back(), "3:Protocol started before this program ended - Block 1");
    EXPECT_TRUE(view.buttons["m_picRunProtocol"]);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(RunLeftWatch, ALinkErrorLosesTheInstrumentAfterOneAskAndNothingAsksAgain) {
    LetTheRunLeftGoOn();
    Tick();
    // From here the slot query fails. One failed ask is enough to give the instrument up; there is
    // no second try, hence before + 1 below.
    FakeInstrument::remoteError = 6;
    const int before = Asks();
    Tick();
    EXPECT_EQ(Asks(), before + 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"run left 1 12", "run left -1 -1", "ManageDAControls 0"}));
    // Lost differs from ended: the run no longer counts as running, but QueryRunLeft says Lost
    // instead of None, and the run button stays disabled.
    EXPECT_FALSE(state.IsProtocolRunning(0));
    EXPECT_EQ(state.QueryRunLeft(), RunState::RunLeft::Lost);
    EXPECT_EQ(view.timer, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.panels.back(), "3:Run State: Unknown");
    EXPECT_FALSE(view.buttons["m_picRunProtocol"]);
    EXPECT_TRUE(view.menu.back());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("The instrument is not responding"), std::string::npos);
    // Shut-down asks nothing of the lost instrument.
    EXPECT_EQ(state.InstStatus() & run::inststatus::Remote, 0);
    state.rtuLocalMode();
    EXPECT_TRUE(FakeInstrument::controlRequests.empty());
    EXPECT_EQ(BoxTexts().size(), 1u);
    // Three more seconds of ticks and reads of the run flag, and the count of asks must still be
    // before + 1.
    for (int i = 0; i < 3; ++i) {
        Tick();
        state.IsProtocolRunning(0);
    }
    EXPECT_EQ(Asks(), before + 1);

    // Initialize Instrument once it answers again: a run still going is watched again,
    // one that ended is forgotten.
    struct Case {
        std::array<int, 5> active;
        RunState::RunLeft after;
        bool running;
    } cases[] = {
        {{0, 0, 1, 0, 0}, RunState::RunLeft::GoesOn, true},
        {{}, RunState::RunLeft::None, false},
    };
    FakeInstrument::remoteError = 0;
    // Both cases must start from Lost. The running case comes first and is lost again at its end,
    // so the second also shows Lost turning into None.
    for (const Case& c : cases) {
        FakeInstrument::activeSlots = c.active;
        // Cleared by hand so that a true flag afterwards can only come from rtuInitializeSlots.
        state.SetProtocolRunningFlag(false);
        view.timer.clear();
        state.rtuInitializeSlots();
        EXPECT_EQ(state.QueryRunLeft(), c.after);
        EXPECT_EQ(state.IsProtocolRunning(0), c.running);
        EXPECT_EQ(view.timer, c.running ? std::vector<bool>{true} : std::vector<bool>{});
        if (c.running) {
            // Lost once more, for the next case.
            FakeInstrument::remoteError = 6;
            Tick();
            FakeInstrument::remoteError = 0;
            ASSERT_EQ(state.QueryRunLeft(), RunState::RunLeft::Lost);
        }
    }
}

TEST_F(RunLeftWatch, AnAskIsNeverMadeFromWithinAnotherEvenWhenItTakesSeconds) {
    LetTheRunLeftGoOn();
    std::vector<RunState::RunLeftSeen::What> inner;
    // The hook runs while the outer query is still open, as an event loop would during a slow
    // answer.
    FakeInstrument::duringSlotQuery = [&] {
        // A silent instrument answers after ten seconds; the event loop ticks meanwhile.
        clock.Advance(10'000);
        // Ten seconds have passed, so the once-a-second limit would allow a new ask; only the ask
        // still in progress can hold this one back. NotAsked tells the caller that nothing was
        // learned about the run.
        inner.push_back(state.rtuCheckRunLeftEnded().what);
        poller.tick();
    };
    Tick();
    // The one query is the outer one: neither the direct check nor the nested tick reached the
    // instrument.
    EXPECT_EQ(Asks(), 1);
    EXPECT_EQ(inner, (std::vector<RunState::RunLeftSeen::What>{RunState::RunLeftSeen::NotAsked}));
    EXPECT_EQ(calls, (std::vector<std::string>{"run left 1 12"}));
}

TEST_F(RunLeftWatch, RunsWaitWhileTheRunLeftIsWatchedAndComeBackAtItsEnd) {
    // The instrument was ready for runs when the program started.
    state.rtuEnableRunButtons(true);
    // Shows the button enabled first, so that the later EXPECT_FALSE proves it was taken away.
    ASSERT_TRUE(view.buttons["m_picRunProtocol"]);
    LetTheRunLeftGoOn();
    for (const char* button : {"m_picRunProtocol", "m_picRunPlate", "m_picVPSRunEndPoint",
                               "m_picRunWithSelectedProtocol", "m_picEPSRunEndPoint", "m_picBeginRun"})
        EXPECT_FALSE(view.buttons[button]) << button;
    // Nothing the program does meanwhile brings them back.
    state.rtuEnableRunButtons(true);
    state.rtuManageInstrumentControls();
    Tick();
    EXPECT_FALSE(view.buttons["m_picRunProtocol"]);
    FakeInstrument::activeSlots = {};
    Tick();
    EXPECT_TRUE(view.buttons["m_picRunProtocol"]);
    EXPECT_TRUE(view.buttons["m_picEPSRunEndPoint"]);
}

TEST_F(RunLeftWatch, APausedRunLeftIsStillOnTheInstrument) {
    LetTheRunLeftGoOn();
    Tick();
    // Paused on the instrument: no slot runs, yet the protocol has time left.
    FakeInstrument::activeSlots = {};
    FakeInstrument::pausedTimeLeft = 300.0f;
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"run left 1 12", "run left 2 300", "run left 2 300",
                                               "run left 2 300"}));
    EXPECT_TRUE(state.IsProtocolRunning(0));
    EXPECT_EQ(state.QueryRunLeft(), RunState::RunLeft::GoesOn);
    // The slot keeps its start-up state through the pause, although the instrument reports no
    // active slot.
    EXPECT_EQ(state.SlotRec(2).State, common::SlotActiveAtStart);
    EXPECT_EQ(view.timer, (std::vector<bool>{true}));
    EXPECT_EQ(view.panels.back(), "3:Paused: protocol started before this program - Block 1");
    EXPECT_FALSE(view.buttons["m_picRunProtocol"]);
    // Going on again, then ended.
    FakeInstrument::activeSlots = {0, 0, 1, 0, 0};
    Tick();
    EXPECT_EQ(view.panels.back(), "3:Running: Protocol started before this program - Block 1");
    FakeInstrument::activeSlots = {};
    // Both values are needed for an end: with no slot active, 300 left means paused and 0 means
    // ended.
    FakeInstrument::pausedTimeLeft = 0.0f;
    Tick();
    EXPECT_FALSE(state.IsProtocolRunning(0));
    EXPECT_TRUE(view.buttons["m_picRunProtocol"]);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// Here the pause is already there when the slots are first read, so the time left alone must
// reveal the run. With no active slot to point to, slot 0 carries it.
TEST_F(RunLeftWatch, AProtocolPausedOnTheInstrumentAtStartIsARunLeft) {
    FakeInstrument::pausedTimeLeft = 300.0f;
    state.rtuInitializeSlots();
    EXPECT_EQ(state.SlotRec(0).State, common::SlotActiveAtStart);
    EXPECT_TRUE(state.IsProtocolRunning(0));
    ui.ui.boxAnswers = {platform::mb::IdNo};
    state.rtuOfferToStopRunStartedBefore();
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(state.QueryRunLeft(), RunState::RunLeft::GoesOn);
    Tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"run left 2 300"}));
}

// The instrument lost during a run of the program, or while a run left was watched:
// what it last said is stale, and runs wait until Initialize Instrument finds it.
TEST_F(RunLeftWatch, AfterALossRunsWaitForInitializeInstrument) {
    // OwnRun loses the instrument through a termination that fails, RunLeft through a failed ask
    // of the watch.
    enum class Loss { OwnRun, RunLeft };
    struct Case {
        const char* name;
        Loss loss;
        std::array<int, 5> foundRunning;  // slots active when it answers again
        bool watched;
    } cases[] = {
        {"own run, nothing left on it", Loss::OwnRun, {}, false},
        {"own run, its protocol still running", Loss::OwnRun, {1, 0, 0, 0, 0}, true},
        {"run left, ended meanwhile", Loss::RunLeft, {}, false},
        {"run left, still running", Loss::RunLeft, {0, 0, 1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so each pass resets the fake and empties the timer history,
        // which LetTheRunLeftGoOn expects to hold exactly one true.
        FakeInstrument::Reset();
        view.timer.clear();
        FakeInstrument::words = {static_cast<std::int16_t>(run::inststatus::Remote)};
        ASSERT_EQ(state.rtuInitializeInstrumentCommunications(), 0);
        // The Remote bit must be set beforehand, or finding it cleared after the loss would prove
        // nothing.
        ASSERT_NE(state.InstStatus() & run::inststatus::Remote, 0);
        if (c.loss == Loss::OwnRun) {
            StartRun({PollRow(1, 1, 60, 1)});
            // Nonzero answers make both requests of the termination fail, so rtuTerminateRun
            // returns false and the instrument counts as lost. They go back to 0 before it is
            // initialized again.
            FakeInstrument::execAnswer = 1116;
            FakeInstrument::clearAnswer = 1204;
            EXPECT_FALSE(poller.rtuTerminateRun(true));
            FakeInstrument::execAnswer = 0;
            FakeInstrument::clearAnswer = 0;
        } else {
            LetTheRunLeftGoOn();
            FakeInstrument::remoteError = 6;
            Tick();
            FakeInstrument::remoteError = 0;
        }
        ASSERT_TRUE(state.IsInstrumentLost());
        EXPECT_EQ(state.InstStatus() & run::inststatus::Remote, 0);
        for (int i = 0; i < run::kInstrumentSlots; ++i)
            EXPECT_EQ(state.SlotRec(i).State, common::SlotIdle) << i;
        EXPECT_FALSE(state.IsProtocolRunning(0));
        EXPECT_NE(std::find(view.panels.rbegin(), view.panels.rend(), "3:Run State: Unknown"),
                  view.panels.rend());
        // Both calls would normally bring the buttons back; while the instrument is lost they must
        // not.
        state.rtuEnableRunButtons(true);
        state.rtuManageInstrumentControls();
        EXPECT_FALSE(view.buttons["m_picRunProtocol"]);
        EXPECT_FALSE(view.buttons["m_picRunPlate"]);

        // Still silent: Initialize Instrument changes nothing.
        FakeInstrument::wordStatus = 1009;
        ui.ui.boxAnswers.clear();
        EXPECT_NE(state.rtuInitializeInstrumentCommunications(), 0);
        EXPECT_TRUE(state.IsInstrumentLost());
        EXPECT_FALSE(view.buttons["m_picRunProtocol"]);

        // It answers again.
        FakeInstrument::wordStatus = 0;
        // What the instrument reports now decides, not what was known before the loss: an active
        // slot is watched even if the program had started that run itself.
        FakeInstrument::activeSlots = c.foundRunning;
        view.timer.clear();
        EXPECT_EQ(state.rtuInitializeInstrumentCommunications(), 0);
        EXPECT_FALSE(state.IsInstrumentLost());
        EXPECT_EQ(state.IsProtocolRunning(0), c.watched);
        EXPECT_EQ(state.QueryRunLeft(), c.watched ? RunState::RunLeft::GoesOn : RunState::RunLeft::None);
        EXPECT_EQ(view.timer, c.watched ? std::vector<bool>{true} : std::vector<bool>{});
        // Runs are allowed at once when nothing was found, and held back while a found run is
        // watched.
        EXPECT_EQ(view.buttons["m_picRunProtocol"], !c.watched);
        if (!c.watched) continue;
        // Watched as at start-up: its end frees the runs.
        calls.clear();
        Tick();
        EXPECT_EQ(calls, (std::vector<std::string>{"run left 1 12"}));
        FakeInstrument::activeSlots = {};
        Tick();
        EXPECT_FALSE(state.IsProtocolRunning(0));
        EXPECT_TRUE(view.buttons["m_picRunProtocol"]);
    }
}

}  // namespace
