// The content of a plate-setup buffer and its file image (".psm", tag "TMPS";
// the older "TCPS" formats 01.00 and 01.01 are read and converted).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kessrin/records.h"
#include "status.h"

namespace kessrin {

inline constexpr char kPlateSetupFileVersion[] = "02.00";

struct PlateSetupHeader {
    std::string Version;
    std::int16_t CodeWord = 0;
    std::int16_t PlateSetupUse = 0;
    std::string OwnerId;
    std::string Description;
    std::int32_t HeaderValue = 0;
    std::int32_t SelFluorCount = 0;
    std::int32_t WellInfoCount = 0;
    std::string OriginalVersion;
    std::string FluorName;
};

struct WellSampleRecord {
    std::string Identifier;
    std::int16_t ReplicateNumber = 0;
    double Quantity = 0;
    std::int32_t QuantityCode = 0;
    std::int32_t SampleTypeId = 0;
    std::int32_t PSCDyeCode = 0;
};

inline constexpr int kSlotsPerWell = 4;

struct WellInfo {
    std::int16_t Flags1 = 0;
    std::int16_t Flags2 = 0;
    std::int16_t WellIndex = 0;
    std::int16_t SampleCount = 0;
    std::array<WellSampleRecord, kSlotsPerWell> Samples{};
};

// One entry of the running-index sample protocol.
struct WellSampleEntry {
    WellSampleRecord Sample;
    std::int16_t WellInfoPosition = 0;
};

class PlateSetupDoc {
public:
    static constexpr std::size_t kHeaderSize = 1876;
    static constexpr std::size_t kOldHeaderSize = 968;  // version "01.00"
    static constexpr std::size_t kSelFluorRowSize = 12;
    static constexpr std::size_t kWirtSize = 20;
    static constexpr std::size_t kOldWellSize = 24;
    static constexpr std::size_t kWsrtSize = 56;

    PlateSetupDoc() = default;
    virtual ~PlateSetupDoc() = default;
    PlateSetupDoc(const PlateSetupDoc&) = delete;
    PlateSetupDoc& operator=(const PlateSetupDoc&) = delete;

    // Builds the whole file image. A well whose sample count lies outside 0 to 4
    // cannot be written readably and is refused with kSampleCount.
    Status WriteImage(std::vector<std::uint8_t>& image) const;
    // Fills this fresh object from a whole file image; `extension` is the file
    // name's extension without the dot.
    Status ReadImage(std::span<const std::uint8_t> image, const std::string& extension);

    PlateSetupHeader GetHeader() const { return header_; }
    Status SetHeader(const PlateSetupHeader& header);

    Status GetSelFluorRows(SelFluorTableB* rows, std::int32_t n) const;
    Status SetSelFluorRows(const SelFluorTableB* rows, std::int32_t n);
    Status GetWellInfoHeaderRows(WellInfoHeaderTableB* rows, std::int32_t n) const;
    Status SetWellInfoHeaderRows(const WellInfoHeaderTableB* rows, std::int32_t n);
    Status GetWellInfoRows(WellInfo* rows, std::int32_t n) const;
    Status SetWellInfoRows(const WellInfo* rows, std::int32_t n);

    // The running-index protocol: one sample per call, index 0 to total - 1.
    Status GetWellSample(std::int32_t index, WellSampleEntry& entry, std::int32_t& total);
    Status SetWellSample(const WellSampleEntry& entry, std::int32_t index, std::int32_t total);

    const std::vector<SelFluorTableB>& SelFluors() const { return selFluors_; }
    const std::vector<WellInfo>& Wells() const { return wells_; }

private:
    Status Distribute();
    Status ReadCurrentWells(std::span<const std::uint8_t> image, std::size_t wirtOffset);
    Status ReadOldWells(std::span<const std::uint8_t> image, std::size_t wellOffset,
                        std::int32_t quantityCode);

    PlateSetupHeader header_;
    std::vector<SelFluorTableB> selFluors_;
    std::vector<WellInfo> wells_;
    std::vector<WellSampleEntry> transient_;
};

}  // namespace kessrin
