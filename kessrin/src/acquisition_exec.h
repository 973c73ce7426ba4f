// The acquisition settings object: camera preferences, bias levels, the last
// reading and the 96 well factors of the plate.
#pragma once

#include <array>
#include <cstdint>

#include "ini_files.h"
#include "kessrin/records.h"
#include "status.h"

namespace kessrin {

class CameraEmulator;
class TCDDoc;

class AcquisitionExec {
public:
    AcquisitionExec(CameraEmulator* camera, TCDDoc* document) : camera_(camera), document_(document) {}
    virtual ~AcquisitionExec() = default;
    AcquisitionExec(const AcquisitionExec&) = delete;
    AcquisitionExec& operator=(const AcquisitionExec&) = delete;

    Status LoadCameraBiasLevels(std::int32_t* levels) const;
    Status LoadCameraPreferences(CameraPreferencesRec& rec) const;
    // Copies or replaces min(count, 96) factors; 1125 when more than 96 are named.
    Status LoadWellFactorTable(float* values, std::int32_t count) const;
    Status StoreWellFactorTable(const float* values, std::int32_t count);

    // Re-reads from the INI files through the document; without one nothing is read.
    Status ReloadPreferences();
    Status ReloadBiasLevels();
    Status ReloadWellFactors();

    // One reading by the camera object: -2 at once, writing nothing, for a count
    // other than 96; 1000 without a camera (or an output array). The plain form
    // reads into the last reading and copies it out whatever the camera answers.
    Status AcquireReading(std::int32_t count, float* values, float* darkLevel, float* offsets,
                          std::int16_t* saturated);
    Status AcquireAveragedReading(std::int32_t count, float* values, float* darkLevel, float* offsets,
                                  std::int16_t* saturated);

    CameraEmulator* Camera() const { return camera_; }
    const std::array<float, kWellCount>& LastReading() const { return lastReading_; }
    std::array<float, kWellCount>& LastReading() { return lastReading_; }

private:
    CameraEmulator* camera_;
    TCDDoc* document_;
    CameraPreferencesRec preferences_{};
    std::array<std::int32_t, kBiasLevelCount> biasLevels_{};
    std::array<float, kWellCount> lastReading_{};
    std::array<float, kWellCount> wellFactors_{};
};

// Factors of `count` wells from a reading and its background, normalised by their
// mean: 1234 (every factor 1.0) for a zero or undefined mean, 1235 when a well is
// flagged as saturated.
Status ComputeWellFactors(float* out, std::int32_t count, const float* reading, const float* background,
                          const std::int16_t* saturated);

}  // namespace kessrin
