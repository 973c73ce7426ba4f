// The run as the poll sees it end or stop: run states and slot states, a pause from
// the instrument, the camera's state, and the boxes told at the end.
#include "run_poll.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace run::testing;
using run::PCRHeadStatusB;

TEST_F(RunPollTest, RunStatusAndEndOfRun) {
    StartRun({PollRow(1, 1, 60, 1)});
    struct Case {
        std::int32_t head;
        std::int32_t before, after;
        const char* panel;    // "" when panel 3 is not written
        const char* runList;  // "" when the run-list line is not written
        const char* holding;
        bool ended;
        bool cleared;  // the run protocol cleared on the instrument
    } cases[] = {
        {1, 1, 5, "3:Running: Run A - Block 1", "", "", false, false},
        {1, 4, 5, "3:Running: Run A - Block 1", "", "", false, false},
        {1, 2, 2, "", "", "", false, false},
        {2, 5, 4, "3:Run A Paused - Block 1", "", "", false, false},
        {2, 4, 4, "", "", "", false, false},
        {3, 5, 0, "3:Run A Completed - Block 1", "Run A Completed", "COMPLETED", true, true},
        {3, 7, 2, "3:Run A Terminated - Block 1", "Run A Terminated.", "", true, false},
        {3, 4, 0, "3:Run A Completed - Block 1", "", "COMPLETED", true, false},
        {3, 2, 2, "", "", "", true, false},
        {0, 5, 2, "3:Run A Completed - Block 1", "Run A Completed.", "COMPLETED", true, false},
        {0, 4, 2, "3:Run A Completed - Block 1", "", "", true, false},
        {0, 7, 2, "3:Run A Terminated - Block 1", "Run A Terminated.", "", true, false},
        {0, 2, 2, "", "", "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.head) + " from " + std::to_string(c.before));
        state.SlotRec(0).State = c.before;
        view.panels.clear();
        view.timer.clear();
        central.runListLine.clear();
        central.holding.clear();
        central.stopTime.clear();
        FakeInstrument::calls.clear();
        files.saved.clear();
        PCRHeadStatusB status = H(c.head, 0, 1, 1, 1);
        poller.rtuUpdateRunStatus(status);
        EXPECT_EQ(state.SlotRec(0).State, c.after);
        EXPECT_EQ(view.panels.empty() ? "" : view.panels.back(), c.panel);
        EXPECT_EQ(central.runListLine, c.runList);
        EXPECT_EQ(central.holding, c.holding);
        EXPECT_EQ(view.timer == std::vector<bool>{false}, c.ended);
        EXPECT_EQ(files.saved.size(), c.ended ? 1u : 0u);
        // Only an idle head writes the stop time.
        EXPECT_EQ(!central.stopTime.empty(), c.ended && c.head == 0);
        const bool clearedSlot = std::find(FakeInstrument::calls.begin(), FakeInstrument::calls.end(),
                                           "ClearRunProtocol 0,0") != FakeInstrument::calls.end();
        EXPECT_EQ(clearedSlot, c.cleared);
    }
    // A status of a slot no entry carries, or of the second head, changes nothing.
    state.SlotRec(0).State = common::SlotRunning;
    PCRHeadStatusB other = H(3, 0, 1, 1, 1);
    other.Slot = 4;
    state.SlotRec(4).Slot = 3;
    poller.rtuUpdateRunStatus(other);
    EXPECT_EQ(state.SlotRec(0).State, common::SlotRunning);
    state.rtuSetCurrentRunIndex(1);
    poller.rtuUpdateRunStatus(H(3, 0, 1, 1, 1));
    EXPECT_EQ(state.SlotRec(0).State, common::SlotRunning);
}

TEST_F(RunPollTest, APauseFromTheInstrumentOffersContinuing) {
    StartRun({PollRow(1, 1, 60, 1)});
    state.SlotRec(0).State = common::SlotRunning;
    central.pauseStop = true;  // the user did not ask for it
    poller.rtuUpdateRunStatus(H(2, 2, 1, 1, 1));
    EXPECT_TRUE(state.SlotRec(0).Holding);
    EXPECT_TRUE(central.pauseOptions);
    EXPECT_FALSE(central.pauseStop);
    // A pause the user asked for: the button was already disabled.
    state.SlotRec(0).State = common::SlotRunning;
    state.SlotRec(0).Holding = false;
    central.pauseOptions = false;
    poller.rtuUpdateRunStatus(H(2, 2, 1, 1, 1));
    EXPECT_FALSE(state.SlotRec(0).Holding);
    EXPECT_FALSE(central.pauseOptions);
    EXPECT_EQ(state.SlotRec(0).State, common::SlotPaused);
}

TEST_F(RunPollTest, AnOpenDoorPausesTheRunAndTellsOnce) {
    StartRun({PollRow(1, 1, 60, 1)});
    Read(H(1, 2, 1, 1, 1, 30), true);
    FakeCamera::aux = run::auxstatus::DoorOpen;
    Read(H(1, 2, 1, 1, 1, 29), true);
    Read(H(1, 2, 1, 1, 1, 28), true);
    EXPECT_EQ(Count("pause"), 2);  // every poll while it stays open
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text.rfind("TestAuxiliaryStatus: ", 0), 0u);
    EXPECT_NE(std::find(view.panels.begin(), view.panels.end(), "2:DOOR OPEN"), view.panels.end());
    EXPECT_FALSE(central.continueEnabled);
    EXPECT_EQ(Count("ManagePCRData"), 1);  // no reading while the door is open

    FakeCamera::aux = 0;
    calls.clear();
    Read(H(2, 2, 1, 1, 1, 28));
    EXPECT_EQ(Count("pause"), 0);
    EXPECT_TRUE(central.continueEnabled);
    EXPECT_EQ(view.panels.back(), "2:");
    EXPECT_EQ(ui.ui.boxes.size(), 1u);
}

