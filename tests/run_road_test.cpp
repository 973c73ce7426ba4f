// Whole runs of the assembled program on a fake head and a fake clock: Begin Run,
// the head-status poll second by second, the readings, and the end of the run.
#include "run_road.h"
#include "analyst_fixture.h"
#include "fake_head.h"

#include "dataanalysis/frmData.h"
#include "kessrin/api.h"
#include "opticaldata/odf_file.h"
#include "platform/files.h"
#include "run/run_poller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace runroad {
namespace {

namespace psw = run::psw;

class FakeHeadRun : public RunRoadTest {
protected:
    FakeHeadRun() : api(FakeHead::Api(analysis::testing::CameraModelZero())) { FakeHead::Reset(); }

    void SetUp() override {
        RunRoadTest::SetUp();
        if (HasFatalFailure()) return;
        protocolPath = WriteProtocol("Road", CollectingProtocol(3));
        platePath = WritePlate("Road", 4);
        ASSERT_FALSE(protocolPath.empty());
        ASSERT_FALSE(platePath.empty());
        StartProgram();
        dataPath = platform::paths::Join(platform::paths::UserFolder(), "Road run.odm");
    }

    // One second on the fake clock: the head moves, then the poll ticks.
    void Second() {
        FakeHead::Advance(1000);
        Tick(1000);
        const std::int32_t w = Program().Run().Poller().Head(0).PSW;
        if (w != 0) pswTrace.push_back(w);
        const std::int32_t slot = State().SlotRec(0).State;
        if (slotTrace.empty() || slotTrace.back() != slot) slotTrace.push_back(slot);
    }
    // Seconds until the poll stops (or `limit`).
    int RunToEnd(int limit = 900) {
        int seconds = 0;
        while (Program().Run().Central().tmrGetHeadStatus.Enabled() && seconds < limit) {
            Second();
            ++seconds;
        }
        return seconds;
    }
    void BeginRegularRun(const std::string& protocol = {}) {
        Initiate(protocol.empty() ? protocolPath : protocol, platePath);
        BeginRun(dataPath);
        ASSERT_TRUE(Running()) << Shown();
        ASSERT_TRUE(Program().Run().Central().tmrGetHeadStatus.Enabled());
        slotTrace.push_back(State().SlotRec(0).State);
    }
    // Seconds until the head dwells in the collecting step of repeat `repeat`.
    void RunToCollectingDwell(int repeat) {
        for (int seconds = 0; seconds < 300; ++seconds) {
            const PCRHeadStatusB s = FakeHead::Status();
            if (s.Stage == 3 && s.Step == 2 && s.Repeat == repeat && s.StepState == 2) return;
            Second();
        }
        FAIL() << "never reached repeat " << repeat << "\n" << Shown();
    }
    static void Press(common::CPictureBox& button) {
        button.PictureBox_MouseDown(common::kLeftButton);
        button.PictureBox_Click();
    }
    std::vector<std::string> BoxesWith(const std::string& words) const {
        std::vector<std::string> found;
        for (const auto& box : capture.boxes())
            if (box.text.find(words) != std::string::npos) found.push_back(box.text);
        return found;
    }
    std::size_t Find(const std::string& call) const {
        const auto& c = FakeHead::calls;
        return static_cast<std::size_t>(std::find(c.begin(), c.end(), call) - c.begin());
    }
    int Events(std::int32_t bit) const {
        return static_cast<int>(std::count_if(pswTrace.begin(), pswTrace.end(),
                                              [bit](std::int32_t w) { return (w & bit) != 0; }));
    }
    // Readings of the run's data by stage and repeat.
    std::map<std::pair<int, int>, int> ReadingsByRepeat() {
        std::map<std::pair<int, int>, int> count;
        for (const auto& r : Program().Analyst().Record().OpticalDataList)
            ++count[{r.Header.HeadStatus.Stage, r.Header.HeadStatus.Repeat}];
        return count;
    }

