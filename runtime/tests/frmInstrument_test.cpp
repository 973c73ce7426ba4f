/*
 * Checks the text formatters on their own, then drives the instrument window through its tabs,
 * buttons, timer and direct display calls. A started run is fed head statuses through the scripted
 * instrument, and the tests compare the window's boxes, the commands that reached the instrument,
 * the log lines and the message boxes. The fakes' records are cumulative, so the tests clear them
 * just before the action of interest. Scripted answers such as execAnswer stay in force until they
 * are set again, which is why the order of steps within a test matters.
 */
#include "central_fixture.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace runtime {
namespace {

using run::testing::FakeCamera;
using run::testing::FakeInstrument;
using testing::CentralFixture;
using testing::Status;

// ---- Formatters ----

struct TempCase {
    // A setPointEnd of 0 stands for a step without a gradient: 95.0 with an end of 0.0 reads
    // "95.0", not a range.
    float setPoint, setPointEnd, temperature, temperatureEnd;
    const char* setPointText;
    const char* temperatureText;
};

// Values are compared after rounding to tenths, so 60.0 and 60.04 are both 600 tenths and show as
// one number, while 60.0 and 61.2 show as a range.
TEST(ThermalCyclerFormats, SetPointAndTemperatureWithTheirRanges) {
    const TempCase cases[] = {
        {95.0f, 0.0f, 94.96f, 94.96f, "95.0", "95.0"},
        {60.0f, 70.0f, 60.1f, 60.1f, "60.0 to 70.0", "60.1 to 60.1"},  // a gradient step
        {60.0f, 60.0f, 60.04f, 60.01f, "60.0", "60.0"},                // both round to 600
        {60.0f, 60.0f, 60.0f, 61.2f, "60.0", "60.0 to 61.2"},
        {60.0f, 60.04f, 60.0f, 60.0f, "60.0", "60.0"},
        {-5.0f, 0.0f, -4.96f, -4.96f, "-5.0", "-5.0"},
    };
    for (const TempCase& c : cases) {
        opticaldata::PCRHeadStatusB s{};
        s.Setpoint = c.setPoint;
        s.GradientSetpoint = c.setPointEnd;
        s.Temperature = c.temperature;
        s.GradientTemperature = c.temperatureEnd;
        // Carries the outcome of the first formatter into the second, so the setpoint must be
        // formatted first. With setpoints 60.0 and 70.0 the equal temperatures still read "60.1 to
        // 60.1"; without a setpoint range the temperatures decide for themselves.
        bool range = false;
        EXPECT_EQ(FormatSetPoint(s, range), c.setPointText) << c.setPoint << " " << c.setPointEnd;
        EXPECT_EQ(FormatSampleTemperature(s, range), c.temperatureText) << c.temperature;
    }
}

// In these cases flag 2 wins over 8, and 8 wins over 1 and 4. The end point matters for flag 1
// alone, turning yellow into black and white; 1 | 2 with an end point stays yellow because flag 2
// has already matched.
TEST(ThermalCyclerFormats, MarkerBitmapOfACollectingStepFirstMatchWins) {
    struct Case {
        std::int16_t flags;
        bool endPoint;
        const char* bitmap;
    };
    const Case cases[] = {
        {0, false, ""},
        {1, false, "CameraYellow.bmp"},
        {1, true, "CameraBW.bmp"},
        {1 | 2, true, "CameraYellow.bmp"},
        {1 | 8, false, "CameraGreen.bmp"},
        {4 | 8, false, "CameraGreen.bmp"},
        {4, false, "CameraBW.bmp"},
        {2 | 8, false, "CameraYellow.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataCollectionBitmap(c.flags, c.endPoint), c.bitmap) << c.flags << " " << c.endPoint;
}

// ---- The window ----

class RunTimeCentral : public ::testing::Test, public CentralFixture {
protected:
    // A run started, then read once in stage 2, step 3, repeat 14 at 60 degrees.
    void StartRunAndReadItMidway() {
        // An empty row list is enough, because the head's position comes from the scripted status
        // and not from the protocol's table.
        StartRun({});
        opticaldata::PCRHeadStatusB s = Status(1, 2, 2, 3, 14);
        // Only the lower setpoint and temperature are changed. The gradient ends keep the 95.0 and
        // 94.6 of Status, so this reading displays as a range.
        s.Setpoint = 60.0f;
        s.Temperature = 60.1f;
        Read(s);
    }
};

TEST_F(RunTimeCentral, LoadLeavesTheRunControlsOffAndTheThermalCyclerTabSelected) {
    // Form_Load has already run in the fixture's constructor, so the window is checked as loaded,
    // with no run started.
    EXPECT_EQ(form.tabstripInstrument.SelectedIndex(), frmInstrument::kTabThermalCycler);
    EXPECT_FALSE(form.m_picPauseStop.PictureEnabled());
    EXPECT_FALSE(form.m_picSkipStep.PictureEnabled());
    EXPECT_FALSE(form.m_picSkipCycle.PictureEnabled());
    EXPECT_FALSE(form.m_picAddRepeats.PictureEnabled());
    // Ending the protocol is the one button of these five that is enabled from the start.
    EXPECT_TRUE(form.m_picEndProtocol.PictureEnabled());
    EXPECT_FALSE(form.tmrGetHeadStatus.Enabled());
    EXPECT_EQ(form.tmrGetHeadStatus.Interval(), 100);
    EXPECT_TRUE(form.fraRunningProtocolB1);
    EXPECT_TRUE(form.fraRunningPcolGraphB1);
    EXPECT_FALSE(form.fraStopOptionsB1 || form.fraPauseOptionsB1 || form.imgDataCollection.visible);
    EXPECT_EQ(form.picProtocolGraph.Picture(), "showprotocolgraph_mousedown");
    EXPECT_EQ(form.picRunPcolStopB1.Picture(), "pausestop_disabled");
    EXPECT_FALSE(form.IsProtocolRunning(0));
}

// Only run state 1 blocks the tab; 0, 2 and 3 let it open. The refusal puts the selection back and
// raises no message box.
TEST_F(RunTimeCentral, ImagingServicesIsRefusedSilentlyWhileBlockOneRuns) {
    struct Case {
        std::int32_t runState;
        bool opens;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{3, true}, Case{0, true}}) {
        imaging.calls.clear();
        form.tabstripInstrument.Select(frmInstrument::kTabThermalCycler);
        // Going back to the first tab after a case that opened the imaging tab can record a hide
        // call, which would spoil the exact comparison below.
        imaging.calls.clear();
        state.RunList(0).HeadStatus.RunState = c.runState;
        // UserSelect stands for the user's own click on the tab, the path on which the refusal
        // applies.
        form.tabstripInstrument.UserSelect(frmInstrument::kTabImagingServices);
        if (c.opens) {
            EXPECT_EQ(form.tabstripInstrument.SelectedIndex(), frmInstrument::kTabImagingServices);
            EXPECT_EQ(imaging.calls, (std::vector<std::string>{"ISInitialize", "ISShowForm"}));
            EXPECT_FALSE(form.fraRunningProtocolB1);
        } else {
            EXPECT_EQ(form.tabstripInstrument.SelectedIndex(), frmInstrument::kTabThermalCycler);
            EXPECT_TRUE(form.fraRunningProtocolB1);
            // Only the show call is ruled out here; a refused change is judged by what the user
            // sees.
            EXPECT_EQ(std::count(imaging.calls.begin(), imaging.calls.end(), "ISShowForm"), 0);
        }
        EXPECT_TRUE(ui.ui.boxes.empty()) << c.runState;
    }
}

TEST_F(RunTimeCentral, LeavingImagingServicesDuringAPausedRunResendsTheRunsCameraSettings) {
    StartRun({});
    // Set directly in the run list, without a poll, because a running head would refuse the
    // imaging tab.
    state.RunList(0).HeadStatus.RunState = run::headstate::Paused;
    form.tabstripInstrument.UserSelect(frmInstrument::kTabImagingServices);
    // Cleared after the tab has opened, so the calls checked below come from leaving it.
    FakeCamera::calls.clear();
    form.tabstripInstrument.UserSelect(frmInstrument::kTabThermalCycler);
    EXPECT_EQ(imaging.calls.back(), "ISHideForm");
    // Both filter indexes drop to -1, while the bias and the exposure are sent to the camera at
    // once.
    EXPECT_EQ(state.Camera().Settings().ExFilterIndex, -1);
    EXPECT_EQ(state.Camera().Settings().EmFilterIndex, -1);
    // Matches on the beginning of the recorded call, since the arguments follow the name.
    const auto sent = [](const std::string& name) {
        return std::any_of(FakeCamera::calls.begin(), FakeCamera::calls.end(),
                           [&](const std::string& c) { return c.rfind(name, 0) == 0; });
    };
    EXPECT_TRUE(sent("TcdSetCameraBias"));
    EXPECT_TRUE(sent("TcdSetCameraExposure"));
}

TEST_F(RunTimeCentral, TheRunDisplaysChangeOnlyOnALeftClick) {
    // The click itself carries no button, so the handler depends on the mouse-down before it.
    // After a right button the click leaves the protocol graph shown.
    form.picPlateSetupGrid_MouseDown(common::kRightButton);
    form.picPlateSetupGrid_Click();
    EXPECT_TRUE(form.fraRunningPcolGraphB1);
    form.picPlateSetupGrid_MouseDown(common::kLeftButton);
    form.picPlateSetupGrid_Click();
    EXPECT_FALSE(form.fraRunningPcolGraphB1);
    EXPECT_TRUE(form.fraRealTimeDisplayB1);
    // The two pictures work as a pair: the display being shown has the pressed picture and the
    // other one the normal picture.
    EXPECT_EQ(form.picPlateSetupGrid.Picture(), "showplategrid_mousedown");
    EXPECT_EQ(form.picProtocolGraph.Picture(), "showprotocolgraph_normal");
    // A run start leaves the plate display shown.
    StartRun({});
    EXPECT_TRUE(form.fraRealTimeDisplayB1);
    form.picProtocolGraph_MouseDown(common::kLeftButton);
    form.picProtocolGraph_Click();
    EXPECT_TRUE(form.fraRunningPcolGraphB1);
    EXPECT_FALSE(form.fraRealTimeDisplayB1);
}

TEST_F(RunTimeCentral, TheRunFlagBelongsToBlockOneOnly) {
    // The block argument counts from 0, so block one is index 0; indexes 1 and 2 answer false even
    // with the flag set.
    form.SetProtocolRunningFlag(true);
    EXPECT_TRUE(form.IsProtocolRunning(0));
    EXPECT_FALSE(form.IsProtocolRunning(1));
    EXPECT_FALSE(form.IsProtocolRunning(2));
    form.SetProtocolRunningFlag(false);
    EXPECT_FALSE(form.IsProtocolRunning(0));
}

TEST_F(RunTimeCentral, CallsOfTheRunCodeByCategory) {
    StartRun({});
    // Categories 0 and 6 neither reach the instrument nor stop the run. The call list is empty to
    // begin with because StartRun cleared it.
    form.AcceptDACall(0, 0, "x");
    form.AcceptDACall(6, 0, "x");
    EXPECT_TRUE(FakeInstrument::calls.empty());
    EXPECT_TRUE(form.IsProtocolRunning(0));
    // Category 3 logs its text as it stands, so an empty text still adds one empty line.
    form.AcceptDACall(3, 7, "");
    EXPECT_EQ(log.lines, (std::vector<std::string>{""}));

    FakeInstrument::execAnswer = 5;  // the stop is refused: nothing changes
    form.AcceptDACall(2, 0, "");
    EXPECT_TRUE(form.IsProtocolRunning(0));
    EXPECT_FALSE(form.lblHoldingB1.visible);

    FakeInstrument::execAnswer = 0;
    // Opened beforehand so that the check below proves the termination closes the options.
    form.ShowStopOptions(true);
    form.AcceptDACall(2, 0, "");
    EXPECT_FALSE(form.IsProtocolRunning(0));
    EXPECT_EQ(form.lblHoldingB1.caption, "TERMINATED");
    EXPECT_TRUE(form.lblHoldingB1.visible);
    EXPECT_FALSE(form.fraStopOptionsB1);
    EXPECT_EQ(mainView.panels.back(), "3:Protocol Terminated -Block 1  ");
    // The recorded call begins with the 12 characters of "ExecProtocol" and ends with the command,
    // here 4, the one that terminates the run.
    EXPECT_EQ(FakeInstrument::calls.back().substr(0, 12), "ExecProtocol");
    EXPECT_EQ(FakeInstrument::calls.back().back(), '4');
}

// ---- The head-status display ----

TEST_F(RunTimeCentral, EveryPollShowsTheHeadStatus) {
    StartRun({});
    opticaldata::PCRHeadStatusB s = Status(1, 2, 2, 3, 14);
    s.Setpoint = 60.0f;
    // Differs from the setpoint by more than a tenth, so both the setpoint and the sample
    // temperature display as ranges, the latter even with equal ends.
    s.GradientSetpoint = 70.0f;
    s.Temperature = 60.1f;
    s.GradientTemperature = 60.1f;
    Read(s);
    EXPECT_EQ(form.txtRunStateB1, "Running");
    EXPECT_EQ(form.txtHSCSStateB1, "Dwell");
    EXPECT_EQ(form.txtHSTempMonB1, "Block");
    EXPECT_EQ(form.txtHSCSStageB1, "2");
    EXPECT_EQ(form.txtHSCSStepB1, "3");
    EXPECT_EQ(form.txtHSCSIterationB1, "14");
    EXPECT_EQ(form.txtHSPVSetPointB1, "60.0 to 70.0");
    EXPECT_EQ(form.txtSampleTempB1, "60.1 to 60.1");
    EXPECT_EQ(form.txtHSPVDwellTimeB1, "2:05");
    EXPECT_EQ(form.txtHSCVDwellTimeRemainingB1, "1:00");
    // The run timer's start and the estimate (12.5 s) from now.
    EXPECT_EQ(form.txtRTEStartTime, "10:13 PM");
    // The start at 22:13:20, the second that Read lets pass and the 12.5 s of the estimate stay
    // short of 22:14, so both boxes show the same minute.
    EXPECT_EQ(form.txtRTEStopTime, "10:13 PM");
    // The graph takes the sample.
    EXPECT_EQ(form.graph.Head(0).samples.size(), 1u);
}

// An instrument that no longer answers: where the run was cut stays, what the
// head did then is no longer shown.
TEST_F(RunTimeCentral, ALostInstrumentLeavesNoRunningHeadShown) {
    StartRunAndReadItMidway();
    // The estimate of the run's start.
    ASSERT_FALSE(form.txtRTEStopTime.empty());
    // Values that describe the present moment are blanked, while stage, step, repeat and setpoint
    // stay as the last reading left them.
    form.DisplayHeadStatusUnknown();
    EXPECT_EQ(form.txtRunStateB1, "Unknown");
    EXPECT_EQ(form.txtRTEStopTime, "");
    EXPECT_EQ(form.txtHSCSStateB1, "");
    EXPECT_EQ(form.txtHSCVDwellTimeRemainingB1, "");
    EXPECT_EQ(form.txtSampleTempB1, "");
    EXPECT_FALSE(form.imgDataCollection.visible);
    EXPECT_EQ(form.txtHSCSStageB1, "2");
    EXPECT_EQ(form.txtHSCSStepB1, "3");
    EXPECT_EQ(form.txtHSCSIterationB1, "14");
    // The reading lowered the setpoint to 60.0 but kept the gradient end of 95.0 from Status,
    // hence the range.
    EXPECT_EQ(form.txtHSPVSetPointB1, "60.0 to 95.0");
}

TEST_F(RunTimeCentral, AFailedEstimateLeavesTheStartAndStopTimes) {
    StartRun({});
    // Marker texts that no formatter produces, so any write to the boxes would show.
    form.txtRTEStartTime = "start";
    form.txtRTEStopTime = "stop";
    form.rtuDisplayHeadStatus(Status(1, 2, 1, 1, 1), -1.0f);
    EXPECT_EQ(form.txtRTEStartTime, "start");
    EXPECT_EQ(form.txtRTEStopTime, "stop");
    // An estimate of zero also leaves the stop time; only a positive one gives a new time.
    form.rtuDisplayHeadStatus(Status(1, 2, 1, 1, 1), 0.0f);
    EXPECT_EQ(form.txtRTEStopTime, "stop");
}

TEST_F(RunTimeCentral, ARunStartedBeforeTheProgramShowsItsStateAndTimeLeft) {
    // This program's run given up at the loss of the instrument, found on it again.
    const run::RunGivenUp own{"Killed.tmo", "/home/u/User1/Lost.odm"};
    const std::string givenUp =
        "Given up by this program when the instrument stopped answering: its readings since then are not "
        "collected.";
    const std::string heldIn = "  Its readings until then are in /home/u/User1/Lost.odm.";
    struct Case {
        const char* name;
        run::RunGivenUp run;
        std::int32_t runState;
        float timeLeft;
        const char* state;
        const char* stop;  // "stop": unchanged
        std::string status;
    } cases[] = {
        {"running",
         {},
         run::headstate::Running,
         754.0f,
         "Running",
         "10:25 PM",
         "Started before this program: its readings are not collected.  Time left: 12:34."},
        {"no estimate",
         {},
         run::headstate::Running,
         -1.0f,
         "Running",
         "stop",
         "Started before this program: its readings are not collected."},
        // No stop time while it waits: its end depends on when it goes on.
        {"paused",
         {},
         run::headstate::Paused,
         754.0f,
         "Paused",
         "",
         "Started before this program: its readings are not collected.  Paused on the instrument."},
        {"ended",
         {},
         run::headstate::Idle,
         -1.0f,
         "Idle",
         "10:13 PM",
         "The protocol started before this program has ended."},
        // No end is foreseen of a run no one follows.
        {"lost", {}, -1, -1.0f, "Unknown", "", "The instrument is not responding."},
        {"own running", own, run::headstate::Running, 754.0f, "Running", "10:25 PM",
         givenUp + heldIn + "  Time left: 12:34."},
        {"own, no file named",
         {"Killed.tmo", ""},
         run::headstate::Running,
         -1.0f,
         "Running",
         "stop",
         givenUp},
        {"own paused", own, run::headstate::Paused, 754.0f, "Paused", "",
         givenUp + heldIn + "  Paused on the instrument."},
        {"own ended", own, run::headstate::Idle, -1.0f, "Idle", "10:13 PM",
         "The protocol given up by this program has ended." + heldIn},
        {"own lost", own, -1, -1.0f, "Unknown", "", "The instrument is not responding."},
    };
    // The cases share one window, so each must overwrite whatever the previous one displayed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tells a box left alone from a box cleared: the cases without an estimate expect this
        // text back, the paused and lost ones an empty string.
        form.txtRTEStopTime = "stop";
        form.ShowRunStartedBefore(c.runState, c.timeLeft, c.run);
        EXPECT_EQ(form.txtRunStateB1, c.state);
        // With 754 s left, 22:13:20 plus 12:34 is 22:25:54, shown as "10:25 PM". An ended run
        // shows the present time, "10:13 PM".
        EXPECT_EQ(form.txtRTEStopTime, c.stop);
        EXPECT_EQ(form.lblCycleStatus.caption, c.status);
        // A run without a protocol name gets the fixed wording instead; a run given up by the
        // program shows its own name.
        EXPECT_EQ(form.lblB1RteProtocol.caption,
                  c.run.protocol.empty() ? "(started before this program)" : c.run.protocol);
    }
}

// A run of the program terminated, then a run found on the instrument: the tab
// shows the run found, and nothing of the terminated one beside it; when the run
// found is the one terminated (given up), what the program kept of it too.
TEST_F(RunTimeCentral, ARunFoundIsShownAloneBesideNothingOfTheTerminatedRun) {
    struct Case {
        const char* name;
        run::RunGivenUp found;
        const char* protocol;
        bool keptShown;  // its plate setup and start time
    } cases[] = {
        {"started before this program", {}, "(started before this program)", false},
        {"this program's run given up", {"Run A", "/home/u/User1/A.odm"}, "Run A", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts a fresh run in every case, since the previous one has emptied the boxes and the
        // graph.
        StartRunAndReadItMidway();
        form.ShowHolding("TERMINATED", true);
        const std::string started = form.txtRTEStartTime;
        // These preconditions give the checks below their meaning: a box that was empty all along
        // would pass without having been cleared.
        ASSERT_FALSE(started.empty());
        ASSERT_FALSE(form.txtHSCSStageB1.empty());
        ASSERT_EQ(form.lblB1RtePlateSetup.caption, "Plate A");
        ASSERT_FALSE(form.graph.Head(0).samples.empty());

        form.ShowRunStartedBefore(run::headstate::Running, -1.0f, c.found);
        EXPECT_FALSE(form.lblHoldingB1.visible);
        EXPECT_EQ(form.lblHoldingB1.caption, "");
        EXPECT_EQ(form.txtRunStateB1, "Running");
        EXPECT_EQ(form.lblB1RteProtocol.caption, c.protocol);
        // The start time and the plate setup survive only for the program's own run, whose name
        // "Run A" is that of the terminated one.
        EXPECT_EQ(form.txtRTEStartTime, c.keptShown ? started : "");
        EXPECT_EQ(form.lblB1RtePlateSetup.caption, c.keptShown ? "Plate A" : "");
        for (const std::string* box :
             {&form.txtRTEStopTime, &form.txtHSCSStageB1, &form.txtHSCSStepB1, &form.txtHSCSIterationB1,
              &form.txtHSPVSetPointB1, &form.txtHSPVDwellTimeB1, &form.txtHSCVDwellTimeRemainingB1,
              &form.txtSampleTempB1})
            EXPECT_EQ(*box, "");
        // The graph is emptied in both cases, even when the run found is the program's own.
        EXPECT_TRUE(form.graph.Head(0).samples.empty());
        EXPECT_EQ(form.graph.Head(0).graph, 0);
    }
}

TEST_F(RunTimeCentral, AnIndefiniteHoldStaysHoldWhilePausedUntilARunningFiniteDwell) {
    StartRun({});
    state.SlotRec(0).Slot = 0;
    struct Step {
        std::int32_t runState;
        std::int16_t dwell;
        const char* shown;
        bool holding;
    };
    // The order counts, as the hold is remembered between steps. A dwell of 8191 sets it, a paused
    // reading of 30 leaves it, and only the running reading of 125 lifts it. The paused 3600 then
    // shows "60:00", since no hold is left and minutes do not roll over into hours.
    const Step steps[] = {
        {1, 8191, "HOLD", true}, {2, 30, "HOLD", true},     {2, 8191, "HOLD", true},
        {1, 125, "2:05", false}, {2, 3600, "60:00", false},
    };
    for (const Step& s : steps) {
        opticaldata::PCRHeadStatusB h = Status(s.runState, 2, 1, 1, 1);
        h.DwellTime = s.dwell;
        // A hold reports nothing remaining, and the box must still say HOLD and not a time of
        // zero.
        h.DwellTimeRemaining = s.dwell == 8191 ? 0 : s.dwell;
        form.rtuDisplayHeadStatus(h, 0.0f);
        EXPECT_EQ(form.txtHSPVDwellTimeB1, s.shown) << s.runState << " " << s.dwell;
        EXPECT_EQ(form.txtHSCVDwellTimeRemainingB1, s.shown) << s.runState << " " << s.dwell;
        EXPECT_EQ(state.SlotRec(0).Holding, s.holding) << s.runState << " " << s.dwell;
    }
}

TEST_F(RunTimeCentral, TheSecondHeadLeavesTheDwellBoxesAlone) {
    // Index 1 makes the second head current, while the dwell boxes and the hold flag of slot 0
    // belong to the first.
    state.rtuSetCurrentRunIndex(1);
    form.txtHSPVDwellTimeB1 = "x";
    opticaldata::PCRHeadStatusB h = Status(1, 2, 4, 1, 1);
    h.DwellTime = 8191;
    form.rtuDisplayHeadStatus(h, 0.0f);
    EXPECT_EQ(form.txtHSPVDwellTimeB1, "x");
    EXPECT_FALSE(state.SlotRec(0).Holding);
    // The stage box is written for the second head as well, which proves that the display call did
    // run.
    EXPECT_EQ(form.txtHSCSStageB1, "4");
}

TEST_F(RunTimeCentral, TheMarkerBitmapIsLoadedOnceAndAMissingOneIsOnlyLogged) {
    StartRun({});
    // The marker needs both a collecting step and the step's flags; 1 | 2 selects
    // CameraYellow.bmp.
    acquisition.collectingStep = true;
    poller.Head(0).StepCollectFlags = 1 | 2;
    // No bitmap file in the program folder: logged, no box, the run goes on.
    form.rtuDisplayHeadStatus(Status(1, 2, 3, 1, 1), 0.0f);
    EXPECT_TRUE(ui.ui.boxes.empty());
    EXPECT_TRUE(form.IsProtocolRunning(0));
    // The failed load ends that display call early but is caught and logged under the method's
    // name, so the run goes on.
    EXPECT_FALSE(Lines(" rtuDisplayHeadStatus").empty());
    EXPECT_EQ(form.txtHSCSStageB1, "") << "the boxes after the failure keep their texts";

    const std::string path = platform::paths::Join(folder.path(), "CameraYellow.bmp");
    // Two bytes will do, because the test checks the path and the tag and not the image itself.
    ASSERT_EQ(platform::files::WriteFileAtomic(path, "BM"), 0);
    form.rtuDisplayHeadStatus(Status(1, 2, 3, 1, 1), 0.0f);
    EXPECT_TRUE(form.imgDataCollection.visible);
    // The tag holds the name of the bitmap last loaded; a repeat of the same name is recognised
    // without reading the file.
    EXPECT_EQ(form.imgDataCollection.tag, "CameraYellow.bmp");
    EXPECT_EQ(form.imgDataCollection.path, path);
    // The same kind again does not go to the disk: the file may be gone.
    ASSERT_EQ(::remove(path.c_str()), 0);
    // Emptied so that a second attempt to load the deleted file would show up as a new line.
    log.lines.clear();
    form.rtuDisplayHeadStatus(Status(1, 2, 3, 1, 1), 0.0f);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(form.imgDataCollection.visible);
    // Without a collecting step the marker is hidden, whatever flags the head still carries.
    acquisition.collectingStep = false;
    form.rtuDisplayHeadStatus(Status(1, 1, 3, 2, 1), 0.0f);
    EXPECT_FALSE(form.imgDataCollection.visible);
}

// ---- The run controls ----

TEST_F(RunTimeCentral, PauseContinueAndEndThroughTheButtons) {
    // The start enables the pause button, which was off after loading.
    StartRun({});
    EXPECT_TRUE(form.m_picPauseStop.PictureEnabled());
    // A pause refused by the instrument changes no control.
    FakeInstrument::execAnswer = 3;
    form.RunPcolStopB1_Click();
    // The controls follow the instrument's answer and not the click, so a refusal leaves the
    // button usable for another try.
    EXPECT_TRUE(form.m_picPauseStop.PictureEnabled());
    EXPECT_FALSE(form.fraStopOptionsB1);
    FakeInstrument::execAnswer = 0;

    form.m_picPauseStop.PictureBox_MouseDown(common::kLeftButton);
    form.m_picPauseStop.PictureBox_Click();
    // Button and options change places: while the run is held, pausing is off and the stop options
    // offer to continue or to end.
    EXPECT_FALSE(form.m_picPauseStop.PictureEnabled());
    EXPECT_TRUE(form.fraStopOptionsB1);
    EXPECT_EQ(form.lblHoldingB1.caption, "HOLDING");
    EXPECT_TRUE(form.lblHoldingB1.visible);

    // A refused continue has already cleared the label.
    FakeInstrument::execAnswer = 3;
    form.StopContinueB1_Click();
    EXPECT_FALSE(form.lblHoldingB1.visible);
    // Apart from the label the window still counts as paused after the refusal, so the user can
    // try again.
    EXPECT_FALSE(form.m_picPauseStop.PictureEnabled());
    EXPECT_TRUE(form.fraStopOptionsB1);
    FakeInstrument::execAnswer = 0;
    form.StopContinueB1_Click();
    EXPECT_TRUE(form.m_picPauseStop.PictureEnabled());
    EXPECT_FALSE(form.fraStopOptionsB1);

    // A pause of the instrument's own, continued from its options.
    form.ShowPauseOptions(true);
    // Sets up by hand what a pause raised by the instrument would show, so that only the way out
    // of it is tested.
    form.SetPauseStopEnabled(false);
    form.ShowHolding("HOLDING", true);
    form.EndPauseB1_Click();
    EXPECT_FALSE(form.fraPauseOptionsB1);
    EXPECT_FALSE(form.lblHoldingB1.visible);
    EXPECT_TRUE(form.m_picPauseStop.PictureEnabled());

    const std::vector<std::string> sent(FakeInstrument::calls.begin(), FakeInstrument::calls.end());
    std::vector<char> commands;
    for (const std::string& c : sent)
        if (c.rfind("ExecProtocol", 0) == 0) commands.push_back(c.back());
    // In order: the refused pause, the accepted pause, the refused continue, the accepted
    // continue, and the continue from the pause options. Refused commands are listed too, since
    // the instrument records a call before its answer matters.
    EXPECT_EQ(commands, (std::vector<char>{'1', '1', '2', '2', '2'}));
}

TEST_F(RunTimeCentral, EndingTheProtocolAsksFirstAndNoSendsNothing) {
    StartRun({});
    // The run is paused first because the command to end it sits among the stop options.
    form.RunPcolStopB1_Click();
    // Removes the pause command, so that after the answer No an empty list means nothing was sent.
    FakeInstrument::calls.clear();
    ui.ui.boxAnswers = {platform::mb::IdNo};
    form.StopAbortB1_Click();
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text,
              "This action will terminate the running protocol on Block 1 and go to idle temperature.  "
              "Proceed?");
    EXPECT_EQ(ui.ui.boxes[0].style, platform::mb::YesNo);
    EXPECT_EQ(ui.ui.boxes[0].title, "Parvex");
    EXPECT_TRUE(FakeInstrument::calls.empty());
    EXPECT_TRUE(form.fraStopOptionsB1);
    EXPECT_TRUE(form.IsProtocolRunning(0));

    ui.ui.boxAnswers = {platform::mb::IdYes};
    form.StopAbortB1_Click();
    // The terminate command is the first thing sent after Yes.
    EXPECT_EQ(FakeInstrument::calls.front().back(), '4');
    EXPECT_EQ(state.SlotRec(0).State, common::SlotTerminated);
    EXPECT_FALSE(form.IsProtocolRunning(0));
    EXPECT_EQ(form.lblHoldingB1.caption, "TERMINATED");
    EXPECT_FALSE(form.fraStopOptionsB1);
    // Two panel texts are written in this order: the termination in panel 3, then an empty text in
    // panel 2.
    EXPECT_EQ(mainView.panels[mainView.panels.size() - 2], "3:Protocol Terminated -Block 1  ");
    EXPECT_EQ(mainView.panels.back(), "2:");

    // The poll then ends the run with the texts of a terminated slot.
    opticaldata::PCRHeadStatusB idle = Status(0, 0, 1, 1, 1);
    // An idle head on the next tick is what stops the polling; the termination alone is not
    // checked to do so.
    Read(idle);
    EXPECT_FALSE(form.tmrGetHeadStatus.Enabled());
}

TEST_F(RunTimeCentral, RunTimeEditingSendsItsCommandsOrSaysWhyNot) {
    StartRun({});
    common::DADiagnostics().CameraSettings = true;
    // Setting the value does not run the handler, so the click has to be called as well.
    form.chkEditEnable = true;
    form.chkEditEnable_Click();
    EXPECT_TRUE(form.m_picSkipStep.PictureEnabled() && form.m_picSkipCycle.PictureEnabled() &&
                form.m_picAddRepeats.PictureEnabled());

    form.ExtendRepeats_Click();
    form.ExtendRepeats_Click();
    form.CancelStep_Click();
    // The acquisition role decides whether the cycle may be skipped. When it says no, the user
    // gets a line in the bar and the instrument is not called.
    acquisition.cancelCycleAllowed = false;
    form.CancelCycle_Click();  // first repeat of a collecting cycle: nothing sent
    acquisition.cancelCycleAllowed = true;
    form.CancelCycle_Click();
    // Five clicks give four calls, the disallowed skip being the missing one. Each click on the
    // repeats adds 10, so two clicks send the command twice.
    EXPECT_EQ(FakeInstrument::calls, (std::vector<std::string>{"AddCycles 0,10", "AddCycles 0,10",
                                                               "TerminateDwell 0", "SetCycles 0,0"}));
    EXPECT_EQ(Lines("IC:"), (std::vector<std::string>{"IC: +10 REPEATS", "IC: +10 REPEATS",
                                                      "IC: Cancelled DWELL", "IC: Cancelled REPEATS"}));

    // From here the instrument refuses the edits, so each click reports its own failure in the
    // bar.
    FakeInstrument::editAnswer = 1;
    form.CancelStep_Click();
    form.CancelCycle_Click();
    form.ExtendRepeats_Click();
    // The bar has not been cleared since the test began, so its first line is the disallowed skip
    // from above and the three refusals follow in click order.
    std::vector<std::string> bar;
    for (const auto& line : ui.ui.barLines) {
        bar.push_back(line.text);
        EXPECT_EQ(line.type, 1);
        EXPECT_TRUE(line.beep);
    }
    EXPECT_EQ(bar,
              (std::vector<std::string>{"Skip not allowed in first repeat of collect enabled cycle.",
                                        "Unable to cancel current step.", "Unable to cancel current cycle.",
                                        "Unable to extend repeat count."}));

    // Switching editing off disables the three buttons again, although the run is still going.
    form.chkEditEnable = false;
    form.chkEditEnable_Click();
    EXPECT_FALSE(form.m_picSkipStep.PictureEnabled() || form.m_picSkipCycle.PictureEnabled() ||
                 form.m_picAddRepeats.PictureEnabled());
}

TEST_F(RunTimeCentral, TheRunStartShowsItsNamesAndTheTimerTicksThePoll) {
    // Starts from the other tab, so the check below proves that the run start brings the thermal
    // cycler tab forward.
    form.tabstripInstrument.Select(frmInstrument::kTabImagingServices);
    StartRun({});
    EXPECT_EQ(form.tabstripInstrument.SelectedIndex(), frmInstrument::kTabThermalCycler);
    EXPECT_EQ(form.lblB1RteProtocol.caption, "Run A");
    EXPECT_EQ(form.lblB1RtePlateSetup.caption, "Plate A");
    EXPECT_EQ(form.lstbxRteRunListB1, (std::vector<std::string>{"Run A RUNNING"}));
    // The text set at the start, before any reading. A reading replaces it with the formatted
    // time, such as "1:00" for 60 s.
    EXPECT_EQ(form.txtHSCVDwellTimeRemainingB1, "00:00");
    EXPECT_TRUE(form.tmrGetHeadStatus.Enabled());
    EXPECT_NE(form.graph.Head(0).graph, 0);
    EXPECT_FALSE(form.txtRTEStartTime.empty());
    // The end of the run switches the timer off.
    Read(Status(1, 2, 1, 1, 1));
    // The reading before this one shows the head running; run state 3 after it counts as
    // completion, which stops the timer and relabels the run in the list.
    Read(Status(3, 0, 1, 1, 1));
    EXPECT_FALSE(form.tmrGetHeadStatus.Enabled());
    EXPECT_EQ(form.lblHoldingB1.caption, "COMPLETED");
    EXPECT_EQ(form.lstbxRteRunListB1, (std::vector<std::string>{"Run A Completed"}));
}

}  // namespace
}  // namespace runtime
