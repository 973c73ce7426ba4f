/*
 * Runs RunState against a fake instrument and a recording view, and checks how it decides which
 * slots and which head hold a protocol. Each test scripts the fake's static answers first, calls
 * RunState, then reads back slot records, run list entries, recorded calls or message boxes. The
 * slot states and the run list are linked: the start-up pass and the slot check before a download
 * both free a stale run list entry, and that entry decides whether a new one is accepted. Because
 * the fake is shared by all tests, it has to be reset before it is scripted.
 */
#include "diagnostics_capture.h"
#include "fake_instrument.h"
#include "platform/ui_service.h"
#include "run/run_state.h"
#include "run_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using run::RunState;
using run::testing::FakeInstrument;
using run::testing::RecordingRunView;

class RunSlotsTest : public testing::Test {
protected:
    // The reset is in the constructor body, so it runs after every member is built, RunState
    // included. A test therefore starts with an empty script, whatever an earlier test left in the
    // fake's statics.
    RunSlotsTest() : scoped(FakeInstrument::Api()) { FakeInstrument::Reset(); }
    std::vector<std::int32_t> States() const {
        std::vector<std::int32_t> s;
        for (int i = 0; i < 5; ++i) s.push_back(state.SlotRec(i).State);
        return s;
    }

    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    kessrin::ScopedKessrinApi scoped;
    RecordingRunView view;
    run::testing::TestRunParts parts;
    // Declared last because it is built from view and parts; members are destroyed in reverse
    // order, so both also outlive it.
    RunState state{view, parts.parts()};
};

