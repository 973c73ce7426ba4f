/*
 * Tests the way of a run from loading a protocol into a slot, through the readiness check and the
 * download, to the start and stop commands. Fakes of the camera and the instrument answer the
 * library calls and record them, while protocol buffers are opened and closed through the library
 * table, where they can be counted. A usual test loads a protocol with LoadRun, hands over the run
 * plate, picks a well-factor mode and then downloads. The fakes keep their state in statics, so
 * the fixture resets them for each test.
 */
#include "diagnostics_capture.h"
#include "fake_camera.h"
#include "fake_instrument.h"
#include "kessrin/api.h"
#include "platesetup/ps_utils2.h"
#include "platform/files.h"
#include "platform/ui_service.h"
#include "protocol/to_buffer_mngr.h"
#include "run/run_state.h"
#include "run_parts.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using run::RunState;
using run::testing::FakeCamera;
using run::testing::FakeInstrument;
using run::testing::RecordingRunView;

using run::testing::kLater;

// The row is run once with a dwell of 30; the tests vary cycle, step, setpoint and flags.
protocol::ThermalTableRec DownloadRow(std::int16_t cycle, std::int16_t step, float setPoint,
                                      std::int16_t flags = 0) {
    protocol::ThermalTableRec row;
    row.Cycle = cycle;
    row.Step = step;
    row.Setpoint = setPoint;
    row.Flags = flags;
    row.Repeats = 1;
    row.Dwell = 30;
    return row;
}

// The count is taken before the blank closing row is added: three rows passed in give a
// ThermalRowCount of 3 and a list of four.
protocol::TODocRec DownloadProtocol(std::vector<protocol::ThermalTableRec> rows) {
    protocol::TODocRec doc;
    protocol::modTOBufferMngr::InitializeTODocRec(doc);
    doc.Header.ThermalRowCount = static_cast<std::int16_t>(rows.size());
    rows.push_back(protocol::ThermalTableRec{});
    doc.ThermalRows = rows;
    return doc;
}

// Adds up the open buffers of types 1 and 2. Tests compare the sum before and after an operation,
// so a buffer that is opened and not given back shows as a difference.
std::int32_t OpenBuffers() {
    std::int32_t total = 0;
    for (std::int32_t type : {1, 2}) {
        std::int16_t count = 0;
        kessrin::Kessrin().TcbQueryOpenBufferCount(&count, type);
        total += count;
    }
    return total;
}

class RunDownloadTest : public testing::Test {
protected:
    // The camera's entries are laid over the instrument's table, so one table serves both fakes.
    RunDownloadTest() : scoped(FakeCamera::Api(FakeInstrument::Api())) {
        FakeInstrument::Reset();
        FakeCamera::Reset();
        ::setenv("PARVEX_HOME", folder.path().c_str(), 1);
        platform::files::CreateDirectories(folder.file("User1"));
        platform::files::CreateDirectories(folder.file("Ini"));
        state.rtuInitializeSlots();
        // Setting up the slots may call the instrument; clearing here leaves the tests with the
        // calls they cause themselves.
        FakeInstrument::calls.clear();
    }
    ~RunDownloadTest() override {
        // Closes handles 1 to 10 whether open or not, so buffers left by one test don't count in
        // the next. The members still exist while this body runs, so the calls go through the
        // fixture's own table.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        ::unsetenv("PARVEX_HOME");
    }
    // A protocol file in User1 written through the library.
    void WriteProtocolFile(const std::string& name, std::vector<protocol::ThermalTableRec> rows) {
        protocol::TODocRec doc = DownloadProtocol(std::move(rows));
        // A failed ASSERT leaves this helper and not the test that called it; the test would go on
        // without the file.
        ASSERT_EQ(protocol::modTOBufferMngr::OpenBuffer(doc.BufferHandle, 2), 0);
        doc.FilePath = folder.file("User1/" + name);
        ASSERT_EQ(protocol::modTOBufferMngr::SaveTODocRecAs(doc), 0);
        protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
    }
    // Loads a regular run of `protocol` and a one-dye plate of two wells.
    void LoadRun(const protocol::TODocRec& protocol) {
        // The duration of 600 comes back in ExecutionCommands as the value given to
        // ShowStartStopTime.
        ASSERT_EQ(state.rtuLoadRunListPcol(protocol, "Run A", 600, 0), 0);
        platesetup::PSDocRec plate;
        plate.Header.WellInfoCount = 2;
        plate.Header.SelFluorCount = 1;
        plate.Header.PlateSetupUse = 1;
        plate.WellInfos.assign(3, platesetup::WellInfoRec{});
        for (int w = 0; w < 2; ++w) {
            plate.WellInfos[static_cast<std::size_t>(w)].WellIndex = static_cast<std::int16_t>(w);
            platesetup::modPSUtils2::SetWellFluorsForExternalWellFactors(
                plate.WellInfos[static_cast<std::size_t>(w)], {1});
        }
        // The plate is kept here and not yet given to the state. Tests that need it call
        // rtuLoadPSDocRec themselves, which lets ASecondHeadTakesNoRunPlate change the run index
        // first.
        runPlate = plate;
    }

