// The end-point analysis works on one number per analysed well: the mean RFU of
// its last amplification points. These are the plain records it keeps per well and
// per control choice of the user.
#pragma once

#include "common/keyed_collection.h"

#include <cstdint>
#include <string>

namespace endpoint {

// EndPointControlType.
inline constexpr std::int32_t kPositiveControl = 1;
inline constexpr std::int32_t kNegativeControl = -1;
inline constexpr std::int32_t kNoControl = 0;

// The sample-type text of a plate-setup sample type code; "" for any code the
// end-point analysis does not name (pure dye, custom ...).
std::string EndPointSampleType(std::int32_t sampleTypeId);

struct CEndPointWellRecord {
    std::int16_t WellIndex = 0;  // position in the analysed-well list, not the plate index
    std::string WellPosition;    // A1 .. H12
    double AverageRFU = 0.0;
    std::string SampleType;
    std::string WellIdentifier;

    // 1 for "Positive", -1 for "Negative" (exact, case-sensitive), otherwise 0.
    std::int32_t ControlType() const;
    bool IsControl() const { return ControlType() != kNoControl; }
};

struct CEndPointControlDefinition {
    std::string WellPosition;
    std::int32_t ControlType = kNoControl;
    // The well's sample type when the choice was made: a later difference means
    // the plate setup was edited since.
    std::string SampleTypeWhenDefined;
};

using WellRecordCollection = common::KeyedCollection<CEndPointWellRecord>;
using ControlDefinitionCollection = common::KeyedCollection<CEndPointControlDefinition>;

}  // namespace endpoint
