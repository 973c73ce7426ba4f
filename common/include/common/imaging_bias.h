// The camera bias operations of Imaging Services that Begin Run uses: the run side
// and the imaging side do not know each other, the program binds one to the other.
#pragma once

#include "common/roles.h"

#include <cstdint>

namespace common {

class ImagingBias {
public:
    virtual ~ImagingBias() = default;
    // The camera finds the bias for `exposureCode` (-1: the present one) from the
    // starting `bias` (-1: the present one); `bias` answers the camera's bias.
    virtual std::int32_t ISAutoBias(bool verbose, std::int16_t& bias, std::int16_t exposureCode) = 0;
    // Writes the eight bias levels, then stores `bias` as the initial bias.
    virtual std::int32_t ISSaveBias(bool verbose, std::int16_t bias) = 0;
};

// No Imaging Services in the program: nothing is optimised or stored.
class NoImagingBias final : public ImagingBias, public NullRole {
public:
    std::int32_t ISAutoBias(bool, std::int16_t&, std::int16_t) override { return 0; }
    std::int32_t ISSaveBias(bool, std::int16_t) override { return 0; }
};

}  // namespace common
