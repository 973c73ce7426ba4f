/*
 * Keeps the acquisition settings in memory and passes readings on from the camera object. The Load
 * methods hand out copies of that state, StoreWellFactorTable replaces the factors, and the Reload
 * methods refresh it from the INI files. A reading goes from the camera to the caller, with or
 * without a stop in lastReading_. ComputeWellFactors stands apart: it uses only its arguments and
 * stores nothing in the object.
 */
#include "acquisition_exec.h"

#include <algorithm>
#include <cmath>

#include "camera_emulator.h"
#include "tcd_doc.h"

namespace kessrin {

Status AcquisitionExec::LoadCameraBiasLevels(std::int32_t* levels) const {
    std::copy(biasLevels_.begin(), biasLevels_.end(), levels);
    return status::kOk;
}

Status AcquisitionExec::LoadCameraPreferences(CameraPreferencesRec& rec) const {
    rec = preferences_;
    return status::kOk;
}

Status AcquisitionExec::LoadWellFactorTable(float* values, std::int32_t count) const {
    // A count of 120 copies 96 factors and reports kFewerRows; a negative count copies none and
    // still returns kOk.
    const auto n = static_cast<std::size_t>(std::clamp(count, 0, kWellCount));
    std::copy_n(wellFactors_.begin(), n, values);
    return count > kWellCount ? status::kFewerRows : status::kOk;
}

Status AcquisitionExec::StoreWellFactorTable(const float* values, std::int32_t count) {
    const auto n = static_cast<std::size_t>(std::clamp(count, 0, kWellCount));
    // A count of 10 replaces factors 0 to 9 and leaves the other 86 as they were.
    std::copy_n(values, n, wellFactors_.begin());
    return count > kWellCount ? status::kFewerRows : status::kOk;
}

Status AcquisitionExec::ReloadPreferences() {
    if (!document_) return status::kOk;
    return ReadCameraPreferences(document_->IniFile(kRuxoIni), preferences_);
}

Status AcquisitionExec::ReloadBiasLevels() {
    if (!document_) return status::kOk;
    return ReadBiasLevels(document_->IniFile(kRuxoIni), biasLevels_.data(), kBiasLevelCount);
}

Status AcquisitionExec::ReloadWellFactors() {
    if (!document_) return status::kOk;
    return ReadFactor96(document_->IniFile(kFactor96Ini), wellFactors_.data(), kWellCount);
}

Status AcquisitionExec::AcquireReading(std::int32_t count, float* values, float* darkLevel, float* offsets,
                                       std::int16_t* saturated) {
    if (count != kWellCount) return status::kCameraArgument;
    if (!camera_ || !values || !darkLevel || !offsets || !saturated) return status::kObjectMissing;
    // The status is held back until the copy is done, so the caller's array and lastReading_ agree
    // even after a failure.
    Status s = camera_->TakeReading(lastReading_.data(), darkLevel, offsets, saturated);
    std::copy(lastReading_.begin(), lastReading_.end(), values);
    return s;
}

Status AcquisitionExec::AcquireAveragedReading(std::int32_t count, float* values, float* darkLevel,
                                               float* offsets, std::int16_t* saturated) {
    if (count != kWellCount) return status::kCameraArgument;
    if (!camera_ || !values || !darkLevel || !offsets || !saturated) return status::kObjectMissing;
    // Goes straight into the caller's array, so lastReading_ is left as it was.
    return camera_->TakeReading(values, darkLevel, offsets, saturated);
}

Status ComputeWellFactors(float* out, std::int32_t count, const float* reading, const float* background,
                          const std::int16_t* saturated) {
    float sum = 0;
    for (std::int32_t i = 0; i < count; ++i) sum = sum + (reading[i] - background[i]);
    // count 0 gives 0 / 0: no mean to normalise by.
    const float mean = count > 0 ? sum / static_cast<float>(count) : std::nanf("");
    // Checked before the division below. Net readings of 20 and 40 have the mean 30 and give the
    // factors 0.667 and 1.333.
    if (mean == 0 || std::isnan(mean)) {
        for (std::int32_t i = 0; i < count; ++i) out[i] = 1.0f;
        return status::kInvalidData;
    }
    Status s = status::kOk;
    for (std::int32_t i = 0; i < count; ++i) {
        out[i] = (reading[i] - background[i]) / mean;
        // A flagged well still gets its factor and the loop goes on; a null array means no flags.
        if (saturated && saturated[i] != 0) s = status::kSaturatedData;
    }
    return s;
}

}  // namespace kessrin
