/*
 * Tells whether a well has a sample with the given dye code.
 */
#include "opticaldata/od_documents.h"

#include <algorithm>

namespace opticaldata {

bool IsWellInDyeLayer(const WellInfoRec& well, std::int32_t dyeCode) {
    // Clamping SampleCount keeps placeholder samples beyond it out of the search.
    const auto inUse = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::int16_t>(0, well.SampleCount)), well.Samples.size());
    return std::any_of(well.Samples.begin(), well.Samples.begin() + static_cast<std::ptrdiff_t>(inUse),
                       [&](const WellSampleRecord& s) { return s.PSCDyeCode == dyeCode; });
}

}  // namespace opticaldata
