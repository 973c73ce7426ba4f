/*
 * Drives the run poll tick by tick over scripted instrument and camera answers and checks what
 * each tick leaves behind. A test usually starts a run with StartRun, lets Read advance the clock
 * and hand over one head status, and then looks at the recorded status words, slot states, role
 * calls, panels, boxes and saves. The roles around the poll share one call log, so the order
 * between them can be asserted. The later tests, on RunLeftWatch, script the active instrument
 * slots instead of head statuses. The fakes keep their scripts in static members, so the fixture
 * and several case loops reset them.
 */
#include "analyst_fixture.h"
#include "common/fault_services.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/library_clock.h"
#include "diagnostics_capture.h"
#include "fake_camera.h"
#include "fake_instrument.h"
#include "od_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui_service.h"
#include "protocol/to_buffer_mngr.h"
#include "recording_roles.h"
#include "run/analyst_run_data.h"
#include "run/run_poller.h"
#include "run_parts.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using run::PCRHeadStatusB;
using run::RunPoller;
using run::RunState;
using run::testing::FakeCamera;
using run::testing::FakeInstrument;
namespace psw = run::psw;

using run::testing::kLater;

// The cases further down name the run states: 0 is idle, 1 running, 2 paused and 3 complete. Step
// state 2 is a dwell, as the event line of the timeline test prints it.
PCRHeadStatusB H(std::int32_t runState, std::int32_t stepState, std::int16_t stage, std::int16_t step,
                 std::int16_t repeat, std::int16_t remaining = 0) {
    PCRHeadStatusB s{};
    s.RunState = runState;
    s.StepState = stepState;
    s.Stage = stage;
    s.Step = step;
    s.Repeat = repeat;
    s.DwellTimeRemaining = remaining;
    s.Temperature = 60.0f;
    return s;
}

// Flags 0 marks a step that collects nothing. The tests use 1 for a step whose start raises
// DataCollectPCRDTQuantCalBegin and 9 for one that raises DataCollectPCRDTMeltCurveBegin. The
// repeat count belongs on the row that opens a cycle.
protocol::ThermalTableRec PollRow(std::int16_t cycle, std::int16_t step, float setPoint, std::int16_t flags,
                                  std::int16_t repeats = 1) {
    protocol::ThermalTableRec row;
    row.Cycle = cycle;
    row.Step = step;
    row.Setpoint = setPoint;
    row.Flags = flags;
    row.Repeats = repeats;
    row.Dwell = 30;
    return row;
}

// The acquisition stores a reading (the data become unsaved) while the step collects.
class Acquisition : public run::testing::RecordingAcquisition {
public:
    Acquisition(std::vector<std::string>& log, analysis::DataAnalyst& analyst)
        : RecordingAcquisition(log), analyst_(analyst) {}
    // The hook runs after the data are marked unsaved and before the call is logged, so whatever
    // it adds to the log stands ahead of this tick's ManagePCRData entry. A hook left in place
    // runs on the following ticks too.
    std::int32_t ManagePCRData(std::int16_t head) override {
        if (collectingStep) analyst_.SetODMasterRecDirtyState(true);
        if (onManage) onManage();
        return RecordingAcquisition::ManagePCRData(head);
    }
    std::function<void()> onManage;

private:
    analysis::DataAnalyst& analyst_;
};

class RunPollTest : public testing::Test {
protected:
    // The fakes, the fault record and the run timers outlive a single test, so they are put back
    // here and nothing carries over from the test before. The folder member is already built when
    // its path goes into the environment.
    RunPollTest() : scoped(FakeCamera::Api(FakeInstrument::Api())) {
        FakeInstrument::Reset();
        FakeCamera::Reset();
        ::setenv("PARVEX_HOME", folder.path().c_str(), 1);
        common::SetLibrarySystemTimeClock(clock);
        common::InitDADiagnosticsRec();
        common::DAFault() = {};
        run::modRunTimeExec::ResetRunTimers();
    }
    ~RunPollTest() override {
        // The handles are closed here and not later, because the fake API goes away with the
        // `scoped` member right after this body.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        // The library has to let go of `clock` before that member is destroyed.
        common::SetLibrarySystemTimeSource(nullptr);
        run::modRunTimeExec::ResetRunTimers();
        ::unsetenv("PARVEX_HOME");
    }