    kessrin::ScopedKessrinApi api;
    std::string protocolPath;
    std::string platePath;
    std::string dataPath;
    std::vector<std::int32_t> pswTrace;
    std::vector<std::int32_t> slotTrace;
};

TEST_F(FakeHeadRun, ARegularRunCollectsWellFactorsReadsEachDwellAndSavesItsDataAtTheEnd) {
    BeginRegularRun();
    // Stored, reset, the temperature mode, started.
    EXPECT_LT(Find("store 0"), Find("reset"));
    EXPECT_LT(Find("reset"), Find("temperature mode 8"));
    EXPECT_LT(Find("temperature mode 8"), Find("start"));
    ASSERT_LT(Find("start"), FakeHead::calls.size());

    const int seconds = RunToEnd();
    ASSERT_LT(seconds, 900) << Shown();
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Complete);
    EXPECT_FALSE(Running());
    // The slot cleared once the run completed, and nothing was sent after it.
    ASSERT_LT(Find("clear 0"), FakeHead::calls.size());
    EXPECT_GT(Find("clear 0"), Find("start"));
    EXPECT_EQ(FakeHead::calls.back(), "clear 0");
    EXPECT_EQ(slotTrace, (std::vector<std::int32_t>{common::SlotDownloaded, common::SlotRunning,
                                                    common::SlotCompleted}));

    // The well-factor stage inserted in front: it began and ended once, then the
    // first collecting step of the run and one cycle end per repeat of it.
    ASSERT_EQ(FakeHead::lastStored.cycles.size(), 3u);
    EXPECT_EQ(FakeHead::lastStored.cycles[0].steps[0].flags, 20);
    EXPECT_EQ(Events(psw::DataCollectWellFactorBegin), 1);
    EXPECT_EQ(Events(psw::DataCollectWellFactorEnd), 1);
    EXPECT_EQ(Events(psw::DataCollectPCRDTQuantCalBegin), 1);
    EXPECT_EQ(Events(psw::RSRunEnd), 1);
    const run::WellFactorRec wf = State().WellFactorModes().QueryWellFactorRec();
    EXPECT_TRUE(wf.Done);
    EXPECT_FALSE(wf.Collecting);

    // The well-factor readings made way for the run's own: each repeat of the
    // collecting step (stage 3 behind the inserted stage) read in its dwell.
    const auto readings = ReadingsByRepeat();
    ASSERT_EQ(readings.size(), 3u);
    for (int repeat = 1; repeat <= 3; ++repeat) {
        ASSERT_EQ(readings.count({3, repeat}), 1u) << repeat;
        EXPECT_GE(readings.at({3, repeat}), 2) << repeat;
    }

    // The end of the run saved the data; the file reads back with every reading.
    ASSERT_TRUE(platform::files::Exists(dataPath)) << Shown();
    EXPECT_FALSE(Program().Analyst().QueryODMasterRecDirtyState(0));
    opticaldata::ODDocRec saved;
    saved.FilePath = dataPath;
    ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(saved), 0);
    EXPECT_EQ(saved.DataCount, Program().Analyst().QueryODMasterRecDataCount(0));
    EXPECT_EQ(saved.WellFactorData.WellFactorMode, run::wfmode::Dynamic);
    // Begin Run is off until the next run is initiated; the run buttons are back.
    EXPECT_FALSE(Program().Run().RunPrep().IsRunEnabled());
    // The analysis completed the run: three cycles are too few for end-point results.
    const platform::Tab* endPoint = Program().DataWindow().tabstripData.At(dataanalysis::kTabEndPoint);
    ASSERT_NE(endPoint, nullptr);
    EXPECT_EQ(endPoint->caption, "End Point Analysis N/A");
}

