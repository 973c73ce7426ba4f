// Checks of an optical data file after it has been read.
#pragma once

#include "opticaldata/od_doc.h"

#include <cstdint>
#include <string>

namespace opticaldata::modDAUtils2 {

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
