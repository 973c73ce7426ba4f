// The lines held before the program installs its log (see diagnostics.h).
#pragma once

namespace common {

// Whether lines are held that no log has received yet.
bool HoldsEarlyDiagnostics();

}  // namespace common
