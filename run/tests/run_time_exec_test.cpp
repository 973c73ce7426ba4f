/*
 * Checks the calls that pass run requests to the instrument library, and the run timers behind the
 * elapsed-time report, against a fake library and a fake clock. Library answers are set in
 * FakeInstrument's static members before a call, and what reached the library is read back from
 * them afterwards. The timer tests follow a fixed order: start the timer, advance the clock,
 * update the elapsed time, then ask for the diagnostic, which goes both to the captured log and to
 * a file under a temporary PARVEX_HOME.
 */
#include "run/run_time_exec.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/library_clock.h"
#include "diagnostics_capture.h"
#include "fake_instrument.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace run::modRunTimeExec;
using run::testing::FakeInstrument;

class RunTimeExecTest : public testing::Test {
protected:
    // The fake's answers and recorded calls are static and the run timers outlive a test as well,
    // so both are reset here; otherwise one test's leftovers would reach the next.
    RunTimeExecTest() : scoped(FakeInstrument::Api()) {
        FakeInstrument::Reset();
        ::setenv("PARVEX_HOME", folder.path().c_str(), 1);
        common::SetLibrarySystemTimeClock(clock);
        ResetRunTimers();
    }
    // The destructor body runs before the members are destroyed, so the library's time source is
    // dropped while the clock it was set from still exists.
    ~RunTimeExecTest() override {
        common::SetLibrarySystemTimeSource(nullptr);
        ResetRunTimers();
        ::unsetenv("PARVEX_HOME");
    }
    std::string ElapsedFile() const {
        std::string text;
        platform::files::ReadWholeFile(ElapsedRunTimeFilePath(), text);
        return text;
    }

    platform::testing::TempFolder folder;
    common::testing::DiagnosticsCapture log;
    kessrin::ScopedKessrinApi scoped;
    // The second value is Unix time in seconds, a Tuesday in November 2023 at 22:13:20 UTC;
    // Advance takes milliseconds.
    platform::FakeClock clock{0, 1'700'000'000};
};

TEST_F(RunTimeExecTest, RangeChecksRefuseWithoutCallingTheLibrary) {
    // Starts as true so that the check after the refused call proves the output was written as
    // false, not merely left alone.
    bool active = true;
    EXPECT_EQ(QuerySlotActive(active, 0, 5), 1202);
    EXPECT_FALSE(active);
    EXPECT_EQ(QuerySlotActive(active, 0, -1), 1202);
    // The second argument is refused with 1201 outside 0 to 1, the third with 1202; slots run from
    // 0 to 4, so 5 and 7 are both too high.
    EXPECT_EQ(StoreRunProtocol(1, 2, 0), 1201);
    EXPECT_EQ(StoreRunProtocol(1, -1, 0), 1201);
    EXPECT_EQ(StoreRunProtocol(1, 0, 7), 1202);
    EXPECT_TRUE(FakeInstrument::calls.empty());

    FakeInstrument::activeSlots = {0, 0, 0, 0, 1};
    EXPECT_EQ(QuerySlotActive(active, 0, 4), 0);
    EXPECT_TRUE(active);
    EXPECT_EQ(StoreRunProtocol(3, 1, 4), 0);
    // Just the two accepted calls are recorded, with their arguments in the order given.
    EXPECT_EQ(FakeInstrument::calls,
              (std::vector<std::string>{"QuerySlotActive 0,4", "StoreRunProtocol 3,1,4"}));
}

TEST_F(RunTimeExecTest, SampleVolumeClamp) {
    // Mode 8 sends a whole number between 15 and 100, with halves going to the even neighbour:
    // 50.5 becomes 50 but 51.5 becomes 52. At the edges 14.5 ends as 15 and 100.5 as 100. Modes 9
    // and 10 send the value untouched, even 250.
    struct Case {
        std::int32_t mode;
        float value;
        float sent;
    } cases[] = {
        {8, 10.0f, 15.0f}, {8, 250.0f, 100.0f}, {8, 50.5f, 50.0f}, {8, 51.5f, 52.0f},   {8, 50.4f, 50.0f},
        {8, 14.5f, 15.0f}, {8, 100.5f, 100.0f}, {8, 15.0f, 15.0f}, {9, 250.0f, 250.0f}, {10, 7.3f, 7.3f},
    };
    for (const auto& c : cases) {
        FakeInstrument::temperatureValues.clear();
        EXPECT_EQ(RequestTemperatureControlMode(c.mode, 0, c.value), 0);
        ASSERT_EQ(FakeInstrument::temperatureValues.size(), 1u);
        EXPECT_EQ(FakeInstrument::temperatureValues[0], c.sent) << c.mode << " " << c.value;
    }
}

TEST_F(RunTimeExecTest, StatusNames) {
    // Kind 1 names single bits, so the combination 3 (1 and 2 together) is Unknown, as is 0. The
    // other kinds count from 0, and a value past their last name, a negative one or an unlisted
    // kind gives Unknown too.
    struct Case {
        std::int16_t kind;
        std::int32_t value;
        const char* name;
    } cases[] = {
        {1, 1, "Fault"},   {1, 2, "Remote"},  {1, 4, "Self-Test"}, {1, 8, "Dual Head"},
        {1, 3, "Unknown"}, {1, 0, "Unknown"}, {2, 0, "Idle"},      {2, 3, "Complete"},
        {2, 4, "Unknown"}, {3, 2, "Dwell"},   {3, 3, "Unknown"},   {4, 0, "Algorithm"},
        {4, 1, "Block"},   {4, 2, "Sample"},  {4, -1, "Unknown"},  {5, 0, "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupStatusName(c.kind, c.value), c.name) << c.kind << "," << c.value;
}

TEST_F(RunTimeExecTest, MeltModeLines) {
    common::InitDADiagnosticsRec();
    // The diagnostics record is global, so the flag found here is put back at the end of the test.
    const bool was = common::DADiagnostics().CameraSettings;
    common::DADiagnostics().CameraSettings = true;
    FakeInstrument::controlAnswer = 0;
    RequestMeltPointMode(true, 0, 0.2f);
    // A failing answer is returned to the caller and also marks the log line; the OFF line carries
    // no temperature offset.
    FakeInstrument::controlAnswer = 1009;
    EXPECT_EQ(RequestMeltPointMode(false, 0, 0.0f), 1009);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"IC: Melt Mode ON, Temp offset= 0.2", "IC: Melt Mode OFF - FAILED"}));
    // With the flag off the request is still made but logs nothing, so the count stays at the two
    // earlier lines.
    common::DADiagnostics().CameraSettings = false;
    RequestMeltPointMode(true, 0, 0.2f);
    EXPECT_EQ(log.lines.size(), 2u);
    common::DADiagnostics().CameraSettings = was;
}