// External well factors: the shipped protocol's stages go in front; the factors
// are read from the well-factor plate before the hold for the plate exchange.
TEST_F(FakeHeadRun, AnExternalWellFactorRunCollectsBeforeThePlateExchange) {
    Initiate(protocolPath, platePath, run::wfmode::External);
    BeginRun(dataPath);
    ASSERT_TRUE(Running()) << Shown();
    std::int16_t first = 0;
    std::int16_t last = 0;
    State().rtuGetWFInsertedCycles(first, last);
    ASSERT_EQ(first, 1);
    ASSERT_EQ(last, 2);
    for (int seconds = 0; seconds < 900 && FakeHead::Status().Stage < last; ++seconds) Second();
    for (int i = 0; i < 5; ++i) Second();
    // The head holds in the last inserted stage; the run goes on.
    ASSERT_EQ(FakeHead::Status().Stage, last) << Shown();
    EXPECT_TRUE(Running()) << Shown();
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
    EXPECT_EQ(Events(psw::DataCollectWellFactorBegin), 1);
    EXPECT_EQ(Events(psw::DataCollectWellFactorEnd), 1);
    const run::WellFactorRec wf = State().WellFactorModes().QueryWellFactorRec();
    EXPECT_TRUE(wf.Done);
    EXPECT_FALSE(wf.Collecting);
    EXPECT_EQ(Program().Run().Central().lblCycleStatus.caption,
              "Inserted Pause: Well factors collected. Please replace Well Factor plate with Experimental "
              "plate and continue.");
}

// Persistent well factors: nothing is inserted in front of the protocol, the
// factors go with the data.
TEST_F(FakeHeadRun, APersistentWellFactorRunReadsFromItsFirstStage) {
    Initiate(protocolPath, platePath, run::wfmode::Persistent);
    BeginRun(dataPath);
    ASSERT_TRUE(Running()) << Shown();
    ASSERT_LT(RunToEnd(), 900) << Shown();
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Complete);
    EXPECT_EQ(FakeHead::lastStored.cycles.size(), 2u);
    EXPECT_EQ(Events(psw::DataCollectWellFactorBegin), 0);
    const auto readings = ReadingsByRepeat();
    ASSERT_EQ(readings.size(), 3u);
    for (int repeat = 1; repeat <= 3; ++repeat) EXPECT_EQ(readings.count({2, repeat}), 1u) << repeat;
    opticaldata::ODDocRec saved;
    saved.FilePath = dataPath;
    ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(saved), 0);
    EXPECT_EQ(saved.WellFactorData.WellFactorMode, run::wfmode::Persistent);
    EXPECT_EQ(saved.DataCount, Program().Analyst().QueryODMasterRecDataCount(0));
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
}

// A folder whose response matrix lacks the plate's dye: a pure-dye calibration run
// reads until it has enough, stops itself and writes the response of the plate's dye.
class UncalibratedDyeRun : public FakeHeadRun {
protected:
    UncalibratedDyeRun() { calibrated_ = false; }
};

