// What Begin Run asks of the run code after the download: the camera's bias
// optimised for the run's exposure (through Imaging Services' automatic bias for a
// real camera, from the stored level for the emulated one), the message of a
// failed start, and the clean-up of a run that was stored but never started.
#pragma once

#include "common/roles.h"
#include "run/camera_control.h"

#include <cstdint>
#include <string>

namespace run {

inline constexpr std::int32_t kStatusBiasOptimizationFailed = 1214;

// The automatic bias and the bias saving of Imaging Services, as Begin Run uses them.
class ImagingBias {
public:
    virtual ~ImagingBias() = default;
    // Finds the bias for exposure `code` from the starting `bias`; 0 or a failure.
    virtual std::int32_t ISAutoBias(bool report, std::int16_t& bias, std::int16_t code) = 0;
    // Writes the eight bias levels to the settings INI and stores `bias` as the initial bias.
    virtual std::int32_t ISSaveBias(bool report, std::int16_t bias) = 0;
};

// No Imaging Services attached: the camera cannot be optimised and nothing is saved.
class NoImagingBias final : public ImagingBias, public common::NullRole {
public:
    std::int32_t ISAutoBias(bool, std::int16_t&, std::int16_t) override { return camerastatus::NotSupported; }
    std::int32_t ISSaveBias(bool, std::int16_t) override { return camerastatus::NotSupported; }
};

// Optimises the bias for the run and sets the run's bias and exposure: 0, 1214
// (the automatic bias failed at a code; the codes before keep their new levels)
// or the status of the camera call that failed. A bias that cannot be saved is
// logged and shown as an advisory; the run goes on.
std::int32_t OptimizeBiasForRun(CameraControl& camera, ImagingBias& imaging);

// The error-bar text of a Begin Run that stopped with `status`.
std::string BeginRunMessage(std::int32_t status, std::int16_t wellFactorMode);

}  // namespace run
