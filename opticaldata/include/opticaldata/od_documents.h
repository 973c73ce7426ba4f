// The protocol and plate-setup documents as the optical data keep them (the run's
// protocol and the plate setup as collected), and the data-collection flags.
#pragma once

#include "opticaldata/kessrin_records.h"
#include "platesetup/ps_doc.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace opticaldata {

// Data-collection flags of a thermal row, copied into every reading taken at it.
namespace collect {
inline constexpr std::int16_t kCollect = 1;
inline constexpr std::int16_t kRealTimeAnalysis = 2;
inline constexpr std::int16_t kWellFactor = 4;
inline constexpr std::int16_t kMeltCurve = 8;
inline constexpr std::int16_t kInsertedStep = 16;
}  // namespace collect

// A row that continues the cycle of the row before it.
inline constexpr std::int16_t kContinuesCycle = -32768;
// BeginCycle of a gradient step.
inline constexpr std::int16_t kGradientBeginCycle = -1;

using ProtocolHeaderRec = protocol::ProtocolHeaderRec;
using ThermalTableRec = protocol::ThermalTableRec;
using TODocRec = protocol::TODocRec;

// Plate-setup uses.
inline constexpr std::int16_t kUseRegularPCR = 1;
inline constexpr std::int16_t kUseEndPoint = 2;
inline constexpr std::int16_t kUsePureDyeCalibration = 5;

using PlateSetupHeaderRec = platesetup::PlateSetupHeaderRec;
using SelFluorRec = platesetup::SelFluorRec;
using WellSampleRecord = platesetup::WellSampleRecord;
using WellInfoRec = platesetup::WellInfoRec;
using PSDocRec = platesetup::PSDocRec;

// True when one of the well's samples in use carries `dyeCode`.
bool IsWellInDyeLayer(const WellInfoRec& well, std::int32_t dyeCode);

}  // namespace opticaldata