TEST_F(UncalibratedDyeRun, APureDyeCalibrationStopsItselfAndWritesTheDyesResponse) {
    // Without the dye's response a regular run cannot start.
    Initiate(protocolPath, platePath, run::wfmode::Persistent);
    BeginRun(dataPath);
    EXPECT_FALSE(Running());
    EXPECT_EQ(BoxesWith("Perform pure dye calibration for this fluorophor.").size(), 1u) << Shown();
    EXPECT_EQ(Find("start"), FakeHead::calls.size());
    capture.ui.ui.boxes.clear();
    capture.ui.ui.barLines.clear();

    Initiate(WriteProtocol("Calibration", CollectingProtocol(12)), platePath, run::wfmode::Persistent);
    protocol::RunPrepForm& form = Program().Run().RunPrep().Form();
    form.optPCRQuantification.value = false;
    form.optRPCalibration.value = true;
    Program().Run().RunPrep().RunOption_Click("optRPCalibration_Click");
    BeginRun(home.folder().file("Calibration.odm"));
    ASSERT_TRUE(Running()) << Shown();
    ASSERT_LT(RunToEnd(), 900) << Shown();
    // It stopped itself once it had enough readings, long before its twelfth repeat.
    EXPECT_LT(Find("start"), Find("stop"));
    ASSERT_LT(Find("stop"), FakeHead::calls.size());
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Idle);
    EXPECT_LT(FakeHead::Status().Repeat, 12);
    EXPECT_EQ(BoxesWith("Calibration complete.  The RME database was successfully updated.").size(), 1u)
        << Shown();
    EXPECT_EQ(capture.boxes().size(), 1u) << Shown();
    const std::string rme =
        platform::paths::Join(platform::paths::Join(platform::paths::ProgramFolder(), "Ini"), "RME.ini");
    EXPECT_GT(std::atof(platform::ini::ReadString(rme, "FAM/SYBR", "485DF22_!_535RDF45", "0").c_str()), 0.0);

    // Now the regular run starts.
    capture.ui.ui.boxes.clear();
    FakeHead::Reset();
    Initiate(protocolPath, platePath, run::wfmode::Persistent);
    BeginRun(dataPath);
    EXPECT_TRUE(Running()) << Shown();
}

// A dynamic run stopped in its well-factor stage and begun again: the second run
// starts its head's events afresh, collects its well factors once and completes.
TEST_F(FakeHeadRun, ADynamicRunStoppedInItsWellFactorStageCompletesWhenBegunAgain) {
    BeginRegularRun();
    for (int i = 0; i < 300 && Events(psw::DataCollectWellFactorBegin) == 0; ++i) Second();
    ASSERT_EQ(FakeHead::Status().Stage, 1) << Shown();
    runtime::frmInstrument& central = Program().Run().Central();
    central.RunPcolStopB1_Click();
    capture.ui.ui.boxAnswers.push_back(platform::mb::IdYes);
    central.StopAbortB1_Click();
    ASSERT_LT(RunToEnd(30), 30) << Shown();
    ASSERT_FALSE(Running());
    capture.ui.ui.boxes.clear();
    pswTrace.clear();

    BeginRegularRun();
    ASSERT_LT(RunToEnd(), 900) << Shown();
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Complete);
    EXPECT_EQ(Events(psw::DataCollectWellFactorBegin), 1);
    EXPECT_EQ(Events(psw::DataCollectWellFactorEnd), 1);
    EXPECT_TRUE(State().WellFactorModes().QueryWellFactorRec().Done);
    EXPECT_EQ(ReadingsByRepeat().size(), 3u);
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
}

// A well that reads nothing while the well factors are collected: the error
// names the plate's fluor and the well; no index fault takes its place.
TEST_F(FakeHeadRun, AZeroWellFactorNamesTheFluorAndTheWell) {
    FakeHead::darkWell = 2;
    BeginRegularRun();
    ASSERT_LT(RunToEnd(), 900) << Shown();
    std::string told;
    for (const auto& box : capture.boxes()) told += box.text + "\n";
    for (const auto& line : capture.sink.lines) told += line + "\n";
    EXPECT_NE(told.find("Fluorophore: FAM/SYBR."), std::string::npos) << told;
    EXPECT_NE(told.find("Wells with a negative or zero well factor: A3."), std::string::npos) << told;
    EXPECT_EQ(told.find("System Error = 9"), std::string::npos) << told;
    EXPECT_EQ(told.find("Subscript out of range"), std::string::npos) << told;
    // The run is ended, not left paused on the instrument.
    EXPECT_FALSE(Running());
    EXPECT_NE(FakeHead::head.state(), simulator::HeadRun::Paused);
}

