// A whole run of the assembled program in real time, through the instrument
// library and the serial-link library, on the simulated thermal cycler behind a
// pseudo-terminal: the commands it sees, the data file the run leaves, and a
// link that falls silent in the middle of a run.
#include "dwell_release.h"
#include "run_road.h"

#include "opticaldata/odf_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "remote/function_table.h"
#include "remote/records.h"
#include "remote/remote_search_testing.h"
#include "simulated_cycler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace runroad {
namespace {

using Frame = simulator::Instrument::Bytes;

class SimulatorRun : public RunRoadTest {
protected:
    void SetUp() override {
        RunRoadTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(sim_.ok());
        // The program's start-up finds it on COM1; it never answers late, so the wait
        // for stale bytes before each request is short.
        ::setenv("PARVEX_COM1", sim_.DevicePath().c_str(), 1);
        RemoteTestSearchAgain();
        ::setenv("PARVEX_COM_READ_WAIT_MS", "2", 1);
        // Simulated time is real time, and each dwell lasts on, however busy the
        // machine, until the program is done with its step.
        sim_.SetTicker([this](simulator::Instrument&, std::int64_t ms) {
            cycler_.cycler->Advance(static_cast<double>(ms));
        });
        sim_.With([this](simulator::Instrument&) {
            cycler_.cycler->SetHoldDwells(true);
            return 0;
        });
        // About 23 seconds: 30 degrees, then three repeats of 32 and 30 degrees,
        // read at 30. Small steps, since the head ramps at 3 degrees a second.
        protocolPath = WriteProtocol(
            "Quick", {Step(1, 1, 1, 30.0f, 2), Step(2, 1, 3, 32.0f, 2),
                      Step(2, 2, 0, 30.0f, 3, protocol::dcflag::Collect | protocol::dcflag::RealTime)});
        platePath = WritePlate("Quick", 4);
        ASSERT_FALSE(protocolPath.empty());
        ASSERT_FALSE(platePath.empty());
        StartProgram(&platform::SystemClock::Instance());
        dataPath = platform::paths::Join(platform::paths::UserFolder(), "Quick run.odm");
        Initiate(protocolPath, platePath, run::wfmode::Persistent);
        sim_.ClearFrames();
    }
    void TearDown() override {
        RunRoadTest::TearDown();
        ::setenv("PARVEX_COM1", "/nonexistent/parvex-com1", 1);
        ::unsetenv("PARVEX_COM_READ_WAIT_MS");
    }

    // The poll timer's 100 ms ticks in real time, while it runs (or `seconds`).
    void Poll(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Polling() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            TickAndRelease();
        }
    }
    // Ticks until the run holds `count` readings (at most 30 seconds).
    void PollUntilReadings(std::int32_t count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Program().Analyst().QueryODMasterRecDataCount(0) < count &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            TickAndRelease();
        }
    }
    // One tick; then the step the program is done with let go.
    void TickAndRelease() {
        Tick();
        if (const std::optional<HeadStep> step = done_.Next(Program())) {
            sim_.With([&](simulator::Instrument&) {
                return cycler_.cycler->ReleaseDwell(step->head, step->stage, step->step, step->repeat);
            });
        }
    }
    // The frames of the instrument-control command `command` and of function `code`.
    static bool IsControl(const Frame& f, int command) {
        return f.size() >= 2 && f[0] == remote::kInstrumentControl && f[1] == command;
    }
    std::size_t FirstOf(const std::vector<Frame>& frames, std::function<bool(const Frame&)> match,
                        std::size_t from = 0) const {
        for (std::size_t i = from; i < frames.size(); ++i)
            if (match(frames[i])) return i;
        return frames.size();
    }
    static std::function<bool(const Frame&)> Code(int code) {
        return [code](const Frame& f) { return !f.empty() && f[0] == code; };
    }
    static std::function<bool(const Frame&)> Control(int command) {
        return [command](const Frame& f) { return IsControl(f, command); };
    }
    opticaldata::ODDocRec Saved() const {
        opticaldata::ODDocRec saved;
        saved.FilePath = dataPath;
        EXPECT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(saved), 0);
        return saved;
    }

    SimulatedCycler cycler_;
    simulator::Simulator& sim_ = cycler_.sim;
    ProgramDoneWithStep done_;
    std::string protocolPath;
    std::string platePath;
    std::string dataPath;
};

