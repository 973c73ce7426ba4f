// The combined readings of a closed data candidate set: per filter pair the
// composite well data of the raw-data filter, per dye layer the deconvolved well
// data. Each set keeps both lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace analysis {

struct CompositeValueRec {
    double Value = 0.0;
    std::int16_t Extended = 0;  // -1 for a value added to pad a short multiplet
    std::int32_t ReadingGroupId = 0;

    bool operator==(const CompositeValueRec&) const = default;
};

// One well through one filter pair within one set.
struct CompositeWellDataRec {
    std::vector<CompositeValueRec> InnerList;
    std::vector<CompositeValueRec> OuterList;
    std::vector<CompositeValueRec> ResultRFUList;
    std::int32_t Capacity = 0;
    std::int32_t Population = 0;
    std::vector<float> XList;  // head temperature behind each entry
    std::int16_t WellInfoIndex = 0;
};

struct CompositeMasterRec {
    std::int32_t DyeLayer = 0;
    std::int16_t FilterPairCode = 0;
    std::vector<CompositeWellDataRec> CompositeWellDataRecList;  // ascending well-info position
    std::vector<CompositeWellDataRec> SpareWells;                // storage of an emptied list; no content
};

// One well, one dye layer, one set.
struct SDLWellDataRec {
    std::vector<float> RFUList;
    std::int32_t Capacity = 0;
    std::int32_t Population = 0;
    float Zero = 0.0f;
    float MeanRFU = 0.0f;
    float SDRFU = 0.0f;
    std::int32_t MeanSubsetCount = 0;
    std::int32_t MeanSubsetCenter = 0;
    std::int32_t BaseLineSubsetOffset = 0;
    std::int32_t BaseLineSubsetCount = 0;
    std::vector<float> XList;  // mean head temperature behind each entry
    std::int16_t WellInfoIndex = 0;
};

// The statistics group of a well's deconvolved data.
struct SDLWellStats {
    float Zero = 0.0f;
    float MeanRFU = 0.0f;
    float SDRFU = 0.0f;

    bool operator==(const SDLWellStats&) const = default;
};

struct SDLMasterRec {
    std::int32_t DyeLayer = 0;
    std::int16_t FluorKind = 0;
    std::int16_t WellCount = 0;
    std::int16_t FluorAux = 0;
    std::vector<SDLWellDataRec> SDLWellDataRecList;  // in the dye layer's active-well order
    std::vector<SDLWellDataRec> SpareWells;          // storage of an emptied list; no content
};

// Sizes a master's well list to `n` records as new ones (empty lists, every field
// 0), reusing the records' list storage of an earlier pass: a plate analysed
// again fills its sets without allocating per well.
void SizeWellList(CompositeMasterRec& master, std::size_t n);
void SizeWellList(SDLMasterRec& master, std::size_t n);

// A deconvolved value above this is no value.
inline constexpr float kNoRFUValue = 0.9e38f;

}  // namespace analysis
