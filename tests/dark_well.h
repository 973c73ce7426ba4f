// The emulated camera with one well of the plate reading nothing: well factors
// collected from the plate fail for that well and the run is terminated.
#pragma once

#include "kessrin/api.h"

#include <cstdint>

namespace runroad {

struct DarkWell {
    static inline std::int32_t well = -1;
    static std::int32_t Acquire(std::int32_t count, float* values, float* dark, float* offsets,
                                std::int16_t* saturated, std::int32_t hotPixelFilter) {
        const std::int32_t status = kessrin::RealKessrinApi().TcdAcquireDataHPF(count, values, dark, offsets,
                                                                                saturated, hotPixelFilter);
        if (status == 0 && well >= 0 && well < count) values[well] = 0.0f;
        return status;
    }
    // The real library with well `dark` (0-based) reading nothing.
    static kessrin::KessrinApi Api(std::int32_t dark) {
        well = dark;
        kessrin::KessrinApi api = kessrin::RealKessrinApi();
        api.TcdAcquireDataHPF = &Acquire;
        return api;
    }
};

}  // namespace runroad
