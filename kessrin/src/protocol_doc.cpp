/*
 * Keeps a thermal protocol in memory as a header plus three tables (stage names, thermal rows,
 * citations) and turns it into one byte image and back. The header carries its own count for each
 * table; the add, set and clear methods change table and count together, while SetHeader can make
 * them differ, so the getters and WriteImage go by the smaller of the two. WriteImage lays out
 * header, stage slots, rows and citation texts in that order, and ReadImage finds each block
 * through the offsets stored in the header. ReadImage builds everything in locals and changes the
 * object only once the whole image has passed.
 */
#include "protocol_doc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/bytes.h"
#include "shared_routines.h"

namespace kessrin {

namespace {

constexpr char kProtocolTag[] = "TCT";
// Images of this version lack the last header field, OriginalVersion: 872 bytes instead of 878.
constexpr char kOldVersion[] = "01.30";

}  // namespace

// Takes over the three counts as well but leaves the tables as they are, so a count may afterwards
// exceed its table or hide the end of it.
Status ProtocolDoc::SetHeader(const ProtocolHeader& header) {
    header_ = header;
    return status::kOk;
}

Status ProtocolDoc::GetStageName(std::int32_t index, std::string& name) const {
    // Both limits count: with StageNameCount 5 but three names held, the last valid index is 2. An
    // empty table gives -1, which refuses every index.
    std::int32_t last =
        std::min<std::int32_t>(header_.StageNameCount - 1, static_cast<std::int32_t>(stageNames_.size()) - 1);
    if (index < 0 || index > last) return status::kFewerRows;
    name = stageNames_[static_cast<std::size_t>(index)];
    return status::kOk;
}

Status ProtocolDoc::AddStageName(const std::string& name) {
    if (header_.StageNameCount == INT16_MAX) return status::kArgument;  // the count is 16-bit
    stageNames_.push_back(name);
    ++header_.StageNameCount;
    return status::kOk;
}

Status ProtocolDoc::ClearStageNames() {
    stageNames_.clear();
    header_.StageNameCount = 0;
    return status::kOk;
}

// When fewer than n rows exist, those found are still copied and the rest of the caller's array is
// left untouched: 5 usable rows and n = 8 copy 5 and return kFewerRows.
Status ProtocolDoc::GetThermalRows(ThermalTableB* rows, std::int32_t n) const {
    if (n < 0) return status::kOk;  // nothing asked, nothing copied
    std::size_t k =
        std::min(Usable(header_.ThermalRowCount, thermalRows_.size()), static_cast<std::size_t>(n));
    std::copy_n(thermalRows_.begin(), k, rows);
    return k == static_cast<std::size_t>(n) ? status::kOk : status::kFewerRows;
}

// Replaces the whole table and its count, so no clear is needed first; n = 0 empties it. The upper
// limit keeps n within the 16-bit count.
Status ProtocolDoc::SetThermalRows(const ThermalTableB* rows, std::int32_t n) {
    if (n < 0 || n > INT16_MAX) return status::kArgument;
    thermalRows_.assign(rows, rows + n);
    header_.ThermalRowCount = static_cast<std::int16_t>(n);
    return status::kOk;
}

Status ProtocolDoc::GetCitation(std::int32_t index, std::string& text) const {
    // The header count and the table size are tested apart, since SetHeader can raise the count
    // above what citations_ holds.
    if (index < 0 || index > header_.CitationCount - 1 ||
        static_cast<std::size_t>(index) >= citations_.size())
        return status::kCitationIndex;
    text = citations_[static_cast<std::size_t>(index)];
    return status::kOk;
}

Status ProtocolDoc::AddCitation(const std::string& text) {
    if (header_.CitationCount == INT16_MAX) return status::kArgument;  // the count is 16-bit
    citations_.push_back(text);
    ++header_.CitationCount;
    return status::kOk;
}

Status ProtocolDoc::ClearCitations() {
    citations_.clear();
    header_.CitationCount = 0;
    return status::kOk;
}

// Computes all block offsets before writing a byte, because the header at the front already has to
// name them. On kBadImage the caller's vector is left empty.
Status ProtocolDoc::WriteImage(std::vector<std::uint8_t>& image) const {
    image.clear();
    // The header's counts say what is written, but never more than the tables hold,
    // so the image always describes itself.
    std::size_t stages = Usable(header_.StageNameCount, stageNames_.size());
    std::size_t rows = Usable(header_.ThermalRowCount, thermalRows_.size());
    std::size_t citations = Usable(header_.CitationCount, citations_.size());

    // Blocks follow each other without gaps. With 2 stages and 3 rows, stages start at 878, rows
    // at 878 + 2 * 26 = 930 and citations at 930 + 3 * 52 = 1086.
    std::size_t stageOffset = kHeaderSize;
    std::size_t rowOffset = stageOffset + kStageSlotSize * stages;
    std::size_t citationOffset = rowOffset + kThermalRowSize * rows;
    std::size_t citationBytes = 0;
    // Each text takes its length plus an ending zero, and the block one more zero: "ab" and "c"
    // need 3 + 2 + 1 = 6 bytes.
    for (std::size_t i = 0; i < citations; ++i) citationBytes += citations_[i].size() + 1;
    if (citations > 0) citationBytes += 1;
    // The offsets are 16-bit: a larger image could not be read back.
    if (citationOffset + citationBytes > 0xFFFF) return status::kBadImage;

    platform::ByteWriter w;
    // The order and widths of these writes fix the absolute positions ReadImage uses, so any
    // change here has to be made there too. The widths add up to kHeaderSize.
    w.fixedString(kProtocolTag, 4);
    w.fixedString(header_.Version, 6);
    w.i16(header_.HeaderWord);
    w.fixedString(header_.OwnerId, 26);
    w.fixedString(header_.Description, 801);
    // Description fills bytes 38 to 838; this byte brings the stage count to 840.
    w.zeros(1);
    // Writes the counts limited above, not the header's own, so the offsets and the data agree
    // with them.
    w.i16(static_cast<std::int16_t>(stages));
    w.u16(static_cast<std::uint16_t>(stageOffset));
    w.i16(static_cast<std::int16_t>(rows));
    w.u16(static_cast<std::uint16_t>(rowOffset));
    w.i16(header_.ProtocolUsage);
    // Fills bytes 850 to 867, so the citation count lands at 868.
    w.zeros(18);
    w.i16(static_cast<std::int16_t>(citations));
    w.u16(static_cast<std::uint16_t>(citationOffset));
    w.fixedString(header_.OriginalVersion, 6);

    for (std::size_t i = 0; i < stages; ++i) {
        // One byte of the slot stays free for the ending zero, so a name longer than 25 characters
        // is cut in the image but stays whole in memory.
        w.fixedString(stageNames_[i].substr(0, kStageSlotSize - 1), kStageSlotSize);
    }
    for (std::size_t i = 0; i < rows; ++i) {
        // The fields and the two zero fills add up to kThermalRowSize: 14 + 2 + 8 + 8 + 18 + 2 =
        // 52 bytes.
        const ThermalTableB& r = thermalRows_[i];
        w.i16(r.Cycle);
        w.i16(r.CycleNameIndex);
        w.i16(r.Repeats);
        w.i16(r.Step);
        w.i16(r.StepNameIndex);
        w.i16(r.Ramp);
        w.i16(r.Dwell);
        w.zeros(2);
        w.f32(r.Setpoint);
        w.f32(r.TempIncrement);
        w.i16(r.TimeIncrement);
        w.i16(r.HowOften);
        w.i16(r.BeginCycle);
        w.i16(r.Flags);
        w.zeros(18);
        w.i16(r.CollectionFrequency);
    }
    for (std::size_t i = 0; i < citations; ++i) {
        w.bytes(citations_[i].data(), citations_[i].size());
        w.zeros(1);
    }
    if (citations > 0) w.zeros(1);
    image = w.take();
    return status::kOk;
}

// Checks size, tag, version and table bounds before it reads the tables. A refused image leaves
// the object as it was, since the members are assigned only after the last check.
Status ProtocolDoc::ReadImage(std::span<const std::uint8_t> image) {
    const std::size_t length = image.size();
    // The version is needed before the length check, because it decides which header size the
    // image has to reach.
    const std::string version = TextAt(image, 4, 6);
    const std::size_t headerSize = version == kOldVersion ? kOldHeaderSize : kHeaderSize;
    if (length < headerSize) return status::kBadImage;
    if (TextAt(image, 0, 4) != kProtocolTag) return status::kWrongMagic;
    // Compares as text, which orders versions of this fixed-width form correctly: "01.32" is
    // refused, "01.30" and "01.31" pass.
    if (version > kProtocolFileVersion) return status::kNewerVersion;

    platform::ByteReader r(image);
    // Seeks before each read, so header fields can be fetched in any order. It moves the one
    // shared reader, which is why the row loop needs a seek of its own.
    auto i16At = [&](std::size_t offset) {
        r.seek(offset);
        return r.i16();
    };
    auto u16At = [&](std::size_t offset) {
        r.seek(offset);
        return r.u16();
    };
    const std::int16_t stages = i16At(840);
    const std::uint16_t stageOffset = u16At(842);
    const std::int16_t rows = i16At(844);
    const std::uint16_t rowOffset = u16At(846);
    const std::int16_t citations = i16At(868);
    const std::uint16_t citationOffset = u16At(870);
    // Negative counts cannot describe any table.
    if (stages < 0 || (stages != 0 && length < std::size_t{stageOffset} + kStageSlotSize * stages))
        return status::kBadImage;
    if (rows < 0 || (rows != 0 && length < std::size_t{rowOffset} + kThermalRowSize * rows))
        return status::kBadImage;
    // Text lengths are not known yet, so this only asks for one byte per citation, the least an
    // empty text takes.
    if (citations < 0 || (citations != 0 && length < std::size_t{citationOffset} + citations))
        return status::kBadImage;

    ProtocolHeader h;
    h.Version = version;
    h.HeaderWord = i16At(10);
    h.OwnerId = TextAt(image, 12, 26);
    h.Description = TextAt(image, 38, 801);
    h.StageNameCount = stages;
    h.ThermalRowCount = rows;
    h.ProtocolUsage = i16At(848);
    h.CitationCount = citations;
    // The shorter header ends at 872, just where this field would begin, so the value comes from
    // the version instead.
    h.OriginalVersion = version == kOldVersion ? std::string(kOldVersion) : TextAt(image, 872, 6);

    std::vector<std::string> names;
    for (std::int16_t i = 0; i < stages; ++i) {
        names.push_back(
            TextAt(image, stageOffset + kStageSlotSize * static_cast<std::size_t>(i), kStageSlotSize));
    }

    std::vector<ThermalTableB> table;
    // One seek is enough, as the reads and skips below advance exactly 52 bytes per row.
    if (rows != 0) r.seek(rowOffset);
    for (std::int16_t i = 0; i < rows; ++i) {
        ThermalTableB row{};
        row.Cycle = r.i16();
        row.CycleNameIndex = r.i16();
        row.Repeats = r.i16();
        row.Step = r.i16();
        row.StepNameIndex = r.i16();
        row.Ramp = r.i16();
        row.Dwell = r.i16();
        r.skip(2);
        row.Setpoint = r.f32();
        row.TempIncrement = r.f32();
        row.TimeIncrement = r.i16();
        row.HowOften = r.i16();
        row.BeginCycle = r.i16();
        row.Flags = r.i16();
        r.skip(18);
        row.CollectionFrequency = r.i16();
        table.push_back(row);
    }
    if (!r.ok()) return status::kBadImage;

    // Each citation must end at a zero byte inside the image.
    std::vector<std::string> texts;
    // Citations have no length or offset of their own; each starts one byte past the zero that
    // ends the text before it.
    std::size_t at = citationOffset;
    for (std::int16_t i = 0; i < citations; ++i) {
        const auto* begin = image.data() + at;
        const auto* end = std::find(begin, image.data() + length, 0);
        if (end == image.data() + length) return status::kBadImage;
        texts.emplace_back(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
        at += texts.back().size() + 1;
    }
    // The block closes with one more zero byte; an image cut before it is incomplete.
    if (citations != 0 && at >= length) return status::kBadImage;

    // Nothing can be refused from here on, so header and tables change together.
    header_ = h;
    if (stages != 0) stageNames_ = std::move(names);
    if (rows != 0) thermalRows_ = std::move(table);
    if (citations != 0) citations_ = std::move(texts);
    return status::kOk;
}

}  // namespace kessrin