    // The folder must exist before the constructor body sets PARVEX_HOME to it, and the state
    // comes after the view and the parts it is built from.
    platform::testing::TempFolder folder;
    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    kessrin::ScopedKessrinApi scoped;
    RecordingRunView view;
    run::testing::TestRunParts parts;
    RunState state{view, parts.parts()};
    platesetup::PSDocRec runPlate;
};

// A slot that is idle, loaded, completed or terminated takes a new protocol. A slot that is
// downloaded, paused, running or was active at the start refuses it with one box and stays as it
// was.
TEST_F(RunDownloadTest, LoadingFollowsTheSlotState) {
    const protocol::TODocRec doc = DownloadProtocol({DownloadRow(1, 1, 95)});
    struct Case {
        std::int32_t state;
        std::int32_t status;
        // Null where the text of the box is not compared; a refusal must still show exactly one.
        const char* box;
    } cases[] = {
        {common::SlotCompleted, 0, nullptr},
        {common::SlotIdle, 0, nullptr},
        {common::SlotLoaded, 0, nullptr},
        {common::SlotTerminated, 0, nullptr},
        {common::SlotActiveAtStart, 1222,
         "rtuLoadRunListPcol: Protocol running on instrument before Host software was started.  Close Host "
         "software. Stop protocol on instrument or complete the run before running this program.\r\n"
         "If the question at start-up was answered No, this program need not be closed: a run can begin "
         "once that protocol has ended, as Run-Time Central shows."},
        {common::SlotDownloaded, 1116,
         "rtuLoadRunListPcol: A protocol is already downloaded and may be running.  Close Host software and "
         "get "
         "instrument into an Idle state before proceeding."},
        {common::SlotPaused, 1116, nullptr},
        {common::SlotRunning, 1116, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        state.SlotRec(0).State = c.state;
        // A name the load would overwrite, so a refusal that had already changed the slot would be
        // noticed.
        state.SlotRec(0).ProtocolName = "before";
        ui.ui.boxes.clear();
        EXPECT_EQ(state.rtuLoadRunListPcol(doc, "END POINT", 60, 2), c.status);
        if (c.status == 0) {
            EXPECT_EQ(state.SlotRec(0).State, common::SlotLoaded);
            EXPECT_EQ(state.SlotRec(0).ProtocolName, "END POINT");
            EXPECT_EQ(state.SlotRec(0).Duration, 60);
            EXPECT_EQ(state.rtuQueryPcolRunType(), 2);
            // The slot's protocol has an open buffer of its own; the document passed in was never
            // given one.
            EXPECT_NE(state.SlotRec(0).Protocol.BufferHandle, 0);
            EXPECT_TRUE(ui.ui.boxes.empty());
        } else {
            EXPECT_EQ(state.SlotRec(0).State, c.state);
            EXPECT_EQ(state.SlotRec(0).ProtocolName, "before");
            ASSERT_EQ(ui.ui.boxes.size(), 1u);
            if (c.box) {
                EXPECT_EQ(ui.ui.boxes[0].text, c.box);
            }
        }
    }
}

TEST_F(RunDownloadTest, ReloadingAfterAStopGivesTheOldBufferBack) {
    const protocol::TODocRec doc = DownloadProtocol({DownloadRow(1, 1, 95)});
    ASSERT_EQ(state.rtuLoadRunListPcol(doc, "A", 60, 0), 0);
    const std::int32_t open = OpenBuffers();
    // Terminated is a state that allows loading, so the second load replaces the first. It must
    // close the buffer of "A" when it opens one for "B", or the count would rise by one.
    state.SlotRec(0).State = common::SlotTerminated;
    ASSERT_EQ(state.rtuLoadRunListPcol(doc, "B", 60, 0), 0);
    EXPECT_EQ(OpenBuffers(), open);
}

TEST_F(RunDownloadTest, InstrumentReadiness) {
    struct Case {
        // The status words the instrument gives. Word 2 is ready at once; 0 and 1 lead to a
        // control request; 3 is refused with 1208 without one. After the request, 0 passes if it
        // is accepted and gives 1207 if not, while 1 still ends in 1208. A remote error or a
        // failed status query gives 1207 even with word 2.
        std::deque<std::int16_t> words;
        int wordStatus, remoteError, controlAnswer;
        std::int32_t status;
        std::vector<int> requests;
    } cases[] = {
        {{2}, 0, 0, 0, 0, {}},       {{0}, 0, 0, 0, 0, {1}},    {{0}, 0, 0, 1009, 1207, {1}},
        {{3}, 0, 0, 0, 1208, {}},    {{1}, 0, 0, 0, 1208, {1}}, {{2}, 0, 6, 0, 1207, {}},
        {{2}, 1009, 0, 0, 1207, {}},
    };
    for (const auto& c : cases) {
        FakeInstrument::Reset();
        FakeInstrument::words = c.words;
        FakeInstrument::wordStatus = c.wordStatus;
        FakeInstrument::remoteError = c.remoteError;
        FakeInstrument::controlAnswer = c.controlAnswer;
        view.menu.clear();
        EXPECT_EQ(state.rtuGetInstReadyForRun(), c.status) << c.words.front() << "/" << c.wordStatus;
        EXPECT_EQ(FakeInstrument::controlRequests, c.requests);
        // The first menu change must be an enabling one in every case, also where the instrument
        // is refused.
        EXPECT_TRUE(view.menu.front());
    }
}

// Turns on most of the optional choices, so that one download passes through the camera, slot,
// analysis, head and temperature steps, and compares the whole sequence.
TEST_F(RunDownloadTest, DownloadRunsItsStepsInOrder) {
    LoadRun(DownloadProtocol({DownloadRow(1, 1, 95), DownloadRow(2, 1, 60, 1)}));
    ASSERT_EQ(state.rtuLoadPSDocRec(runPlate), 0);
    state.WellFactorModes().SetWellFactorMode(run::wfmode::Persistent);
    state.rtuSetRunDataFileName("/data/Data 1.odm");
    parts.prep.choices.pcrQuantification = true;
    parts.prep.choices.hotStart = true;
    // The choices arrive as text and must be turned into numbers: "55.5" is sent as 55.5, while
    // the volume "200" below is sent and stored as 100, so it is limited on the way.
    parts.prep.choices.hotStartTemperature = "55.5";
    parts.prep.choices.algorithmMethod = true;
    parts.prep.choices.sampleVolume = "200";
    FakeInstrument::calls.clear();
    // The camera, the data and the preparation write into the instrument's list as well. Without
    // this the order between them could not be checked.
    FakeCamera::alsoLog = &FakeInstrument::calls;
    parts.data.alsoLog = &FakeInstrument::calls;
    parts.prep.alsoLog = &FakeInstrument::calls;
    view.calls.clear();

    ASSERT_EQ(state.rtuDownLoadProtocols(), 0);
    const std::string handle = std::to_string(state.SlotRec(0).Protocol.BufferHandle);
    // The camera is set up first. Slot 0 is then queried, slots 1 to 4 are queried and cleared,
    // and the protocol is stored in slot 0. The analysis is cleared only after the store, so a
    // download that fails earlier leaves the old analysis in place. The hot start and the
    // temperature control follow the head reset, and the run parameters are written last.
    EXPECT_EQ(FakeInstrument::calls, (std::vector<std::string>{"TcdPeloCameraDInit",
                                                               "TcdIsZeltCamera",
                                                               "TcdSetCameraBias 0",
                                                               "TcdSetCameraExposure 0",
                                                               "TcdHomeLampWheel",
                                                               "TcdHomeCameraWheel",
                                                               "TcdSetFilterWheels 0,0",
                                                               "QuerySlotActive 0,0",
                                                               "QuerySlotActive 0,1",
                                                               "ClearRunProtocol 0,1",
                                                               "QuerySlotActive 0,2",
                                                               "ClearRunProtocol 0,2",
                                                               "QuerySlotActive 0,3",
                                                               "ClearRunProtocol 0,3",
                                                               "QuerySlotActive 0,4",
                                                               "ClearRunProtocol 0,4",
                                                               "StoreRunProtocol " + handle + ",0,0",
                                                               "ClearAnalysisForRunData",
                                                               "SetDAPlateSetupUse 1",
                                                               "SetPCRDyeLayerToFirstReporter",
                                                               "UpdateProtocolDA 0",
                                                               "SetFileFormat 2",
                                                               "SetODMasterRecFileName /data/Data 1.odm",
                                                               "UpdatePlateSetupDA",
                                                               "ResetHead 0",
                                                               "RequestHotStartMode 1,0",
                                                               "RequestTemperatureControlMode 8",
                                                               "UpdateRunParamsDA"}));
    // In the order they were sent: the hot start temperature, then the sample volume.
    EXPECT_EQ(FakeInstrument::temperatureValues, (std::vector<float>{55.5f, 100.0f}));
    EXPECT_EQ(state.SlotRec(0).State, common::SlotDownloaded);
    EXPECT_EQ(state.CurrentRun().RunState, 1);
    // The current run takes over the slot's buffer handle, so later commands refer to the protocol
    // that was just stored.
    EXPECT_EQ(state.CurrentRun().BufferHandle, state.SlotRec(0).Protocol.BufferHandle);
    // -1 stands for true here; the test without a usable hot start text expects 0.
    EXPECT_EQ(parts.data.runParams.HotStart, -1);
    EXPECT_EQ(parts.data.runParams.HotStartTemp, 55.5f);
    EXPECT_EQ(parts.data.runParams.TempControlMethod, 8);
    EXPECT_EQ(parts.data.runParams.SampleVolume, 100.0f);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"ShowRunPlate", "ShowSelectedFluor FAM"}));
    EXPECT_EQ(view.returnCodes, (std::vector<std::int32_t>{0}));
}