// Run-time editing: ten more repeats, then the rest of them skipped in a later
// repeat; the readings follow the repeats the head really ran.
TEST_F(FakeHeadRun, RunTimeEditsChangeTheRepeatsTheHeadRunsAndReads) {
    BeginRegularRun();
    RunToCollectingDwell(1);
    runtime::frmInstrument& central = Program().Run().Central();
    central.chkEditEnable = true;
    central.chkEditEnable_Click();
    Press(central.m_picAddRepeats);
    // Skipping the repeats is refused in the first repeat of a collecting cycle.
    Press(central.m_picSkipCycle);
    EXPECT_EQ(Find("set cycles 0"), FakeHead::calls.size());
    ASSERT_FALSE(capture.ui.ui.barLines.empty());
    EXPECT_EQ(capture.ui.ui.barLines.back().text,
              "Skip not allowed in first repeat of collect enabled cycle.");
    RunToCollectingDwell(5);
    Press(central.m_picSkipCycle);
    Press(central.m_picSkipStep);
    ASSERT_LT(RunToEnd(), 900) << Shown();
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Complete);
    EXPECT_LT(Find("add cycles 10"), Find("set cycles 0"));
    EXPECT_LT(Find("set cycles 0"), Find("terminate dwell"));
    // Repeats 1 to 5 ran and were read; repeat 5 ended early.
    const auto readings = ReadingsByRepeat();
    ASSERT_EQ(readings.size(), 5u);
    EXPECT_EQ(readings.rbegin()->first, (std::pair<int, int>{3, 5}));
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
}

// The user's pause holds the head and the readings; continue takes up the run
// where it stood, and it ends as any other.
TEST_F(FakeHeadRun, AUsersPauseHoldsTheRunUntilContinued) {
    BeginRegularRun();
    RunToCollectingDwell(2);
    runtime::frmInstrument& central = Program().Run().Central();
    Press(central.m_picPauseStop);
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Paused);
    EXPECT_TRUE(central.fraStopOptionsB1);
    EXPECT_EQ(central.lblHoldingB1.caption, "HOLDING");
    for (int i = 0; i < 5; ++i) Second();
    EXPECT_EQ(State().SlotRec(0).State, common::SlotPaused);
    const std::int32_t held = Program().Analyst().QueryODMasterRecDataCount(0);
    for (int i = 0; i < 20; ++i) Second();
    EXPECT_EQ(Program().Analyst().QueryODMasterRecDataCount(0), held) << "no readings while paused";

    Press(central.m_picContinueProtocolRun);
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Running);
    EXPECT_FALSE(central.fraStopOptionsB1);
    ASSERT_LT(RunToEnd(), 900) << Shown();
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Complete);
    EXPECT_LT(Find("pause"), Find("continue"));
    EXPECT_EQ(ReadingsByRepeat().size(), 3u);
    EXPECT_EQ(Events(psw::RSPauseBegin), 1);
    EXPECT_EQ(Events(psw::RSPauseEnd), 1);
    EXPECT_TRUE(platform::files::Exists(dataPath));
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
}

// A pause of the instrument's own offers the user to continue it.
TEST_F(FakeHeadRun, APauseOfTheInstrumentIsContinuedFromItsOptions) {
    BeginRegularRun();
    RunToCollectingDwell(1);
    ASSERT_TRUE(FakeHead::head.Pause());
    Second();
    runtime::frmInstrument& central = Program().Run().Central();
    EXPECT_EQ(State().SlotRec(0).State, common::SlotPaused);
    EXPECT_TRUE(State().SlotRec(0).Holding);
    EXPECT_TRUE(central.fraPauseOptionsB1);
    EXPECT_FALSE(central.m_picPauseStop.PictureEnabled());

    Press(central.m_picContinueProtocolRun1);
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Running);
    EXPECT_FALSE(central.fraPauseOptionsB1);
    EXPECT_TRUE(central.m_picPauseStop.PictureEnabled());
    ASSERT_LT(RunToEnd(), 900) << Shown();
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Complete);
    EXPECT_EQ(std::count(FakeHead::calls.begin(), FakeHead::calls.end(), "pause"), 0);
    EXPECT_EQ(std::count(FakeHead::calls.begin(), FakeHead::calls.end(), "continue"), 1);
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
}