    // A regular run of `rows`, downloaded and started; the data are unsaved.
    void StartRun(std::vector<protocol::ThermalTableRec> rows) {
        state.rtuInitializeSlots();
        protocol::TODocRec doc;
        protocol::modTOBufferMngr::InitializeTODocRec(doc);
        doc.Header.ThermalRowCount = static_cast<std::int16_t>(rows.size());
        // The header count was taken before this line, so one row passed in gives ThermalRowCount
        // 1 and two stored rows, the second one empty.
        rows.push_back(protocol::ThermalTableRec{});
        doc.ThermalRows = rows;
        ASSERT_EQ(state.rtuLoadRunListPcol(doc, "Run A", 600, 0), 0);
        // The slot is marked as downloaded by hand and its buffer handle copied to the current
        // run, so that rtuStartRun finds a run ready to start without a download step.
        state.SlotRec(0).State = common::SlotDownloaded;
        state.CurrentRun().BufferHandle = state.SlotRec(0).Protocol.BufferHandle;
        state.CurrentRun().RunState = 1;
        // Persistent well factors: nothing to collect during the run.
        state.WellFactorModes().UpdateWellFactorRec({run::wfmode::Persistent, 0, 0, 90.0f, false, true});
        ASSERT_EQ(state.Camera().InitCamera(false), 0);
        analyst.SetODMasterRecFileName(0, folder.file("Data 1.odm"));
        analyst.HeadState(0).RunPlateSetup.Header.PlateSetupUse = 1;
        // Unsaved data are what give the later save counts their meaning: a dwell that collects
        // nothing then has something to save.
        analyst.SetODMasterRecDirtyState(true);
        poller.NewRun(0);
        ASSERT_EQ(state.rtuStartRun(), 0);
        // Only the call log and the diagnostics are emptied. `words`, `slots`, `files.saved` and
        // the view's records keep growing when a test starts several runs, so such tests clear
        // what they count.
        calls.clear();
        log.lines.clear();
    }
    // One second later, one tick that reads `status`.
    void Read(const PCRHeadStatusB& status, bool collecting = false) {
        clock.Advance(1000);
        FakeInstrument::headReads.push_back({0, status});
        // Set before the tick, because the acquisition looks at it from inside the tick.
        acquisition.collectingStep = collecting;
        poller.tick();
        // Words and slots grow together, one entry for each Read, so words[1] and slots[1] both
        // belong to the second Read.
        words.push_back(poller.Head(0).PSW);
        slots.push_back(state.SlotRec(0).State);
    }
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : log.lines) {
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        }
        return out;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : ui.ui.boxes) texts.push_back(b.text);
        return texts;
    }
    int Count(const std::string& call) const {
        // Whole entries are compared, so a call that is logged with arguments has to be given with
        // them, as in "display 1 12".
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    platform::testing::TempFolder folder;
    platform::FakeClock clock{0, 1'700'000'000};
    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    kessrin::ScopedKessrinApi scoped;
    run::testing::RecordingRunView view;
    run::testing::TestRunParts parts;
    RunState state{view, parts.parts()};
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
    analysis::SaveCommands save{analyst, clock};
    run::AnalystRunData data{analyst, save};
    // The recorders below hold on to this log and the poller uses the recorders, so the order of
    // these declarations must stay.
    std::vector<std::string> calls;
    run::testing::RecordingWindows windows{calls};
    run::testing::RecordingCentral central{calls};
    Acquisition acquisition{calls, analyst};
    run::testing::RecordingCalibration calibration{calls};
    RunPoller poller{state, run::RunRoles{data, windows, central, acquisition, calibration}, clock};
    std::vector<std::int32_t> words;
    std::vector<std::int32_t> slots;
};

TEST_F(RunPollTest, ATimelineOfARunGivesItsEventsSlotStatesAndSaves) {
    // Cycle 2 has two steps and runs twice: its repeat count stands on the opening row, and the
    // kLater row is its second step, the one that collects.
    StartRun({PollRow(1, 1, 95, 0), PollRow(2, 1, 95, 0, 2), PollRow(kLater, 2, 60, 1)});
    Read(H(1, 1, 1, 1, 1, 30));
    Read(H(1, 2, 1, 1, 1, 25));  // a dwell that collects nothing: the unsaved data are saved
    const int readsBefore = FakeInstrument::headReadCount;
    poller.tick();  // the same second: nothing read, the stored status handed on again
    EXPECT_EQ(FakeInstrument::headReadCount, readsBefore);
    // The stored status is compared with itself, so no change bit is raised.
    EXPECT_EQ(poller.Head(0).PSW, 0);
    Read(H(1, 1, 2, 1, 1, 10));
    Read(H(1, 2, 2, 2, 1, 20), true);  // the first collecting step
    Read(H(1, 2, 2, 2, 2, 20), true);
    Read(H(3, 0, 2, 2, 2, 0));

    // Each word after the first holds the differences to the read before. The third read moves
    // from stage 1 to 2 and from step state 2 to 1; the fourth reaches the collecting step and
    // adds the begin bit; the fifth changes just the repeat from 1 to 2, and the begin bit is not
    // raised a second time.
    EXPECT_EQ(words,
              (std::vector<std::int32_t>{
                  0x1F, psw::StepStateChanged, psw::StageChanged | psw::StepStateChanged,
                  psw::StepChanged | psw::StepStateChanged | psw::DataCollectPCRDTQuantCalBegin,
                  psw::IterationChanged, psw::RunStateChanged | psw::RSRunEnd | psw::StepStateChanged}));
    // 5 is a running slot and 0 its state after a completed run. The bare tick adds no entry, so
    // six reads give six values.
    EXPECT_EQ(slots, (std::vector<std::int32_t>{5, 5, 5, 5, 5, 0}));
    EXPECT_EQ(
        Lines("APE:"),
        (std::vector<std::string>{
            "APE: Stg=2 Stp=2 Rep=1 RS=Running SS=Dwell DwlTmRm=20 Evnt=DataCollectPCRDTQuantCalBegin"}));
    EXPECT_EQ(Count("CreateChartAC 0"), 1);
    EXPECT_EQ(files.saved.size(), 2u);     // the auto-save in the first dwell and the end of the run
    // Five reads with a running head and the bare tick make six; the last read reports completion
    // and collects nothing.
    EXPECT_EQ(Count("ManagePCRData"), 6);  // every running poll, also the one without a read
    // The end of the run.
    EXPECT_FALSE(state.IsProtocolRunning(0));
    // The start switches the timer on and the end switches it off; StartRun does not empty this
    // record, so both show.
    EXPECT_EQ(view.timer, (std::vector<bool>{true, false}));
    EXPECT_EQ(central.holding, "COMPLETED");
    EXPECT_EQ(central.runListLine, "Run A Completed");
    EXPECT_EQ(view.panels.back(), "3:Run A Completed - Block 1");
    EXPECT_TRUE(view.buttons["m_picRunProtocol"]);
    EXPECT_EQ(FakeInstrument::calls.back(), "ClearRunProtocol 0,0");
    EXPECT_EQ(Count("ManageDAControls 0"), 1);
    EXPECT_EQ(Count("CollectAfterRunData"), 1);
}

TEST_F(RunPollTest, OnlyCollectingDwellsSaveOnceAtTheEnd) {
    // Both repeats of the one step collect, so no dwell leaves room for a save in between and the
    // unsaved data wait for the completion.
    StartRun({PollRow(1, 1, 60, 1, 2)});
    Read(H(1, 1, 1, 1, 1, 30), true);
    Read(H(1, 2, 1, 1, 1, 25), true);
    Read(H(1, 2, 1, 1, 2, 25), true);
    Read(H(3, 0, 1, 1, 2, 0));
    EXPECT_EQ(files.saved.size(), 1u);
    // Masked, because the first word of a run carries other change bits as well.
    EXPECT_EQ(words.front() & psw::DataCollectPCRDTQuantCalBegin, psw::DataCollectPCRDTQuantCalBegin);
    EXPECT_EQ(Count("CreateChartAC 0"), 1);
}

TEST_F(RunPollTest, ThreeDroppedReadsEndTheRunWithTheDataSaved) {
    StartRun({PollRow(1, 1, 60, 1)});
    Read(H(1, 2, 1, 1, 1, 30), true);
    clock.Advance(1000);
    // The three failures are used up inside one tick: the poll repeats a failed read at once and
    // gives up after the third.
    FakeInstrument::headReads = {{1009, {}}, {1009, {}}, {1009, {}}};
    FakeInstrument::remoteError = 6;
    poller.tick();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"rtuGetHeadStatus: Run being terminated because 3 "
                                                    "consecutive calls to GetHeadStatus() failed."}));
    EXPECT_EQ(Lines("Parvex return code = 1009 from GetHeadStatus").size(), 3u);
    EXPECT_EQ(Lines("Parvex return code = 6 from GetRemoteError").size() >= 2u, true);
    EXPECT_EQ(files.saved.size(), 1u);
    // Saved before the box, which may stay unanswered for minutes.
    EXPECT_EQ(Lines("HVBSF: Data save request from rtuGetHeadStatus.").size(), 1u);
    // The save ahead of the box leaves no unsaved data, so the termination that follows has
    // nothing to request.
    EXPECT_TRUE(Lines("HVBSF: Data save request from rtuTerminateRun.").empty());
    EXPECT_EQ(view.timer.back(), false);
    EXPECT_FALSE(state.IsProtocolRunning(0));
    // The stop is still sent although three reads have just failed, and it carries the buffer
    // handle of the current run.
    EXPECT_NE(std::find(FakeInstrument::calls.begin(), FakeInstrument::calls.end(),
                        "ExecProtocol " + std::to_string(state.CurrentRun().BufferHandle) + ",4"),
              FakeInstrument::calls.end());
}

