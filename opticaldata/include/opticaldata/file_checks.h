// Checks of an optical data file after it has been read.
#pragma once

#include "opticaldata/od_doc.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace opticaldata {

// A selected fluorophore with its dye layer and the wheel positions of its filters.
struct FluorFilterRec {
    std::int32_t FluorId = 0;
    std::string FluorName;
    std::int32_t DyeLayer = 0;  // 1 to 4
    FilterPositionRec ExFilter;
    FilterPositionRec EmFilter;
};

}  // namespace opticaldata

namespace opticaldata::modDAUtils2 {

// One entry per selected fluor of the plate setup, from the optical catalog; 0, or
// 1213 (the data-acquisition fault set) when a fluor or filter is not found.
std::int32_t BuildFluorFilterList(std::vector<FluorFilterRec>& list, std::int16_t& count,
                                  const FilterWheelSetupRec& setup, const PSDocRec& plate, bool show);
std::int32_t BuildCalibrationList(std::vector<FluorFilterRec>& list, std::int16_t& count,
                                  const FilterWheelSetupRec& setup, const PSDocRec& plate, bool show);
// Appends the fluor's entry; 0, 1002 or the catalog's status (the list unchanged).
std::int32_t AddDyeToFluorFilterList(std::vector<FluorFilterRec>& list, std::int16_t& count,
                                     std::int32_t fluorId, std::int32_t dyeLayer,
                                     const FilterWheelSetupRec& setup, bool show);
// The first position whose filter name is `name` exactly; 1002 when none.
std::int32_t FindFilterPosition(FilterPositionRec& found, const std::string& name,
                                const std::array<FilterPositionRec, kWheelPositions>& wheel, bool show);
bool IsFilterPositionRecEqual(const FilterPositionRec& a, const FilterPositionRec& b);
// Replaces a stored setup that differs from the catalog's setup of the same id.
std::int32_t TestForBetaFilterWheelSetup(bool& replaced, ODDocRec& rec);

// The warning box of these checks for 1128, 1288, 1289 and 1290; other numbers
// show nothing.
void AdviseUserDAU2(const std::string& source, const std::string& path, const std::string& version,
                    std::int32_t number, int style);

// 0, or 1288 (several melt stages), 1290 (several PCR stages), 1289 (a melt stage
// before the PCR stage); data without analysis steps pass unchecked.
std::int32_t TestForIllegalOPDFile(const StagePartitionRec& partition, const std::string& path, bool show);

// Refuses "01.00" (1128), converts "01.10" and "01.11", leaves any other version.
std::int32_t ConvertODFVersionToCurrent(bool& converted, ODDocRec& rec, bool show);
// Numbers the readings as one-reading groups; 1128 for another version or a plate
// setup without exactly one selected fluor.
std::int32_t ConvertODF01_10Or01_11ToCurrent(bool& converted, ODDocRec& rec, bool show);

}  // namespace opticaldata::modDAUtils2
