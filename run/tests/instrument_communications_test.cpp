/*
 * These tests drive the start-up of the instrument link, and its repeat by Initialize Instrument,
 * against the scripted instrument. A test sets the answers, calls RunState, and then compares the
 * returned status, the panels, the message boxes, the buttons and the requests that reached the
 * instrument. The path under test opens the port, reads the status word, asks for remote control
 * if needed and queries the slots only when all of that succeeded. The script and the recordings
 * persist between calls, so tests with several steps clear them by hand.
 */
#include "diagnostics_capture.h"
#include "fake_instrument.h"
#include "kessrin/kessrin.h"
#include "platform/ui_service.h"
#include "run/run_state.h"
#include "run_parts.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using run::RunState;
using run::testing::FakeInstrument;
using run::testing::RecordingRunView;

class InstrumentCommunicationsTest : public testing::Test {
protected:
    // The table is installed while the members are built, before state exists. The body runs after
    // all members, so each test starts from a fresh script and an empty call list.
    InstrumentCommunicationsTest() : scoped(FakeInstrument::Api()) { FakeInstrument::Reset(); }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : ui.ui.boxes) texts.push_back(box.text);
        return texts;
    }
    int SlotQueries() const {
        int n = 0;
        // rfind with position 0 tests for a prefix, so the head and slot numbers in the logged
        // text do not matter.
        for (const auto& call : FakeInstrument::calls) n += call.rfind("QuerySlotActive", 0) == 0 ? 1 : 0;
        return n;
    }

    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    kessrin::ScopedKessrinApi scoped;
    RecordingRunView view;
    run::testing::TestRunParts parts;
    // The state is declared last because it uses the view and the parts; it is destroyed first,
    // while they and the scripted table are still there.
    RunState state{view, parts.parts()};
};

TEST_F(InstrumentCommunicationsTest, ALinkThatDoesNotOpenRunsInEditModeOnly) {
    FakeInstrument::openAnswer = 0;
    // The slot is marked loaded beforehand to show that a failed link leaves the slot records as
    // they were.
    state.SlotRec(2).State = common::SlotLoaded;
    EXPECT_EQ(state.rtuInitializeInstrumentCommunications(), 1067);
    EXPECT_EQ(FakeInstrument::openCalls, 4);  // two tries of two port indices
    EXPECT_EQ(view.panels, (std::vector<std::string>{"3:Running: Com Port Error"}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{" Com Port failure.  Running in Edit Mode only."}));
    EXPECT_EQ(SlotQueries(), 0);
    EXPECT_EQ(state.SlotRec(2).State, common::SlotLoaded);
}

