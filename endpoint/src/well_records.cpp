#include "endpoint/well_records.h"

#include "platesetup/ps_codes.h"

namespace endpoint {

namespace {
namespace ps = platesetup::modPSUtils;

struct SampleTypeName {
    std::int32_t id;
    const char* text;
};
// The end-point analysis compares "Positive" and "Negative" exactly, so it keeps
// its own names rather than the plate setup's display names.
constexpr SampleTypeName kSampleTypeNames[] = {
    {ps::kSampleTypeEmpty, "Empty"},       {ps::kSampleTypeBlank, "Blank"},
    {ps::kSampleTypeNegative, "Negative"}, {ps::kSampleTypePositive, "Positive"},
    {ps::kSampleTypeStandard, "Standard"}, {ps::kSampleTypeUnknown, "Unknown"},
};
}  // namespace

std::string EndPointSampleType(std::int32_t sampleTypeId) {
    for (const SampleTypeName& n : kSampleTypeNames) {
        if (n.id == sampleTypeId) return n.text;
    }
    return {};
}

std::int32_t CEndPointWellRecord::ControlType() const {
    if (SampleType == "Positive") return kPositiveControl;
    if (SampleType == "Negative") return kNegativeControl;
    return kNoControl;
}

}  // namespace endpoint
