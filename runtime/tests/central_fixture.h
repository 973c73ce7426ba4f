// Run-Time Central over a run on the scripted instrument: the window's state with
// its run view, the poll and recording roles, and a run started on slot 0.
#pragma once

#include "common/diagnostics.h"
#include "common/fault_services.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/library_clock.h"
#include "common/picture_keys.h"
#include "diagnostics_capture.h"
#include "fake_camera.h"
#include "fake_instrument.h"
#include "platform/clock.h"
#include "platform/ui_service.h"
#include "protocol/to_buffer_mngr.h"
#include "recording_roles.h"
#include "run/run_poller.h"
#include "run_parts.h"
#include "runtime/central_run_view.h"
#include "runtime/frmInstrument.h"
#include "test_folder.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace runtime::testing {

using run::testing::FakeCamera;
using run::testing::FakeInstrument;

// Notes the name of each call in order and does nothing else, so a test can check both which calls
// came and their sequence. The list grows until the test clears it.
class RecordingImaging : public ImagingServicesTab {
public:
    void ISInitialize() override { calls.push_back("ISInitialize"); }
    void ISShowForm() override { calls.push_back("ISShowForm"); }
    void ISHideForm() override { calls.push_back("ISHideForm"); }
    std::vector<std::string> calls;
};

// Fields not set below are zero. Equal setpoints give one number instead of a range, and the 125 s
// dwell with 60 s left reads "2:05" and "1:00". Tests overwrite what they care about.
inline opticaldata::PCRHeadStatusB Status(std::int32_t runState, std::int32_t stepState, std::int16_t stage,
                                          std::int16_t step, std::int16_t repeat) {
    opticaldata::PCRHeadStatusB s{};
    s.RunState = runState;
    s.StepState = stepState;
    s.Stage = stage;
    s.Step = step;
    s.Repeat = repeat;
    s.Setpoint = 95.0f;
    s.GradientSetpoint = 95.0f;
    s.Temperature = 94.6f;
    s.GradientTemperature = 94.6f;
    s.DwellTime = 125;
    s.DwellTimeRemaining = 60;
    s.TempControlMethod = 1;  // "Block"
    return s;
}

// Members are built in declaration order and destroyed in reverse, and several hold references to
// earlier ones, so their order matters.
class CentralFixture {
public:
    CentralFixture() : scoped(FakeCamera::Api(FakeInstrument::Api())) {
        // The fakes keep their records in static members shared by the tests of the process, so
        // each test starts by resetting them.
        FakeInstrument::Reset();
        FakeCamera::Reset();
        ::setenv("PARVEX_HOME", folder.path().c_str(), 1);
        common::SetLibrarySystemTimeClock(clock);
        common::InitDADiagnosticsRec();
        common::DAFault() = {};
        run::modRunTimeExec::ResetRunTimers();
        // The state is first built on mainView, because view needs the form and the form needs the
        // state; this call closes the circle.
        state.SetView(view);
        form.BindRun(poller, acquisition, data);
        form.SetImagingServices(imaging);
        form.Form_Load(&keys);
    }
    ~CentralFixture() {
        // This body runs before the members are destroyed, so the scripted interface still exists
        // while the buffers are closed.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        // The clock is a member about to go, so the library must let go of it first.
        common::SetLibrarySystemTimeSource(nullptr);
        run::modRunTimeExec::ResetRunTimers();
        ::unsetenv("PARVEX_HOME");
    }
    CentralFixture(const CentralFixture&) = delete;
    CentralFixture& operator=(const CentralFixture&) = delete;

    // A regular run of `rows`, downloaded and started on slot 0.
    void StartRun(std::vector<protocol::ThermalTableRec> rows) {
        state.rtuInitializeSlots();
        protocol::TODocRec doc;
        protocol::modTOBufferMngr::InitializeTODocRec(doc);
        // Counted before the blank closing row is added: two rows give a count of 2 and a table of
        // 3, an empty list gives 0 and 1.
        doc.Header.ThermalRowCount = static_cast<std::int16_t>(rows.size());
        rows.push_back(protocol::ThermalTableRec{});
        doc.ThermalRows = rows;
        state.rtuLoadRunListPcol(doc, "Run A", 600, 0);
        state.SlotRec(0).State = common::SlotDownloaded;
        state.CurrentRun().BufferHandle = state.SlotRec(0).Protocol.BufferHandle;
        state.CurrentRun().RunState = 1;
        state.WellFactorModes().UpdateWellFactorRec({run::wfmode::Persistent, 0, 0, 90.0f, false, true});
        state.Camera().InitCamera(false);
        poller.NewRun(0);
        state.rtuStartRun();
        form.DisplayRunStart("Run A", "Plate A");
        // Whatever the start recorded is dropped, so a test can compare the records exactly with
        // what it caused itself.
        FakeInstrument::calls.clear();
        FakeCamera::calls.clear();
        log.lines.clear();
    }
    // One second later, one tick of the window's timer that reads `status`.
    void Read(const opticaldata::PCRHeadStatusB& status) {
        clock.Advance(1000);
        // The status must be queued before the tick, since the tick is what reads it.
        FakeInstrument::headReads.push_back({0, status});
        form.tmrGetHeadStatus.Tick();
    }
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        // A search from position 0 backwards can match only at the start of the line, so a prefix
        // found further in does not count.
        for (const auto& l : log.lines) {
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        }
        return out;
    }

    platform::testing::TempFolder folder;
    // 1,700,000,000 s of Unix time is 22:13:20 UTC, the "10:13 PM" that the tests expect.
    platform::FakeClock clock{0, 1'700'000'000};
    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    kessrin::ScopedKessrinApi scoped;
    common::PictureKeyList keys{[] {
        std::set<std::string> all;
        for (const std::string& k : common::PictureImageKeys()) all.insert(k);
        return all;
    }()};
    run::testing::RecordingRunView mainView;
    run::testing::TestRunParts parts;
    run::RunState state{mainView, parts.parts()};
    frmInstrument form{state, clock};
    CentralRunView view{mainView, form};
    std::vector<std::string> calls;
    run::testing::RecordingWindows windows{calls};
    run::testing::RecordingAcquisition acquisition{calls};
    run::testing::RecordingCalibration calibration{calls};
    run::testing::ScriptedRunData data;
    run::RunPoller poller{state, run::RunRoles{data, windows, form, acquisition, calibration}, clock};
    RecordingImaging imaging;
};

}  // namespace runtime::testing
