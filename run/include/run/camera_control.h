// The camera and the two filter wheels during a run: driver start, bias,
// exposure and wheel positions through the instrument library, each failure
// worded as the program's message number, the camera marked faulty, and a cache
// of what the hardware holds that changes only when a call succeeded, so that
// positioning moves only the wheels that must move. Also the run's optics (the
// filter wheel setup and the filter pair sequence), the camera's settings from
// the settings INI, the bias-optimisation record and the record dumps.
#pragma once

#include "analysis/da_diagnostics.h"
#include "common/optical_records.h"
#include "kessrin/api.h"
#include "opticaldata/file_checks.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace run {

// Message numbers of the camera layer.
namespace camerastatus {
inline constexpr std::int32_t PortFailure = 1131;
inline constexpr std::int32_t DriverFailure = 1132;
inline constexpr std::int32_t ExposureOutOfRange = 1133;
inline constexpr std::int32_t BiasOutOfRange = 1214;
inline constexpr std::int32_t WheelOutOfRange = 1050;
inline constexpr std::int32_t HomingFailed = 1142;
inline constexpr std::int32_t CameraWheelHoming = 1258;
inline constexpr std::int32_t LampWheelHoming = 1257;
inline constexpr std::int32_t DriverBusy = 1210;
inline constexpr std::int32_t NotSupported = 1304;
inline constexpr std::int32_t Unknown = 1009;
inline constexpr std::int32_t ExposureNotSet = 1252;
inline constexpr std::int32_t OldPreferencesFile = 1128;
}  // namespace camerastatus

struct CameraStatusRec {
    bool Fault = false;
    bool Online = false;
    bool IntensifierReady = false;
    bool DoorClosed = false;
    std::int32_t Model = 0;  // 0 is this system's camera
};

struct BiasOptReadingRec {
    std::int16_t Bias = 0;
    float CornerAverage = 0.0f;
    float Mean = 0.0f;
    std::int32_t ReadingCount = 0;
    float StdDev = 0.0f;
    std::int16_t ReadingsAtBias = 0;
    double ElapsedMinutes = 0.0;
};

struct BiasOptRec {
    std::int16_t ExposureCodeAtStart = 0;
    std::int32_t ReadingCount = 0;
    float Target = 0.0f;
    float Tolerance = 0.0f;
    bool Active = false;
    std::int16_t ReadingsAtCurrentBias = 0;
    std::int16_t Window = 0;
    std::vector<BiasOptReadingRec> Readings;
};

class CameraControl {
public:
    // `readingCount` answers how many readings the current run's optical data hold.
    explicit CameraControl(std::function<std::int32_t()> readingCount);

    CameraStatusRec& Status() { return status_; }
    const analysis::CameraSettingsRec& Settings() const { return settings_; }
    void SetAuxiliaryStatus(std::int32_t word) { settings_.Status = word; }

    // ---- Driver ----
    std::int32_t InitCamera(bool report);
    std::int32_t InitCameraDriver(bool report);
    // An empty folder lets the library use its INI folder.
    std::int32_t SetCameraPort(std::int32_t port, std::string& folder, bool report);

    // ---- Settings and wheels ----
    std::int32_t SetCameraBias(std::int16_t bias, bool report);
    // Any failure answers 1252 after the box of its own number.
    std::int32_t SetCameraExposure(std::int16_t code, bool report);
    std::int32_t SetCameraWheel(std::int16_t emission, bool report);
    std::int32_t SetLampWheel(std::int16_t excitation, bool report);
    // The camera (emission) wheel first.
    std::int32_t SetFilterWheels(std::int16_t emission, std::int16_t excitation, bool report);
    std::int32_t HomeCameraWheel(bool report);
    std::int32_t HomeLampWheel(bool report);
    std::int32_t PositionFilterWheelsToBlank(bool report);
    std::int32_t PositionFilterWheelsForPCR(bool report);
    // A new acquisition starts: the highest exposure so far is the current one.
    void ResetHighestExposureCode() { settings_.MaxExposureCode = settings_.ExposureCode; }
    // Imaging Services drove the camera and the wheels on its own road: both
    // wheel positions become unknown (the next positioning moves them) and the
    // run's bias and exposure are sent again. 0 or the first failing call's status.
    std::int32_t ReloadAfterImagingServices();

    // ---- The run's optics and the settings INI ----
    std::int32_t UpdateFilterWheelSetup(std::int32_t id, bool report);
    const FilterWheelSetupRec& FilterWheelSetup() const { return wheelSetup_; }
    void SetFilterWheelSetup(const FilterWheelSetupRec& setup) { wheelSetup_ = setup; }
    void SetFilterPairSequence(const std::vector<opticaldata::FluorFilterRec>& sequence);
    const std::vector<opticaldata::FluorFilterRec>& FilterPairSequence() const { return sequence_; }
    std::int16_t FilterPairIndex() const { return sequenceIndex_; }
    void SetFilterPairIndex(std::int16_t index) { sequenceIndex_ = index; }
    std::int32_t LoadCameraBiasLevels();
    const std::array<std::int32_t, 8>& BiasLevels() const { return biasLevels_; }
    // The optimised level of one exposure code (0..7; others change nothing).
    void SetBiasLevel(std::int16_t code, std::int32_t level) {
        if (code >= 0 && code < static_cast<std::int16_t>(biasLevels_.size()))
            biasLevels_[static_cast<std::size_t>(code)] = level;
    }
    // 1128 (the fault set, the user told) for a settings file of revision 1 to 11.
    std::int32_t LoadCameraPreferencesRec();
    const ::CameraPreferencesRec& QueryCameraPreferencesRec() const { return preferences_; }
    // The preferences the data analyst loaded for the run.
    void SetCameraPreferences(const ::CameraPreferencesRec& prefs) { preferences_ = prefs; }

    // ---- Bias optimisation set-up ----
    std::int32_t OdpInitBiasOptimization();
    std::int32_t OdpPositionFilterWheelsForBiasOptimization(bool report);
    const BiasOptRec& BiasOpt() const { return biasOpt_; }
    void ClearBiasOptimization() { biasOpt_.Active = false; }

    // ---- Record dumps ----
    void DisplayFilterWheelDiags() const;
    void DisplayFluorophorFilterRecDiags() const;

private:
    struct Call;
    std::int32_t setting(const Call& call, std::int32_t result, bool report);
    std::int32_t moveWheels(std::int16_t lamp, std::int16_t camera, bool report);
    std::int32_t toBlank(bool report);

    std::function<std::int32_t()> readingCount_;
    CameraStatusRec status_;
    analysis::CameraSettingsRec settings_;
    std::array<std::int32_t, 8> biasLevels_{};
    ::CameraPreferencesRec preferences_{};
    FilterWheelSetupRec wheelSetup_;
    std::vector<opticaldata::FluorFilterRec> sequence_;
    std::int16_t sequenceIndex_ = 0;
    BiasOptRec biasOpt_;
};

}  // namespace run