TEST_F(RunPollTest, AnOfflineCameraIsRestartedOnEveryPoll) {
    StartRun({PollRow(1, 1, 60, 1)});
    FakeCamera::results["TcdPeloCameraDInit"] = -1;
    state.Camera().Status().Fault = true;
    Read(H(1, 2, 1, 1, 1, 30));
    Read(H(1, 2, 1, 1, 1, 29));
    EXPECT_EQ(std::count(FakeCamera::calls.begin(), FakeCamera::calls.end(), "TcdPeloCameraDInit"), 3);
    EXPECT_EQ(state.Camera().Settings().Status, run::auxstatus::Offline);
    EXPECT_NE(std::find(view.panels.begin(), view.panels.end(), "2:CAMERA OFFLINE"), view.panels.end());
    EXPECT_EQ(ui.ui.boxes.size(), 1u);
}

TEST_F(RunPollTest, TheExposureLimitIsToldOncePerRun) {
    poller.AdviseUserDAConditional("UpdateCurrentExposureMultiplet", 1228, 0);
    poller.AdviseUserDAConditional("UpdateCurrentExposureMultiplet", 1228, 0);
    poller.AdviseUserDAConditional("UpdateCurrentExposureMultiplet", 1133, 0);
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text.rfind("UpdateCurrentExposureMultiplet: ", 0), 0u);
    EXPECT_TRUE(common::DAFault().advised);
}

// The end of a run names, in one box with the data file, the sets cut as incomplete
// and the repeats between two read (kept or cut) ones that no poll read; a termination names only
// the sets cut.
TEST_F(RunPollTest, TheEndOfARunNamesTheSetsLeftOutOfItsFile) {
    analyst.SetODMasterRecFileName(0, "/data/Run A.odm");
    opticaldata::ODDocRec& rec = analyst.Record();
    for (std::int16_t repeat : {1, 2, 5, 6})
        rec.OpticalDataList.push_back(opticaldata::testing::Reading(2, 2, repeat, 3));
    for (std::int16_t repeat : {1, 3})
        rec.OpticalDataList.push_back(opticaldata::testing::Reading(3, 1, repeat, 9));
    rec.DataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());

    poller.NoteDroppedSet(2, 4, false);
    poller.AdviseDroppedSets(false);
    ASSERT_EQ(BoxTexts(),
              (std::vector<std::string>{"The data file /data/Run A.odm\r\nholds every complete "
                                        "reading of this run, but not these data sets, whose steps "
                                        "ended before every dye was read:\r\nStage 2, cycle 4"}));
    ui.ui.boxes.clear();

    poller.NoteDroppedSet(2, 4, false);
    poller.NoteDroppedSet(2, 4, false);
    // Cycle 7, passed unread before the cut cycle 8, is named too.
    poller.NoteDroppedSet(2, 8, false);
    poller.AdviseDroppedSets(true);
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    const std::string& text = ui.ui.boxes[0].text;
    EXPECT_NE(text.find("\r\nStage 2, cycles 3, 4, 7, 8\r\nStage 3, melt step 2"), std::string::npos) << text;
    EXPECT_EQ(ui.ui.boxes[0].style, platform::mb::Exclamation);

    // A new run starts with nothing noted.
    ui.ui.boxes.clear();
    poller.NoteDroppedSet(2, 4, false);
    poller.NewRun(0);
    poller.AdviseDroppedSets(false);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(RunPollTest, InformationBoxes) {
    struct Case {
        std::int16_t kind;
        const char* text;
        const char* box;
    } cases[] = {
        {1, "", "\r\nCalibration complete.  The RME database was successfully updated."},
        {2, "",
         "\r\nThe calibration run terminated normally.\r\nThe RME database will not be updated until "
         "Analysis "
         "Mode is set to Background Subtracted."},
        {3, "PWF", "PWF: \r\nPersistent well factors have been generated.\r\nClick OK to continue."},
    };
    for (const auto& c : cases) {
        ui.ui.boxes.clear();
        poller.AdviseUserDAInfo(c.text, c.kind, platform::mb::Information);
        ASSERT_EQ(ui.ui.boxes.size(), 1u);
        EXPECT_EQ(ui.ui.boxes[0].text, c.box);
        EXPECT_EQ(ui.ui.boxes[0].style, platform::mb::Information);
    }
    ui.ui.boxes.clear();
    poller.AdviseUserDAInfo("", 4, platform::mb::Information);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

}  // namespace
