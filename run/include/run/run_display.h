// The run plate's wells as the run displays show them: one entry per well of
// the plate, filled from the run plate setup's well table.
#pragma once

#include "platesetup/ps_doc.h"
#include "platesetup/ps_utils.h"

#include <cstdint>

namespace run {

// Fills `wells` (emptied and numbered 0..95 by the caller) from the first
// `wellCount` rows of the plate setup's well table, which are in ascending well
// index: each row's samples are copied layer by layer with both flag words;
// entries passed over on the way are emptied, entries after the last row stay.
void rtuDisplayPSWellInfo(std::int16_t wellCount, platesetup::WellInfoArray& wells,
                          const platesetup::PSDocRec& plate);

}  // namespace run