// An open door pauses the run and tells the user once; continuing is blocked
// until it is closed again.
TEST_F(FakeHeadRun, AnOpenDoorPausesTheRunUntilItIsClosed) {
    BeginRegularRun();
    RunToCollectingDwell(1);
    runtime::frmInstrument& central = Program().Run().Central();
    FakeHead::aux = run::auxstatus::DoorOpen;
    for (int i = 0; i < 5; ++i) Second();
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Paused);
    EXPECT_EQ(State().SlotRec(0).State, common::SlotPaused);
    EXPECT_EQ(BoxesWith("OPEN DOOR: Run will remain in Pause mode").size(), 1u) << Shown();
    EXPECT_EQ(capture.boxes().size(), 1u) << Shown();
    EXPECT_FALSE(central.m_picContinueProtocolRun.PictureEnabled());
    Press(central.m_picContinueProtocolRun);
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Paused);

    FakeHead::aux = 0;
    Second();
    EXPECT_TRUE(central.m_picContinueProtocolRun.PictureEnabled());
    Press(central.m_picContinueProtocolRun);
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Running);
    ASSERT_LT(RunToEnd(), 900) << Shown();
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Complete);
    EXPECT_EQ(capture.boxes().size(), 1u) << Shown();
    EXPECT_TRUE(platform::files::Exists(dataPath));
}

// Three head-status reads in a row fail: the run ends with a message, its
// data saved, and the instrument is told to stop.
TEST_F(FakeHeadRun, ThreeFailedReadsEndTheRunAndSaveItsData) {
    BeginRegularRun();
    RunToCollectingDwell(2);
    const std::int32_t taken = Program().Analyst().QueryODMasterRecDataCount(0);
    ASSERT_GT(taken, 0);
    FakeHead::failReads = 3;
    FakeHead::failStatus = run::kStatusLibraryException;
    for (int i = 0; i < 5 && Program().Run().Central().tmrGetHeadStatus.Enabled(); ++i) Second();
    EXPECT_FALSE(Program().Run().Central().tmrGetHeadStatus.Enabled());
    EXPECT_FALSE(Running());
    EXPECT_EQ(BoxesWith("3 consecutive calls to GetHeadStatus() failed").size(), 1u) << Shown();
    EXPECT_LT(Find("head status failed"), Find("stop"));
    EXPECT_NE(FakeHead::head.state(), simulator::HeadRun::Running);
    ASSERT_TRUE(platform::files::Exists(dataPath));
    opticaldata::ODDocRec saved;
    saved.FilePath = dataPath;
    ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(saved), 0);
    EXPECT_EQ(saved.DataCount, taken);
}

// A plate that saturates even at the shortest exposure: the run pauses and the
// user is told once.
TEST_F(FakeHeadRun, ThePlateSaturatingAtTheShortestExposurePausesTheRun) {
    BeginRegularRun(WriteProtocol("Long", CollectingProtocol(4, 20)));
    RunToCollectingDwell(1);
    FakeHead::saturatedWells = 96;
    for (int i = 0; i < 300 && FakeHead::head.state() == simulator::HeadRun::Running; ++i) Second();
    EXPECT_EQ(FakeHead::head.state(), simulator::HeadRun::Paused) << Shown();
    EXPECT_EQ(FakeHead::exposureCode, 0);
    for (int i = 0; i < 5; ++i) Second();
    EXPECT_EQ(
        BoxesWith("Camera saturation is still significant with exposure time reduced to minimum").size(), 1u)
        << Shown();
    EXPECT_EQ(capture.boxes().size(), 1u) << Shown();
}

}  // namespace
}  // namespace runroad
