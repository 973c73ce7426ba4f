// The plate-setup document as the program holds it: a copy of what a Kessrin
// plate-setup buffer holds, plus the transient sample table that carries the
// samples across the library boundary one row at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platesetup {

// Statuses of the plate-setup document code.
inline constexpr std::int32_t kStatusNotFound = 1002;
inline constexpr std::int32_t kStatusNoWells = 1008;
inline constexpr std::int32_t kStatusWellInfoIndex = 1031;
inline constexpr std::int32_t kStatusCorrupt = 1061;
inline constexpr std::int32_t kStatusSampleCount = 1278;

// Room offered for each text read from a buffer.
inline constexpr std::int32_t kPSVersionCapacity = 10;
inline constexpr std::int32_t kPSOwnerIdCapacity = 50;
inline constexpr std::int32_t kPSDescriptionCapacity = 1600;
inline constexpr std::int32_t kFluorNameCapacity = 40;
inline constexpr std::int32_t kSampleIdCapacity = 40;

// A well holds at most one sample per dye layer.
inline constexpr std::int16_t kMaxSamplesPerWell = 4;
inline constexpr int kWellCount = 96;

struct PlateSetupHeaderRec {
    std::string Version;
    std::int16_t ReservedWord = 0;  // carried unchanged
    std::int16_t PlateSetupUse = 0;
    std::string OwnerID;
    std::string Description;
    std::int32_t FWSId = 0;
    std::int32_t SelFluorCount = 0;
    std::int32_t WellInfoCount = 0;
    std::string OriginalVersion;
    std::string FluorName;

    bool operator==(const PlateSetupHeaderRec&) const = default;
};

struct SelFluorRec {
    std::int32_t FluorId = 0;
    std::int16_t FluorKind = 0;  // 2 = reporter
    std::int16_t Reserved = 0;   // carried unchanged
    std::int32_t Color = 0;

    bool operator==(const SelFluorRec&) const = default;
};

struct WellSampleRecord {
    std::string SampleId;
    std::int16_t ReplicateNumber = 0;
    double Quantity = 0.0;
    std::int32_t QuantityCode = 0;
    std::int32_t SampleTypeId = 0;
    std::int32_t PSCDyeCode = 0;

    bool operator==(const WellSampleRecord&) const = default;
};

// One well: entries 0 .. SampleCount - 1 of Samples are in use; Samples is never empty.
struct WellInfoRec {
    std::int16_t Flag1 = 0;
    std::int16_t Flag2 = 0;
    std::int16_t WellIndex = 0;
    std::int16_t SampleCount = 0;
    std::vector<WellSampleRecord> Samples{WellSampleRecord{}};

    bool operator==(const WellInfoRec&) const = default;
};

// One sample of the flat table: its well is WellInfos[WellInfoIndex] (a position
// in the table, not a well index).
struct WSRTransientRow {
    WellSampleRecord Sample;
    std::int16_t WellInfoIndex = 0;

    bool operator==(const WSRTransientRow&) const = default;
};
using WSRTransientTable = std::vector<WSRTransientRow>;

// The tables are never empty: after a load each holds one empty row behind its count.
struct PSDocRec {
    std::int16_t BufferHandle = 0;  // 1..10, 0 = no buffer
    std::string FilePath;
    bool Dirty = false;
    PlateSetupHeaderRec Header;
    std::vector<SelFluorRec> SelFluors{SelFluorRec{}};
    std::vector<WellInfoRec> WellInfos{WellInfoRec{}};

    bool operator==(const PSDocRec&) const = default;
};

}  // namespace platesetup
