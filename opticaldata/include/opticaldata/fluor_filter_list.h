// The fluor filter list: each selected fluorophore of a plate setup with its dye
// layer and the excitation and emission positions of the run's filter wheels.
#pragma once

#include "opticaldata/od_documents.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace opticaldata {

struct FluorFilterRec {
    std::int32_t FluorId = 0;
    std::string FluorName;
    std::int32_t DyeLayer = 0;  // 1 to 4
    FilterPositionRec ExFilter;
    FilterPositionRec EmFilter;
};

namespace modDAUtils2 {

// 0 and a copy of the first entry named `name` exactly; 1002 when none.
std::int32_t FindFilterPosition(FilterPositionRec& found, const std::string& name,
                                std::span<const FilterPositionRec> list, bool show);
std::int32_t AddDyeToFluorFilterList(std::vector<FluorFilterRec>& list, std::int16_t& count, std::int32_t id,
                                     std::int32_t dyeLayer, const FilterWheelSetupRec& setup, bool show);
// One entry per selected-fluor row with a fluorophore, in row order; 0 or 1213.
std::int32_t BuildFluorFilterList(std::vector<FluorFilterRec>& list, std::int16_t& count,
                                  const FilterWheelSetupRec& setup, const PSDocRec& plate, bool show);

}  // namespace modDAUtils2
}  // namespace opticaldata
