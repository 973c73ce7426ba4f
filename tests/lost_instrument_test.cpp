// The run buttons on the roads where the instrument is lost, runs a protocol that
// was started before this program or that this program gave up with its cable
// pulled, or is not found by Initialize Instrument, on tcsim as a program of its own:
// every run command waits while the program says so, a run prepared before the loss
// waits to be prepared again, with Run Prep saying what is left to do and showing the
// well-factor source the run prepared again takes, and no click reaches a box that
// asks to close the program. Begin Run on an instrument that stopped answering is
// refused after one wait for it, whichever road prepared the run.
#include "lost_instrument.h"

#include "ShellProgram.h"
#include "killed_program.h"

#include "frmEditView.h"
#include "frmLibraryView.h"
#include "mdifrmMainScreenView.h"
#include "opticaldata/odf_file.h"
#include "picture_images.h"
#include "protocol/run_load.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace lostinstrument;

enum class Road {
    TcsimKilledMidRun,        // (a)
    RunLeftEnds,              // (b)
    RunLeftThenTcsimKilled,   // (c)
    InitializeFindsARunLeft,  // (d)
    RunLeftPaused,            // (e)
    TcsimStartedAgain,        // (f)
    NeverFoundThenFound,      // (g)
    KilledWhileIdle,          // (h)
    StoppedWhileIdle,         // (i)
    AdapterPulledMidRun,      // (j)
};

struct RoadCase {
    Road road;
    const char* name;
};

std::ostream& operator<<(std::ostream& out, const RoadCase& road) {
    return out << road.name;
}

