/*
 * Turns data analysis status codes into message boxes, and ends a run that hits a baseline fault.
 * AdviseUserDA looks its wording up in DAMessageText, while status 11 has its own path:
 * HandlePCRBaseLineFault stops an active run, records the fault and then calls
 * AdviseUserDAComputePCRBaseLine. Both advisers write the separator into the caller's context
 * string, so that string is changed on return.
 */
#include "analysis/da_advisories.h"

#include "common/failure.h"
#include "common/fault_services.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

namespace analysis::modDAUtils {

namespace {
// A std::string rather than a literal, because two literals cannot be joined with + in the
// messages below.
const std::string kCrLf = "\r\n";
constexpr const char* kCheckCamera =
    " Check power to camera. If error persists check cabling and then power camera off and then on again.";
}  // namespace

// An unlisted status still gives a text with its number, such as "ERROR 1300 not recognized in
// AdviseUserDA.", so the box is not blank.
std::string DAMessageText(std::int32_t status) {
    switch (status) {
        case 1128:
            return "Incorrect Ruxo.ini file.  Use revision 12.";
        case 1132:
            return "CAMERA FAILURE: A camera port failure has been detected.  " + kCrLf + kCheckCamera;
        case 1210:
            return "CAMERA FAILURE: A camera failure has been detected.  " + kCrLf + kCheckCamera;
        case 1228:
            return "Camera saturation is still significant with exposure time reduced to minimum." + kCrLf +
                   "This run must be terminated. ";
        case 1232:
            return "INTENSIFIER SHUTDOWN: The intensifier on the camera has shut down due to excessive light "
                   "levels.  " +
                   kCrLf + "To clear this error condition, power camera off and then on again.";
        case 1233:
            return "OPEN DOOR: Run will remain in Pause mode until the " + kCrLf +
                   "door  is closed, and the run is resumed.";
        case 1304:
            return "INVALID CAMERA TYPE: Model of connected camera is not valid for this application.";
        default:
            return "ERROR " + std::to_string(status) + " not recognized in AdviseUserDA.";
    }
}

void AdviseUserDA(std::string& context, std::int32_t status, int style) {
    common::TrappedVoid("AdviseUserDA", [&] {
        if (!context.empty()) context += ": ";
        platform::Ui().MsgBox(context + DAMessageText(status), style);
    });
}

// Statuses other than 11 are ignored, so a caller may pass its status on without testing it first.
void HandlePCRBaseLineFault(BaseLineFaultRun& run, std::int32_t status, std::int32_t passedOn) {
    if (status != 11) return;
    common::TrappedVoid("HandlePCRBaseLineFault", [&] {
        const std::int32_t state = run.CurrentRunState();
        // States 1 and 2 are running and paused. In other states there is no run to stop, so no
        // fault is recorded, but the message still appears. Stopping comes first so that it does
        // not wait for the user to answer the box.
        if (state == 1 || state == 2) {
            run.StopRun();
            common::SetDAFault(true, status);
        }
        // Left empty, so the message starts without a prefix or separator.
        std::string context;
        AdviseUserDAComputePCRBaseLine(context, status, passedOn, platform::mb::Critical);
    });
}

void AdviseUserDAComputePCRBaseLine(std::string& context, std::int32_t status, std::int32_t /*unused*/,
                                    int style) {
    if (status != 11) return;
    common::TrappedVoid("AdviseUserDAComputePCRBaseLine", [&] {
        if (!context.empty()) context += ": ";
        platform::Ui().MsgBox(context + "An unrecoverable data analysis error has occurred." + kCrLf +
                                  "Additional diagnostics may be found in " +
                                  platform::paths::DiagnosticsFile(),
                              style);
    });
}

}  // namespace analysis::modDAUtils