// Records, at each box, how many saves of the data were made by then.
class SavesAtEachBox final : public platform::RecordingUi {
public:
    explicit SavesAtEachBox(const analysis::testing::FakeFiles& files) : files_(files) {}
    int MsgBox(const std::string& text, int style, const std::string& title) override {
        // Counted before the box is passed on, so the number is what had been saved by the time a
        // user could see the box.
        saves.push_back(files_.saved.size());
        return RecordingUi::MsgBox(text, style, title);
    }
    std::vector<std::size_t> saves;

private:
    const analysis::testing::FakeFiles& files_;
};

// The instrument lost during a run (three failed reads, then neither the stop nor the
// clear answered): the data are saved before either box, and both boxes name the
// file and the cycles it holds; shut-down then asks nothing of the lost instrument.
TEST_F(RunPollTest, ALostInstrumentSavesTheDataBeforeItsBoxesWhichNameTheFile) {
    // `held` is the text expected after the file name; nullptr stands for a round in which the
    // boxes name no file at all.
    struct Case {
        const char* name;
        bool fileOnDisk;
        std::vector<std::pair<std::int16_t, std::int16_t>> readings;  // stage, repeat; melt when negative
        const char* held;
    } cases[] = {
        {"cycles with a gap and a melt step",
         true,
         {{2, 1}, {2, 1}, {2, 2}, {2, 3}, {2, 5}, {4, -1}},
         "holds these readings of this run:\r\nStage 2, cycles 1 to 3, 5\r\nStage 4, melt step 1"},
        {"one cycle", true, {{2, 7}}, "holds these readings of this run:\r\nStage 2, cycle 7"},
        {"no reading yet", true, {}, "holds no readings of this run."},
        // A save that wrote nothing names no file.
        {"file not written", false, {{2, 1}}, nullptr},
    };
    const std::string path = folder.file("Data 1.odm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before ended with the instrument lost, so it is reset and initialised again.
        // The Remote bit has to be set here, or its absence at the end of the round would show
        // nothing.
        FakeInstrument::Reset();
        FakeInstrument::words = {run::inststatus::Remote};
        ASSERT_EQ(state.rtuInitializeInstrumentCommunications(), 0);
        ASSERT_NE(state.InstStatus() & run::inststatus::Remote, 0);
        StartRun({PollRow(1, 1, 60, 1)});
        Read(H(1, 2, 1, 1, 1, 30), true);
        // Saves made while the run was being set up and first read are dropped, so the counts
        // below begin with the loss.
        files.saved.clear();
        opticaldata::ODDocRec& rec = analyst.Record();
        rec.OpticalDataList.clear();
        // In the first round the cycles 1, 1, 2, 3 and 5 have to come out as "1 to 3, 5": the
        // duplicate counts once and the absent 4 breaks the range. The pair 4, -1 becomes melt
        // step 1 of stage 4.
        for (const auto& [stage, repeat] : c.readings) {
            opticaldata::OpticalDataListEntry reading;
            reading.Header.HeadStatus.Stage = stage;
            reading.Header.HeadStatus.Repeat = static_cast<std::int16_t>(repeat < 0 ? -repeat : repeat);
            // The flags tell the two kinds apart: with 8 the repeat is reported as a melt step,
            // with 2 as a cycle.
            reading.Header.DataCollectionFlags = repeat < 0 ? 8 : 2;
            rec.OpticalDataList.push_back(reading);
        }
        // The count has to follow the list, which was just replaced by hand.
        rec.DataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());
        analyst.SetODMasterRecDirtyState(true);
        // Whether the boxes name the file depends on its being on disk, so each round creates or
        // removes it; without the file the boxes hold the plain message alone.
        if (c.fileOnDisk)
            ASSERT_EQ(platform::files::WriteFileAtomic(path, std::string("readings")), 0);
        else
            std::remove(path.c_str());

        SavesAtEachBox boxes(files);
        // The local recorder takes over for this one tick and is swapped out again before the
        // first assertion that could leave the test, since `boxes` is destroyed at the end of the
        // round.
        platform::UiService* previous = platform::SetUi(&boxes);
        clock.Advance(1000);
        // The reads fail first, which brings up the first box; the stop and the clear are then
        // refused as well, with 1116 and 1204, which brings up the second.
        FakeInstrument::headReads = {{1009, {}}, {1009, {}}, {1009, {}}};
        FakeInstrument::execAnswer = 1116;
        FakeInstrument::clearAnswer = 1204;
        poller.tick();
        platform::SetUi(previous);

        ASSERT_EQ(boxes.boxes.size(), 2u);
        // One save stands at the first box and still one at the second, so the data were saved
        // before both and not written again in between.
        EXPECT_EQ(boxes.saves, (std::vector<std::size_t>{1, 1}));
        const std::string held =
            c.held != nullptr ? "\r\n\r\nThe data file " + path + "\r\n" + c.held : std::string();
        EXPECT_EQ(boxes.boxes[0].text,
                  "rtuGetHeadStatus: Run being terminated because 3 consecutive calls to GetHeadStatus() "
                  "failed." +
                      held);
        EXPECT_EQ(boxes.boxes[1].text,
                  " rtuTerminateRun: Instrument is not responding. Unable to obtain instrument status,  stop "
                  "current run or clear the current slot. Continuing in edit mode only." +
                      held);
        EXPECT_EQ(Lines("HVBSF: Data save request from rtuGetHeadStatus.").size(), 1u);
        EXPECT_EQ(files.saved.size(), 1u);

        // The status word read before the loss no longer says the instrument is in remote.
        EXPECT_EQ(state.InstStatus() & run::inststatus::Remote, 0);
        // The two boxes of the loss went to the local recorder; this one is emptied so that a box
        // from rtuLocalMode would stand out.
        ui.ui.boxes.clear();
        state.rtuLocalMode();
        EXPECT_TRUE(FakeInstrument::controlRequests.empty());
        EXPECT_TRUE(ui.ui.boxes.empty());
        log.lines.clear();
    }
    FakeInstrument::Reset();
}

