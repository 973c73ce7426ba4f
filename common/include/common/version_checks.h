// The start-up checks of the library and firmware versions.
#pragma once

#include "common/platform_info.h"

#include <cstdint>
#include <optional>
#include <string>

namespace common::modTCUtilities {

// The version text without its dots as a whole number ("2.0.0.46" gives 20046).
// A text that does not convert is reported as "VersionStrToLong" and its number
// answered; the value is then unchanged.
std::int32_t VersionStrToLong(std::int32_t& value, const std::string& text);

// Compares dotted versions part by part as numbers (missing parts count as 0):
// negative, 0 or positive as `a` is older, equal or newer; nothing when either
// text is not a dotted decimal version.
std::optional<int> CompareVersionTexts(const std::string& a, const std::string& b);

// The remote library at least "2.0.0.7" ("2.0.0.46" on an emulated instrument), the
// instrument library at least "1.0.0.210", and, on a real instrument that answered,
// firmware at least "2.032" and not the damaged "9.010". Answers 0, 1157 (a library
// too old; the program ends), 1156 (firmware; reported only) or a failure number.
// A version that cannot be read fails its check.
std::int32_t VerifyVersionNumbers(const PlatformInfoBlock& block);

}  // namespace common::modTCUtilities
