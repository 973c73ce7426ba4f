#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/scope_guard.h"
#include "kessrin/kessrin.h"
#include "platform/ui_service.h"
#include "run/run_state.h"

#include <optional>

namespace run {

namespace {

using namespace modRunTimeExec;

void box(const std::string& text) {
    platform::Ui().MsgBox(text, platform::mb::OKOnly);
}

}  // namespace

RunState::RunState(RunView& view, RunParts parts)
    : view_(&view),
      camera_(&parts.camera),
      prep_(&parts.prep),
      data_(&parts.data),
      wellFactors_(parts.prep, [this] { return rtuQueryPcolRunType(); }) {}

void RunState::SetPrepPanel(RunPrepPanel& prep) {
    prep_ = &prep;
    wellFactors_.SetPanel(prep);
}

std::int32_t RunState::CheckRemoteError() {
    const std::int32_t e = GetRemoteError();
    if (e != 0) {
        ++linkErrors_;
        common::AddDiagnosticLine(std::string(platform::kProgramTitle) +
                                  " return code = " + std::to_string(e) + " from GetRemoteError");
        // A running protocol is never interrupted by a re-initialisation.
        if (!IsProtocolRunning(currentRunIndex_)) rtuEnableInitializeInstrumentMenu(true);
    } else if (refused_ && !reinitializing_) {
        // Heard again: a refused Begin Run's protocol left on it comes off now.
        // Initialize Instrument takes it off once it has read the slots.
        takeRefusedRunOff();
    }
    return e;
}

std::int32_t RunState::rtuInitializeComPort() {
    std::int32_t open = 0;
    // At start-up the link is what its search left: no port when no instrument
    // answered, and none is opened now. Initialize Instrument opens it again.
    const std::int32_t again = reinitializing_ ? KESSRIN_OPEN_PORT_AGAIN : 0;
    common::Trapped(" rtuInitializeComPort", [&]() -> std::int32_t {
        open = InitRemoteComm(kBaudRate, 0 | again) == 1 ? 1 : 0;
        if (!open) open = InitRemoteComm(kBaudRate, 1 | again) == 1 ? 1 : 0;
        return 0;
    });
    return open;
}

std::int32_t RunState::rtuInitializeInstrument() {
    std::int32_t result = 0;
    common::Trapped(" rtuInitializeInstrument", [&]() -> std::int32_t {
        currentRunIndex_ = 0;
        ClearRemoteError();
        std::int16_t word = 0;
        std::int32_t read = GetInstStatus(word);
        std::int32_t e = CheckRemoteError();
        // A failed read is no empty word to take remote control on; nor is an
        // instrument that does not answer under anyone's control.
        if (read == kStatusLibraryException) {
            instStatus_ = 0;
            result = kStatusNotInRemote;
            return 0;
        }
        instStatus_ = word;
        panel("Instrument Status: " + std::to_string(instStatus_));
        if (e == 0 && (instStatus_ & inststatus::Remote) == 0) {
            ClearRemoteError();
            if (RequestInstControl(true) != 0) {
                CheckRemoteError();
                result = kStatusNotInRemote;
                return 0;
            }
            ClearRemoteError();
            word = 0;
            read = GetInstStatus(word);
            e = CheckRemoteError();
            if (read == kStatusLibraryException) {
                instStatus_ = 0;
                result = kStatusNotInRemote;
                return 0;
            }
            instStatus_ = word;
        }
        if (instStatus_ & inststatus::Fault) {
            result = kStatusInstrumentFault;
        } else if (instStatus_ & inststatus::SelfTest) {
            result = kStatusSelfTest;
        } else if (instStatus_ & inststatus::Remote) {
            result = 0;
            // Found: a run refused when it did not answer can be prepared again.
            awaitingInitialize_ = false;
            rtuEnableRunButtons(true);
        } else {
            result = e != 0 ? kStatusNotInRemote : 0;
        }
        return 0;
    });
    return result;
}

std::int32_t RunState::rtuInitializeInstrumentCommunications() {
    std::int32_t r = 0;
    // The first start is the program's own; every later one is Initialize Instrument.
    std::optional<common::FlagRaised> again;
    if (communicationsStarted_) again.emplace(reinitializing_);
    communicationsStarted_ = true;
    common::Trapped(" rtuInitializeInstrumentCommunications", [&]() -> std::int32_t {
        r = rtuInitializeComPort();
        if (r == 0) r = rtuInitializeComPort();
        if (r == 0) {
            // No link: nothing the instrument said before holds.
            instStatus_ = 0;
            panel("Running: Com Port Error");
            box(" Com Port failure.  Running in Edit Mode only.");
            r = kStatusComPortFailure;
            return 0;
        }
        r = rtuInitializeInstrument();
        switch (r) {
            case 0: {
                std::int32_t mode = 0;
                Bound(kessrin::Kessrin().TcdQueryEmulationMode, "TcdQueryEmulationMode")(&mode);
                panel(mode != 0 ? "Running: EMULATION MODE ONLY" : "Running: Ready");
                rtuInitializeSlots();
                break;
            }
            case kStatusSelfTest:
                box(" Instrument performing self-test.");
                panel("Running: Instrument Not Ready");
                break;
            case kStatusInstrumentFault:
                box("  Instrument failure.  Running in Edit Mode only.");
                panel("Running: Instrument Fault");
                break;
            case kStatusNotInRemote:
                box(" Unable to put Instrument in Remote.  Running in Edit Mode only.");
                panel("Running: Instrument not in Remote");
                break;
            default:
                break;
        }
        return 0;
    });
    // A failed Initialize Instrument leaves the run commands as a failed start-up
    // does, whose load sets them from the instrument state next.
    if (r != 0 && again) rtuManageInstrumentControls();
    return r;
}

void RunState::rtuManageInstrumentControls() {
    common::TrappedVoid(" rtuManageInstrumentControls", [&] {
        if ((instStatus_ & inststatus::Remote) == 0) {
            rtuEnableRunButtons(false);
            rtuEnableInitializeInstrumentMenu(true);
            return;
        }
        const std::int32_t head = runList_[0].HeadStatus.RunState;
        if (head == headstate::Idle || head == headstate::Complete) {
            rtuEnableRunButtons(true);
            rtuEnableInitializeInstrumentMenu(true);
        }
    });
}

void RunState::rtuLocalMode() {
    common::TrappedVoid(" rtuLocalMode", [&] {
        if ((instStatus_ & inststatus::Remote) == 0) return;
        ClearRemoteError();
        const std::int32_t status = RequestInstControl(false);
        CheckRemoteError();
        if (status != 0) box(" Instrument Error: Unable to restore instrument to local control.");
    });
}

}  // namespace run
