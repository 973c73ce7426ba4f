// The protocol and plate-setup documents as the optical data keep them: the run's
// protocol and the plate setup as collected. Rows, selected fluors and well headers
// are Kessrin's boundary records; the texts are owned here.
#pragma once

#include "opticaldata/kessrin_records.h"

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

struct ProtocolHeaderRec {
    std::string Version;  // empty when no protocol is stored
    std::int16_t ReservedWord = 0;
    std::string OwnerID;  // the protocol name
    std::string Description;
    std::int16_t StageNameCount = 0;
    std::int16_t ThermalRowCount = 0;
    std::int16_t ProtocolUsage = 0;
    std::int16_t CitationCount = 0;
    std::string OriginalVersion;

    bool operator==(const ProtocolHeaderRec&) const = default;
};

using ThermalTableRec = ::ThermalTableB;

struct TODocRec {
    std::string FilePath;
    ProtocolHeaderRec Header;
    std::vector<std::string> StageNames;
    std::vector<ThermalTableRec> ThermalRows;
    std::vector<std::string> Citations;
};

// Plate-setup uses.
inline constexpr std::int16_t kUseRegularPCR = 1;
inline constexpr std::int16_t kUseEndPoint = 2;
inline constexpr std::int16_t kUsePureDyeCalibration = 5;

struct PlateSetupHeaderRec {
    std::string Version;
    std::int16_t ReservedWord = 0;
    std::int16_t PlateSetupUse = 0;
    std::string OwnerID;  // the plate setup name
    std::string Description;
    std::int32_t FWSId = 0;  // filter wheel setup id
    std::int32_t SelFluorCount = 0;
    std::int32_t WellInfoCount = 0;
    std::string OriginalVersion;
    std::string FluorName;  // user-defined fluorophore name

    bool operator==(const PlateSetupHeaderRec&) const = default;
};

using SelFluorRec = ::SelFluorTableB;

struct WellSampleRecord {
    std::string SampleId;
    std::int16_t ReplicateNumber = 0;
    double Quantity = 0.0;
    std::int32_t QuantityCode = 0;
    std::int32_t SampleTypeId = 0;
    std::int32_t PSCDyeCode = 0;  // 1, 2, 4 or 8

    bool operator==(const WellSampleRecord&) const = default;
};

// A well: the four words of Kessrin's row header and its samples.
struct WellInfoRec : ::WellInfoHeaderTableB {
    std::vector<WellSampleRecord> Samples;
};

struct PSDocRec {
    std::string FilePath;
    PlateSetupHeaderRec Header;
    std::vector<SelFluorRec> SelFluors;
    std::vector<WellInfoRec> WellInfos;
};

bool operator==(const TODocRec& a, const TODocRec& b);
bool operator==(const WellInfoRec& a, const WellInfoRec& b);
bool operator==(const PSDocRec& a, const PSDocRec& b);

// True when one of the well's samples carries `dyeCode`.
bool IsWellInDyeLayer(const WellInfoRec& well, std::int32_t dyeCode);

}  // namespace opticaldata
