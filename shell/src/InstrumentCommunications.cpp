/*
 * Brings up the link to the instrument and reports how far it got. The start-up opens the port,
 * reads the status word, asks for remote control if needed, and turns the outcome into a panel
 * text, a message box on failure and a return code. The status word stays in instStatus_, which
 * the control and local-mode methods consult later without asking the instrument again, so they
 * depend on initialization having run. The camera functions at the end are separate: they start
 * the camera driver, optionally after setting its port, and translate library codes into the
 * program's own.
 */
#include "InstrumentCommunications.h"

#include "KessrinCalls.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/messages.h"
#include "platform/ui_service.h"

namespace shell {

namespace {

constexpr std::int32_t kBaud = 57600;
constexpr std::int32_t kComPortFailure = 1067;
constexpr std::int32_t kNotInRemote = 1207;
constexpr std::int32_t kInstrumentFault = 1208;
constexpr std::int32_t kSelfTest = 1209;

void box(const std::string& text) {
    platform::Ui().MsgBox(text, platform::mb::OKOnly);
}

}  // namespace

InstrumentCommunications::InstrumentCommunications(StatusPanelWriter writePanel,
                                                   MenuEnabler enableInitializeMenu)
    : writePanel_(std::move(writePanel)), enableInitializeMenu_(std::move(enableInitializeMenu)) {}

void InstrumentCommunications::panel(const std::string& text) {
    if (writePanel_) writePanel_(3, text);
}

// Each caller runs ClearRemoteError before the library call it wants to test, so a non-zero value
// here belongs to that call and not to an older one.
std::int32_t InstrumentCommunications::checkRemoteError() {
    std::int32_t e = kessrin_calls::GetRemoteError();
    if (e != 0) {
        common::AddDiagnosticLine(std::string(platform::kProgramTitle) +
                                  " return code = " + std::to_string(e) + " from GetRemoteError");
        if (enableInitializeMenu_) enableInitializeMenu_(true);
    }
    return e;
}

// Tries the second argument 0, then 1, and takes only a return of exactly 1 as open. The answer
// leaves through the captured variable; the lambda's own 0 goes to Trapped.
std::int32_t InstrumentCommunications::rtuInitializeComPort() {
    std::int32_t open = 0;
    common::Trapped(" rtuInitializeComPort", [&]() -> std::int32_t {
        open = kessrin_calls::InitRemoteComm(kBaud, 0) == 1 ? 1 : 0;
        if (!open) open = kessrin_calls::InitRemoteComm(kBaud, 1) == 1 ? 1 : 0;
        return 0;
    });
    return open;
}

std::int32_t InstrumentCommunications::rtuInitializeInstrument() {
    std::int32_t result = 0;
    common::Trapped(" rtuInitializeInstrument", [&]() -> std::int32_t {
        kessrin_calls::ClearRemoteError();
        // Starts from 0 so that a call that writes nothing reads as no bits set.
        std::int16_t word = 0;
        kessrin_calls::GetInstStatus(word);
        std::int32_t e = checkRemoteError();
        instStatus_ = word;
        panel("Instrument Status: " + std::to_string(instStatus_));
        // Control is requested only when the status was read without an error and lacks the remote
        // bit. The word is read again afterwards because the one in hand predates the request.
        if (e == 0 && (instStatus_ & inst_status::kRemote) == 0) {
            kessrin_calls::ClearRemoteError();
            if (kessrin_calls::RequestInstControl(true) != 0) {
                checkRemoteError();
                result = kNotInRemote;
                return 0;
            }
            kessrin_calls::ClearRemoteError();
            word = 0;
            kessrin_calls::GetInstStatus(word);
            e = checkRemoteError();
            instStatus_ = word;
        }
        // The order decides when several bits are set: fault outranks self-test, which outranks
        // remote. A word of 3 (fault and remote) gives 1208 and 6 (remote and self-test) gives
        // 1209, while 2 gives 0 and enables the run buttons.
        if (instStatus_ & inst_status::kFault) {
            result = kInstrumentFault;
        } else if (instStatus_ & inst_status::kSelfTest) {
            result = kSelfTest;
        } else if (instStatus_ & inst_status::kRemote) {
            result = 0;
            common::RunServices().rtuEnableRunButtons(true);
        } else {
            result = e != 0 ? kNotInRemote : 0;
        }
        return 0;
    });
    return result;
}

std::int32_t InstrumentCommunications::rtuInitializeInstrumentCommunications() {
    std::int32_t r = 0;
    common::Trapped(" rtuInitializeInstrumentCommunications", [&]() -> std::int32_t {
        // Here r means open (1) or not (0); from rtuInitializeInstrument on it is an error code
        // with 0 as success. The repeated call makes up to four open attempts in all.
        r = rtuInitializeComPort();
        if (r == 0) r = rtuInitializeComPort();
        if (r == 0) {
            panel("Running: Com Port Error");
            box(" Com Port failure.  Running in Edit Mode only.");
            r = kComPortFailure;
            return 0;
        }
        r = rtuInitializeInstrument();
        switch (r) {
            case 0: {
                std::int32_t mode = 0;
                kessrin_calls::QueryEmulationMode(mode);
                panel(mode != 0 ? "Running: EMULATION MODE ONLY" : "Running: Ready");
                common::RunServices().rtuInitializeSlots();
                break;
            }
            case kSelfTest:
                box(" Instrument performing self-test.");
                panel("Running: Instrument Not Ready");
                break;
            case kInstrumentFault:
                box("  Instrument failure.  Running in Edit Mode only.");
                panel("Running: Instrument Fault");
                break;
            case kNotInRemote:
                box(" Unable to put Instrument in Remote.  Running in Edit Mode only.");
                panel("Running: Instrument not in Remote");
                break;
            default:
                break;
        }
        return 0;
    });
    return r;
}

// Without the remote bit the run buttons go off and only the Initialize menu is offered. With it,
// head states 0 and 3 turn both on, and other states leave both as they are.
void InstrumentCommunications::rtuManageInstrumentControls() {
    common::TrappedVoid(" rtuManageInstrumentControls", [&] {
        if ((instStatus_ & inst_status::kRemote) == 0) {
            common::RunServices().rtuEnableRunButtons(false);
            if (enableInitializeMenu_) enableInitializeMenu_(true);
            return;
        }
        const std::int32_t head = common::RunServices().HeadRunState();
        if (head == 0 || head == 3) {
            common::RunServices().rtuEnableRunButtons(true);
            if (enableInitializeMenu_) enableInitializeMenu_(true);
        }
    });
}

void InstrumentCommunications::rtuLocalMode() {
    common::TrappedVoid(" rtuLocalMode", [&] {
        if ((instStatus_ & inst_status::kRemote) == 0) return;
        kessrin_calls::ClearRemoteError();
        // The message depends on this return value, not on the link error, which checkRemoteError
        // logs on its own.
        std::int32_t status = kessrin_calls::RequestInstControl(false);
        checkRemoteError();
        if (status != 0) box(" Instrument Error: Unable to restore instrument to local control.");
    });
}

namespace modDataAnalyst {

namespace {

std::int32_t& cameraModel() {
    static std::int32_t model = 0;
    return model;
}

// Meant for failures: 0 would come out as 1009, so callers test for success first. For example, -3
// gives 1132 and -6 gives 1210.
std::int32_t mapCameraStatus(std::int32_t status) {
    if (status >= -4 && status <= -1) return 1132;
    if (status == -7) return 1131;
    if (status == -6 || status == -5) return 1210;
    if (status == 1304) return 1304;
    return 1009;
}

}  // namespace

std::int32_t CameraModel() {
    return cameraModel();
}

std::int32_t InitCameraDriver(bool report) {
    std::int32_t status = kessrin_calls::PeloCameraDInit();
    std::int32_t model = 0;
    std::int32_t supported = kessrin_calls::IsZeltCamera(model);
    // Stored whatever the init status, so a failed start also replaces the model of an earlier
    // one.
    cameraModel() = model;
    // An unsupported camera counts only when init itself succeeded; otherwise the init error is
    // kept.
    if (supported == 0 && status == 0) status = 1304;
    if (status != 0) {
        status = mapCameraStatus(status);
        if (report) common::modTCUtilities::ShowErrorMessage(status);
    }
    return status;
}

std::int32_t SetCameraPort(std::int32_t port, std::string& folder, bool report) {
    std::int32_t library = kessrin_calls::SetCameraPort(port, folder);
    // The driver starts only once the port call succeeded, with reporting off so that one failure
    // is not shown twice. A 1304 from the port call becomes 1009, which keeps 1304 for the driver
    // start.
    std::int32_t status =
        library == 0 ? InitCameraDriver(false) : mapCameraStatus(library == 1304 ? 1009 : library);
    // 1009 is shown even when report is false; other failures respect it.
    if (status == 1009) {
        common::modUserMsg::AdviseUserErrorReturn("SetCameraPort: Unknown Error", 1009);
    } else if (report && status != 0) {
        common::modTCUtilities::ShowErrorMessage(status);
    }
    return status;
}

}  // namespace modDataAnalyst

}  // namespace shell
