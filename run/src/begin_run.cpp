/*
 * Prepares the camera bias for a run and puts the status of a failed start into words for the
 * user. OptimizeBiasForRun works through the exposure codes, stores a level for each, then derives
 * the bias for the initial exposure, saves it and sets it on the camera. A single status links
 * these steps, so the first failure skips the rest, save for a failed write of the settings file.
 * BeginRunMessage is a plain mapping that keeps no state.
 */
#include "run/begin_run.h"

#include "analysis/exposure_codes.h"
#include "common/diagnostics.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/messages.h"
#include "platform/ui_service.h"
#include "run/run_time_exec.h"
#include "run/well_factors.h"

namespace run {

namespace {

// Silent unless the BiasOpt diagnostic is on. The message about an unsaved bias goes round this
// helper, so it is logged either way.
void BiasLine(const std::string& text) {
    if (common::DADiagnostics().BiasOpt) common::AddDiagnosticLine(text);
}

std::string ExposureText(std::int16_t code, std::int32_t model) {
    std::string text;
    analysis::modDAUtils::CameraExposureCodeToString(text, code, model);
    return text;
}

}  // namespace

// Returns 0 once both bias and exposure are set on the camera, otherwise the first failing status.
// Levels stored before a failure stay in the camera object, so a failed call can leave some codes
// with new levels and others with old ones.
std::int32_t OptimizeBiasForRun(CameraControl& camera, ImagingBias& imaging) {
    const std::int16_t exposure = camera.QueryCameraPreferencesRec().ExposureInit;
    const std::int32_t model = camera.Status().Model;
    std::int32_t mode = 0;
    std::int32_t status = Bound(kessrin::Kessrin().TcdQueryEmulationMode, "TcdQueryEmulationMode")(&mode);
    std::int16_t bias = 0;
    // Only bit 0 counts: a mode of 1 or 3 takes this branch, 2 does not. Here the stored levels
    // are used as they stand and ISAutoBias is not called.
    if (status == 0 && (mode & 1) != 0) {
        // Serves the two log lines below. The same calculation runs again after the branches, and
        // there its status is kept.
        analysis::modDAUtils::ComputeCameraBiasOnExposureChange(bias, exposure, camera.BiasLevels());
        BiasLine("BO: Initial Bias = " + std::to_string(bias) +
                 " Exposure = " + ExposureText(exposure, model));
        BiasLine("BO: Optimized Bias = " + std::to_string(bias) + " Return code = " + std::to_string(status));
    } else if (status == 0) {
        // The upper bound is included, so BiasLevels needs kMaxExposureCode + 1 entries. The
        // status test ends the loop at the first code that fails.
        for (std::int16_t code = 0; code <= analysis::modDAUtils::kMaxExposureCode && status == 0; ++code) {
            const std::string text = ExposureText(code, model);
            bias = static_cast<std::int16_t>(camera.BiasLevels()[static_cast<std::size_t>(code)]);
            BiasLine("BO: Current Bias(" + text + ") = " + std::to_string(bias) +
                     " Return code = " + std::to_string(status));
            // The stored level goes in as the starting value; after a success, whatever bias then
            // holds becomes the level of this code.
            status = imaging.ISAutoBias(false, bias, code);
            // Any failure is folded into one status, which BeginRunMessage has a text for. The
            // library's own code is not kept, and the level of this code stays unchanged.
            if (status != 0)
                status = kStatusBiasOptimizationFailed;
            else
                camera.SetBiasLevel(code, bias);
            // Reads the level back from the camera instead of logging bias, so after a failure the
            // line shows the old level that is still in force.
            BiasLine("BO: Optimized Bias(" + text +
                     ") = " + std::to_string(camera.BiasLevels()[static_cast<std::size_t>(code)]) +
                     " Return code = " + std::to_string(status));
        }
    }
    // Needed because the loop leaves bias at the level of the last code it handled, while the run
    // starts with ExposureInit. It has to follow the loop so that it works on the new levels.
    if (status == 0)
        status = analysis::modDAUtils::ComputeCameraBiasOnExposureChange(bias, exposure, camera.BiasLevels());
    if (status == 0) {
        // Kept apart from status on purpose: merged into it, a failed save would skip the two
        // camera calls below.
        const std::int32_t saved = imaging.ISSaveBias(false, bias);
        if (saved != 0) {
            // The run goes on with the optimised bias; only the settings file misses it.
            common::AddDiagnosticLine("BO: Bias not saved, Bias=" + std::to_string(bias) +
                                      " Return code = " + std::to_string(saved));
            platform::Ui().ErrorBarMessage("The camera bias could not be saved to the settings file.", 2,
                                           false);
        }
    }
    // Bias goes first, as in InitCamera, and a failure here leaves the exposure untouched.
    if (status == 0) status = camera.SetCameraBias(bias, true);
    if (status == 0) status = camera.SetCameraExposure(exposure, true);
    return status;
}

// The mode matters for status 1234 alone; the other texts depend on nothing but the status.
std::string BeginRunMessage(std::int32_t status, std::int16_t wellFactorMode) {
    const std::string pwfInvalid =
        "Current persistent well factor file is not valid. "
        "Initiate persistent well factor collection in Imaging Services.";
    switch (status) {
        case 1009:
            return "rtuDownLoadProtocols: Instrument unable to reset head.  Reinitialize the instrument and "
                   "try again.";
        case 1049:
            return "The persistent well factor protocol file is missing.  ";
        case 1202:
            return "rtuDownLoadProtocols: Slot information is invalid.  It doesn't match instrument slot "
                   "values.";
        case 1203:
            return "rtuDownLoadProtocols: Can't download to this slot.  It's already running a protocol.\r\n"
                   " Reinitialize the instrument and try again. ";
        case 1205:
            return "rtuProtocolExecSend: Protocol download to instrument failed. Check that instrument is in "
                   "remote and  reinitialize to clear the error.";
        case 1206:
            return "Cannot load a new protocol because the instrument's runstate is not idle.";
        case kStatusBiasOptimizationFailed:
            return "Bias Optimization failed!  Can not proceed with run.\r\n"
                   "Verify camera operation in Imaging Services.";
        // One status with two causes: in persistent mode a bad value in the file, in the other
        // modes a protocol without a step hot enough to collect the factors.
        case 1234:
            return wellFactorMode == wfmode::Persistent
                       ? "Invalid well factor in persistent well factor file. "
                         "Initiate persistent well factor collection in Imaging Services."
                       : "No step at or higher than the 90 degrees required for dynamic well factors.";
        // These five share one text, since the user's remedy is the same for each: collect the
        // persistent factors again.
        case 1249:
        case 1267:
        case 1323:
        case 1324:
        case 1325:
            return pwfInvalid;
        case 1261:
            return "Error 1261: The plate setup for this run has one or more wells with multiple dyes.  \r\n"
                   "A calibration run cannot be done with this plate.";
        case 1273:
            return "Error 1273: The plate setup for this run has one or more wells with no loaded "
                   "fluorophor. "
                   "\r\nA calibration run cannot be done with this plate.";
        case 1326:
            return "Current persistent well factors have expired.  "
                   "Initiate persistent well factor collection in Imaging Services.";
        // Statuses of the download and start that the message table has no words for;
        // Begin Run is enabled again once the run is back as initiated.
        case 1002:
            return "A settings or calibration file lacks a value the run needs.  "
                   "Add it, then press Begin Run again.";
        case 1146:
            return "A settings or calibration file holds a value that cannot be read.  "
                   "Correct it, then press Begin Run again.";
        case 1153:
        case 1154:
            return "The response matrix of the plate's dyes cannot be inverted.  "
                   "Repeat the pure dye calibration of these dyes.";
        case 1057:
        case 1264:
        case 1265:
            return "The wells of the run's plate setup do not match its dyes.  Check the plate setup.";
        case 1001:
        case 1013:
        case 1061:
        case 1127:
            return "The run's protocol or plate setup could not be prepared for the instrument.  "
                   "Initiate the run again.";
        case 1031:
        case 1133:
            return "The camera exposure of the run is out of range.  "
                   "Check the camera settings in Imaging Services.";
        case 1128:
            return "The camera preferences are of an older version.  "
                   "Check the camera settings in Imaging Services.";
        case 1142:
            return "The filter wheels could not be homed.  "
                   "Verify camera operation in Imaging Services.";
        case 1067:
            return "The instrument does not answer on its serial port.  "
                   "Check the cable, then reinitialize the instrument.";
        case 1116:
            return "The instrument or the run's well-factor setting does not allow this run.  "
                   "Reinitialize the instrument and try again.";
        case 1201:
            return "The instrument's head status cannot be read.  Reinitialize the instrument and try again.";
        case 1207:
            return "The instrument is not in remote mode.  Reinitialize the instrument and try again.";
        case 1208:
            return "The instrument reports a fault.  Reinitialize the instrument and try again.";
        case 1209:
            return "The instrument is running its self test.  Try again when it has finished.";
        case 1222:
            return "A protocol was running on the instrument before the program started.  "
                   "Stop it or let it complete, then try again.";
        // Statuses not listed above get their text from the common message table, so a new status
        // needs a case here only if that table's words do not suit the start of a run.
        default:
            return common::modTCUtilities::GetErrorMessageText(status);
    }
}

}  // namespace run