// The hot start is chosen, but "abc" gives no temperature. The download still succeeds, sends no
// hot start request and records the hot start as off; the block method after it is sent as mode
// 10.
TEST_F(RunDownloadTest, AHotStartTextThatIsNoNumberSendsNothing) {
    LoadRun(DownloadProtocol({DownloadRow(1, 1, 95)}));
    ASSERT_EQ(state.rtuLoadPSDocRec(runPlate), 0);
    state.WellFactorModes().SetWellFactorMode(run::wfmode::Persistent);
    parts.prep.choices.hotStart = true;
    parts.prep.choices.hotStartTemperature = "abc";
    parts.prep.choices.blockMethod = true;
    EXPECT_EQ(state.rtuDownLoadProtocols(), 0);
    for (const auto& call : FakeInstrument::calls) EXPECT_EQ(call.find("HotStart"), std::string::npos);
    EXPECT_EQ(FakeInstrument::calls.back(), "RequestTemperatureControlMode 10");
    EXPECT_EQ(parts.data.runParams.HotStart, 0);
}

TEST_F(RunDownloadTest, ARunningSlotStopsTheDownloadBeforeAnythingIsStored) {
    LoadRun(DownloadProtocol({DownloadRow(1, 1, 95)}));
    ASSERT_EQ(state.rtuLoadPSDocRec(runPlate), 0);
    state.WellFactorModes().SetWellFactorMode(run::wfmode::Persistent);
    // Slot 2 is reported active. The query of the slots comes before the store, so the download
    // ends with 1202 and nothing on the instrument is replaced.
    FakeInstrument::activeSlots = {0, 0, 1, 0, 0};  // a run the program does not know
    EXPECT_EQ(state.rtuDownLoadProtocols(), 1202);
    for (const auto& call : FakeInstrument::calls)
        EXPECT_EQ(call.find("StoreRunProtocol"), std::string::npos);
    EXPECT_TRUE(parts.data.calls.empty());
    // The analysis shown before is left as it was.
    EXPECT_EQ(parts.prep.analysisCleared, 0);
    // The slot stays loaded, a state from which both loading and another download can be tried.
    EXPECT_EQ(state.SlotRec(0).State, common::SlotLoaded);
}