// A termination inside a tick (failed reads, or a fault while a reading is analysed)
// closes the run's data as its end does, once the tick's work is done; one outside
// a tick leaves them to the next analysis.
TEST_F(RunPollTest, ATerminationInATickClosesTheRunDataWhenTheTickIsDone) {
    enum class Where { FailedReads, DuringTheReading, OutsideATick };
    for (Where where : {Where::FailedReads, Where::DuringTheReading, Where::OutsideATick}) {
        SCOPED_TRACE(static_cast<int>(where));
        StartRun({PollRow(1, 1, 60, 1)});
        Read(H(1, 2, 1, 1, 1, 30), true);
        // The first read logs entries of its own, which would blur the counts of the termination
        // below.
        calls.clear();
        switch (where) {
            case Where::FailedReads:
                clock.Advance(1000);
                FakeInstrument::headReads = {{1009, {}}, {1009, {}}, {1009, {}}};
                poller.tick();
                break;
            case Where::DuringTheReading:
                // Ends the run from inside the acquisition and then logs a marker, so the log
                // shows whether the run's data were closed before or after the work under way.
                acquisition.onManage = [&] {
                    poller.rtuTerminateRun(true);
                    calls.push_back("reading analysed");
                };
                Read(H(1, 2, 1, 1, 1, 29), true);
                // Left set, the hook would end the run of the next round at its first read, and
                // would do so inside a tick.
                acquisition.onManage = nullptr;
                break;
            case Where::OutsideATick:
                poller.rtuTerminateRun(true);
                break;
        }
        // Finds a position in the shared log, so comparing two results with < compares the order
        // in which the calls were made.
        const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call); };
        if (where == Where::OutsideATick) {
            // No tick is there to finish the work, so the collection is just noted as pending.
            EXPECT_EQ(Count("CollectAfterRunDataPending"), 1);
            EXPECT_EQ(Count("CollectAfterRunData"), 0);
        } else {
            EXPECT_EQ(Count("CollectAfterRunDataPending"), 0);
            ASSERT_EQ(Count("CollectAfterRunData"), 1);
            // After the analysis under way, with the charts still held.
            if (where == Where::DuringTheReading) {
                EXPECT_LT(at("reading analysed"), at("CollectAfterRunData"));
            }
            EXPECT_LT(at("CollectAfterRunData"), at("charts on"));
        }
        FakeInstrument::Reset();
        calls.clear();
    }
}

TEST_F(RunPollTest, AReadThatFailsOnceIsRetriedWithinThePoll) {
    StartRun({PollRow(1, 1, 60, 1)});
    clock.Advance(1000);
    // The first try fails and the second answers, all in one tick. The estimate of the time left
    // fails separately: the display gets -1 in its place and the run goes on.
    FakeInstrument::headReads = {{1009, {}}, {0, H(1, 2, 1, 1, 1, 30)}};
    FakeInstrument::estimateAnswer = 1009;
    poller.tick();
    EXPECT_EQ(Lines("Parvex return code = 1009 from GetHeadStatus").size(), 1u);
    EXPECT_TRUE(ui.ui.boxes.empty());
    EXPECT_EQ(state.SlotRec(0).State, common::SlotRunning);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "display 1 -1"), 1);  // the estimate failed
}

TEST_F(RunPollTest, TheGateOpensOncePerSecondAndAgainWhenTheClockGoesBack) {
    StartRun({PollRow(1, 1, 60, 1)});
    Read(H(1, 1, 1, 1, 1, 30));
    const int reads = FakeInstrument::headReadCount;
    // 400 ms after the last read the clock is still within the same second, so this tick must not
    // read.
    clock.Advance(400);
    poller.tick();
    EXPECT_EQ(FakeInstrument::headReadCount, reads);
    // The gate has to open on a step back too: one that waited for a later second would read
    // nothing for an hour.
    clock.SetWallSeconds(clock.WallSeconds() - 3600);  // the PC clock was set back
    poller.tick();
    EXPECT_EQ(FakeInstrument::headReadCount, reads + 1);
}

