// The protocol document as the program holds it: a copy of what a Kessrin
// protocol buffer holds, worked on in memory and written back before a save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace protocol {

// Values that mean "not given" in a thermal row.
inline constexpr std::int16_t kNotGiven16 = -32768;
inline constexpr float kNotGivenFloat = -3.0e38f;
// A dwell that holds until the user moves on.
inline constexpr std::int16_t kHoldDwell = 32767;
// BeginCycle of a gradient step.
inline constexpr std::int16_t kGradientBeginCycle = -1;

// Ramp word bits.
inline constexpr std::uint16_t kRampMax = 0x8000;
inline constexpr std::uint16_t kRampRateGiven = 0x4000;

// Kinds of Kessrin buffer.
inline constexpr std::int32_t kPlateSetupBufferType = 1;
inline constexpr std::int32_t kProtocolBufferType = 2;

// Library text ids.
inline constexpr std::int32_t kProtocolVersionStringId = 1;
inline constexpr std::int32_t kPlateSetupVersionStringId = 2;

// Statuses met by the document code.
inline constexpr std::int32_t kStatusReadOnly = 1099;

// Room the program offers for each text it reads from a buffer.
inline constexpr std::int32_t kVersionCapacity = 10;
inline constexpr std::int32_t kOwnerIdCapacity = 50;
inline constexpr std::int32_t kDescriptionCapacity = 1600;
inline constexpr std::int32_t kStageNameCapacity = 50;
inline constexpr std::int32_t kCitationCapacity = 1600;

// The stage-name table holds at most this many names, the empty name included.
inline constexpr std::int16_t kMaxStageNames = 30;

struct ProtocolHeaderRec {
    std::string Version;
    std::int16_t ReservedWord = 0;  // carried unchanged
    std::string OwnerID;
    std::string Description;
    std::int16_t StageNameCount = 0;
    std::int16_t ThermalRowCount = 0;
    std::int16_t ProtocolUsage = 0;
    std::int16_t CitationCount = 0;
    std::string OriginalVersion;

    bool operator==(const ProtocolHeaderRec&) const = default;
};

// One step of a protocol.
struct ThermalTableRec {
    std::int16_t Cycle = 0;  // -32768 on every step row after the first of a cycle
    std::int16_t CycleNameIndex = 0;
    std::int16_t Repeats = 0;
    std::int16_t Step = 0;
    std::int16_t StepNameIndex = 0;
    std::int16_t Ramp = 0;
    std::int16_t Dwell = 0;
    float Setpoint = 0.0f;
    float TempIncrement = 0.0f;
    std::int16_t TimeIncrement = 0;
    std::int16_t HowOften = 0;
    std::int16_t BeginCycle = 0;
    std::int16_t Flags = 0;
    std::int16_t CollectionFrequency = 0;

    bool operator==(const ThermalTableRec&) const = default;
};

// The editable form of one row, exchanged with the protocol grid.
struct ThermalTableEditRec {
    std::int16_t Row = 0;  // 1-based
    std::int16_t Cycle = 0;
    std::string CycleName;
    std::int16_t Repeats = 0;
    std::int16_t Step = 0;
    std::string StepName;
    std::int16_t Ramp = 0;  // without the rate-given bit
    std::int16_t Dwell = 0;
    float Setpoint = 0.0f;
    float TempIncrement = 0.0f;
    std::int16_t TimeIncrement = 0;
    std::int16_t HowOften = 0;
    std::int16_t BeginCycle = 0;

    bool operator==(const ThermalTableEditRec&) const = default;
};

// The counts in the header say how many entries of each array are valid; the
// arrays may hold one more (an all-zero row after a load, one empty text).
struct TODocRec {
    std::int16_t BufferHandle = 0;  // 1..10, 0 = no buffer
    std::string FilePath;
    bool Dirty = false;
    ProtocolHeaderRec Header;
    std::vector<std::string> StageNames{std::string()};
    std::vector<ThermalTableRec> ThermalRows{ThermalTableRec{}};
    std::vector<std::string> Citations{std::string()};

    bool operator==(const TODocRec&) const = default;
};

}  // namespace protocol