TEST_F(RunTimeExecTest, RunTimerCountsLibraryMinutes) {
    InitRunTimer(1);
    EXPECT_DOUBLE_EQ(QueryRunStartTime(1), 1'700'000'000 / 60.0);
    clock.Advance(90'000);
    UpdateTimeElapsed(1);
    EXPECT_NEAR(QueryTimeElapsed(1), 1.5, 1e-9);
    // Each timer keeps its own time: updating timer 1 leaves timer 0 at zero.
    EXPECT_DOUBLE_EQ(QueryTimeElapsed(0), 0.0);
}

TEST_F(RunTimeExecTest, ElapsedTimeLinesAboutOncePerMinute) {
    PCRHeadStatusB status{};
    status.RunState = run::headstate::Running;
    status.Stage = 2;
    status.Step = 1;
    status.Repeat = 3;
    // Chosen to show the rounding to one decimal: 94.96 is logged as 95.0.
    status.Temperature = 94.96f;
    status.DwellTimeRemaining = 12;
    InitRunTimer(0);
    clock.Advance(30'000);  // 0.5 minutes
    UpdateTimeElapsed(0);
    GenElapsedRunTimeDiagnostic(0, status);  // first of the run: a new file
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Elapsed run time, minutes: 000.5",
                                                   "PCRHS: Stg=2 Stp=1 Rep=3 HdTmp=95.0 DwlTmRm=12"}));
    const std::string first = ElapsedFile();
    EXPECT_EQ(first.substr(0, 24), "Tuesday, Nov 14 2023  22");  // header line: date, two blanks, time
    EXPECT_NE(first.find("\r\nElapsed run time, minutes: 000.5\r\nPCRHS:"), std::string::npos);

    clock.Advance(40'000);  // 1.17 minutes round to 1, above the 0.5 logged: written
    UpdateTimeElapsed(0);
    GenElapsedRunTimeDiagnostic(0, status);
    EXPECT_EQ(log.lines.size(), 4u);
    clock.Advance(10'000);  // 1.33 minutes round to 1, not above the 1.17 logged
    UpdateTimeElapsed(0);
    GenElapsedRunTimeDiagnostic(0, status);
    EXPECT_EQ(log.lines.size(), 4u);

    status.RunState = run::headstate::Paused;  // never while paused
    // The timer now stands at about 3.33 minutes, which would round to 3 and be due for logging;
    // the pause is what holds it back.
    clock.Advance(120'000);
    UpdateTimeElapsed(0);
    GenElapsedRunTimeDiagnostic(0, status);
    EXPECT_EQ(log.lines.size(), 4u);
    // The search starts past the weekday at the head of the file, so a second header, written when
    // the later entry was appended, would be found.
    EXPECT_EQ(ElapsedFile().find("Tuesday", 10), std::string::npos);

    // A restarted timer begins a new file.
    status.RunState = run::headstate::Running;
    InitRunTimer(0);
    // 6 seconds are 0.1 minute, which rounds to 0; the entry is written all the same because it is
    // the first since the restart.
    clock.Advance(6'000);
    UpdateTimeElapsed(0);
    GenElapsedRunTimeDiagnostic(0, status);
    EXPECT_EQ(log.lines.size(), 6u);
    const std::string restarted = ElapsedFile();
    EXPECT_EQ(restarted.find("000.5"), std::string::npos);
    EXPECT_NE(restarted.find("Elapsed run time, minutes: 000.1"), std::string::npos);
}

}  // namespace