// A library clock beyond 32 bits cannot be kept as the poll time: the head status
// is logged and the poll goes on to the display and the acquisition.
TEST_F(RunPollTest, AnOverflowInThePollIsLoggedAndThePollGoesOn) {
    StartRun({PollRow(1, 1, 60, 1)});
    // 3,000,000,000 is above 2,147,483,647, the largest signed 32-bit value. It is set after
    // StartRun, so that the poll and not the start meets it.
    clock.SetWallSeconds(3'000'000'000);
    Read(H(1, 1, 1, 1, 1, 30), true);
    EXPECT_EQ(Lines("HSD: Stg=1 Stp=1 Rep=1").size(), 1u);
    // Display, graph and acquisition are each reached once in spite of the overflow, with neither
    // a box nor a log line that begins with rtuGetHeadStatus.
    EXPECT_EQ(Count("display 1 12"), 1);
    EXPECT_EQ(Count("graph"), 1);
    EXPECT_EQ(Count("ManagePCRData"), 1);
    EXPECT_TRUE(ui.ui.boxes.empty());
    EXPECT_TRUE(Lines("rtuGetHeadStatus").empty());
}

TEST_F(RunPollTest, ATickInsideATickReturnsAtOnce) {
    StartRun({PollRow(1, 1, 60, 1)});
    // Starting at -1 separates a hook that did not run from one that ran and saw no further read,
    // which gives 0.
    int inner = -1;
    acquisition.onManage = [&] {
        const int before = FakeInstrument::headReadCount;
        // Five seconds on, the once-a-second gate would let a read through, so an unchanged count
        // shows that the inner tick is turned away for being inside another.
        clock.Advance(5000);
        poller.tick();  // a modal box of this tick lets the timer fire again
        inner = FakeInstrument::headReadCount - before;
    };
    Read(H(1, 2, 1, 1, 1, 30));
    EXPECT_EQ(inner, 0);
}

// Every tick, also one that reads nothing, keeps both charts from repainting while
// it works and then puts both windows back on the default pointer.
TEST_F(RunPollTest, EachTickWorksWithTheChartsStillAndEndsOnTheDefaultPointer) {
    StartRun({PollRow(1, 1, 60, 1)});
    Read(H(1, 2, 1, 1, 1, 30), true);
    poller.tick();  // the same second: nothing is read
    // The order expected within one tick. Other calls are filtered out of `seen`, so what else
    // happens between these four does not matter here.
    const std::vector<std::string> tick = {"charts off", "ManagePCRData", "charts on", "default pointers"};
    std::vector<std::string> seen;
    for (const auto& c : calls) {
        if (std::find(tick.begin(), tick.end(), c) != tick.end()) seen.push_back(c);
    }
    std::vector<std::string> twice = tick;
    twice.insert(twice.end(), tick.begin(), tick.end());
    EXPECT_EQ(seen, twice);
}

TEST_F(RunPollTest, ProtocolStatusWordBits) {
    StartRun({PollRow(1, 1, 95, 0), PollRow(2, 1, 95, 0), PollRow(kLater, 2, 60, 1), PollRow(3, 1, 60, 8)});
    // Sentinels already raised: only the word of the change itself is left.
    poller.Head(0).PSWSentinel = psw::DataCollectPCRDTQuantCalBegin | psw::DataCollectPCRDTMeltCurveBegin;
    // LoadPSW is handed a pair of statuses directly, without a tick. `wf` is the well-factor
    // record in force for the pair, a default one where the braces are empty.
    struct Case {
        const char* name;
        PCRHeadStatusB before, after;
        run::WellFactorRec wf;
        std::int32_t word;
    } cases[] = {
        {"pause", H(1, 2, 2, 1, 1), H(2, 2, 2, 1, 1), {}, psw::RunStateChanged | psw::RSPauseBegin},
        {"continue", H(2, 2, 2, 1, 1), H(1, 2, 2, 1, 1), {}, psw::RunStateChanged | psw::RSPauseEnd},
        {"paused to complete",
         H(2, 2, 2, 1, 1),
         H(3, 0, 2, 1, 1),
         {},
         psw::RunStateChanged | psw::RSRunEnd | psw::StepStateChanged},
        {"complete to idle", H(3, 0, 2, 1, 1), H(0, 0, 2, 1, 1), {}, psw::RunStateChanged},
        {"well-factor cycle entered",
         H(1, 2, 1, 1, 1),
         H(1, 2, 2, 1, 1),
         {1, 1, 2, 90, false, false},
         psw::StageChanged | psw::DataCollectWellFactorBegin},
        {"well-factor cycle left",
         H(1, 2, 2, 1, 1),
         H(1, 2, 3, 1, 1),
         {1, 1, 2, 90, true, false},
         psw::StageChanged | psw::DataCollectWellFactorEnd},
        {"collection done",
         H(1, 2, 2, 1, 1),
         H(1, 2, 3, 1, 1),
         {1, 1, 2, 90, false, true},
         psw::StageChanged},
        {"next repeat", H(1, 2, 2, 2, 1), H(1, 2, 2, 2, 2), {}, psw::IterationChanged},
    };
    for (const auto& c : cases) {
        // Record and previous status are set anew for each pair, so no case leans on the one
        // before. In the well-factor cases stage 2 matches the record's third value: entering it
        // raises the begin bit and leaving it with the first flag set raises the end bit, while
        // with the second flag set neither appears.
        state.WellFactorModes().UpdateWellFactorRec(c.wf);
        poller.Head(0).LastHeadStatus = c.before;
        poller.LoadPSW(0, c.after);
        // Words are compared whole, so one bit too many fails a case as well. From paused to
        // complete, for example, the step state goes from 2 to 0, and StepStateChanged has to
        // stand beside the two run bits.
        EXPECT_EQ(poller.Head(0).PSW, c.word) << c.name;
    }
}

TEST_F(RunPollTest, MeltCurveOffsetIsSetOnceAndClearedAtTheNextStage) {
    // Stage 1 collects without a melt, stage 2 is flagged 9 and stage 3 is flagged 8, so the
    // offset should go on at the second read and off at the third.
    StartRun({PollRow(1, 1, 95, 1), PollRow(2, 1, 60, 9), PollRow(3, 1, 60, 8)});
    FakeCamera::preferences.MeltTempOffset = 0.2f;
    // The offset reaches the camera layer when the preferences are loaded, so the fake value has
    // to be set before this call.
    state.Camera().LoadCameraPreferencesRec();
    Read(H(1, 2, 1, 1, 1, 30), true);
    Read(H(1, 2, 2, 1, 1, 30), true);
    Read(H(1, 2, 3, 1, 1, 30), true);
    EXPECT_EQ(words[0] & (psw::DataCollectPCRDTMeltCurveBegin | psw::MeltDwellOffsetSet), 0);
    EXPECT_EQ(words[1] & (psw::DataCollectPCRDTMeltCurveBegin | psw::MeltDwellOffsetSet),
              psw::DataCollectPCRDTMeltCurveBegin | psw::MeltDwellOffsetSet);
    // Stage 3 has the melt flag too, yet the begin bit is not raised again; moving on from stage 2
    // just clears the offset.
    EXPECT_EQ(words[2] & (psw::MeltDwellOffsetClear | psw::DataCollectPCRDTMeltCurveBegin),
              psw::MeltDwellOffsetClear);
    // Exactly one line for switching on and one for switching off, so the offset is not sent again
    // on other reads.
    EXPECT_EQ(Lines("IC: Melt Mode"),
              (std::vector<std::string>{"IC: Melt Mode ON, Temp offset= 0.2", "IC: Melt Mode OFF"}));
    EXPECT_EQ(Count("CreateChartMC 0"), 1);
}

TEST_F(RunPollTest, RunStatusAndEndOfRun) {
    StartRun({PollRow(1, 1, 60, 1)});
    // Read a row as head state, slot before and slot after. With {3, 5, 0} a complete head meets a
    // running slot: the slot goes to 0, the panel, run-list line and holding text are written, and
    // the protocol is cleared on the instrument. With {3, 2, 2} the same head finds the slot
    // already in state 2, writes no text and still ends the run.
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
        // The outcome depends on the slot as much as on the head, so the slot is set by hand. The
        // records that the checks below read are emptied, which keeps one row from passing on the
        // strength of another.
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
        // Comparing with a list of a single false asks that the timer was switched off exactly
        // once in a row that ends the run; in the other rows the lists have to differ.
        EXPECT_EQ(view.timer == std::vector<bool>{false}, c.ended);
        EXPECT_EQ(files.saved.size(), c.ended ? 1u : 0u);
        // Only an idle head writes the stop time.
        EXPECT_EQ(!central.stopTime.empty(), c.ended && c.head == 0);
        // In this table the clear goes out only where a complete head finds the slot still
        // running.
        const bool clearedSlot = std::find(FakeInstrument::calls.begin(), FakeInstrument::calls.end(),
                                           "ClearRunProtocol 0,0") != FakeInstrument::calls.end();
        EXPECT_EQ(clearedSlot, c.cleared);
    }
    // A status of a slot no entry carries, or of the second head, changes nothing.
    state.SlotRec(0).State = common::SlotRunning;
    PCRHeadStatusB other = H(3, 0, 1, 1, 1);
    other.Slot = 4;
    // Entry 4 is given another slot number, so that the 4 in the status finds no entry to change.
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
    // The instrument reports the pause by itself, so the entry is marked as holding, the pause
    // options are offered and the stop button goes off.
    poller.rtuUpdateRunStatus(H(2, 2, 1, 1, 1));
    EXPECT_TRUE(state.SlotRec(0).Holding);
    EXPECT_TRUE(central.pauseOptions);
    EXPECT_FALSE(central.pauseStop);
    // A pause the user asked for: the button was already disabled.
    state.SlotRec(0).State = common::SlotRunning;
    state.SlotRec(0).Holding = false;
    central.pauseOptions = false;
    // Relies on pauseStop being left false by the first call; setting it again here would turn
    // this into the case above.
    poller.rtuUpdateRunStatus(H(2, 2, 1, 1, 1));
    EXPECT_FALSE(state.SlotRec(0).Holding);
    EXPECT_FALSE(central.pauseOptions);
    EXPECT_EQ(state.SlotRec(0).State, common::SlotPaused);
}

