// Texts and rules the post-run edit grid and the modified-well listing share.
#pragma once

#include "platesetup/ps_codes.h"
#include "platform/vbnum.h"

#include <cstdint>
#include <string>

namespace dataanalysis::edits {

inline constexpr const char* kNotApplicable = "N/A";

inline std::string QuantityText(double quantity) {
    return platform::vb::Format(quantity, "0.000e+00");
}

// Only standards and unknowns carry replicate numbers.
inline bool TakesReplicates(std::int32_t type) {
    return type == platesetup::modPSUtils::kSampleTypeStandard ||
           type == platesetup::modPSUtils::kSampleTypeUnknown;
}

}  // namespace dataanalysis::edits
