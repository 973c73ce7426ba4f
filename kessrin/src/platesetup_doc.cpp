/*
 * Holds a plate setup as a header, fluor rows and well rows with up to four samples each, and
 * turns that content into one contiguous byte image and back. The row setters also store their row
 * count in the header, and the getters and the writer limit themselves by that count together with
 * the vector size. Samples can also travel one per call through the staging list transient_, which
 * both directions share, so one run must finish before another starts. Reading validates the
 * header first, then hands the wells to one of two readers, chosen by version.
 */
#include "platesetup_doc.h"

#include <strings.h>
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/bytes.h"
#include "shared_routines.h"

namespace kessrin {

namespace {

constexpr char kPlateTag[] = "TMPS";
constexpr char kOldTag[] = "TCPS";
constexpr char kVersion0100[] = "01.00";
constexpr char kVersion0101[] = "01.01";

// True when the five bytes at `offset` are the four-letter tag and a zero byte.
bool HasRecordTag(std::span<const std::uint8_t> image, std::size_t offset, const char* tag) {
    // The offset is tested before the subtraction because both are unsigned and a larger offset
    // would wrap. Comparing five bytes takes in the literal's terminating zero, so a longer word
    // that merely starts with the tag does not match.
    return offset <= image.size() && image.size() - offset >= 5 &&
           std::memcmp(image.data() + offset, tag, 5) == 0;
}

// True when [offset, offset + size) lies inside an image of `length` bytes.
bool Inside(std::int64_t offset, std::int64_t size, std::size_t length) {
    // The sum is formed in 64 bits, so an offset and a size that each fit in 32 bits cannot
    // overflow it.
    return offset >= 0 && size >= 0 && offset + size <= static_cast<std::int64_t>(length);
}

}  // namespace

// The two row counts in the header are replaced too, while the row vectors stay as they are. A
// header set after the rows must therefore carry the counts that belong to them.
Status PlateSetupDoc::SetHeader(const PlateSetupHeader& header) {
    header_ = header;
    return status::kOk;
}

// Copies as many rows as are usable and asked for; with one usable row and n = 3, one row is
// written, the other two are left untouched and the answer is kFewerRows. A negative n writes
// nothing and still succeeds, whereas the setters refuse it.
Status PlateSetupDoc::GetSelFluorRows(SelFluorTableB* rows, std::int32_t n) const {
    if (n < 0) return status::kOk;
    std::size_t k = std::min(Usable(header_.SelFluorCount, selFluors_.size()), static_cast<std::size_t>(n));
    std::copy_n(selFluors_.begin(), k, rows);
    return k == static_cast<std::size_t>(n) ? status::kOk : status::kFewerRows;
}

Status PlateSetupDoc::SetSelFluorRows(const SelFluorTableB* rows, std::int32_t n) {
    if (n < 0) return status::kArgument;
    selFluors_.assign(rows, rows + n);
    header_.SelFluorCount = n;
    return status::kOk;
}

Status PlateSetupDoc::GetWellInfoHeaderRows(WellInfoHeaderTableB* rows, std::int32_t n) const {
    if (n < 0) return status::kOk;
    std::size_t k = std::min(Usable(header_.WellInfoCount, wells_.size()), static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < k; ++i) {
        rows[i] = {wells_[i].Flags1, wells_[i].Flags2, wells_[i].WellIndex, wells_[i].SampleCount};
    }
    return k == static_cast<std::size_t>(n) ? status::kOk : status::kFewerRows;
}

// Builds new wells from the four header fields, so samples held before are dropped. Call it before
// sending samples with SetWellSample, since Distribute fills existing rows only.
Status PlateSetupDoc::SetWellInfoHeaderRows(const WellInfoHeaderTableB* rows, std::int32_t n) {
    if (n < 0) return status::kArgument;
    wells_.clear();
    for (std::int32_t i = 0; i < n; ++i) {
        WellInfo w;
        w.Flags1 = rows[i].Flags1;
        w.Flags2 = rows[i].Flags2;
        w.WellIndex = rows[i].WellIndex;
        w.SampleCount = rows[i].SampleCount;
        wells_.push_back(w);
    }
    header_.WellInfoCount = n;
    return status::kOk;
}

Status PlateSetupDoc::GetWellInfoRows(WellInfo* rows, std::int32_t n) const {
    if (n < 0) return status::kOk;
    std::size_t k = std::min(Usable(header_.WellInfoCount, wells_.size()), static_cast<std::size_t>(n));
    std::copy_n(wells_.begin(), k, rows);
    return k == static_cast<std::size_t>(n) ? status::kOk : status::kFewerRows;
}

// Replaces rows and samples together. SampleCount is taken unchecked here; WriteImage and
// Distribute test its range later.
Status PlateSetupDoc::SetWellInfoRows(const WellInfo* rows, std::int32_t n) {
    if (n < 0) return status::kArgument;
    wells_.assign(rows, rows + n);
    header_.WellInfoCount = n;
    return status::kOk;
}

// Index 0 takes a flat snapshot of the samples in well order, and later indexes read from it, so
// changes to the wells show only after a restart at 0. Sample counts 2, 0, 1 give total 3 with
// positions 0, 0, 2.
Status PlateSetupDoc::GetWellSample(std::int32_t index, WellSampleEntry& entry, std::int32_t& total) {
    if (index == 0) {
        transient_.clear();
        std::size_t rows = Usable(header_.WellInfoCount, wells_.size());
        for (std::size_t k = 0; k < rows; ++k) {
            const WellInfo& w = wells_[k];
            // The setters accept any count, so the clamp keeps the loop within the slot array.
            int used = std::clamp<int>(w.SampleCount, 0, kSlotsPerWell);
            for (int slot = 0; slot < used; ++slot) {
                transient_.push_back(
                    {w.Samples[static_cast<std::size_t>(slot)], static_cast<std::int16_t>(k)});
            }
        }
    }
    const auto size = static_cast<std::int32_t>(transient_.size());
    // The total is set before the index test, so a setup without samples answers kIndex with total
    // 0.
    total = size;
    if (index < 0 || index >= size) return status::kIndex;
    entry = transient_[static_cast<std::size_t>(index)];
    // Handing out the last entry frees the snapshot; another pass has to begin at index 0 again.
    if (index == size - 1) transient_.clear();
    return status::kOk;
}

// Collects entries in call order and changes the wells only when index + 1 reaches total. The
// index does not place the entry, so the calls must come in ascending order from 0. A total of 0
// stores nothing and leaves the wells' samples as they were.
Status PlateSetupDoc::SetWellSample(const WellSampleEntry& entry, std::int32_t index, std::int32_t total) {
    if (index == 0) transient_.clear();
    if (total == 0) return status::kOk;
    transient_.push_back(entry);
    if (total != index + 1) return status::kOk;
    Status s = Distribute();
    // The list is emptied on failure as well, so a refused run has to be sent again from index 0.
    transient_.clear();
    return s;
}

Status PlateSetupDoc::Distribute() {
    // A well has four sample slots: a run of more records for one well is refused
    // before any slot is touched.
    int run = 0;
    for (std::size_t i = 0; i < transient_.size(); ++i) {
        // Counts repeats of the preceding position, starting at 0. Five entries in a row for well
        // 3 bring it to 4, which is refused.
        run = (i > 0 && transient_[i].WellInfoPosition == transient_[i - 1].WellInfoPosition) ? run + 1 : 0;
        if (run >= kSlotsPerWell) return status::kSampleCount;
    }
    // Samples are cleared in every well, including those that receive no entry. SampleCount stays
    // as the row setters left it and is not derived from the entries.
    for (WellInfo& w : wells_) w.Samples = {};
    const std::size_t rows = Usable(header_.WellInfoCount, wells_.size());
    int slot = 0;
    for (std::size_t i = 0; i < transient_.size(); ++i) {
        const WellSampleEntry& e = transient_[i];
        // The slot restarts whenever the position changes, so the entries of one well must be
        // adjacent. Positions 0, 0, 1 fill slots 0 and 1 of well 0 and slot 0 of well 1.
        slot = (i > 0 && e.WellInfoPosition == transient_[i - 1].WellInfoPosition) ? slot + 1 : 0;
        // A refusal from here on comes after the clearing, so the earlier samples are gone and
        // some new ones may already be in place.
        if (e.WellInfoPosition < 0 || static_cast<std::size_t>(e.WellInfoPosition) >= rows)
            return status::kIndex;
        WellInfo& w = wells_[static_cast<std::size_t>(e.WellInfoPosition)];
        if (w.SampleCount < 0 || w.SampleCount > kSlotsPerWell) return status::kSampleCount;
        w.Samples[static_cast<std::size_t>(slot)] = e.Sample;
    }
    return status::kOk;
}

// Validates the counts and fixes the section offsets first, then writes the sections strictly in
// sequence: header, fluor rows, WIRT rows, WSRT records. A refusal leaves the output empty.
Status PlateSetupDoc::WriteImage(std::vector<std::uint8_t>& image) const {
    image.clear();
    const std::size_t fluors = Usable(header_.SelFluorCount, selFluors_.size());
    const std::size_t wells = Usable(header_.WellInfoCount, wells_.size());
    std::size_t samples = 0;
    for (std::size_t k = 0; k < wells; ++k) {
        const WellInfo& w = wells_[k];
        if (w.SampleCount < 0 || w.SampleCount > kSlotsPerWell) return status::kSampleCount;
        samples += static_cast<std::size_t>(w.SampleCount);
    }
    const std::size_t fluorOffset = kHeaderSize;
    // The offsets must match the bytes written below. One fluor and two wells put the WIRT rows at
    // 1876 + 12 = 1888 and the WSRT records at 1888 + 40 = 1928.
    const std::size_t wirtOffset = fluorOffset + kSelFluorRowSize * fluors;
    const std::size_t wsrtOffset = wirtOffset + kWirtSize * wells;
    // Offsets are stored as signed 32-bit values, so the whole image has to stay within that
    // range.
    if (wsrtOffset + kWsrtSize * samples > static_cast<std::size_t>(INT32_MAX)) return status::kBadImage;

    platform::ByteWriter w;
    w.fixedString(kPlateTag, 5);
    // The image is always written in the current layout, so it carries the current
    // version: an old plate setup's own version under the new tag could never be read again.
    w.fixedString(kPlateSetupFileVersion, 5);
    w.zeros(2);
    w.i16(header_.CodeWord);
    w.i16(header_.PlateSetupUse);
    w.fixedString(header_.OwnerId, 25);
    w.zeros(1);
    w.fixedString(header_.Description, 800);
    w.zeros(2);
    w.i32(header_.HeaderValue);
    // This field, at offset 848, is where ReadImage finds the quantity code of a 01.00 plate; in
    // the current layout each sample carries its own.
    w.i32(0);
    w.i32(static_cast<std::int32_t>(fluors));
    w.i32(static_cast<std::int32_t>(fluorOffset));
    w.i32(static_cast<std::int32_t>(wells));
    w.i32(static_cast<std::int32_t>(wirtOffset));
    w.fixedString(header_.OriginalVersion, 5);
    w.zeros(1);
    w.fixedString(header_.FluorName, 20);
    // Fills the header from offset 894 up to kHeaderSize, where the fluor rows begin.
    w.zeros(982);

    for (std::size_t i = 0; i < fluors; ++i) {
        w.i32(selFluors_[i].FluorId);
        w.i16(selFluors_[i].FluorKind);
        w.i16(selFluors_[i].FluorExtra);
        w.i32(selFluors_[i].Color);
    }
    std::size_t next = wsrtOffset;
    for (std::size_t k = 0; k < wells; ++k) {
        const WellInfo& row = wells_[k];
        w.fixedString("WIRT", 6);
        w.i16(row.Flags1);
        w.i16(row.Flags2);
        w.i16(row.WellIndex);
        w.i16(row.SampleCount);
        w.zeros(2);
        // A well without samples gets offset 0. The running offset advances in the same order as
        // the record loop below: counts 2, 0, 1 give the first record offset, 0, and the first
        // offset plus 112.
        w.i32(row.SampleCount != 0 ? static_cast<std::int32_t>(next) : 0);
        next += kWsrtSize * static_cast<std::size_t>(row.SampleCount);
    }
    for (std::size_t k = 0; k < wells; ++k) {
        const WellInfo& row = wells_[k];
        for (int slot = 0; slot < row.SampleCount; ++slot) {
            const WellSampleRecord& s = row.Samples[static_cast<std::size_t>(slot)];
            w.fixedString("WSRT", 5);
            w.fixedString(s.Identifier, 20);
            w.zeros(1);
            w.i16(s.ReplicateNumber);
            w.zeros(4);
            w.f64(s.Quantity);
            w.i32(s.QuantityCode);
            w.i32(s.SampleTypeId);
            w.i32(s.PSCDyeCode);
            // Each record names its owning row; ReadCurrentWells refuses a record whose owner
            // differs.
            w.i16(static_cast<std::int16_t>(k));
            w.zeros(2);
        }
    }
    image = w.take();
    return status::kOk;
}

// Tests run in a fixed order, which decides the answer when several things are wrong. Header
// failures leave the object unchanged, but once header_ is assigned a later failure leaves it
// partly filled.
Status PlateSetupDoc::ReadImage(std::span<const std::uint8_t> image, const std::string& extension) {
    const std::size_t length = image.size();
    const std::string tag = TextAt(image, 0, 5);
    const std::string version = TextAt(image, 5, 5);
    platform::ByteReader r(image);
    auto i16At = [&](std::size_t offset) {
        r.seek(offset);
        return r.i16();
    };
    auto i32At = [&](std::size_t offset) {
        r.seek(offset);
        return r.i32();
    };

    // An old-format image is refused only under the extension PSM, in any letter case; under other
    // extensions it is read and converted.
    if (::strcasecmp(extension.c_str(), "PSM") == 0 && ::strcasecmp(tag.c_str(), kOldTag) == 0)
        return status::kNameContentMismatch;
    // The count occupies bytes 852 to 855, hence the length test. Shorter images pass as 0 here
    // and fail the header size test below.
    const std::int32_t fluors = length >= 856 ? i32At(852) : 0;
    if (fluors > 1) return status::kTooManyFluors;
    const bool v0100 = version == kVersion0100;
    if (length < (v0100 ? kOldHeaderSize : kHeaderSize)) return status::kBadImage;
    if (tag != kOldTag && tag != kPlateTag) return status::kWrongMagic;
    // Comparing versions as text works because they are fixed-width digits: "02.01" sorts after
    // "02.00".
    if ((tag == kOldTag && version > kVersion0101) || (tag == kPlateTag && version > kPlateSetupFileVersion))
        return status::kNewerVersion;
    const std::int32_t fluorOffset = i32At(856);
    // The product is formed in 64 bits, so a huge count cannot wrap into a small size. With a
    // count of 0 the offset is not examined.
    if (fluors < 0 || (fluors != 0 && !Inside(fluorOffset, std::int64_t{12} * fluors, length)))
        return status::kBadImage;
    const std::int32_t wellCount = i32At(860);
    const std::int32_t wellOffset = i32At(864);
    const std::int64_t wellSize = v0100 ? kOldWellSize : kWirtSize;
    if (wellCount < 0 || (wellCount != 0 && !Inside(wellOffset, wellSize * wellCount, length)))
        return status::kBadImage;

    PlateSetupHeader h;
    // Both 01 versions belong to the old tag and 02.00 to the current one; a mixed pair is
    // refused.
    if (v0100 || version == kVersion0101) {
        if (tag != kOldTag) return status::kWrongMagic;
    } else {
        if (tag != kPlateTag) return status::kWrongMagic;
        if (version != kPlateSetupFileVersion) return status::kNewerVersion;
    }
    // Keeps the version that was read, although WriteImage stores the current one. The plate's
    // origin survives rewriting through OriginalVersion.
    h.Version = version;
    h.CodeWord = i16At(12);
    h.PlateSetupUse = i16At(14);
    h.OwnerId = TextAt(image, 16, 25);
    h.Description = TextAt(image, 42, 800);
    h.HeaderValue = i32At(844);
    h.SelFluorCount = fluors;
    h.WellInfoCount = wellCount;
    if (v0100) {
        h.OriginalVersion = kVersion0100;
    } else if (version == kVersion0101) {
        h.OriginalVersion = TextAt(image, 868, 5);
        if (h.OriginalVersion.empty()) h.OriginalVersion = kVersion0100;
    } else {
        h.OriginalVersion = TextAt(image, 868, 5);
        h.FluorName = TextAt(image, 874, 20);
    }
    const std::int32_t plateQuantityCode = i32At(848);
    // The header must be in place before the well readers run, because they loop up to
    // header_.WellInfoCount.
    header_ = h;

    selFluors_.clear();
    if (fluors != 0) r.seek(static_cast<std::size_t>(fluorOffset));
    for (std::int32_t i = 0; i < fluors; ++i) {
        SelFluorTableB row{};
        row.FluorId = r.i32();
        row.FluorKind = r.i16();
        row.FluorExtra = r.i16();
        row.Color = r.i32();
        selFluors_.push_back(row);
    }
    if (!r.ok()) return status::kBadImage;
    // wells_ is not touched on this path, which relies on the object being fresh.
    if (wellCount == 0) return status::kOk;
    return v0100 ? ReadOldWells(image, static_cast<std::size_t>(wellOffset), plateQuantityCode)
                 : ReadCurrentWells(image, static_cast<std::size_t>(wellOffset));
}

// Follows each WIRT row's offset to its block of consecutive WSRT records. The row is appended
// before its samples are read, so they are filled in place.
Status PlateSetupDoc::ReadCurrentWells(std::span<const std::uint8_t> image, std::size_t wirtOffset) {
    wells_.clear();
    for (std::int32_t k = 0; k < header_.WellInfoCount; ++k) {
        const std::size_t at = wirtOffset + kWirtSize * static_cast<std::size_t>(k);
        if (!HasRecordTag(image, at, "WIRT")) return status::kWirtMagic;
        platform::ByteReader r(image);
        r.seek(at + 6);
        WellInfo row;
        row.Flags1 = r.i16();
        row.Flags2 = r.i16();
        row.WellIndex = r.i16();
        row.SampleCount = r.i16();
        r.skip(2);
        const std::int32_t first = r.i32();
        if (!r.ok()) return status::kBadImage;
        // A row has four sample slots.
        if (row.SampleCount < 0 || row.SampleCount > kSlotsPerWell) return status::kBadImage;
        wells_.push_back(row);
        WellInfo& added = wells_.back();
        for (int slot = 0; slot < row.SampleCount; ++slot) {
            // Computed in 64 bits and tested for each record, since the stored offset may be
            // negative or point past the end.
            const std::int64_t recordAt = std::int64_t{first} + std::int64_t{kWsrtSize} * slot;
            if (!Inside(recordAt, kWsrtSize, image.size())) return status::kBadImage;
            const auto pos = static_cast<std::size_t>(recordAt);
            if (!HasRecordTag(image, pos, "WSRT")) return status::kWsrtMagic;
            WellSampleRecord& s = added.Samples[static_cast<std::size_t>(slot)];
            s.Identifier = TextAt(image, pos + 5, 20);
            // The identifier ends at byte 25 and one filler byte follows; the later seek to 32
            // likewise passes four filler bytes.
            r.seek(pos + 26);
            s.ReplicateNumber = r.i16();
            r.seek(pos + 32);
            s.Quantity = r.f64();
            s.QuantityCode = r.i32();
            s.SampleTypeId = r.i32();
            s.PSCDyeCode = r.i32();
            const std::int16_t owner = r.i16();
            if (!r.ok()) return status::kBadImage;
            if (owner != k) return status::kBadImage;
        }
    }
    return status::kOk;
}

// An 01.00 well holds one set of values and a bit mask instead of separate records. Each set bit
// becomes one sample with the same replicate, quantity and type, and an empty Identifier. Rows are
// 24 bytes back to back, so one reader runs through them without seeking.
Status PlateSetupDoc::ReadOldWells(std::span<const std::uint8_t> image, std::size_t wellOffset,
                                   std::int32_t quantityCode) {
    wells_.clear();
    platform::ByteReader r(image);
    r.seek(wellOffset);
    for (std::int32_t k = 0; k < header_.WellInfoCount; ++k) {
        WellInfo row;
        row.Flags1 = r.i16();
        row.Flags2 = r.i16();
        row.WellIndex = r.i16();
        const std::int16_t replicate = r.i16();
        const double quantity = r.f64();
        const std::int32_t sampleType = r.i32();
        // Keeping only the low four bits limits the bit count to four, the number of slots in a
        // well.
        const auto mask = static_cast<std::uint32_t>(r.i32()) & 0xFu;
        if (!r.ok()) return status::kBadImage;
        row.SampleCount = static_cast<std::int16_t>(std::popcount(mask));
        wells_.push_back(row);
        WellInfo& added = wells_.back();
        std::size_t slot = 0;
        // Samples are packed into the first slots and the bit value itself becomes PSCDyeCode.
        // Mask 10 gives SampleCount 2, with code 2 in slot 0 and code 8 in slot 1.
        for (std::uint32_t bit = 1; bit <= 8; bit <<= 1) {
            if ((mask & bit) == 0) continue;
            WellSampleRecord& s = added.Samples[slot++];
            s.ReplicateNumber = replicate;
            s.Quantity = quantity;
            s.QuantityCode = quantityCode;
            s.SampleTypeId = sampleType;
            s.PSCDyeCode = static_cast<std::int32_t>(bit);
        }
    }
    return status::kOk;
}

}  // namespace kessrin
