// A regular run on the fake instrument and camera whose head-status poll a test
// drives tick by tick on a fake clock; the roles around the poll record their calls
// in one log, in order.
#pragma once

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
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace run::testing {

// Fields that are not passed stay value-initialised, Slot among them, so the status is taken for
// slot entry 0, the one StartRun fills. H(1, 2, 1, 1, 1, 30) is stage 1, step 1, repeat 1 with 30
// left of the dwell.
inline PCRHeadStatusB H(std::int32_t runState, std::int32_t stepState, std::int16_t stage, std::int16_t step,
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

// The dwell is the same 30 for each row, so rows differ only by what is passed; without a repeat
// count a row runs once.
inline protocol::ThermalTableRec PollRow(std::int16_t cycle, std::int16_t step, float setPoint,
                                         std::int16_t flags, std::int16_t repeats = 1) {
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
class ReadingAcquisition : public RecordingAcquisition {
public:
    ReadingAcquisition(std::vector<std::string>& log, analysis::DataAnalyst& analyst)
        : RecordingAcquisition(log), analyst_(analyst) {}
    // The data are marked unsaved first, then the hook runs, and the base class logs the call
    // last. A hook therefore sees data that are already unsaved, and its own log entries come
    // before this one.
    std::int32_t ManagePCRData(std::int16_t head) override {
        if (collectingStep) analyst_.SetODMasterRecDirtyState(true);
        if (onManage) onManage();
        return RecordingAcquisition::ManagePCRData(head);
    }
    std::function<void()> onManage;

private:
    analysis::DataAnalyst& analyst_;
};

class RunPollTest : public ::testing::Test {
protected:
    // Members are built before this body, so the folder and the clock exist when the environment
    // variable and the library time are set from them. The fakes, the fault record and the run
    // timers are global and have to be brought back to a known start for each test.
    RunPollTest() : scoped(FakeCamera::Api(FakeInstrument::Api())) {
        FakeInstrument::Reset();
        FakeCamera::Reset();
        ::setenv("PARVEX_HOME", folder.path().c_str(), 1);
        common::SetLibrarySystemTimeClock(clock);
        common::InitDADiagnosticsRec();
        common::DAFault() = {};
        run::modRunTimeExec::ResetRunTimers();
    }
    // The body runs before the members are destroyed: the buffers are closed while the fake API is
    // still installed, and the library time source is dropped while `clock` is still alive.
    ~RunPollTest() override {
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        common::SetLibrarySystemTimeSource(nullptr);
        run::modRunTimeExec::ResetRunTimers();
        ::unsetenv("PARVEX_HOME");
    }

    // A regular run of `rows`, downloaded and started; the data are unsaved.
    void StartRun(std::vector<protocol::ThermalTableRec> rows) {
        state.rtuInitializeSlots();
        protocol::TODocRec doc;
        protocol::modTOBufferMngr::InitializeTODocRec(doc);
        // Counted before the empty row is added below, so a protocol of two rows has
        // ThermalRowCount 2 and three stored rows.
        doc.Header.ThermalRowCount = static_cast<std::int16_t>(rows.size());
        rows.push_back(protocol::ThermalTableRec{});
        doc.ThermalRows = rows;
        ASSERT_EQ(state.rtuLoadRunListPcol(doc, "Run A", 600, 0), 0);
        state.SlotRec(0).State = common::SlotDownloaded;
        state.CurrentRun().BufferHandle = state.SlotRec(0).Protocol.BufferHandle;
        state.CurrentRun().RunState = 1;
        // Persistent well factors: nothing to collect during the run.
        state.WellFactorModes().UpdateWellFactorRec({run::wfmode::Persistent, 0, 0, 90.0f, false, true});
        ASSERT_EQ(state.Camera().InitCamera(false), 0);
        analyst.SetODMasterRecFileName(0, folder.file("Data 1.odm"));
        analyst.HeadState(0).RunPlateSetup.Header.PlateSetupUse = 1;
        analyst.SetODMasterRecDirtyState(true);
        poller.NewRun(0);
        ASSERT_EQ(state.rtuStartRun(), 0);
        // What the start itself logged is dropped, so counts begin with the first poll.
        calls.clear();
        log.lines.clear();
    }
    // One second later, one tick that reads `status`.
    void Read(const PCRHeadStatusB& status, bool collecting = false) {
        // A full second has to pass, or the poll's once-a-second gate would leave the queued
        // status unread.
        clock.Advance(1000);
        FakeInstrument::headReads.push_back({0, status});
        acquisition.collectingStep = collecting;
        poller.tick();
        words.push_back(poller.Head(0).PSW);
        slots.push_back(state.SlotRec(0).State);
    }
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : log.lines) {
            // rfind with position 0 matches at the start of the line only, which makes this a test
            // for the prefix.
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
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    platform::testing::TempFolder folder;
    platform::FakeClock clock{0, 1'700'000'000};
    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    kessrin::ScopedKessrinApi scoped;
    RecordingRunView view;
    TestRunParts parts;
    RunState state{view, parts.parts()};
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
    analysis::SaveCommands save{analyst, clock};
    run::AnalystRunData data{analyst, save};
    // Declared before the recorders that are given it, as they are declared before the poller;
    // members are built in this order and torn down in reverse.
    std::vector<std::string> calls;
    RecordingWindows windows{calls};
    RecordingCentral central{calls};
    ReadingAcquisition acquisition{calls, analyst};
    RecordingCalibration calibration{calls};
    RunPoller poller{state, run::RunRoles{data, windows, central, acquisition, calibration}, clock};
    // One entry for each Read, in order; a bare poller.tick() adds none.
    std::vector<std::int32_t> words;
    std::vector<std::int32_t> slots;
};

}  // namespace run::testing