TEST_F(RunPollTest, TerminationCasesAndItsLatch) {
    // `stop` and `clear` are the answers to those two commands, and `head` holds the status reads
    // in the order they are handed out. In the third case the read after the stop says running and
    // the one after the clear says idle, so the box ends on "display 0 -1".
    struct Case {
        const char* name;
        int stop;
        std::vector<std::pair<int, PCRHeadStatusB>> head;
        int clear;
        bool result;
        const char* panel;
        const char* runList;
        bool box;
        bool buttons;
        // The head as the run-state box last showed it ("" for not shown).
        const char* shown;
    } cases[] = {
        {"stopped and idle",
         0,
         {{0, H(0, 0, 1, 1, 1)}},
         0,
         true,
         "3:Run A Terminated - Block 1",
         "Run A Terminated",
         false,
         true,
         "display 0 -1"},
        {"still running after the stop",
         0,
         {{0, H(1, 2, 1, 1, 1)}},
         0,
         true,
         "3:Run A Terminated",
         "Run A Terminated.",
         false,
         true,
         "display 1 -1"},
        {"still running after the stop, idle after the clear",
         0,
         {{0, H(1, 2, 1, 1, 1)}, {0, H(0, 0, 1, 1, 1)}},
         0,
         true,
         "3:Run A Terminated",
         "Run A Terminated.",
         false,
         true,
         "display 0 -1"},
        {"stop refused, nothing cleared",
         1116,
         {},
         1204,
         false,
         "3:Run State: Unknown",
         "",
         true,
         false,
         "display unknown"},
        {"stop refused, slot cleared",
         1116,
         {{0, H(0, 0, 1, 1, 1)}},
         0,
         true,
         "3:Run A Terminated",
         "Run A Terminated.",
         false,
         true,
         "display 0 -1"},
        {"status unreadable, nothing cleared", 0, {{1009, {}}}, 1204, true, "", "", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run opens the latch that the termination of the previous case closed; without it
        // the call below would do nothing.
        StartRun({PollRow(1, 1, 60, 1)});
        // Scripted after StartRun, so that the start is answered by the fakes' own defaults and
        // the termination alone meets these answers.
        FakeInstrument::execAnswer = c.stop;
        FakeInstrument::headReads.assign(c.head.begin(), c.head.end());
        FakeInstrument::clearAnswer = c.clear;
        view.panels.clear();
        view.buttons.clear();
        central.runListLine.clear();
        ui.ui.boxes.clear();
        calls.clear();
        EXPECT_EQ(poller.rtuTerminateRun(true), c.result);
        // The loop keeps the last display call, since a termination may show the head more than
        // once. The string stays empty when the box was not touched.
        std::string shown;
        for (const auto& call : calls)
            if (call.rfind("display ", 0) == 0) shown = call;
        EXPECT_EQ(shown, c.shown);
        // Panel 2 is written as well, so the lines of panel 3 are picked out before the last one
        // is compared.
        std::vector<std::string> panel3;
        for (const auto& p : view.panels) {
            if (p.rfind("3:", 0) == 0) panel3.push_back(p);
        }
        EXPECT_EQ(panel3.empty() ? "" : panel3.back(), c.panel);
        EXPECT_EQ(central.runListLine, c.runList);
        EXPECT_EQ(ui.ui.boxes.size(), c.box ? 1u : 0u);
        // Asks with count first, because [] on a missing key would add it; a button that was not
        // touched counts as disabled.
        EXPECT_EQ(view.buttons.count("m_picRunProtocol") ? view.buttons["m_picRunProtocol"] : false,
                  c.buttons);
        EXPECT_EQ(view.panels.end() != std::find(view.panels.begin(), view.panels.end(), "2:"), true);
        // No run of the program goes on, answered or not: the analysis is as after a run.
        EXPECT_FALSE(state.IsProtocolRunning(0));
        // A second termination in the same run does nothing more.
        const std::size_t callsBefore = FakeInstrument::calls.size();
        view.panels.clear();
        // The latch keeps the first result, true or false, and hands it back without sending
        // another command or writing a panel.
        EXPECT_EQ(poller.rtuTerminateRun(true), c.result);
        EXPECT_EQ(FakeInstrument::calls.size(), callsBefore);
        EXPECT_TRUE(view.panels.empty());
        FakeInstrument::Reset();
    }
}

TEST_F(RunPollTest, AnOpenDoorPausesTheRunAndTellsOnce) {
    StartRun({PollRow(1, 1, 60, 1)});
    Read(H(1, 2, 1, 1, 1, 30), true);
    // The door stays open for the next two reads. The pause is asked for on both, but the box
    // comes up on the first alone.
    FakeCamera::aux = run::auxstatus::DoorOpen;
    Read(H(1, 2, 1, 1, 1, 29), true);
    Read(H(1, 2, 1, 1, 1, 28), true);
    EXPECT_EQ(Count("pause"), 2);  // every poll while it stays open
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text.rfind("TestAuxiliaryStatus: ", 0), 0u);
    EXPECT_NE(std::find(view.panels.begin(), view.panels.end(), "2:DOOR OPEN"), view.panels.end());
    EXPECT_FALSE(central.continueEnabled);
    EXPECT_EQ(Count("ManagePCRData"), 1);  // no reading while the door is open

    // With the door shut and the head paused, the poll lets the user continue and empties panel 2.
    // It sends no further pause and shows no second box.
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
    // Initialisation fails each time it is tried, so the camera stays offline and the next read
    // tries again.
    FakeCamera::results["TcdPeloCameraDInit"] = -1;
    state.Camera().Status().Fault = true;
    Read(H(1, 2, 1, 1, 1, 30));
    Read(H(1, 2, 1, 1, 1, 29));
    // Three attempts: one from InitCamera in StartRun and one for each of the two reads.
    EXPECT_EQ(std::count(FakeCamera::calls.begin(), FakeCamera::calls.end(), "TcdPeloCameraDInit"), 3);
    EXPECT_EQ(state.Camera().Settings().Status, run::auxstatus::Offline);
    EXPECT_NE(std::find(view.panels.begin(), view.panels.end(), "2:CAMERA OFFLINE"), view.panels.end());
    // Both polls find the camera offline, but the user is told once.
    EXPECT_EQ(ui.ui.boxes.size(), 1u);
}