class LostInstrumentRoads : public LostInstrument, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(LostInstrumentRoads, RunsWaitWhereTheProgramSaysSoAndNoClickAsksToCloseIt) {
    const Road road = GetParam().road;
    shell::ui::ShellProgram program;
    switch (road) {
        case Road::TcsimKilledMidRun: {
            Start(program, false, true);
            ASSERT_NO_FATAL_FAILURE(BeginOwnRun(program));
            Step(program, "own run going on", kRunsWait, kOwnData);
            StopTcsim(SIGKILL);
            ASSERT_NO_FATAL_FAILURE(WaitForTheLoss(program));
            Step(program, "instrument lost", kRunsWaitDataFree, kOwnData);
            break;
        }
        case Road::RunLeftEnds:
        case Road::RunLeftThenTcsimKilled:
        case Road::RunLeftPaused: {
            std::vector<std::string> logged;
            // Twenty cycles: the run left ends while the test waits.
            ASSERT_NO_FATAL_FAILURE(KillTheProgramDuringItsRun(road == Road::RunLeftEnds ? 20 : 40, logged,
                                                               road == Road::RunLeftPaused));
            const bool paused = road == Road::RunLeftPaused;
            ASSERT_NO_FATAL_FAILURE(StartAgain(program, mb::IdNo, paused));
            ExpectWatched(program, paused ? "Paused" : "Running");
            Step(program, "run left watched", kRunsWait);
            if (road == Road::RunLeftEnds) {
                ASSERT_NO_FATAL_FAILURE(WaitForTheRunLeftToEnd(program));
                Step(program, "run left ended", kRunsFree);
                RunProtocolPreparesARun(program);
            } else if (road == Road::RunLeftThenTcsimKilled) {
                StopTcsim(SIGKILL);
                ASSERT_NO_FATAL_FAILURE(WaitForTheLoss(program));
                Step(program, "instrument lost", kRunsWaitDataFree);
            } else {
                // Polls later, the paused protocol is still on the instrument.
                WaitFor([] { return false; }, 4);
                ExpectWatched(program, "Paused");
                EXPECT_EQ(StatusPanel3(program), "Paused: protocol started before this program - Block 1");
                Step(program, "still paused", kRunsWait);
            }
            break;
        }
        case Road::TcsimStartedAgain: {
            Start(program, false, true);
            ASSERT_NO_FATAL_FAILURE(BeginOwnRun(program));
            StopTcsim(SIGKILL);
            ASSERT_NO_FATAL_FAILURE(WaitForTheLoss(program));
            Step(program, "instrument lost", kRunsWaitDataFree, kOwnData);
            // Started again at the same port, as the README says; found by Initialize
            // Instrument through the menu, with no box.
            // Each dwell held until the program is done with its step, however busy the
            // machine: the new run's every step is read with all its dyes.
            ASSERT_NO_FATAL_FAILURE(StartTcsim(runroad::HoldDwells{}, program));
            const std::size_t boxes = ui.ui.boxes.size();
            ASSERT_NO_FATAL_FAILURE(ClickInitializeInstrument(program));
            EXPECT_EQ(ui.ui.boxes.size(), boxes) << Shown();
            EXPECT_EQ(StatusPanel3(program), "Running: EMULATION MODE ONLY");
            ExpectFoundIdle(program);
            Step(program, "instrument found again", kRunsFree, kOwnData);
            ASSERT_NO_FATAL_FAILURE(RunToItsEnd(program));
            break;
        }
        case Road::KilledWhileIdle:
        case Road::StoppedWhileIdle: {
            const bool killed = road == Road::KilledWhileIdle;
            // Every dwell held until the program is done with its step, however busy the
            // machine: a run on each side, each step read whole.
            StopTcsim(SIGTERM);
            hold_ = runroad::HoldDwells{};
            ASSERT_NO_FATAL_FAILURE(StartTcsim());
            Start(program, false, true);
            ASSERT_NO_FATAL_FAILURE(RunToItsEnd(program, "Before.odm"));
            Step(program, "run ended", kRunsFree, "Before.odm");
            // A run prepared in Run Prep while the instrument was there.
            ASSERT_NO_FATAL_FAILURE(
                RunFromTheLibrary(program, std::string(kName) + ".psm", std::string(kName) + ".tmo"));
            ASSERT_NO_FATAL_FAILURE(LoseWhileIdleAndInitialize(program, killed));
            // As after the same box at start-up: edit mode only, Begin Run off too.
            Step(program, "Initialize Instrument failed", kRunsWaitDataFree, "Before.odm");
            EXPECT_EQ(RunPrepSays(program), kPrepareAgain);
            // The well-factor source stays the user's to choose for the run prepared again.
            ASSERT_EQ(program.Run().WellFactorModes().GetWellFactorMode(), run::wfmode::Persistent);
            const std::int16_t chosen = ClickEachSource(program, true, run::wfmode::Dynamic);
            ASSERT_EQ(chosen, run::wfmode::Dynamic);
            // Back at its path (or going on) and found by Initialize Instrument, with no box.
            if (killed) {
                ASSERT_NO_FATAL_FAILURE(StartTcsim());
            } else {
                ContinueTcsim();
            }
            ASSERT_NO_FATAL_FAILURE(ClickInitializeInstrument(program));
            EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
            EXPECT_EQ(StatusPanel3(program), "Running: EMULATION MODE ONLY");
            ExpectFoundIdle(program);
            // The run prepared before the loss waits to be prepared again, as Run Prep says.
            Step(program, "instrument found again", kRunsFree, "Before.odm");
            EXPECT_EQ(RunPrepSays(program), kPrepareAgain);
            ExpectSourceShown(program, chosen, "instrument found again");
            if (killed) {
                // Begin Run on a dead line: refused, and off until Initialize Instrument
                // finds the instrument.
                ASSERT_NO_FATAL_FAILURE(
                    RunFromTheLibrary(program, std::string(kName) + ".psm", std::string(kName) + ".tmo"));
                ExpectSourceShown(program, chosen, "run prepared again");
                StopTcsim(SIGKILL);
                ui.ui.barLines.clear();
                ui.ui.dialogAnswers.push_back(UserFile("Refused.odm"));
                QLabel* begin = WorkshopPicture(program, "picRPBegin");
                ASSERT_NE(begin, nullptr);
                QTest::mouseClick(begin, Qt::LeftButton);
                EXPECT_FALSE(program.Run().IsProtocolRunning(0));
                ASSERT_EQ(ui.ui.barLines.size(), 1u);
                EXPECT_EQ(ui.ui.barLines[0].type, 1);
                EXPECT_EQ(RunPrepSays(program), kNoAnswerPrepareAgain);
                // Begin Run took that run away itself: its source no longer changes.
                EXPECT_EQ(ClickEachSource(program, false, run::wfmode::Persistent), chosen);
                Step(program, "Begin Run refused on a dead line", kRunsFree, "Before.odm");
                ASSERT_NO_FATAL_FAILURE(StartTcsim());
                ASSERT_NO_FATAL_FAILURE(ClickInitializeInstrument(program));
                EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
                Step(program, "instrument found after the refusal", kRunsFree, "Before.odm");
                // The instrument answers again: what is left is to prepare the run.
                EXPECT_EQ(RunPrepSays(program), kPrepareAgain);
                ExpectSourceShown(program, chosen, "instrument found after the refusal");
            }
            ASSERT_NO_FATAL_FAILURE(RunToItsEnd(program, "After.odm"));
            // The run prepared again was read with the source chosen after the loss.
            EXPECT_EQ(SavedSource("After.odm"), chosen);
            // Lost again: Exit asks nothing of an instrument that is not there.
            ASSERT_NO_FATAL_FAILURE(LoseWhileIdleAndInitialize(program, killed));
            program.SetOnEndProgram([] {});
            program.MainView().ActionOf("mnuExit")->trigger();
            QCoreApplication::processEvents();
            EXPECT_TRUE(program.MainScreen().IsClosed()) << Shown();
            EXPECT_TRUE(BoxesWith("Instrument").empty()) << Shown();
            break;
        }
        case Road::AdapterPulledMidRun: {
            Start(program, false, true);
            ASSERT_NO_FATAL_FAILURE(BeginOwnRun(program));
            // What Run-Time Central shows of the own run while the program follows it.
            QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument),
                              Qt::LeftButton);
            const std::string plateSetup = CentralText(program, "lblB1RtePlateSetup");
            const std::string startTime = CentralText(program, "txtRTEStartTime");
            ASSERT_EQ(plateSetup, std::string(kName) + ".psm");
            ASSERT_NE(startTime, "");
            // The adapter pulled: the line answers nothing, and the run is given up.
            PullTcsimCable();
            ASSERT_NO_FATAL_FAILURE(WaitForTheLoss(program, 120));
            const std::vector<std::string> named = BoxesWith(UserFile(kOwnData));
            ASSERT_FALSE(named.empty()) << Shown();
            Step(program, "instrument lost", kRunsWaitDataFree, kOwnData);
            // Plugged back: the instrument still runs that protocol, and Initialize
            // Instrument finds it.
            PlugTcsimCableBack();
            ui.ui.boxes.clear();
            ASSERT_NO_FATAL_FAILURE(ClickInitializeInstrument(program));
            EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
            EXPECT_EQ(StatusPanel3(program), "Running: Protocol given up by this program - Block 1");
            QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument),
                              Qt::LeftButton);
            WaitFor([&] { return CentralText(program, "txtRunStateB1") == "Running"; }, 10);
            EXPECT_EQ(CentralText(program, "txtRunStateB1"), "Running") << Shown();
            EXPECT_EQ(CentralText(program, "lblB1RteProtocol"), std::string(kName) + ".tmo");
            const std::string status = CentralText(program, "lblCycleStatus");
            EXPECT_EQ(status.rfind("Given up by this program when the instrument stopped answering: its "
                                   "readings since then are not collected.  Its readings until then are in " +
                                       UserFile(kOwnData) + ".",
                                   0),
                      0u)
                << status;
            EXPECT_TRUE(program.RunTimeCentral().tmrGetHeadStatus.Enabled());
            // What the program kept of its run, beside the run found.
            EXPECT_EQ(CentralText(program, "lblB1RtePlateSetup"), plateSetup);
            EXPECT_EQ(CentralText(program, "txtRTEStartTime"), startTime);
            Step(program, "run given up found again", kRunsWait, kOwnData);
            // Lost once more: the box names the run as Run-Time Central does.
            ui.ui.boxes.clear();
            PullTcsimCable();
            ASSERT_NO_FATAL_FAILURE(WaitForTheLoss(program, 60));
            const std::vector<std::string> lost = BoxesWith(kLostInstrumentWords);
            ASSERT_EQ(lost.size(), 1u) << Shown();
            EXPECT_NE(lost[0].find("the protocol given up by this program can no longer be followed"),
                      std::string::npos)
                << lost[0];
            EXPECT_NE(lost[0].find("Its readings until then are in " + UserFile(kOwnData) + "."),
                      std::string::npos)
                << lost[0];
            EXPECT_EQ(lost[0].find("started before this program"), std::string::npos) << lost[0];
            QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument),
                              Qt::LeftButton);
            EXPECT_EQ(CentralText(program, "lblB1RteProtocol"), std::string(kName) + ".tmo");
            EXPECT_EQ(CentralText(program, "lblCycleStatus"), "The instrument is not responding.");
            Step(program, "run given up lost again", kRunsWaitDataFree, kOwnData);
            break;
        }
        case Road::InitializeFindsARunLeft: {
            // A protocol left running on the test's tcsim by a program killed during its run.
            std::vector<std::string> logged;
            ASSERT_NO_FATAL_FAILURE(KillTheProgramDuringItsRun(40, logged));
            // This program runs on another tcsim, which is killed mid-run.
            runroad::TcsimProcess other;
            const std::string otherDevice = other.Start(timeFactor_);
            ASSERT_EQ(otherDevice.rfind("/dev/pts/", 0), 0u);
            ::setenv("PARVEX_COM1", otherDevice.c_str(), 1);
            RemoteTestSearchAgain();
            Start(program, false, true);
            ASSERT_NO_FATAL_FAILURE(BeginOwnRun(program));
            other.Stop(SIGKILL);
            ASSERT_NO_FATAL_FAILURE(WaitForTheLoss(program));
            Step(program, "instrument lost", kRunsWaitDataFree, kOwnData);
            // The own run cut off is shown ended where it was cut.
            QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument),
                              Qt::LeftButton);
            ASSERT_EQ(CentralText(program, "lblHoldingB1"), "TERMINATED");
            ASSERT_NE(CentralText(program, "txtHSCSStageB1"), "");
            ASSERT_NE(CentralText(program, "txtRTEStartTime"), "");
            ASSERT_FALSE(program.RunTimeCentral().graph.Head(0).samples.empty());
            ASSERT_NO_FATAL_FAILURE(InitializeFindsTheRunLeft(program, kOwnData));
            break;
        }
        case Road::NeverFoundThenFound: {
            // A protocol left running on tcsim by a program killed during its run.
            std::vector<std::string> logged;
            ASSERT_NO_FATAL_FAILURE(KillTheProgramDuringItsRun(40, logged));
            // The program starts while the cable leads nowhere.
            ::setenv("PARVEX_COM1", folder.file("no-such-port").c_str(), 1);
            platform::SetUi(&ui.ui);
            ASSERT_TRUE(program.RunStartUp());
            ASSERT_EQ(BoxesWith(" Com Port failure.").size(), 1u) << Shown();
            ASSERT_TRUE(BoxesWith("A protocol is running on the instrument.").empty()) << Shown();
            ui.ui.boxes.clear();
            Step(program, "instrument never found", kRunsWaitDataFree);
            ASSERT_NO_FATAL_FAILURE(InitializeFindsTheRunLeft(program, std::string(kName) + ".odm"));
            break;
        }
    }
    EXPECT_TRUE(BoxesWith(kCloseHost).empty()) << Shown();
}

