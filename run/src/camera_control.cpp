/*
 * Drives the camera, its exposure and bias, and the two filter wheels through the instrument
 * library, and remembers what was last set. The setting calls pass the library's result through
 * setting(), which turns it into a program status, and they update settings_ only after a success.
 * moveWheels relies on that record to leave out moves that are not needed. InitCamera uses the
 * preferences and bias levels, so both have to be loaded before it. The sequence and the wheel
 * setup must likewise be in place before the wheels are positioned.
 */
#include "run/camera_control.h"

#include "analysis/da_advisories.h"
#include "analysis/exposure_codes.h"
#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/messages.h"
#include "common/table_hop.h"
#include "platform/ui_service.h"
#include "run/run_time_exec.h"

namespace run {

namespace {

using namespace camerastatus;

const kessrin::KessrinApi& api() {
    return kessrin::Kessrin();
}

// The driver and port codes of the library.
std::int32_t mapDriverStatus(std::int32_t status) {
    // Expects a failure, since 0 would come out as Unknown too. For example, -3 gives
    // DriverFailure, -6 gives DriverBusy and -8 gives Unknown.
    if (status >= -4 && status <= -1) return DriverFailure;
    if (status == -7) return PortFailure;
    if (status == -6 || status == -5) return DriverBusy;
    if (status == NotSupported) return NotSupported;
    return Unknown;
}

void cameraLine(const std::string& line) {
    if (common::DADiagnostics().CameraSettings) common::AddDiagnosticLine(line);
}

}  // namespace

// One row of the mapping of a setting call's library result.
struct CameraControl::Call {
    // Names the failing call in the message to the user.
    const char* procedure;
    // The status to return for library results -1 to -4 in turn; kOther fills the places where a
    // call has no specific status.
    std::int32_t minus1, minus2, minus3, minus4;
    // False for the two homing calls: their failure is reported but does not mark the camera as
    // faulty.
    bool setsFault;
};

namespace {
constexpr std::int32_t kOther = Unknown;
}  // namespace

// The function may be empty; SetCameraExposure tests it before the call.
CameraControl::CameraControl(std::function<std::int32_t()> readingCount)
    : readingCount_(std::move(readingCount)) {}

// Looks up the result in the caller's row: for SetFilterWheels, -3 becomes CameraWheelHoming.
// Results outside -1 to -4 become Unknown. The fault flag is raised whether or not the user is
// told.
std::int32_t CameraControl::setting(const Call& call, std::int32_t result, bool report) {
    if (result == 0) return 0;
    std::int32_t mapped = kOther;
    switch (result) {
        case -1:
            mapped = call.minus1;
            break;
        case -2:
            mapped = call.minus2;
            break;
        case -3:
            mapped = call.minus3;
            break;
        case -4:
            mapped = call.minus4;
            break;
        default:
            break;
    }
    if (call.setsFault) status_.Fault = true;
    if (report) common::modUserMsg::AdviseUserErrorReturn(call.procedure, mapped);
    return mapped;
}

std::int32_t CameraControl::InitCameraDriver(bool report) {
    std::int32_t status = Bound(api().TcdPeloCameraDInit, "TcdPeloCameraDInit")(0);
    std::int32_t model = 0;
    const std::int32_t supported = Bound(api().TcdIsZeltCamera, "TcdIsZeltCamera")(&model);
    // Stored even when the driver did not start, so the model is the one from the latest attempt.
    status_.Model = model;
    // Here 0 means that the camera is not supported. It counts only after a successful start, so
    // an error of the driver itself is not hidden by it.
    if (supported == 0 && status == 0) status = NotSupported;
    if (status != 0) {
        status_.Fault = true;
        status = mapDriverStatus(status);
        if (report) common::modTCUtilities::ShowErrorMessage(status);
    }
    return status;
}

std::int32_t CameraControl::SetCameraPort(std::int32_t port, std::string& folder, bool report) {
    // The library keeps the folder as given.
    const std::int32_t library = Bound(api().TcdSetCameraPort, "TcdSetCameraPort")(port, folder.c_str());
    // 1304 is not a port code of the library: it is as unknown as any other.
    const std::int32_t status =
        library == 0 ? InitCameraDriver(false) : mapDriverStatus(library == NotSupported ? Unknown : library);
    // An unknown error is shown even when report is false. InitCameraDriver was told to stay
    // silent, so the user sees one message and not two.
    if (status == Unknown) {
        common::modUserMsg::AdviseUserErrorReturn("SetCameraPort: Unknown Error", Unknown);
    } else if (report && status != 0) {
        common::modTCUtilities::ShowErrorMessage(status);
    }
    return status;
}

std::int32_t CameraControl::InitCamera(bool report) {
    // The flags are reset before the first library call, because the steps below may raise Fault
    // again.
    status_.Fault = false;
    status_.Online = true;
    status_.DoorClosed = true;
    status_.IntensifierReady = true;
    std::int32_t status = InitCameraDriver(report);
    std::int16_t bias = 0;
    if (status == 0) {
        status = analysis::modDAUtils::ComputeCameraBiasOnExposureChange(bias, preferences_.ExposureInit,
                                                                         biasLevels_);
    }
    if (status == 0) status = SetCameraBias(bias, report);
    if (status == 0) {
        // Lies below the valid codes, so the exposure set next becomes the new maximum whatever
        // the earlier one was.
        settings_.MaxExposureCode = -1;
        status = SetCameraExposure(preferences_.ExposureInit, report);
    }
    if (status == 0) {
        // The results of homing are not looked at: the move to position 0 of both wheels decides
        // the status. It calls the library directly, without the comparison made in moveWheels.
        HomeLampWheel(report);
        HomeCameraWheel(report);
        status = SetFilterWheels(0, 0, report);
    }
    return status;
}

std::int32_t CameraControl::SetCameraBias(std::int16_t bias, bool report) {
    static constexpr Call kCall{"SetCameraBias", PortFailure, BiasOutOfRange, kOther, kOther, true};
    const std::int32_t status =
        setting(kCall, Bound(api().TcdSetCameraBias, "TcdSetCameraBias")(bias), report);
    // Recorded only once the library has accepted it, so after a failure the record still holds
    // the last bias known to be set.
    if (status == 0) settings_.Bias = bias;
    return status;
}

std::int32_t CameraControl::SetCameraExposure(std::int16_t code, bool report) {
    static constexpr Call kCall{"SetCameraExposure", PortFailure, ExposureOutOfRange, kOther, kOther, true};
    return common::Trapped("SetCameraExposure", [&]() -> std::int32_t {
        const std::int32_t status =
            setting(kCall, Bound(api().TcdSetCameraExposure, "TcdSetCameraExposure")(code), report);
        // The user may be shown the specific cause, but the caller gets this one status for any
        // failure.
        if (status != 0) return ExposureNotSet;
        settings_.ExposureCode = code;
        // The maximum rises at any time but falls only before the first reading. With a maximum of
        // 3, setting code 1 lowers it to 1 while the count is 0; after a reading it stays 3.
        // Without a count function it never falls.
        if (code > settings_.MaxExposureCode) {
            settings_.MaxExposureCode = code;
        } else if (code < settings_.MaxExposureCode && readingCount_ && readingCount_() == 0) {
            // Before the first reading the run may still settle on a shorter exposure.
            settings_.MaxExposureCode = code;
        }
        if (common::DADiagnostics().CameraSettings) {
            std::string line;
            analysis::modDAUtils::FormatCameraSettingsDiagnostic(line, settings_, status_.Model);
            common::AddDiagnosticLine(line);
        }
        return 0;
    });
}

std::int32_t CameraControl::SetCameraWheel(std::int16_t emission, bool report) {
    static constexpr Call kCall{"SetCameraWheel", PortFailure, WheelOutOfRange, kOther, kOther, true};
    return common::Trapped("SetCameraWheel", [&]() -> std::int32_t {
        const std::int32_t status =
            setting(kCall, Bound(api().TcdSetCameraWheel, "TcdSetCameraWheel")(emission), report);
        if (status != 0) return status;
        settings_.EmFilterIndex = emission;
        cameraLine("SC: Camera wheel set to index=" + std::to_string(emission));
        return 0;
    });
}

std::int32_t CameraControl::SetLampWheel(std::int16_t excitation, bool report) {
    static constexpr Call kCall{"SetLampWheel", PortFailure, WheelOutOfRange, kOther, kOther, true};
    return common::Trapped("SetLampWheel", [&]() -> std::int32_t {
        const std::int32_t status =
            setting(kCall, Bound(api().TcdSetLampWheel, "TcdSetLampWheel")(excitation), report);
        if (status != 0) return status;
        settings_.ExFilterIndex = excitation;
        cameraLine("SC: Lamp wheel set to index=" + std::to_string(excitation));
        return 0;
    });
}

// Emission comes first here, while moveWheels takes the lamp, that is excitation, first. Both are
// 16-bit integers, so the compiler does not notice a swap.
std::int32_t CameraControl::SetFilterWheels(std::int16_t emission, std::int16_t excitation, bool report) {
    static constexpr Call kCall{"SetFilterWheels", PortFailure,     WheelOutOfRange,
                                CameraWheelHoming, LampWheelHoming, true};
    return common::Trapped("SetFilterWheels", [&]() -> std::int32_t {
        const std::int32_t status = setting(
            kCall, Bound(api().TcdSetFilterWheels, "TcdSetFilterWheels")(emission, excitation), report);
        // After a failure neither index is updated, even if one wheel may have moved.
        if (status != 0) return status;
        settings_.EmFilterIndex = emission;
        settings_.ExFilterIndex = excitation;
        cameraLine("SFW: Camera wheel set to index=" + std::to_string(emission));
        cameraLine("     Lamp wheel set to index=" + std::to_string(excitation));
        return 0;
    });
}

std::int32_t CameraControl::HomeCameraWheel(bool report) {
    static constexpr Call kCall{"HomeCameraWheel", PortFailure, HomingFailed, kOther, kOther, false};
    const std::int32_t status =
        setting(kCall, Bound(api().TcdHomeCameraWheel, "TcdHomeCameraWheel")(), report);
    // No position of 0 or above matches -1, so the next moveWheels turns this wheel again.
    if (status == 0) settings_.EmFilterIndex = -1;
    return status;
}

std::int32_t CameraControl::HomeLampWheel(bool report) {
    static constexpr Call kCall{"HomeLampWheel", PortFailure, HomingFailed, kOther, kOther, false};
    const std::int32_t status = setting(kCall, Bound(api().TcdHomeLampWheel, "TcdHomeLampWheel")(), report);
    if (status == 0) settings_.ExFilterIndex = -1;
    return status;
}

// Compares the targets with the recorded positions and picks the smallest call that does the job.
// With excitation at 2 and emission at 0, a move to lamp 2 and camera 4 turns the camera wheel
// alone; if both already match, the library is not called.
std::int32_t CameraControl::moveWheels(std::int16_t lamp, std::int16_t camera, bool report) {
    const bool lampMoves = lamp != settings_.ExFilterIndex;
    const bool cameraMoves = camera != settings_.EmFilterIndex;
    if (lampMoves && cameraMoves) return SetFilterWheels(camera, lamp, report);
    if (cameraMoves) return SetCameraWheel(camera, report);
    if (lampMoves) return SetLampWheel(lamp, report);
    return 0;
}

// Both positions are looked up before anything moves, so a black filter missing from either wheel
// leaves both where they are.
std::int32_t CameraControl::toBlank(bool report) {
    FilterPositionRec ex;
    std::int32_t status =
        opticaldata::modDAUtils2::FindFilterPosition(ex, kBlackFilter, wheelSetup_.ex, report);
    if (status != 0) return status;
    FilterPositionRec em;
    status = opticaldata::modDAUtils2::FindFilterPosition(em, kBlackFilter, wheelSetup_.em, report);
    if (status != 0) return status;
    return moveWheels(ex.position, em.position, report);
}

std::int32_t CameraControl::PositionFilterWheelsToBlank(bool report) {
    return common::Trapped("PositionFilterWheelsToBlank", [&] { return toBlank(report); });
}

// Does the same as PositionFilterWheelsToBlank; the separate name shows in the trap which caller
// failed.
std::int32_t CameraControl::OdpPositionFilterWheelsForBiasOptimization(bool report) {
    return common::Trapped("OdpPositionFilterWheelsForBiasOptimization", [&] { return toBlank(report); });
}

std::int32_t CameraControl::PositionFilterWheelsForPCR(bool report) {
    return common::Trapped("PositionFilterWheelsForPCR", [&]() -> std::int32_t {
        // The index is checked, so a sequence with at least one pair must have been set before.
        const opticaldata::FluorFilterRec& pair = common::detail::At(sequence_, sequenceIndex_);
        return moveWheels(pair.ExFilter.position, pair.EmFilter.position, report);
    });
}

std::int32_t CameraControl::UpdateFilterWheelSetup(std::int32_t id, bool report) {
    return common::Trapped("UpdateFilterWheelSetup", [&]() -> std::int32_t {
        // The id in the record is the key for the lookup, so it has to be set first. It stays in
        // place even if the read fails.
        wheelSetup_.id = id;
        const std::int32_t status = modTableHop::ReadFilterWheelSetupRecById(wheelSetup_);
        if (status != 0) {
            // Raises the program-wide fault and not the camera's own flag in status_, since the
            // setup table failed and not the device.
            common::DAFault().fault = true;
            if (report) common::modUserMsg::AdviseUserErrorReturn("UpdateFilterWheelSetup", status);
        }
        return status;
    });
}

void CameraControl::SetFilterPairSequence(const std::vector<opticaldata::FluorFilterRec>& sequence) {
    sequence_ = sequence;
    // Back to the first pair, because an index kept from a longer sequence could lie beyond the
    // end of this one.
    sequenceIndex_ = 0;
}

std::int32_t CameraControl::LoadCameraBiasLevels() {
    return common::Trapped("LoadCameraBiasLevels", [&]() -> std::int32_t {
        Bound(api().TcbReadCameraBiasLevels, "TcbReadCameraBiasLevels")();
        // Comes after the read, whose levels it copies out. No size is passed, so biasLevels_ must
        // have room for as many levels as the library writes.
        Bound(api().TcbLoadCameraBiasLevels, "TcbLoadCameraBiasLevels")(biasLevels_.data());
        return 0;
    });
}

std::int32_t CameraControl::LoadCameraPreferencesRec() {
    return common::Trapped("LoadCameraPreferencesRec", [&]() -> std::int32_t {
        Bound(api().TcbLoadCameraPreferencesRec, "TcbLoadCameraPreferencesRec")(&preferences_);
        std::vector<std::string> lines;
        // Logged before the revision check, so the diagnostics also show the values of a file that
        // is then refused.
        analysis::modDAUtils::FormatCameraPreferencesRecDiagnostic(lines, preferences_);
        for (const auto& line : lines) common::AddDiagnosticLine(line);
        const std::int16_t revision = preferences_.RuxoIniRevision;
        // Revisions 1 to 11 are refused: 11 returns OldPreferencesFile, 12 passes, and so does 0.
        // The record has been filled by then in either case.
        if (revision >= 1 && revision <= 11) {
            common::SetDAFault(true, OldPreferencesFile);
            std::string context = "LoadCameraPreferencesRec";
            analysis::modDAUtils::AdviseUserDA(context, OldPreferencesFile, platform::mb::Critical);
            return OldPreferencesFile;
        }
        return 0;
    });
}

// Clears the state of the earlier optimisation, then sets the initial bias and turns both wheels
// to the black filter. Target and tolerance come from the preferences, so these must be loaded
// first.
std::int32_t CameraControl::OdpInitBiasOptimization() {
    biasOpt_.ExposureCodeAtStart = settings_.ExposureCode;
    biasOpt_.ReadingCount = 0;
    biasOpt_.Target = static_cast<float>(preferences_.BiasOptMeanTarget);
    biasOpt_.Tolerance = static_cast<float>(preferences_.BiasOptMeanEpsilon);
    biasOpt_.Active = false;
    biasOpt_.ReadingsAtCurrentBias = 0;
    biasOpt_.Window = 3;
    // Leaves a single blank reading and drops those of an earlier optimisation.
    biasOpt_.Readings.assign(1, BiasOptReadingRec{});
    std::int32_t status = SetCameraBias(preferences_.BiasInit, true);
    // The wheels stay where they are if the bias could not be set.
    if (status == 0) status = OdpPositionFilterWheelsForBiasOptimization(true);
    return status;
}

void CameraControl::DisplayFilterWheelDiags() const {
    std::vector<std::string> lines;
    analysis::modDAUtils::FormatFilterWheelSetupRecDiagnostic(lines, wheelSetup_);
    for (const auto& line : lines) common::AddDiagnosticLine(line);
}

void CameraControl::DisplayFluorophorFilterRecDiags() const {
    for (const auto& fluor : sequence_) {
        // Made anew for each pair, so lines of one pair cannot be logged again with the next.
        std::vector<std::string> lines;
        analysis::modDAUtils::FormatFluorophorRecDiagnostic(lines, fluor);
        for (const auto& line : lines) common::AddDiagnosticLine(line);
    }
}

}  // namespace run