TEST_F(RunPollTest, TheExposureLimitIsToldOncePerRun) {
    // No run is started: the fixture has reset the fault record, the first call shows the box, and
    // the repeated code and the different one add none.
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
    // Stage 2 has no reading for cycles 3 and 4, and stage 3, a melt by its flags, has none for
    // step 2. These gaps are what the second box below has to find.
    for (std::int16_t repeat : {1, 2, 5, 6})
        rec.OpticalDataList.push_back(opticaldata::testing::Reading(2, 2, repeat, 3));
    for (std::int16_t repeat : {1, 3})
        rec.OpticalDataList.push_back(opticaldata::testing::Reading(3, 1, repeat, 9));
    rec.DataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());

    poller.NoteDroppedSet(2, 4, false);
    // With false only the noted sets are named: cycle 4 appears, but not cycle 3, which has no
    // reading either.
    poller.AdviseDroppedSets(false);
    ASSERT_EQ(BoxTexts(),
              (std::vector<std::string>{"The data file /data/Run A.odm\r\nholds every complete "
                                        "reading of this run, but not these data sets, whose steps "
                                        "ended before every dye was read:\r\nStage 2, cycle 4"}));
    ui.ui.boxes.clear();

    // The same set noted twice has to be named once.
    poller.NoteDroppedSet(2, 4, false);
    poller.NoteDroppedSet(2, 4, false);
    // Cycle 7, passed unread before the cut cycle 8, is named too.
    poller.NoteDroppedSet(2, 8, false);
    // With true the gaps join the cut sets: cycle 3 lies between the readings 2 and 5, and melt
    // step 2 between 1 and 3. Together with the cut cycles 4 and 8 and the passed 7, that gives
    // "3, 4, 7, 8".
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
    // The message is picked by `kind`, and `text` becomes its prefix: "PWF" turns into "PWF: "
    // ahead of the line break, while an empty text puts nothing before it.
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
    // Kind 4 has no message, so no box comes up at all.
    poller.AdviseUserDAInfo("", 4, platform::mb::Information);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

}  // namespace

// A run started before the program and let go on at start-up: the poll watches it.
class RunLeftWatch : public RunPollTest {
protected:
    void LetTheRunLeftGoOn() {
        // Slot 2 is active before this program has started anything, which is what makes its run
        // one left from before.
        FakeInstrument::activeSlots = {0, 0, 1, 0, 0};
        state.rtuInitializeSlots();
        // Queued ahead of the offer to stop the run; the No lets it go on.
        ui.ui.boxAnswers = {platform::mb::IdNo};
        state.rtuOfferToStopRunStartedBefore();
        // The box and the queries of the start-up are dropped, so a test counts boxes and asks
        // from its first tick.
        ui.ui.boxes.clear();
        FakeInstrument::calls.clear();
        ASSERT_EQ(view.timer, (std::vector<bool>{true}));
        ASSERT_EQ(view.panels.back(), "3:Running: Protocol started before this program - Block 1");
    }
    // One second later, one tick of the poll.
    void Tick() {
        // No head status is queued, unlike in Read: for a run left, the answer comes from the
        // scripted slots and the paused time.
        clock.Advance(1000);
        poller.tick();
    }
    int Asks() const {
        // Matched by prefix, so arguments logged after the name make no difference.
        return static_cast<int>(
            std::count_if(FakeInstrument::calls.begin(), FakeInstrument::calls.end(),
                          [](const std::string& c) { return c.rfind("QuerySlotActive", 0) == 0; }));
    }
};