// One RunState goes through all cases, so each must replace what the one before left behind. The
// words are judged by their bits: 10 is remote with another bit set and still counts as ready,
// while 3 and 7 contain the remote bit and still end as a fault. Word 7 also shows that a fault
// outranks the self-test, which word 6 reports.
TEST_F(InstrumentCommunicationsTest, TheInstrumentStatesEndInTheirPanelsAndMessages) {
    struct Case {
        const char* name;
        std::deque<std::int16_t> words;
        int remoteError;
        int controlAnswer;
        int emulation;
        std::int32_t status;
        std::string panel;
        std::vector<std::string> boxes;
        // A request of 1 is expected only when the first word lacks the remote bit and the link
        // has no error. The silent instrument also answers word 0, but its link error means that
        // it is not asked.
        std::vector<int> requests;
    } cases[] = {
        {"already in remote", {2}, 0, 0, 0, 0, "3:Running: Ready", {}, {}},
        {"emulated", {2}, 0, 0, 3, 0, "3:Running: EMULATION MODE ONLY", {}, {}},
        {"taken into remote", {0, 2}, 0, 0, 0, 0, "3:Running: Ready", {}, {1}},
        {"remote and dual head", {10}, 0, 0, 0, 0, "3:Running: Ready", {}, {}},
        {"refuses remote",
         {0},
         0,
         1009,
         0,
         1207,
         "3:Running: Instrument not in Remote",
         {" Unable to put Instrument in Remote.  Running in Edit Mode only."},
         {1}},
        {"silent instrument",
         {0},
         1,
         0,
         0,
         1207,
         "3:Running: Instrument not in Remote",
         {" Unable to put Instrument in Remote.  Running in Edit Mode only."},
         {}},
        {"fault",
         {3},
         0,
         0,
         0,
         1208,
         "3:Running: Instrument Fault",
         {"  Instrument failure.  Running in Edit Mode only."},
         {}},
        {"fault before self-test",
         {7},
         0,
         0,
         0,
         1208,
         "3:Running: Instrument Fault",
         {"  Instrument failure.  Running in Edit Mode only."},
         {}},
        {"self-test",
         {6},
         0,
         0,
         0,
         1209,
         "3:Running: Instrument Not Ready",
         {" Instrument performing self-test."},
         {}},
        {"fault found after taking remote",
         {0, 3},
         0,
         0,
         0,
         1208,
         "3:Running: Instrument Fault",
         {"  Instrument failure.  Running in Edit Mode only."},
         {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This also empties the call list, so the slot queries counted below belong to this case
        // alone.
        FakeInstrument::Reset();
        FakeInstrument::words = c.words;
        FakeInstrument::remoteError = c.remoteError;
        FakeInstrument::controlAnswer = c.controlAnswer;
        FakeInstrument::emulation = c.emulation;
        view.panels.clear();
        ui.ui.boxes.clear();
        EXPECT_EQ(state.rtuInitializeInstrumentCommunications(), c.status);
        // The size is asserted because the next lines index both entries; a failure here ends the
        // whole test, not just this case.
        ASSERT_EQ(view.panels.size(), 2u);
        // The panel shows the first word read, even when a later one decides the result: the
        // script {0, 2} shows 0 and still ends in Ready. The script was copied into the fake, so
        // c.words still has its front.
        EXPECT_EQ(view.panels[0], "3:Instrument Status: " + std::to_string(c.words.front()));
        EXPECT_EQ(view.panels[1], c.panel);
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(FakeInstrument::controlRequests, c.requests);
        // A successful start-up queries each of the five slots once, and a failed one queries
        // none.
        EXPECT_EQ(SlotQueries(), c.status == 0 ? 5 : 0);
        EXPECT_EQ(state.rtuQueryCurrentRunIndex(), 0);
    }
}

TEST_F(InstrumentCommunicationsTest, AFailedStatusReadIsNeitherAnEmptyWordNorARemoteOne) {
    // The first start-up finds the instrument in remote.
    FakeInstrument::words = {2};
    // This leaves the remote bit set in the state, so the check below proves that a failed read
    // clears it rather than keeping the old word.
    ASSERT_EQ(state.rtuInitializeInstrumentCommunications(), 0);
    // Then the serial call fails inside the library: the word is unknown, so remote
    // control is not asked for, and the instrument is under no one's control.
    FakeInstrument::Reset();
    FakeInstrument::wordStatus = 1009;
    view.panels.clear();
    EXPECT_EQ(state.rtuInitializeInstrument(), 1207);
    EXPECT_EQ(state.InstStatus() & run::inststatus::Remote, 0);
    EXPECT_TRUE(FakeInstrument::controlRequests.empty());
    EXPECT_TRUE(view.panels.empty());
}

// The start-up takes the link as the search left it; Initialize Instrument asks it to
// open the port again.
TEST_F(InstrumentCommunicationsTest, OnlyInitializeInstrumentAsksTheLinkToOpenItsPortAgain) {
    FakeInstrument::openAnswer = 0;
    EXPECT_EQ(state.rtuInitializeInstrumentCommunications(), 1067);
    // Both port indexes are tried in turn, and then both once more.
    EXPECT_EQ(FakeInstrument::openPorts, (std::vector<int>{0, 1, 0, 1}));
    // Only the attempts of the second call should be compared.
    FakeInstrument::openPorts.clear();
    EXPECT_EQ(state.rtuInitializeInstrumentCommunications(), 1067);
    const int again = KESSRIN_OPEN_PORT_AGAIN;
    // The ask to open again is a flag combined with the port index, so 1 | again still names port
    // 1. The second call carries it on all four attempts, although the first call never opened the
    // link.
    EXPECT_EQ(FakeInstrument::openPorts, (std::vector<int>{again, 1 | again, again, 1 | again}));
}

// An Initialize Instrument that fails leaves the program as a failed start-up does:
// every run command off, the instrument taken as not in remote, so that the end of
// the program asks nothing of it; found again, the run commands are on.
TEST_F(InstrumentCommunicationsTest, AFailedInitializeTurnsTheRunCommandsOffAndTheEndAsksNothing) {
    const std::string notInRemote = " Unable to put Instrument in Remote.  Running in Edit Mode only.";
    struct Case {
        const char* name;
        int openAnswer;
        int wordStatus;
        int remoteError;
        std::int32_t status;
        std::string box;
    } cases[] = {
        {"the port does not open again", 0, 0, 0, 1067, " Com Port failure.  Running in Edit Mode only."},
        {"the status read fails", 1, 1009, 8, 1207, notInRemote},
        {"the status read meets a link error", 1, 0, 8, 1207, notInRemote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInstrument::Reset();
        FakeInstrument::words = {2};
        RecordingRunView shown;
        // Each case gets its own state and view, so buttons switched off in one case cannot make
        // the next one pass.
        RunState s{shown, parts.parts()};
        ASSERT_EQ(s.rtuInitializeInstrumentCommunications(), 0);
        s.rtuManageInstrumentControls();
        // The button has to be on here, or finding it off after the failure would prove nothing.
        ASSERT_TRUE(shown.buttons["m_picRunProtocol"]);

        // The failure is scripted only after a good start-up, so the cases test the loss of a
        // working instrument.
        FakeInstrument::openAnswer = c.openAnswer;
        // A read the link failed gives no word.
        FakeInstrument::words = {0};
        FakeInstrument::wordStatus = c.wordStatus;
        FakeInstrument::remoteError = c.remoteError;
        ui.ui.boxes.clear();
        EXPECT_EQ(s.rtuInitializeInstrumentCommunications(), c.status);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        EXPECT_EQ(s.InstStatus() & run::inststatus::Remote, 0);
        // The buttons are checked without another call to rtuManageInstrumentControls, so the
        // failed initialize itself must have switched them off.
        for (const run::RunButtonRow& row : run::kRunButtons)
            EXPECT_FALSE(shown.buttons[row.button]) << row.button;
        ASSERT_FALSE(shown.menu.empty());
        // The menu entry stays enabled, since it is the user's way to try again.
        EXPECT_TRUE(shown.menu.back());

        // Requests and boxes from the initialize are cleared, so whatever appears next comes from
        // rtuLocalMode.
        FakeInstrument::controlRequests.clear();
        ui.ui.boxes.clear();
        s.rtuLocalMode();
        EXPECT_TRUE(FakeInstrument::controlRequests.empty());
        EXPECT_TRUE(BoxTexts().empty());

        FakeInstrument::Reset();
        FakeInstrument::words = {2};
        EXPECT_EQ(s.rtuInitializeInstrumentCommunications(), 0);
        // Recovery does not simply switch every button on: each row of the table says through
        // enabledByTrue which state belongs to an available instrument.
        for (const run::RunButtonRow& row : run::kRunButtons)
            EXPECT_EQ(shown.buttons[row.button], row.enabledByTrue) << row.button;
    }
}

TEST_F(InstrumentCommunicationsTest, ALinkErrorIsLoggedAndReEnablesInitializeInstrument) {
    FakeInstrument::remoteError = 1;
    state.rtuInitializeInstrumentCommunications();
    ASSERT_FALSE(log.lines.empty());
    // The first line is the one checked, because the start-up may log more after it.
    EXPECT_EQ(log.lines[0], "Parvex return code = 1 from GetRemoteError");
    ASSERT_FALSE(view.menu.empty());
    EXPECT_TRUE(view.menu.back());
}

TEST_F(InstrumentCommunicationsTest, ALinkErrorDuringARunLeavesInitializeInstrumentDisabled) {
    // The running flag is the only difference between the two checks below. The scripted error
    // stays at 6, so the second check meets the same error and enables the menu entry.
    state.SetProtocolRunningFlag(true);
    FakeInstrument::remoteError = 6;
    EXPECT_EQ(state.CheckRemoteError(), 6);
    // The error is logged and returned during a run as well; only the menu entry is held back.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Parvex return code = 6 from GetRemoteError"}));
    EXPECT_TRUE(view.menu.empty());
    state.SetProtocolRunningFlag(false);
    state.CheckRemoteError();
    EXPECT_EQ(view.menu, (std::vector<bool>{true}));
}

TEST_F(InstrumentCommunicationsTest, ControlsFollowTheRemoteBitAndHeadZero) {
    FakeInstrument::words = {2};
    state.rtuInitializeInstrumentCommunications();
    view.buttons.clear();
    view.menu.clear();
    state.rtuManageInstrumentControls();
    EXPECT_TRUE(view.buttons["m_picRunProtocol"]);
    EXPECT_EQ(view.menu, (std::vector<bool>{true}));

    // Running or paused: nothing changes.
    for (std::int32_t busy : {run::headstate::Running, run::headstate::Paused}) {
        state.RunList(0).HeadStatus.RunState = busy;
        view.buttons.clear();
        view.menu.clear();
        state.rtuManageInstrumentControls();
        // Empty recordings mean that the view was not called at all, which is stricter than
        // finding the buttons unchanged.
        EXPECT_TRUE(view.buttons.empty());
        EXPECT_TRUE(view.menu.empty());
    }

    FakeInstrument::Reset();
    FakeInstrument::words = {0};
    FakeInstrument::controlAnswer = 1009;
    state.rtuInitializeInstrumentCommunications();
    view.buttons.clear();
    state.rtuManageInstrumentControls();
    EXPECT_FALSE(view.buttons["m_picRunProtocol"]);
    EXPECT_TRUE(view.menu.back());
}

TEST_F(InstrumentCommunicationsTest, LocalModeReleasesOnlyAnInstrumentInRemote) {
    FakeInstrument::words = {0};
    FakeInstrument::controlAnswer = 1009;
    state.rtuInitializeInstrumentCommunications();
    // The start-up read word 0 and so asked for control itself; that request has to go before the
    // release is tested.
    FakeInstrument::controlRequests.clear();
    ui.ui.boxes.clear();
    state.rtuLocalMode();
    EXPECT_TRUE(FakeInstrument::controlRequests.empty());

    FakeInstrument::Reset();
    FakeInstrument::words = {2};
    state.rtuInitializeInstrumentCommunications();
    // The refusal is set after the start-up and so applies to the release alone. Word 2 is already
    // remote, so the start-up makes no request and the single 0 below is the release.
    FakeInstrument::controlAnswer = 1009;
    state.rtuLocalMode();
    EXPECT_EQ(FakeInstrument::controlRequests, (std::vector<int>{0}));
    EXPECT_EQ(
        BoxTexts(),
        (std::vector<std::string>{" Instrument Error: Unable to restore instrument to local control."}));
}

}  // namespace
