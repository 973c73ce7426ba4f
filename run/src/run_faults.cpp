// The camera's auxiliary status during a run, the pause it forces, and the
// data analyst's advisories of a run.
#include "analysis/da_advisories.h"
#include "analysis/da_diagnostics.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "platform/ui_service.h"
#include "run/run_poller.h"

namespace run {

// The word is handed to the camera as well as returned; TestAuxiliaryStatus drops the return value
// and reads the camera settings.
std::int32_t RunPoller::GetAuxiliaryStatus() {
    std::int32_t word = 0;
    common::TrappedVoid("GetAuxiliaryStatus", [&] {
        word = Bound(kessrin::Kessrin().TcdGetAuxiliaryStatus, "TcdGetAuxiliaryStatus")();
        run_.Camera().SetAuxiliaryStatus(word);
    });
    return word;
}

// The result alone does not tell whether the camera can be used: a door that opens and stays open
// gives its code on the first test and 0 on the next, with ready false both times. Callers need to
// look at ready.
std::int32_t RunPoller::TestAuxiliaryStatus(std::int16_t head, bool& ready) {
    ready = false;
    return common::Trapped("TestAuxiliaryStatus", [&]() -> std::int32_t {
        CameraControl& camera = run_.Camera();
        CameraStatusRec& s = camera.Status();
        // A copy, since s refers to the live record overwritten below and the change test needs
        // the old flags.
        const CameraStatusRec before = s;
        std::int32_t status = 0;
        // The driver is initialized again on each test until the intensifier was last seen ready;
        // an open door alone does not cause it.
        if (s.Fault || !s.Online || !s.IntensifierReady) {
            status = camera.InitCameraDriver(false);
            s.Fault = false;
            s.Online = status == 0;
        }
        if (s.Online) {
            GetAuxiliaryStatus();
        } else {
            // With no reading to take, the offline word replaces the last one, so the flags below
            // do not rest on an old reading.
            camera.SetAuxiliaryStatus(auxstatus::Offline);
        }
        const std::int32_t word = camera.Settings().Status;
        s.DoorClosed = (word & auxstatus::DoorOpen) == 0;
        s.IntensifierReady = (word & auxstatus::IntensifierOff) == 0;
        ready = s.Online && s.IntensifierReady && s.DoorClosed;
        bool logSettings = false;
        if (!ready) {
            logSettings = true;
            // Repeated on each failed test while the head's last status still says Running, unlike
            // the advisory, which waits for a change.
            if (Head(head).LastHeadStatus.RunState == headstate::Running)
                roles_.central.RunPcolStopB1_Click();
            roles_.central.SetContinueEnabled(false);
        }
        std::int32_t number = 0;
        const bool changed = s.Online != before.Online || s.IntensifierReady != before.IntensifierReady ||
                             s.DoorClosed != before.DoorClosed;
        if (changed) {
            if (ready) {
                roles_.central.SetContinueEnabled(true);
                run_.View().SetStatusPanelText(2, "");
                logSettings = true;
            } else {
                std::string panel;
                // Only the first cause is shown: offline outranks the intensifier, which outranks
                // the door.
                if (!s.Online) {
                    panel = "CAMERA OFFLINE";
                    number = status;
                } else if (!s.IntensifierReady) {
                    panel = "INTENSIFIER OFF";
                    number = kStatusIntensifierOff;
                } else {
                    panel = "DOOR OPEN";
                    number = kStatusDoorOpen;
                }
                run_.View().SetStatusPanelText(2, panel);
                std::string context = "TestAuxiliaryStatus";
                analysis::modDAUtils::AdviseUserDA(context, number, platform::mb::Critical);
            }
        }
        if (logSettings) {
            std::string line;
            analysis::modDAUtils::FormatCameraSettingsDiagnostic(line, camera.Settings(), s.Model);
            common::AddDiagnosticLine(line);
        }
        // An advisory's code goes first, then the driver's result, so a camera that stays offline
        // keeps returning its error.
        return number != 0 ? number : status;
    });
}

// Pausing moves the filter wheels to blank. Resuming positions them for PCR only when data
// collection is enabled for the head's step, but sends exposure and bias again in either case.
std::int32_t RunPoller::ProcessPauseRequest(std::int16_t head, bool pausing) {
    return common::Trapped("ProcessPauseRequest", [&]() -> std::int32_t {
        CameraControl& camera = run_.Camera();
        if (pausing) {
            camera.PositionFilterWheelsToBlank(false);
            return 0;
        }
        if (roles_.acquisition.IsDataCollectionEnabledForStep(head)) camera.PositionFilterWheelsForPCR(false);
        // Held by value, so the bias sent is the one in force before the exposure call.
        const analysis::CameraSettingsRec settings = camera.Settings();
        camera.SetCameraExposure(settings.ExposureCode, false);
        camera.SetCameraBias(settings.Bias, false);
        return 0;
    });
}

void RunPoller::AdviseUserDAConditional(const std::string& text, std::int32_t number, std::int32_t) {
    common::TrappedVoid("AdviseUserDAConditional", [&] {
        // The flag is raised only after the advisory returns, and while it is up further
        // exposure-limit reports stay silent.
        if (number != kStatusExposureLimit || common::DAFault().advised) return;
        std::string context = text;
        analysis::modDAUtils::AdviseUserDA(context, kStatusExposureLimit, platform::mb::Critical);
        common::DAFault().advised = true;
    });
}

void RunPoller::AdviseUserDAInfo(const std::string& text, std::int16_t kind, std::int32_t buttons) {
    common::TrappedVoid("AdviseUserDAInfo", [&] {
        std::string message;
        switch (kind) {
            case 1:
                message = "\r\nCalibration complete.  The RME database was successfully updated.";
                break;
            case 2:
                message =
                    "\r\nThe calibration run terminated normally.\r\nThe RME database will not be updated "
                    "until "
                    "Analysis Mode is set to Background Subtracted.";
                break;
            case 3:
                message = "\r\nPersistent well factors have been generated.\r\nClick OK to continue.";
                break;
            // An unknown kind shows no box.
            default:
                return;
        }
        // The messages begin with a line break, so the caller's text stands on a line of its own
        // above them.
        if (!text.empty()) message = text + ": " + message;
        platform::Ui().MsgBox(message, buttons);
    });
}

}  // namespace run