TEST_F(RunLeftWatch, TheRunIsShownWithItsTimeLeftUntilItEndsThenNothingWaits) {
    LetTheRunLeftGoOn();
    Tick();
    // The first number is the state, 1 for running, and the second the time left. After the end
    // the pair becomes 0 and -1.
    EXPECT_EQ(calls, (std::vector<std::string>{"run left 1 12"}));
    EXPECT_TRUE(state.IsProtocolRunning(0));
    // Once a clock second, and never for the run flag itself.
    const int asks = Asks();
    poller.tick();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(state.IsProtocolRunning(0));
    EXPECT_EQ(Asks(), asks);

    // No slot is active and no paused time is set, which the next ask takes as the end of the run.
    FakeInstrument::activeSlots = {};
    Tick();
    // `calls` was not emptied in between, so this is the whole course; the tick within the same
    // second and the flag queries added nothing to it.
    EXPECT_EQ(calls, (std::vector<std::string>{"run left 1 12", "run left 0 -1", "ManageDAControls 0"}));
    EXPECT_FALSE(state.IsProtocolRunning(0));
    EXPECT_EQ(state.SlotRec(2).State, common::SlotIdle);
    EXPECT_EQ(view.timer, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.panels.back(), "3:Protocol started before this program ended - Block 1");
    EXPECT_TRUE(view.buttons["m_picRunProtocol"]);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(RunLeftWatch, ALinkErrorLosesTheInstrumentAfterOneAskAndNothingAsksAgain) {
    LetTheRunLeftGoOn();
    Tick();
    // A link error on a single ask is enough to call the instrument lost, whereas failed head
    // reads in a run of the program are tried three times.
    FakeInstrument::remoteError = 6;
    const int before = Asks();
    Tick();
    EXPECT_EQ(Asks(), before + 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"run left 1 12", "run left -1 -1", "ManageDAControls 0"}));
    EXPECT_FALSE(state.IsProtocolRunning(0));
    EXPECT_EQ(state.QueryRunLeft(), RunState::RunLeft::Lost);
    EXPECT_EQ(view.timer, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.panels.back(), "3:Run State: Unknown");
    // Runs stay blocked because the instrument is lost; at a normal end this button comes back.
    EXPECT_FALSE(view.buttons["m_picRunProtocol"]);
    EXPECT_TRUE(view.menu.back());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("The instrument is not responding"), std::string::npos);
    // Shut-down asks nothing of the lost instrument.
    EXPECT_EQ(state.InstStatus() & run::inststatus::Remote, 0);
    state.rtuLocalMode();
    EXPECT_TRUE(FakeInstrument::controlRequests.empty());
    EXPECT_EQ(BoxTexts().size(), 1u);
    // Three more seconds pass, each with a tick and a query of the run flag, and the number of
    // asks stays where the failed one left it.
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
    for (const Case& c : cases) {
        FakeInstrument::activeSlots = c.active;
        // Cleared by hand, so that a true afterwards can come only from rtuInitializeSlots finding
        // the run.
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
    // The hook is called while the outer query is still open. The direct check has to answer
    // NotAsked and the inner tick has to return without an ask, although ten seconds have gone by
    // and the gate would be open.
    FakeInstrument::duringSlotQuery = [&] {
        // A silent instrument answers after ten seconds; the event loop ticks meanwhile.
        clock.Advance(10'000);
        inner.push_back(state.rtuCheckRunLeftEnded().what);
        poller.tick();
    };
    Tick();
    EXPECT_EQ(Asks(), 1);
    // One entry, NotAsked, also shows that the hook ran once; a nested ask would have called it
    // again.
    EXPECT_EQ(inner, (std::vector<RunState::RunLeftSeen::What>{RunState::RunLeftSeen::NotAsked}));
    EXPECT_EQ(calls, (std::vector<std::string>{"run left 1 12"}));
}

TEST_F(RunLeftWatch, RunsWaitWhileTheRunLeftIsWatchedAndComeBackAtItsEnd) {
    // The instrument was ready for runs when the program started.
    state.rtuEnableRunButtons(true);
    ASSERT_TRUE(view.buttons["m_picRunProtocol"]);
    LetTheRunLeftGoOn();
    // All the ways to start a run are held back, not just the button of the protocol view.
    for (const char* button : {"m_picRunProtocol", "m_picRunPlate", "m_picVPSRunEndPoint",
                               "m_picRunWithSelectedProtocol", "m_picEPSRunEndPoint", "m_picBeginRun"})
        EXPECT_FALSE(view.buttons[button]) << button;
    // Nothing the program does meanwhile brings them back.
    state.rtuEnableRunButtons(true);
    state.rtuManageInstrumentControls();
    Tick();
    EXPECT_FALSE(view.buttons["m_picRunProtocol"]);
    // The end of the watched run brings the buttons back by itself; nothing in the test enables
    // them again.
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
    // The paused time is what separates a pause from an end: an empty slot list with 300 left is
    // reported as state 2, and the same list with 0 left ends the run, as the last step shows.
    FakeInstrument::pausedTimeLeft = 300.0f;
    for (int i = 0; i < 3; ++i) Tick();
    // Each of the three ticks reports the pause anew, while the timer stays on and the slot keeps
    // its active-at-start state.
    EXPECT_EQ(calls, (std::vector<std::string>{"run left 1 12", "run left 2 300", "run left 2 300",
                                               "run left 2 300"}));
    EXPECT_TRUE(state.IsProtocolRunning(0));
    EXPECT_EQ(state.QueryRunLeft(), RunState::RunLeft::GoesOn);
    EXPECT_EQ(state.SlotRec(2).State, common::SlotActiveAtStart);
    EXPECT_EQ(view.timer, (std::vector<bool>{true}));
    EXPECT_EQ(view.panels.back(), "3:Paused: protocol started before this program - Block 1");
    EXPECT_FALSE(view.buttons["m_picRunProtocol"]);
    // Going on again, then ended.
    FakeInstrument::activeSlots = {0, 0, 1, 0, 0};
    Tick();
    EXPECT_EQ(view.panels.back(), "3:Running: Protocol started before this program - Block 1");
    FakeInstrument::activeSlots = {};
    // Both signs have to be gone, the active slot and the paused time, before the run counts as
    // ended.
    FakeInstrument::pausedTimeLeft = 0.0f;
    Tick();
    EXPECT_FALSE(state.IsProtocolRunning(0));
    EXPECT_TRUE(view.buttons["m_picRunProtocol"]);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(RunLeftWatch, AProtocolPausedOnTheInstrumentAtStartIsARunLeft) {
    FakeInstrument::pausedTimeLeft = 300.0f;
    state.rtuInitializeSlots();
    // No slot is reported active here, so the paused protocol is entered under slot 0.
    EXPECT_EQ(state.SlotRec(0).State, common::SlotActiveAtStart);
    EXPECT_TRUE(state.IsProtocolRunning(0));
    ui.ui.boxAnswers = {platform::mb::IdNo};
    state.rtuOfferToStopRunStartedBefore();
    // The offer to stop is made for a paused protocol as well, and the No above leaves it to be
    // watched.
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(state.QueryRunLeft(), RunState::RunLeft::GoesOn);
    Tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"run left 2 300"}));
}

// The instrument lost during a run of the program, or while a run left was watched:
// what it last said is stale, and runs wait until Initialize Instrument finds it.
TEST_F(RunLeftWatch, AfterALossRunsWaitForInitializeInstrument) {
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
        // Each case begins with an instrument that answers and is in remote, whatever state the
        // case before left it in.
        FakeInstrument::Reset();
        view.timer.clear();
        FakeInstrument::words = {static_cast<std::int16_t>(run::inststatus::Remote)};
        ASSERT_EQ(state.rtuInitializeInstrumentCommunications(), 0);
        ASSERT_NE(state.InstStatus() & run::inststatus::Remote, 0);
        // Two ways to the same loss: a run of the program whose stop and clear are both refused,
        // or a run left whose ask meets a link error. The answers are put back right away, so what
        // follows tests the remembered loss and not a fake that still fails.
        if (c.loss == Loss::OwnRun) {
            StartRun({PollRow(1, 1, 60, 1)});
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
        // The loss empties the whole slot table, so no stale entry can pass for a run that is
        // still going.
        for (int i = 0; i < run::kInstrumentSlots; ++i)
            EXPECT_EQ(state.SlotRec(i).State, common::SlotIdle) << i;
        EXPECT_FALSE(state.IsProtocolRunning(0));
        EXPECT_NE(std::find(view.panels.rbegin(), view.panels.rend(), "3:Run State: Unknown"),
                  view.panels.rend());
        // Neither call may bring the buttons back while the loss stands, even though the fake
        // would answer again by now.
        state.rtuEnableRunButtons(true);
        state.rtuManageInstrumentControls();
        EXPECT_FALSE(view.buttons["m_picRunProtocol"]);
        EXPECT_FALSE(view.buttons["m_picRunPlate"]);

        // Still silent: Initialize Instrument changes nothing.
        FakeInstrument::wordStatus = 1009;
        ui.ui.boxAnswers.clear();
        // A failed attempt must leave the loss in place, or the buttons would come back for an
        // instrument that is still silent.
        EXPECT_NE(state.rtuInitializeInstrumentCommunications(), 0);
        EXPECT_TRUE(state.IsInstrumentLost());
        EXPECT_FALSE(view.buttons["m_picRunProtocol"]);

        // It answers again.
        FakeInstrument::wordStatus = 0;
        FakeInstrument::activeSlots = c.foundRunning;
        view.timer.clear();
        EXPECT_EQ(state.rtuInitializeInstrumentCommunications(), 0);
        EXPECT_FALSE(state.IsInstrumentLost());
        EXPECT_EQ(state.IsProtocolRunning(0), c.watched);
        // A protocol found running is watched as a run left, even in the second case, where slot 0
        // is the one the program itself had started.
        EXPECT_EQ(state.QueryRunLeft(), c.watched ? RunState::RunLeft::GoesOn : RunState::RunLeft::None);
        EXPECT_EQ(view.timer, c.watched ? std::vector<bool>{true} : std::vector<bool>{});
        // The buttons are the reverse of being watched: free at once when nothing runs, held back
        // until the end when something does.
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