INSTANTIATE_TEST_SUITE_P(Roads, LostInstrumentRoads,
                         ::testing::Values(RoadCase{Road::TcsimKilledMidRun, "TcsimKilledMidRun"},
                                           RoadCase{Road::RunLeftEnds, "RunLeftEnds"},
                                           RoadCase{Road::RunLeftThenTcsimKilled, "RunLeftThenTcsimKilled"},
                                           RoadCase{Road::InitializeFindsARunLeft, "InitializeFindsARunLeft"},
                                           RoadCase{Road::RunLeftPaused, "RunLeftPaused"},
                                           RoadCase{Road::TcsimStartedAgain, "TcsimStartedAgain"},
                                           RoadCase{Road::NeverFoundThenFound, "NeverFoundThenFound"},
                                           RoadCase{Road::KilledWhileIdle, "KilledWhileIdle"},
                                           RoadCase{Road::StoppedWhileIdle, "StoppedWhileIdle"},
                                           RoadCase{Road::AdapterPulledMidRun, "AdapterPulledMidRun"}),
                         [](const ::testing::TestParamInfo<RoadCase>& road) {
                             return std::string(road.param.name);
                         });

// Begin Run pressed on a run prepared while the instrument answered, once it no
// longer answers and with no Initialize Instrument between: one wait for it, then
// the refusal; and the instrument found again takes a run prepared afresh.

