// Which readings the PCR analysis uses: the reading-select codes, the
// collect-enabled PCR steps (from the stored protocol or from the readings), and
// the split of the readings into their PCR-cycle and melt-curve parts.
#pragma once

#include "opticaldata/od_doc.h"

#include <cstdint>
#include <vector>

namespace opticaldata {

// PCRReadingSelectCode: 3 every reading, 5 to 13 the readings of steps 1 to 9;
// 0, 1 and 2 name no step (1 and 2 are legacy values), 4 is the setter's no-change.
namespace reading_select {
inline constexpr std::int32_t kNone = 0;
inline constexpr std::int32_t kCollectEnable = 1;
inline constexpr std::int32_t kAnalysisEnable = 2;
inline constexpr std::int32_t kSelectAll = 3;
inline constexpr std::int32_t kFirstStep = 5;
inline constexpr std::int32_t kLastStep = 13;
}  // namespace reading_select

// Step 1..9 to its code (step + 4), anything else 0; and back.
std::int32_t GetPCRReadingSelectCodeFromStep(std::int32_t step);
std::int32_t GetStepFromPCRReadingSelectCode(std::int32_t code);
// A code that names a step.
bool IsStepReadingSelectCode(std::int32_t code);

struct CollectEnabledStepRec {
    std::int16_t Stage = 0;
    std::int16_t Step = 0;
    float Setpoint = 0.0f;
    float SetpointHigh = 0.0f;  // upper temperature of a gradient step, else Setpoint
    std::int32_t ReadingSelectCode = 0;

    bool operator==(const CollectEnabledStepRec&) const = default;
};

// SelectState: 1 collect-enabled, 2 collect-enabled and selected for analysis.
struct ReadingSelectRec {
    std::int16_t Step = 0;
    std::int32_t SelectState = 0;

    bool operator==(const ReadingSelectRec&) const = default;
};

namespace modDAUtils2 {

bool IsDataAnalysisEnabledForReading(const OpticalDataListHeaderB& reading, std::int32_t code,
                                     std::int16_t plateSetupUse);
bool IsMeltCurveDataEnabled(std::int16_t flags);

// The collect-enabled PCR steps: 0, or 1055 when there is none (count 0, selected
// code 0, one all-zero entry). The list always has at least one entry.
std::int32_t GetCollectEnabledPCRStepListFromProtocol(const ODDocRec& rec,
                                                      std::vector<CollectEnabledStepRec>& list,
                                                      std::int16_t& count, std::int32_t& selectedCode);
std::int32_t GetCollectEnabledPCRStepListFromOpticalData(const ODDocRec& rec,
                                                         std::vector<CollectEnabledStepRec>& list,
                                                         std::int16_t& count, std::int32_t& selectedCode);
// From the protocol, and from the readings only when the protocol gives none.
std::int32_t GetCollectEnabledPCRStepList(const ODDocRec& rec, std::vector<CollectEnabledStepRec>& list,
                                          std::int16_t& count, std::int32_t& selectedCode);

// Leaves exactly one entry selected: the first selected one, else the last
// collect-enabled step 2, else the last entry.
void CorrectReadingSelectRecList(std::vector<ReadingSelectRec>& list);

// Codes of the dye layers that name no step become the selected step's code.
void FilterPCRReadingSelectValues(const ODDocRec& rec, std::vector<UserDyeLayerParams>& list);

// Files one new reading into the melt-curve or PCR-cycle part.
void PartitionODBData(ODDocRec& rec, const OpticalDataListHeaderB& reading);

// Empty, with a peak threshold of 1.0 and positive peaks included.
void InitMPDataAnalysisRecUserParams(MPDARecUserParams& params);

}  // namespace modDAUtils2

}  // namespace opticaldata