TEST_F(SimulatorRun, AShortRunIsStoredStartedReadAndClearedAndItsDataFileReadsBack) {
    BeginRun(dataPath);
    ASSERT_TRUE(Running()) << Shown();
    Poll(60);
    ASSERT_FALSE(Polling()) << "the run did not end\n" << Shown();
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
    EXPECT_FALSE(Running());
    sim_.With([](simulator::Instrument& i) {
        EXPECT_EQ(static_cast<simulator::ThermalCycler&>(i).Head(0).state(), simulator::HeadRun::Complete);
        return 0;
    });

    // Stored, reset, the temperature mode, started; the run protocol cleared at the end.
    const std::vector<Frame> frames = sim_.Frames();
    const std::size_t store = FirstOf(frames, Code(remote::kStoreRunProtocol2));
    const std::size_t reset = FirstOf(frames, Control(IC_TERMINATE), store);
    const std::size_t mode = FirstOf(frames, Control(IC_CONTROL_ALGORITHM), reset);
    const std::size_t start = FirstOf(frames, Control(IC_START), mode);
    const std::size_t clear = FirstOf(frames, Code(remote::kClearRunProtocol), start);
    ASSERT_LT(store, frames.size());
    EXPECT_EQ(frames[store], (Frame{remote::kStoreRunProtocol2, 0, 0}));
    EXPECT_LT(reset, frames.size());
    EXPECT_LT(mode, frames.size());
    EXPECT_LT(start, frames.size());
    ASSERT_LT(clear, frames.size());
    EXPECT_EQ(frames[clear], (Frame{remote::kClearRunProtocol, 0, 0}));
    // A completed run is not stopped.
    EXPECT_EQ(FirstOf(frames, Control(IC_TERMINATE), start), frames.size());

    // The file holds each reading with the head status it was taken in: every
    // repeat of the collecting step, and the persistent well factors of the run.
    const opticaldata::ODDocRec saved = Saved();
    ASSERT_GT(saved.DataCount, 0);
    EXPECT_EQ(saved.DataCount, Program().Analyst().QueryODMasterRecDataCount(0));
    std::set<int> repeats;
    for (const auto& reading : saved.OpticalDataList) {
        EXPECT_EQ(reading.Header.HeadStatus.Stage, 2);
        EXPECT_EQ(reading.Header.HeadStatus.Step, 2);
        EXPECT_EQ(reading.Header.HeadStatus.StepState, 2);
        EXPECT_NEAR(reading.Header.HeadStatus.Temperature, 30.0f, 0.5f);
        repeats.insert(reading.Header.HeadStatus.Repeat);
    }
    EXPECT_EQ(repeats, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(saved.WellFactorData.WellFactorMode, run::wfmode::Persistent);
}

// The user ends the run from its pause: the stop reaches the instrument, and the
// data taken so far are saved.
TEST_F(SimulatorRun, AUserStopIsSentBeforeTheRunEnds) {
    BeginRun(dataPath);
    ASSERT_TRUE(Running()) << Shown();
    PollUntilReadings(1);
    ASSERT_GE(Program().Analyst().QueryODMasterRecDataCount(0), 1) << Shown();
    runtime::frmInstrument& central = Program().Run().Central();
    central.RunPcolStopB1_Click();
    capture.ui.ui.boxAnswers.push_back(platform::mb::IdYes);
    central.StopAbortB1_Click();
    Poll(10);
    EXPECT_FALSE(Polling()) << Shown();
    const std::vector<Frame> frames = sim_.Frames();
    const std::size_t start = FirstOf(frames, Control(IC_START));
    const std::size_t pause = FirstOf(frames, Control(IC_PAUSE), start);
    const std::size_t stop = FirstOf(frames, Control(IC_TERMINATE), pause);
    EXPECT_LT(pause, frames.size());
    EXPECT_LT(stop, frames.size());
    // Only a run that completes clears its protocol; a stopped one leaves it in
    // its slot, where the next download replaces it.
    EXPECT_EQ(FirstOf(frames, Code(remote::kClearRunProtocol), stop), frames.size());
    sim_.With([](simulator::Instrument& i) {
        const auto& cycler = static_cast<simulator::ThermalCycler&>(i);
        EXPECT_EQ(cycler.Head(0).state(), simulator::HeadRun::Idle);
        EXPECT_TRUE(cycler.Stored(0, 0).has_value());
        return 0;
    });
    ASSERT_TRUE(platform::files::Exists(dataPath));
    EXPECT_EQ(Saved().DataCount, Program().Analyst().QueryODMasterRecDataCount(0));
}

// The instrument stops answering in the middle of the run: the program says so,
// saves what it has and ends the run after three failed reads.
TEST_F(SimulatorRun, ASilentInstrumentEndsTheRunAfterThreeFailedReadsWithItsDataSaved) {
    BeginRun(dataPath);
    ASSERT_TRUE(Running()) << Shown();
    PollUntilReadings(2);
    const std::int32_t taken = Program().Analyst().QueryODMasterRecDataCount(0);
    ASSERT_GE(taken, 2) << Shown();
    sim_.InjectFault(simulator::Fault::Silence, -1, 1000);
    Poll(60);
    EXPECT_FALSE(Polling());
    // The stop and the clear of the slot cannot reach the instrument either: the
    // program goes on in edit mode.
    // Each box names the data file, saved before it.
    const std::string held = "\r\n\r\nThe data file " + dataPath + "\r\nholds these readings of this run:";
    std::vector<std::string> boxes;
    for (const auto& box : capture.boxes()) boxes.push_back(box.text.substr(0, box.text.find(held)));
    EXPECT_EQ(boxes,
              (std::vector<std::string>{
                  "rtuGetHeadStatus: Run being terminated because 3 consecutive calls to GetHeadStatus() "
                  "failed.",
                  " rtuTerminateRun: Instrument is not responding. Unable to obtain instrument status,  stop "
                  "current run or clear the current slot. Continuing in edit mode only."}));
    for (const auto& box : capture.boxes()) EXPECT_NE(box.text.find(held), std::string::npos) << box.text;
    ASSERT_TRUE(platform::files::Exists(dataPath));
    EXPECT_GE(Saved().DataCount, taken);
}

}  // namespace
}  // namespace runroad
