// The content of a protocol buffer and its file image (".tmo", tag "TCT").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kessrin/records.h"
#include "status.h"

namespace kessrin {

inline constexpr char kProtocolFileVersion[] = "01.31";

struct ProtocolHeader {
    std::string Version;
    std::int16_t HeaderWord = 0;
    std::string OwnerId;
    std::string Description;
    std::int16_t StageNameCount = 0;
    std::int16_t ThermalRowCount = 0;
    std::int16_t ProtocolUsage = 1;
    std::int16_t CitationCount = 0;
    std::string OriginalVersion;
};

class ProtocolDoc {
public:
    // Image layout.
    static constexpr std::size_t kHeaderSize = 878;
    static constexpr std::size_t kOldHeaderSize = 872;  // version "01.30"
    static constexpr std::size_t kStageSlotSize = 26;
    static constexpr std::size_t kThermalRowSize = 52;

    ProtocolDoc() = default;
    virtual ~ProtocolDoc() = default;
    ProtocolDoc(const ProtocolDoc&) = delete;
    ProtocolDoc& operator=(const ProtocolDoc&) = delete;

    // Builds the whole file image. An image that its 16-bit offsets cannot
    // address (65536 bytes or more) is refused with kBadImage.
    Status WriteImage(std::vector<std::uint8_t>& image) const;
    // Fills this fresh object from a whole file image.
    Status ReadImage(std::span<const std::uint8_t> image);

    ProtocolHeader GetHeader() const { return header_; }
    Status SetHeader(const ProtocolHeader& header);

    Status GetStageName(std::int32_t index, std::string& name) const;
    Status AddStageName(const std::string& name);
    Status ClearStageNames();

    // Copies min(table, ThermalRowCount, n) rows; kFewerRows when that is less than n.
    Status GetThermalRows(ThermalTableB* rows, std::int32_t n) const;
    Status SetThermalRows(const ThermalTableB* rows, std::int32_t n);

    Status GetCitation(std::int32_t index, std::string& text) const;
    Status AddCitation(const std::string& text);
    Status ClearCitations();

    const std::vector<std::string>& StageNames() const { return stageNames_; }
    const std::vector<ThermalTableB>& ThermalRows() const { return thermalRows_; }
    const std::vector<std::string>& Citations() const { return citations_; }

private:
    ProtocolHeader header_;
    std::vector<std::string> stageNames_;
    std::vector<ThermalTableB> thermalRows_;
    std::vector<std::string> citations_;
};

}  // namespace kessrin