TEST_F(RunSlotsTest, InitializingMarksRunningSlotsActiveAtStartAndTheRestIdle) {
    FakeInstrument::activeSlots = {0, 0, 1, 0, 0};
    state.SlotRec(0).ProtocolName = "old";
    state.SlotRec(2).ProtocolName = "kept";
    state.rtuInitializeSlots();
    EXPECT_EQ(States(), (std::vector<std::int32_t>{2, 2, 6, 2, 2}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(state.SlotRec(i).Slot, i);
    EXPECT_EQ(state.SlotRec(0).ProtocolName, "");
    EXPECT_EQ(state.SlotRec(2).ProtocolName, "kept");
    // The argument is not a slot number: slot 0 is idle here, and the answer is true because of
    // slot 2.
    EXPECT_TRUE(state.IsProtocolRunning(0));
}

TEST_F(RunSlotsTest, AStaleRunningEntryIsIdleOnceSlotZeroIsFoundEmpty) {
    state.RunList(0).HeadStatus.RunState = run::headstate::Running;
    // While the entry counts as running it is refused with 1206. The 3 is a buffer handle, not a
    // list index: once accepted, it shows up in RunList(0).
    EXPECT_EQ(state.rtuSetRunListEntry(3, "a.tmo"), 1206);
    state.rtuInitializeSlots();
    EXPECT_EQ(state.RunList(0).HeadStatus.RunState, run::headstate::Idle);
    EXPECT_EQ(state.rtuSetRunListEntry(3, "a.tmo"), 0);
    EXPECT_EQ(state.RunList(0).BufferHandle, 3);
    EXPECT_EQ(state.RunList(0).ProtocolPath, "a.tmo");

    // The same after the download's slot check cleared a terminated run.
    state.RunList(0).HeadStatus.RunState = run::headstate::Paused;
    // Only the slot state and the head status are set; the fake still reports every slot empty,
    // which is what lets the check release the paused entry.
    state.SlotRec(0).State = common::SlotTerminated;
    std::int16_t found = -1;
    EXPECT_EQ(state.rtuGetSlotsReadyForRun(0, found), 0);
    EXPECT_EQ(state.RunList(0).HeadStatus.RunState, run::headstate::Idle);
    EXPECT_EQ(state.rtuSetRunListEntry(4, "b.tmo"), 0);
}

TEST_F(RunSlotsTest, ARunningSlotZeroKeepsItsEntry) {
    FakeInstrument::activeSlots = {1, 0, 0, 0, 0};
    state.RunList(0).HeadStatus.RunState = run::headstate::Running;
    state.rtuInitializeSlots();
    EXPECT_EQ(state.RunList(0).HeadStatus.RunState, run::headstate::Running);
    EXPECT_EQ(state.rtuSetRunListEntry(1, "x"), 1206);
}

TEST_F(RunSlotsTest, SlotScan) {
    // Slots are visited in ascending order, and a later finding replaces an earlier one. In the
    // last case slot 1 runs but is held as 2, giving 1202; slot 4 runs and is held as 4, so it
    // becomes 5 and found becomes 4, yet the status stays 1202. An unknown run keeps its old
    // state, as slot 1 keeps 2. Of the empty slots, those held as 2 or 7 are cleared on the
    // instrument, while those held as 0, 1 or 3 are left alone.
    struct Case {
        const char* name;
        std::array<int, 5> active;
        std::vector<std::int32_t> before;
        std::int32_t status;
        std::int16_t found;
        std::vector<std::int32_t> after;
        std::vector<int> cleared;  // slots emptied on the instrument
    } cases[] = {
        {"all idle", {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, 0, -1, {2, 2, 2, 2, 2}, {0, 1, 2, 3, 4}},
        {"loaded slot zero is not cleared", {0, 0, 0, 0, 0}, {3, 2, 7, 0, 1}, 0, -1, {3, 2, 7, 0, 1}, {1, 2}},
        {"wanted slot running", {1, 0, 0, 0, 0}, {1, 2, 2, 2, 2}, 1203, 0, {5, 2, 2, 2, 2}, {1, 2, 3, 4}},
        {"unknown run in slot 3 is visited last",
         {1, 0, 0, 1, 0},
         {5, 2, 2, 2, 2},
         1202,
         3,
         {5, 2, 2, 2, 2},
         {1, 2, 4}},
        {"known run elsewhere", {0, 0, 1, 0, 0}, {2, 2, 6, 2, 2}, 0, 2, {2, 2, 5, 2, 2}, {0, 1, 3, 4}},
        {"a later success does not clear an error",
         {0, 1, 0, 0, 1},
         {2, 2, 2, 2, 4},
         1202,
         4,
         {2, 2, 2, 2, 5},
         {0, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInstrument::Reset();
        FakeInstrument::activeSlots = c.active;
        // The same RunState serves all cases, so every slot state is overwritten here; otherwise
        // the 5 left by one case would leak into the next.
        for (int i = 0; i < 5; ++i) state.SlotRec(i).State = c.before[static_cast<std::size_t>(i)];
        std::int16_t found = -1;
        EXPECT_EQ(state.rtuGetSlotsReadyForRun(0, found), c.status);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(States(), c.after);
        std::vector<std::string> clears;
        for (const auto& call : FakeInstrument::calls) {
            // rfind with position 0 can match only at the start, so this is a prefix test that
            // drops the other recorded calls.
            if (call.rfind("ClearRunProtocol", 0) == 0) clears.push_back(call);
        }
        std::vector<std::string> expected;
        for (int s : c.cleared) expected.push_back("ClearRunProtocol 0," + std::to_string(s));
        // Comparing whole vectors checks the order of the clears as well as which slots they hit.
        EXPECT_EQ(clears, expected);
    }
}

TEST_F(RunSlotsTest, RunButtonsFollowTheirTableAndBeginRunStaysOff) {
    state.rtuEnableRunButtons(true);
    ASSERT_EQ(view.buttons.size(), 8u);
    for (const auto& [button, enabled] : view.buttons)
        EXPECT_EQ(enabled, button != "m_picBeginRun") << button;
    EXPECT_EQ(view.optionsHidden, 1);
    state.rtuEnableRunButtons(false);
    for (const auto& [button, enabled] : view.buttons) EXPECT_FALSE(enabled) << button;
    // Still 1: enabling the buttons hid the options once, and disabling them does not do so again.
    EXPECT_EQ(view.optionsHidden, 1);
    // Run Prep's Begin Run goes off both times, a run prepared there with it.
    EXPECT_EQ(parts.prep.withdrawn,
              std::vector<std::string>(2,
                                       "This run can no longer be begun as it was prepared.  Prepare the run "
                                       "again."));
}

// No fixture is needed, as the mapping is static. Commands 2 and 3 share state 1, and values
// outside 1 to 4, such as 0 and 9, fall back to 0.
TEST(RunExecCommand, MapsToTheRunStateItLeadsTo) {
    struct Case {
        std::int16_t command;
        std::int32_t state;
    } cases[] = {{1, 2}, {2, 1}, {3, 1}, {4, 0}, {0, 0}, {9, 0}};
    for (const auto& c : cases) EXPECT_EQ(RunState::rtuExecCmdToRunState(c.command), c.state) << c.command;
}

TEST_F(RunSlotsTest, RunListIndexIsChecked) {
    EXPECT_THROW(state.RunList(2), std::out_of_range);
    EXPECT_THROW(state.rtuSetCurrentRunIndex(-1), std::out_of_range);
    // The rejected index must leave the current one untouched.
    EXPECT_EQ(state.rtuQueryCurrentRunIndex(), 0);
    state.SlotRec(0).Protocol.Header.ProtocolUsage = 5;
    EXPECT_EQ(state.rtuQueryPcolRunType(), 5);
}

}  // namespace

namespace {

// The head's own status says whether a protocol is paused on it. Where the library
// cannot address the head (nothing of this program is stored on it) the time it
// still has to run, with no slot running, is all there is.
TEST_F(RunSlotsTest, APausedProtocolIsWhatTheHeadSaysElseWhatTimeItHasLeft) {
    struct Case {
        const char* name;
        std::int32_t read;  // status of the head-status read
        std::int32_t headState;
        std::int16_t headSlot;
        float timeLeft;
        // When the head answers, its own slot number is used, so 3 marks slot 3. When the read
        // fails with 1205 no slot is known, and time left is booked on slot 0.
        int slot;  // held as running at start, -1: none
    } cases[] = {
        {"the head says paused", 0, run::headstate::Paused, 3, 300.0f, 3},
        {"the head says idle, yet reports time left", 0, run::headstate::Idle, 0, 300.0f, -1},
        {"the head cannot be asked, time left", 1205, 0, 0, 300.0f, 0},
        {"the head cannot be asked, no time left", 1205, 0, 0, 0.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInstrument::Reset();
        FakeInstrument::pausedTimeLeft = c.timeLeft;
        PCRHeadStatusB head{};
        head.RunState = c.headState;
        head.Slot = c.headSlot;
        FakeInstrument::headReads.push_back({c.read, head});
        // A new RunState for each case, so that no slot held by the previous case can pass for a
        // result of this one.
        RunState fresh{view, parts.parts()};
        fresh.rtuInitializeSlots();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(fresh.SlotRec(i).State, i == c.slot ? common::SlotActiveAtStart : common::SlotIdle)
                << i;
        EXPECT_EQ(fresh.IsRunLeftPaused(), c.slot >= 0);
        EXPECT_EQ(fresh.IsProtocolRunning(0), c.slot >= 0);
    }
}

// Yes to the start-up question: a head the reset was taken by holds no paused
// protocol, whatever time to complete it still reports; a refused reset leaves it.
TEST_F(RunSlotsTest, AHeadResetAtTheUsersWordHoldsNoPausedProtocolThoughItReportsTimeLeft) {
    struct Case {
        const char* name;
        std::int32_t reset;
        bool stillThere;
    } cases[] = {
        {"reset taken", 0, false},
        {"reset refused", 1009, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInstrument::Reset();
        // The boxes belong to the fixture's recorder, not to the fake instrument, so they are
        // emptied separately for the counts below to hold per case.
        ui.ui.boxes.clear();
        // Left by an earlier program: the head cannot be asked, its protocol has time left.
        FakeInstrument::pausedTimeLeft = 300.0f;
        FakeInstrument::resetAnswer = c.reset;
        FakeInstrument::headReads = {{1205, {}}};
        RunState fresh{view, parts.parts()};
        fresh.rtuInitializeSlots();
        ASSERT_EQ(fresh.SlotRec(0).State, common::SlotActiveAtStart);
        // Scripted again so that the head still cannot be asked during the offer. With 300 still
        // reported as time left, only the outcome of the reset can tell the two cases apart.
        FakeInstrument::headReads = {{1205, {}}};
        ui.ui.boxAnswers = {platform::mb::IdYes};
        fresh.rtuOfferToStopRunStartedBefore();
        ASSERT_GE(ui.ui.boxes.size(), 1u);
        EXPECT_EQ(ui.ui.boxes[0].text.rfind("A protocol is paused on the instrument.", 0), 0u)
            << ui.ui.boxes[0].text;
        // One box is the question itself; a refused reset adds a second one reporting the failure.
        EXPECT_EQ(ui.ui.boxes.size(), c.stillThere ? 2u : 1u);
        if (c.stillThere) {
            EXPECT_EQ(ui.ui.boxes[1].text.rfind("The protocol on the instrument could not be stopped.", 0),
                      0u);
        }
        EXPECT_EQ(fresh.SlotRec(0).State, c.stillThere ? common::SlotActiveAtStart : common::SlotIdle);
        EXPECT_EQ(fresh.IsProtocolRunning(0), c.stillThere);
    }
}

}  // namespace
