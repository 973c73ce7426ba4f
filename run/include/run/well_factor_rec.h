// The run's well-factor record: which well factors the run uses, where in the
// protocol they are collected and whether the collection is running or done. The
// library and the optical data keep its 52-byte form.
#pragma once

#include "kessrin/api.h"

#include <cstdint>
#include <string>

namespace run {

// Well-factor modes.
namespace wfmode {
inline constexpr std::int16_t Dynamic = 1;
inline constexpr std::int16_t External = 2;
inline constexpr std::int16_t None = 3;
inline constexpr std::int16_t Persistent = 4;
inline constexpr std::int16_t PersistentFailed = 5;  // dynamic collection failed, persistent used
}  // namespace wfmode

struct WellFactorRec {
    std::int16_t Mode = 0;
    std::int16_t CollectionStep = 0;   // 1-based, as in the protocol rows
    std::int16_t CollectionCycle = 0;  // compared with the head status's stage
    float CollectionSetPoint = 0.0f;
    bool Collecting = false;
    bool Done = false;

    bool operator==(const WellFactorRec&) const = default;
};

// The 52-byte form, field by field (little-endian; booleans -1 and 0; the reserved
// fields zero).
::WellFactorRec ToLibraryWellFactorRec(const WellFactorRec& rec);
WellFactorRec FromLibraryWellFactorRec(const ::WellFactorRec& rec);

// "WFR: <mode word> Stage=<cycle> Step=<step> Collecting=<True|False> Done=<True|False>".
void FormatWellFactorRecDiagnostic(std::string& line, const WellFactorRec& rec);

}  // namespace run