struct SilentStartCase {
    Prepared prepared;
    bool cablePulled;  // else tcsim stopped (SIGSTOP)
    const char* name;
};

std::ostream& operator<<(std::ostream& out, const SilentStartCase& c) {
    return out << c.name;
}

class SilentAtBeginRun : public PreparedOnARoad, public ::testing::WithParamInterface<SilentStartCase> {};

TEST_P(SilentAtBeginRun, IsRefusedAfterOneWaitAndARunPreparedAgainCompletes) {
    const SilentStartCase& c = GetParam();
    shell::ui::ShellProgram program;
    ASSERT_NO_FATAL_FAILURE(StartAndPrepare(program, c.prepared));
    const std::size_t from = TcsimFrames().size();
    // Stopped at the first ask of Begin Run: tcsim deaf from that frame on, as its
    // log says, and stopped the moment the log says so.
    std::atomic<bool> clicked{false};
    std::thread stop;
    if (c.cablePulled) {
        PullTcsimCable();
    } else {
        SteerTcsim("hold any 1 later");
        ASSERT_NE(TcsimState(), "");
        stop = std::thread([&] {
            while (!clicked) {
                const std::vector<TcsimFrame> frames = TcsimFrames(from);
                if (std::any_of(frames.begin(), frames.end(),
                                [](const TcsimFrame& f) { return !f.Answered(); })) {
                    SilenceTcsim();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ui.ui.barLines.clear();
    const std::size_t boxes = ui.ui.boxes.size();
    ClickBeginRun(program, c.prepared);
    clicked = true;
    if (stop.joinable()) stop.join();
    // One wait from the moment the instrument stopped answering: the first ask tcsim
    // did not answer. What the program did before it is no wait for the instrument.
    const std::vector<TcsimFrame> asked = TcsimFrames(from);
    const auto silent =
        std::find_if(asked.begin(), asked.end(), [](const TcsimFrame& f) { return !f.Answered(); });
    ASSERT_NE(silent, asked.end()) << "no ask went unanswered\n" << FramesText(asked) << Shown();
    EXPECT_TRUE(std::all_of(asked.begin(), silent, [](const TcsimFrame& f) { return f.Answered(); }));
    EXPECT_LT(SecondsSinceFrame(*silent), kOneWaitSeconds) << FramesText(asked);
    // Refused in today's words, Begin Run off with Run Prep's line, no box.
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(program));
    EXPECT_EQ(ui.ui.barLines[0].text, kHeadStatusUnread);
    EXPECT_EQ(ui.ui.boxes.size(), boxes) << Shown();

    // Initialize Instrument while the instrument still does not answer: it fails, and
    // what is left to do is still to find the instrument.
    ASSERT_NO_FATAL_FAILURE(ClickInitializeInstrument(program));
    EXPECT_EQ(BoxesWith(" Unable to put Instrument in Remote.").size(), 1u) << Shown();
    EXPECT_EQ(RunPrepSays(program), kNoAnswerPrepareAgain);
    EXPECT_FALSE(program.App().Run().RunPrep().IsRunEnabled());
    ui.ui.boxes.erase(ui.ui.boxes.begin() + static_cast<std::ptrdiff_t>(boxes), ui.ui.boxes.end());

    // The instrument back, found by Initialize Instrument: what is left is to prepare
    // the run again, and a run prepared again completes.
    if (!c.cablePulled) ContinueTcsim();
    PlugTcsimCableBackAndWait();
    ASSERT_NO_FATAL_FAILURE(ClickInitializeInstrument(program));
    EXPECT_EQ(ui.ui.boxes.size(), boxes) << Shown();
    EXPECT_EQ(StatusPanel3(program), "Running: EMULATION MODE ONLY");
    EXPECT_EQ(RunPrepSays(program), kPrepareAgain);
    ASSERT_NO_FATAL_FAILURE(RunToItsEnd(program, "After.odm"));
}

INSTANTIATE_TEST_SUITE_P(
    Roads, SilentAtBeginRun,
    ::testing::Values(SilentStartCase{Prepared::LibraryRunProtocol, false, "LibraryRunProtocolTcsimStopped"},
                      SilentStartCase{Prepared::LibraryRunProtocol, true, "LibraryRunProtocolCablePulled"},
                      SilentStartCase{Prepared::WorkshopRunWithPlate, false,
                                      "WorkshopRunWithPlateTcsimStopped"},
                      SilentStartCase{Prepared::EndPointRun, false, "EndPointRunTcsimStopped"},
                      SilentStartCase{Prepared::CollectFactors, false, "CollectFactorsTcsimStopped"}),
    [](const ::testing::TestParamInfo<SilentStartCase>& c) { return std::string(c.param.name); });

// The Workshop's road taken whole while the instrument answers: the plate chosen in
// the Library, Run with Selected Plate, Begin Run, and the run followed to its end.
TEST_F(PreparedOnARoad, WorkshopRunWithPlateRunsToItsEnd) {
    shell::ui::ShellProgram program;
    ASSERT_NO_FATAL_FAILURE(StartAndPrepare(program, Prepared::WorkshopRunWithPlate));
    const std::size_t boxes = ui.ui.boxes.size();
    ClickBeginRun(program, Prepared::WorkshopRunWithPlate);
    ASSERT_TRUE(program.Run().IsProtocolRunning(0)) << Shown();
    ASSERT_NO_FATAL_FAILURE(FollowToItsEnd(program, "Refused.odm", boxes));
}

// Begin Run whose instrument stops answering at one ask of its sequence: tcsim holds
// its answers from that frame on, as if its cable were pulled right after the frame
// reached it (which it carries out, or with `later` carries out only after the
// program has given up). On the Library's road a row for every ask that reaches the
// link, as tcsim's log has them; the start on the other roads.
struct RefusedCase {
    Prepared prepared;
    std::string hold;  // tcsim's line: "hold CODE[:ARG] [COUNT] [later]" or "hold any COUNT"
    std::string name;
};

std::ostream& operator<<(std::ostream& out, const RefusedCase& c) {
    return out << c.name;
}

// The asks of Begin Run on the Library's road, as tcsim's log has them: from the slot
// queries, the firmware version and the store to the start.
constexpr int kBeginRunAsks = 22;

// The log of a Begin Run that tcsim answered throughout, and that started its run.
class BeginRunAsks : public PreparedOnARoad {};

TEST_F(BeginRunAsks, AreAsManyAsTheRefusedTableHasRowsTheFirmwareVersionAmongThem) {
    shell::ui::ShellProgram program;
    ASSERT_NO_FATAL_FAILURE(StartAndPrepare(program, Prepared::LibraryRunProtocol));
    const std::size_t from = TcsimFrames().size();
    const std::size_t boxes = ui.ui.boxes.size();
    ClickBeginRun(program, Prepared::LibraryRunProtocol);
    const std::vector<TcsimFrame> asked = TcsimFrames(from);
    ASSERT_TRUE(program.Run().IsProtocolRunning(0)) << Shown();
    EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](const TcsimFrame& f) { return f.Answered(); }));
    EXPECT_EQ(asked.size(), static_cast<std::size_t>(kBeginRunAsks)) << FramesText(asked);
    const auto firmware =
        std::find_if(asked.begin(), asked.end(), [](const TcsimFrame& f) { return f.Is(2, 0); });
    EXPECT_NE(firmware, asked.end()) << FramesText(asked);
    const auto store = std::find_if(asked.begin(), asked.end(), [](const TcsimFrame& f) { return f.Is(95); });
    EXPECT_NE(store, asked.end()) << FramesText(asked);
    EXPECT_TRUE(!asked.empty() && asked.back().Is(71, 3)) << FramesText(asked);
    ASSERT_NO_FATAL_FAILURE(FollowToItsEnd(program, "Refused.odm", boxes));
}

std::vector<RefusedCase> RefusedCases() {
    std::vector<RefusedCase> cases;
    for (int ask = 1; ask <= kBeginRunAsks; ++ask) {
        char name[16];
        std::snprintf(name, sizeof name, "Ask%02d", ask);
        cases.push_back({Prepared::LibraryRunProtocol, "hold any " + std::to_string(ask), name});
    }
    cases.push_back({Prepared::LibraryRunProtocol, "hold 71:3 1 later", "StartCarriedOutLater"});
    cases.push_back({Prepared::WorkshopRunWithPlate, "hold 71:3", "WorkshopStart"});
    cases.push_back({Prepared::EndPointRun, "hold 71:3", "EndPointRunStart"});
    cases.push_back({Prepared::CollectFactors, "hold 71:3", "CollectFactorsStart"});
    return cases;
}

class RefusedAtBeginRun : public PreparedOnARoad, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedAtBeginRun, LeavesNothingRunningOnTheInstrumentNorInTheProgram) {
    const RefusedCase& c = GetParam();
    shell::ui::ShellProgram program;
    ASSERT_NO_FATAL_FAILURE(StartAndPrepare(program, c.prepared));
    const std::string name = c.prepared == Prepared::EndPointRun      ? "END POINT"
                             : c.prepared == Prepared::CollectFactors ? "WELL FACTOR"
                                                                      : std::string(kName) + ".tmo";
    EXPECT_EQ(program.Run().SlotRec(0).ProtocolName, name);
    const std::size_t from = TcsimFrames().size();
    SteerTcsim(c.hold);
    // tcsim's lines are taken in order: once it says its state, the hold is set.
    ASSERT_NE(TcsimState(), "");
    ui.ui.barLines.clear();
    ui.ui.boxes.clear();
    ClickBeginRun(program, c.prepared);
    // The frame tcsim held, as its log says, and what the program sent after it.
    const std::vector<TcsimFrame> asked = TcsimFrames(from);
    const auto held =
        std::find_if(asked.begin(), asked.end(), [](const TcsimFrame& f) { return !f.Answered(); });
    ASSERT_NE(held, asked.end()) << "tcsim never held its answers\n" << FramesText(asked) << Shown();
    ASSERT_EQ(held->heard, "held") << FramesText(asked);
    // What the held frame left on the instrument: the protocol stored in slot 0 (that
    // frame or one before it stored it), the run started.
    const bool stored = std::any_of(asked.begin(), held + 1, [](const TcsimFrame& f) { return f.Is(95); });
    const bool started = held->Is(71, 3);
    // Once the store went out, one more ask goes out to take it off again: the query
    // of slot 0 for a run started (stopped and cleared once it is answered), else the
    // clear of the slot. Before it, none.
    std::vector<long long> expected;
    if (started) {
        expected = {96};
    } else if (stored) {
        expected = {73};
    }
    std::vector<long long> unheard;
    for (auto f = held + 1; f != asked.end(); ++f) unheard.push_back(f->words.empty() ? -1 : f->words[0]);
    EXPECT_EQ(unheard, expected) << FramesText(asked);
    if (started && !unheard.empty()) {
        EXPECT_TRUE((held + 1)->Is(96, 0)) << FramesText(asked);
    }
    // One wait from the moment tcsim stopped answering, one more with that ask.
    EXPECT_LT(SecondsSinceFrame(*held), stored ? kOneMoreAskSeconds : kOneWaitSeconds) << FramesText(asked);
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(program));
    // A protocol whose store went unanswered is said to be in error by a box of its own.
    for (const auto& box : ui.ui.boxes)
        EXPECT_EQ(box.text, "rtuDownloadPcolFromRunList: Instrument error in storing protocol for run.");
    ui.ui.boxes.clear();

    // The instrument did what the log says before it fell silent.
    if (c.hold.find("later") != std::string::npos) SteerTcsim("carry");
    const std::string heldState = TcsimState();
    const TcsimHead heldHead = ReadTcsimHead(heldState);
    ASSERT_NE(heldHead.run, -1) << heldState;
    EXPECT_EQ(heldHead.run == 1 && heldHead.slot == 0, started) << heldState;
    EXPECT_EQ(heldHead.slotZeroStored == 1, stored) << heldState;

    // The instrument answers again and Initialize Instrument finds it: a run left on it
    // is named as the refused run and stopped, and slot 0 is emptied.
    PlugTcsimCableBackAndWait();
    ASSERT_NO_FATAL_FAILURE(ClickInitializeInstrument(program));
    if (started) {
        const std::vector<std::string> stopped = BoxesWith(kRefusedRunStopped);
        ASSERT_EQ(stopped.size(), 1u) << Shown();
        EXPECT_EQ(stopped[0],
                  "The instrument was running the protocol \"" + name + "\" " + kRefusedRunStopped);
        EXPECT_EQ(ui.ui.boxes.size(), 1u) << Shown();
    } else {
        EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    }
    ui.ui.boxes.clear();
    const std::string after = TcsimState();
    const TcsimHead afterHead = ReadTcsimHead(after);
    EXPECT_TRUE(afterHead.run == 0 || afterHead.run == 3) << after;
    EXPECT_EQ(afterHead.slotZeroStored, 0) << after;
    EXPECT_EQ(StatusPanel3(program), "Running: EMULATION MODE ONLY");
    EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    EXPECT_EQ(RunPrepSays(program), kPrepareAgain);
    // Nothing of the refused run waits to be saved: the run prepared again asks nothing
    // and completes.
    ASSERT_NO_FATAL_FAILURE(RunToItsEnd(program, "After.odm"));
    EXPECT_FALSE(platform::files::Exists(UserFile("Refused.odm")));
}

INSTANTIATE_TEST_SUITE_P(Asks, RefusedAtBeginRun, ::testing::ValuesIn(RefusedCases()),
                         [](const ::testing::TestParamInfo<RefusedCase>& c) { return c.param.name; });

}  // namespace
