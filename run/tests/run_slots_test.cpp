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
    EXPECT_TRUE(state.IsProtocolRunning(0));
}

TEST_F(RunSlotsTest, AStaleRunningEntryIsIdleOnceSlotZeroIsFoundEmpty) {
    state.RunList(0).HeadStatus.RunState = run::headstate::Running;
    EXPECT_EQ(state.rtuSetRunListEntry(3, "a.tmo"), 1206);
    state.rtuInitializeSlots();
    EXPECT_EQ(state.RunList(0).HeadStatus.RunState, run::headstate::Idle);
    EXPECT_EQ(state.rtuSetRunListEntry(3, "a.tmo"), 0);
    EXPECT_EQ(state.RunList(0).BufferHandle, 3);
    EXPECT_EQ(state.RunList(0).ProtocolPath, "a.tmo");

    // The same after the download's slot check cleared a terminated run.
    state.RunList(0).HeadStatus.RunState = run::headstate::Paused;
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
        for (int i = 0; i < 5; ++i) state.SlotRec(i).State = c.before[static_cast<std::size_t>(i)];
        std::int16_t found = -1;
        EXPECT_EQ(state.rtuGetSlotsReadyForRun(0, found), c.status);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(States(), c.after);
        std::vector<std::string> clears;
        for (const auto& call : FakeInstrument::calls) {
            if (call.rfind("ClearRunProtocol", 0) == 0) clears.push_back(call);
        }
        std::vector<std::string> expected;
        for (int s : c.cleared) expected.push_back("ClearRunProtocol 0," + std::to_string(s));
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
    EXPECT_EQ(view.optionsHidden, 1);
}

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
    EXPECT_EQ(state.rtuQueryCurrentRunIndex(), 0);
    state.SlotRec(0).Protocol.Header.ProtocolUsage = 5;
    EXPECT_EQ(state.rtuQueryPcolRunType(), 5);
}

}  // namespace