TEST_F(RunDownloadTest, DynamicCyclesGoIntoTheRunsCopyOnly) {
    WriteProtocolFile("dynamicwf.tmo",
                      {DownloadRow(1, 1, 95), DownloadRow(2, 1, 92, 1), DownloadRow(kLater, 2, 60)});
    // Cycle 1 is at 50 and cycle 2 at 95. With a minimum of 90 the file's two cycles go in ahead
    // of cycle 2, so they become cycles 2 and 3 and the old cycle 2 becomes 4. Three rows and
    // three inserted rows make six.
    const protocol::TODocRec workshop =
        DownloadProtocol({DownloadRow(1, 1, 50), DownloadRow(2, 1, 95), DownloadRow(kLater, 2, 60, 1)});
    LoadRun(workshop);
    ASSERT_EQ(state.rtuLoadPSDocRec(runPlate), 0);
    parts.prep.choices.algorithmMethod = true;
    // Set before rtuWellFactorLoadForRun, and the mode after it; the download then works with all
    // three.
    FakeCamera::preferences.WellFactorMinimumSetpoint = 90.0f;
    state.rtuWellFactorLoadForRun();
    ASSERT_EQ(state.WellFactorModes().SetWellFactorMode(run::wfmode::Dynamic), run::wfmode::Dynamic);
    ASSERT_EQ(state.rtuDownLoadProtocols(), 0);
    std::int16_t first = 0, last = 0;
    state.rtuGetWFInsertedCycles(first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(state.SlotRec(0).Protocol.Header.ThermalRowCount, 6);
    EXPECT_EQ(parts.data.protocolRows, 6);
    EXPECT_EQ(state.SlotRec(0).Protocol.ThermalRows[4].Cycle, 4);  // the old cycle 2, renumbered
    // The document the run was loaded from keeps its three rows, since the stages went into the
    // slot's copy.
    EXPECT_EQ(workshop.Header.ThermalRowCount, 3);
    const run::WellFactorRec rec = state.WellFactorModes().QueryWellFactorRec();
    // The row with flag 1 is the file's cycle 2, step 1. Moved behind the run's first cycle it is
    // cycle 3, step 1.
    EXPECT_EQ(rec.CollectionCycle, 3);
    EXPECT_EQ(rec.CollectionStep, 1);
    EXPECT_FALSE(rec.Done);
}

TEST_F(RunDownloadTest, FailedInsertionsNeverUseUpTheBuffers) {
    WriteProtocolFile("dynamicwf.tmo", {DownloadRow(1, 1, 95, 1)});
    LoadRun(DownloadProtocol({DownloadRow(1, 1, 50), DownloadRow(2, 1, 60, 1)}));  // never reaches 90 degrees
    const std::int32_t open = OpenBuffers();
    // The highest setpoint is 60, so each try fails with 1234. The count of open buffers is
    // compared in every round, which shows a leak at the first failure; eleven rounds is one more
    // than the ten handles the fixture closes.
    for (int i = 0; i < 11; ++i) {
        // A fresh record and a fresh copy in each round, so nothing a failed try wrote into them
        // reaches the next.
        run::WellFactorRec rec{run::wfmode::Dynamic, 0, 0, 90.0f, false, false};
        protocol::TODocRec copy = state.SlotRec(0).Protocol;
        EXPECT_EQ(state.rtuInsertWellFactorStages(rec, copy), 1234) << i;
        EXPECT_EQ(OpenBuffers(), open) << i;
    }
}

TEST_F(RunDownloadTest, WellFactorModesWithoutStagesToInsert) {
    LoadRun(DownloadProtocol({DownloadRow(1, 1, 95, 1)}));
    struct Case {
        std::int16_t mode;
        std::int16_t usage;
        std::int32_t status;
    } cases[] = {{4, 0, 0}, {3, 0, 1116}, {3, 5, 0}, {7, 0, 1116}, {1, 0, 1049}};
    for (const auto& c : cases) {
        run::WellFactorRec rec{c.mode, 0, 0, 90.0f, false, false};
        protocol::TODocRec copy = state.SlotRec(0).Protocol;
        copy.Header.ProtocolUsage = c.usage;
        EXPECT_EQ(state.rtuInsertWellFactorStages(rec, copy), c.status) << c.mode << "/" << c.usage;
    }
}

TEST_F(RunDownloadTest, ExecutionCommands) {
    LoadRun(DownloadProtocol({DownloadRow(1, 1, 95)}));
    // Set by hand because no download has run in this test; the commands need a buffer handle and
    // a head slot.
    state.CurrentRun().BufferHandle = 4;
    state.CurrentRun().HeadStatus.Slot = 0;
    // An accepted start: run timer, poll timer, temperature graph, start time.
    EXPECT_EQ(state.rtuStartRun(), 0);
    EXPECT_EQ(state.CurrentRun().RunState, 1);
    EXPECT_EQ(view.timer, (std::vector<bool>{true}));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"StartRunGraph 0", "ShowStartStopTime 600"}));
    EXPECT_EQ(log.lines.back(), "PCRRS: Run state = Running");

    // A start the instrument refuses because nothing is stored.
    view.timer.clear();
    view.calls.clear();
    // A refused start must leave no trace of a run: the run state goes back to 0, no timer or
    // graph starts, and the code is passed on to the view.
    FakeInstrument::execAnswer = 1205;
    EXPECT_EQ(state.rtuStartRun(), 1205);
    EXPECT_EQ(state.CurrentRun().RunState, 0);
    EXPECT_TRUE(view.timer.empty());
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(view.returnCodes.back(), 1205);

    // A stop accepted while the head names a slot no entry carries marks the spare.
    FakeInstrument::execAnswer = 0;
    // The entries are numbered 0 to 4, so the head's slot 9 matches none and the stop falls to the
    // spare entry. Slot 0 stays running although it is the one loaded.
    for (int i = 0; i < 5; ++i) state.SlotRec(i).Slot = static_cast<std::int16_t>(i);
    state.CurrentRun().HeadStatus.Slot = 9;
    state.SlotRec(0).State = common::SlotRunning;
    EXPECT_EQ(state.rtuProtocolExecSend(run::exec::Stop), 0);
    EXPECT_EQ(state.SlotRec(RunState::kSpareSlot).State, common::SlotTerminated);
    EXPECT_EQ(state.SlotRec(0).State, common::SlotRunning);
    EXPECT_EQ(FakeInstrument::calls.back(), "ExecProtocol 4,4");
}

TEST_F(RunDownloadTest, ASecondHeadTakesNoRunPlate) {
    LoadRun(DownloadProtocol({DownloadRow(1, 1, 95)}));
    // With index 1 current, loading the plate reports success but stores nothing and draws
    // nothing, so the status alone does not tell whether a plate was taken.
    state.rtuSetCurrentRunIndex(1);
    EXPECT_EQ(state.rtuLoadPSDocRec(runPlate), 0);
    EXPECT_EQ(state.RunPSDocRec().Header.WellInfoCount, 0);
    EXPECT_TRUE(view.calls.empty());
}

}  // namespace
