// What a program folder's first start writes besides the shipped defaults: the
// emulated camera's persistent well factors, as a collection on it writes them,
// dated the day they are written.
// `EnsureProgramFolder` writes every missing default one by one, whatever else the
// folder holds, and then this file when it is missing; a file already there is
// never replaced.
#pragma once

#include <array>
#include <ctime>
#include <string>

namespace platform::paths {

// The emulated camera's persistent well-factor file in the INI folder.
inline constexpr char kFirstStartPWFFile[] = "EMVPersistentWF.ini";

// The 96 factors, in well order, that a persistent well-factor collection on the
// emulated camera computes from the shipped collection plate.
std::array<float, 96> EmulatedCollectionWellFactors();

// Its content on the day of `now`: those factors for every filter pair named in the
// response matrix text `responseMatrix`.
std::string FirstStartPersistentWellFactors(const std::string& responseMatrix, std::time_t now);

}  // namespace platform::paths
