/*
 * Moves a plate setup document between its records in memory and the kessrin library's buffer,
 * which is addressed by the handle stored in the document. Loading reads the header first, because
 * its counts size the fluor and well tables, then fetches samples as one flat list and deals them
 * out to their wells. Setting goes the other way, flattening the wells into rows, and a save
 * writes the buffer to file only after all parts were set. Status 0 means success, and the first
 * other status from a table step ends the sequence and is returned. Text crosses as pointers into
 * strings owned here, which must outlive the library call.
 */
#include "platesetup/ps_buffer_mngr.h"

#include <algorithm>

#include "common/failure.h"
#include "kessrin/api.h"
#include "platesetup/ps_utils.h"
#include "protocol/to_buffer_mngr.h"

namespace platesetup::modPSBufferMngr {

namespace {

using kessrin::Kessrin;
using protocol::modTOBufferMngr::ReturnedText;
using protocol::modTOBufferMngr::StarFilled;

// Raises run-time error 9, Visual Basic's subscript out of range, for counts that do not fit the
// vectors. Unlike the status codes it is raised, not returned.
[[noreturn]] void SubscriptOutOfRange() {
    common::RaiseRunTime(9, "");
}

}  // namespace

// ---- load ----

std::int32_t OpenPlateSetupFile(PSDocRec& doc) {
    // The open call fills in BufferHandle, which the loading steps then use, so nothing is loaded
    // when opening fails.
    return common::Trapped("OpenPlateSetupFile", [&]() -> std::int32_t {
        std::int32_t status =
            Kessrin().TcbOpenFile(&doc.BufferHandle, protocol::kPlateSetupBufferType, doc.FilePath.c_str());
        if (status != 0) return status;
        return LoadPSDocRec(doc);
    });
}

// Reads the header, fluors and wells in that order, since the counts for the two tables come from
// the header.
std::int32_t LoadPSDocRec(PSDocRec& doc) {
    return common::Trapped("LoadPSDocRec", [&]() -> std::int32_t {
        std::int32_t status = LoadPlateSetupHeaderRecB(doc.BufferHandle, doc.Header);
        // A header without wells gives this status whatever the header load returned, and it keeps
        // both tables from being read. A negative count gets past this test and is turned down by
        // the well loader.
        if (doc.Header.WellInfoCount == 0) status = kStatusNoWells;
        if (status == 0)
            status = LoadSelFluorTableB(doc.BufferHandle, doc.SelFluors, doc.Header.SelFluorCount);
        if (status == 0)
            status = LoadWellInfoTableB(doc.BufferHandle, doc.WellInfos, doc.Header.WellInfoCount);
        return status;
    });
}

// The library writes its text into these buffers and updates the lengths. Each length goes in as
// the capacity and comes back as the length ReturnedText is given.
std::int32_t LoadPlateSetupHeaderRecB(std::int16_t handle, PlateSetupHeaderRec& header) {
    return common::Trapped("LoadPlateSetupHeaderRecB", [&]() -> std::int32_t {
        std::string version = StarFilled(kPSVersionCapacity);
        std::string owner = StarFilled(kPSOwnerIdCapacity);
        std::string description = StarFilled(kPSDescriptionCapacity);
        std::string original = StarFilled(kPSVersionCapacity);
        std::string fluor = StarFilled(kFluorNameCapacity);
        PlateSetupHeaderRecB b{};
        b.Version = version.data();
        b.VersionLength = kPSVersionCapacity;
        b.OwnerId = owner.data();
        b.OwnerIdLength = kPSOwnerIdCapacity;
        b.Description = description.data();
        b.DescriptionLength = kPSDescriptionCapacity;
        b.OriginalVersion = original.data();
        b.OriginalVersionLength = kPSVersionCapacity;
        b.FluorName = fluor.data();
        b.FluorNameLength = kFluorNameCapacity;
        std::int32_t status = Kessrin().TcbLoadPlateSetupHeaderRecB(handle, &b);
        // Has to happen before the local buffers go out of scope, as b merely points at them. It
        // runs for a failing status too, so the header is replaced in that case as well.
        CopyPlateSetupHeaderRecBRet(header, b);
        return status;
    });
}

void CopyPlateSetupHeaderRecBRet(PlateSetupHeaderRec& header, const PlateSetupHeaderRecB& b) {
    common::TrappedVoid("CopyPlateSetupHeaderRecBRet", [&] {
        // Filled in a local record and moved over at the end, so an error raised while converting
        // leaves the caller's header as it was.
        PlateSetupHeaderRec h;
        h.Version = ReturnedText(b.Version, kPSVersionCapacity, b.VersionLength);
        h.ReservedWord = b.CodeWord;
        h.PlateSetupUse = b.PlateSetupUse;
        h.OwnerID = ReturnedText(b.OwnerId, kPSOwnerIdCapacity, b.OwnerIdLength);
        h.Description = ReturnedText(b.Description, kPSDescriptionCapacity, b.DescriptionLength);
        h.FWSId = b.HeaderValue;
        h.SelFluorCount = b.SelFluorCount;
        h.WellInfoCount = b.WellInfoCount;
        h.OriginalVersion = ReturnedText(b.OriginalVersion, kPSVersionCapacity, b.OriginalVersionLength);
        h.FluorName = ReturnedText(b.FluorName, kFluorNameCapacity, b.FluorNameLength);
        header = std::move(h);
    });
}

std::int32_t LoadSelFluorTableB(std::int16_t handle, std::vector<SelFluorRec>& rows, std::int32_t count) {
    return common::Trapped("LoadSelFluorTableB", [&]() -> std::int32_t {
        if (count < 0) return kStatusCorrupt;
        // One row more than count, which also gives the library a real address when count is 0.
        // The spare zeroed row is kept in the result: a count of 2 leaves three rows, so the
        // header's count, not the vector's size, says how many are real.
        std::vector<SelFluorTableB> raw(static_cast<std::size_t>(count) + 1, SelFluorTableB{});
        std::int32_t status = Kessrin().TcbLoadSelFluorTableB(handle, raw.data(), count);
        rows.clear();
        for (const SelFluorTableB& r : raw) rows.push_back({r.FluorId, r.FluorKind, r.FluorExtra, r.Color});
        return status;
    });
}

// Reads the well headers, adds up their sample counts, fetches that many sample rows and hands
// them to BuildWellInfoFromWSRTransientTable. A failure on the way returns at once, with wellInfos
// already resized and perhaps partly filled.
std::int32_t LoadWellInfoTableB(std::int16_t handle, std::vector<WellInfoRec>& wellInfos, std::int32_t n) {
    return common::Trapped("LoadWellInfoTableB", [&]() -> std::int32_t {
        if (n < 0) return kStatusCorrupt;
        const auto wells = static_cast<std::size_t>(n);
        // Like the fluor table, this holds one spare entry after the real wells.
        wellInfos.assign(wells + 1, WellInfoRec{});
        std::vector<WellInfoHeaderTableB> headers(std::max<std::size_t>(wells, 1), WellInfoHeaderTableB{});
        std::int32_t status = Kessrin().TcbLoadWellInfoHeaderTableB(handle, headers.data(), n);
        if (status != 0) return status;

        std::int64_t samples = 0;
        for (std::size_t i = 0; i < wells; ++i) {
            WellInfoRec& w = wellInfos[i];
            w.Flag1 = headers[i].Flags1;
            w.Flag2 = headers[i].Flags2;
            w.WellIndex = headers[i].WellIndex;
            w.SampleCount = headers[i].SampleCount;
            // Checked before the sample table is sized from the counts.
            if (w.SampleCount < 0 || w.SampleCount > kMaxSamplesPerWell) return kStatusSampleCount;
            samples += w.SampleCount;
        }

        WSRTransientTable rows;
        rows.reserve(static_cast<std::size_t>(samples));
        // The sum from the headers sets the number of calls: counts of 2, 0 and 3 give k from 0 to
        // 4. A fresh identifier buffer is made for each row, because the library writes into it.
        for (std::int32_t k = 0; k < samples; ++k) {
            std::string id = StarFilled(kSampleIdCapacity);
            WellSampleRecordTableB b{};
            b.Identifier = id.data();
            b.IdentifierLength = kSampleIdCapacity;
            std::int32_t total = 0;
            status = Kessrin().TcbLoadWellSampleRecordTableB(handle, &b, k, &total);
            if (status != 0) return status;
            WSRTransientRow row;
            row.Sample.SampleId = ReturnedText(id.data(), kSampleIdCapacity, b.IdentifierLength);
            row.Sample.ReplicateNumber = b.ReplicateNumber;
            row.Sample.Quantity = b.Quantity;
            row.Sample.QuantityCode = b.QuantityCode;
            row.Sample.SampleTypeId = b.SampleTypeId;
            row.Sample.PSCDyeCode = b.PSCDyeCode;
            row.WellInfoIndex = b.WellInfoPosition;
            rows.push_back(std::move(row));
        }
        return BuildWellInfoFromWSRTransientTable(wellInfos, rows);
    });
}

// Deals the flat rows out to the wells named by their WellInfoIndex. One pass checks the order of
// the rows and a second copies them, so a table with a split well is refused before any sample is
// copied.
std::int32_t BuildWellInfoFromWSRTransientTable(std::vector<WellInfoRec>& wellInfos,
                                                const WSRTransientTable& rows) {
    return common::Trapped("BuildWellInfoFromWSRTransientTable", [&]() -> std::int32_t {
        for (WellInfoRec& w : wellInfos) {
            if (w.SampleCount < 0 || w.SampleCount > kMaxSamplesPerWell) return kStatusSampleCount;
            // A well with no samples still gets one default record, so Samples has at least one
            // element after a load. SampleCount, not the vector's size, tells how many are real.
            w.Samples.assign(static_cast<std::size_t>(std::max<std::int16_t>(w.SampleCount, 1)),
                             WellSampleRecord{});
        }
        // The rows of one well come together; a well met again after another is a
        // corrupt table, not a second helping to overwrite the first.
        std::vector<bool> seen(wellInfos.size(), false);
        for (std::size_t j = 0; j < rows.size(); ++j) {
            const std::int16_t at = rows[j].WellInfoIndex;
            // Bad indices are passed over here and reported by the second loop, so a split well
            // takes precedence when a table has both.
            if (at < 0 || static_cast<std::size_t>(at) >= wellInfos.size()) continue;
            // Indices 0, 0, 2 are accepted, whereas 0, 0, 2, 0 fails at the last row: it does not
            // continue the row before it, and well 0 was already seen.
            const bool continues = j > 0 && rows[j - 1].WellInfoIndex == at;
            if (!continues && seen[static_cast<std::size_t>(at)]) return kStatusCorrupt;
            seen[static_cast<std::size_t>(at)] = true;
        }
        std::size_t slot = 0;
        for (std::size_t j = 0; j < rows.size(); ++j) {
            const std::int16_t at = rows[j].WellInfoIndex;
            if (at < 0 || static_cast<std::size_t>(at) >= wellInfos.size()) return kStatusWellInfoIndex;
            // Position within the well, restarting when the index changes: rows for wells 0, 0, 2
            // get slots 0, 1, 0.
            slot = (j > 0 && rows[j - 1].WellInfoIndex == at) ? slot + 1 : 0;
            WellInfoRec& w = wellInfos[static_cast<std::size_t>(at)];
            // More rows than the well's header announced raise an error. Fewer are accepted, and
            // the remaining slots keep their default records.
            if (slot >= static_cast<std::size_t>(w.SampleCount)) SubscriptOutOfRange();
            w.Samples[slot] = rows[j].Sample;
        }
        return 0;
    });
}

// ---- set and save ----

std::int32_t SetPSDocRec(PSDocRec& doc) {
    // Places the document in the buffer without saving the file. The header goes first and a
    // failing step leaves the later ones undone.
    return common::Trapped("SetPSDocRec", [&]() -> std::int32_t {
        std::int32_t status = SetPlateSetupHeaderRecB(doc.BufferHandle, doc.Header);
        if (status == 0)
            status = SetSelFluorTableB(doc.BufferHandle, doc.SelFluors, doc.Header.SelFluorCount);
        if (status == 0)
            status = SetWellInfoTableB(doc.BufferHandle, doc.WellInfos, doc.Header.WellInfoCount);
        return status;
    });
}

std::int32_t SetPlateSetupHeaderRecB(std::int16_t handle, PlateSetupHeaderRec& header) {
    return common::Trapped("SetPlateSetupHeaderRecB", [&]() -> std::int32_t {
        std::string version;
        std::int32_t status =
            protocol::modTOBufferMngr::LoadString(version, 5, protocol::kPlateSetupVersionStringId, 0);
        if (status != 0) return status;
        // The version resource replaces the document's own version before the header is handed
        // over, which is why header is not const. OriginalVersion is passed on as it stands.
        header.Version = version;
        ::PlateSetupHeaderRec rec{};
        // This is the library's global struct, not the namespace's record of the same name. Its
        // text pointers lead into header, which must stay unchanged until the call returns.
        rec.Version = header.Version.c_str();
        rec.CodeWord = header.ReservedWord;
        rec.PlateSetupUse = header.PlateSetupUse;
        rec.OwnerId = header.OwnerID.c_str();
        rec.Description = header.Description.c_str();
        rec.HeaderValue = header.FWSId;
        rec.SelFluorCount = header.SelFluorCount;
        rec.WellInfoCount = header.WellInfoCount;
        rec.OriginalVersion = header.OriginalVersion.c_str();
        rec.FluorName = header.FluorName.c_str();
        return Kessrin().TcbSetPlateSetupHeaderRecB(handle, &rec);
    });
}

std::int32_t SetSelFluorTableB(std::int16_t handle, const std::vector<SelFluorRec>& rows,
                               std::int32_t count) {
    return common::Trapped("SetSelFluorTableB", [&]() -> std::int32_t {
        // Never hand the library more rows than the document holds.
        if (count < 0 || static_cast<std::size_t>(count) > rows.size()) SubscriptOutOfRange();
        std::vector<SelFluorTableB> raw;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
            raw.push_back({rows[i].FluorId, rows[i].FluorKind, rows[i].Reserved, rows[i].Color});
        return Kessrin().TcbSetSelFluorTableB(handle, raw.empty() ? nullptr : raw.data(), count);
    });
}

std::int32_t SetWellInfoTableB(std::int16_t handle, const std::vector<WellInfoRec>& wellInfos,
                               std::int32_t n) {
    return common::Trapped("SetWellInfoTableB", [&]() -> std::int32_t {
        // The vector may be longer than n, as it is after a load with its spare entry, but never
        // shorter.
        if (n < 0 || static_cast<std::size_t>(n) > wellInfos.size()) SubscriptOutOfRange();
        std::vector<WellInfoHeaderTableB> headers;
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            const WellInfoRec& w = wellInfos[i];
            headers.push_back({w.Flag1, w.Flag2, w.WellIndex, w.SampleCount});
        }
        std::int32_t status =
            Kessrin().TcbSetWellInfoHeaderTableB(handle, headers.empty() ? nullptr : headers.data(), n);
        if (status != 0) return status;

        WSRTransientTable rows;
        // Rows are gathered from the whole vector, not just the first n wells, so entries past n
        // need a SampleCount of 0 to add nothing.
        status = BuildWSRTransientTableFromWellInfo(rows, wellInfos);
        if (status != 0) return status;
        // With no wells, or no samples, one call with total 0 empties the pending list.
        const auto total = n != 0 ? static_cast<std::int32_t>(rows.size()) : 0;
        const WSRTransientRow empty;
        // A total of 3 gives calls 0, 1 and 2, while a total of 0 gives a single call with index 0
        // and the empty row.
        for (std::int32_t i = 0; i <= std::max(total - 1, 0); ++i) {
            const WSRTransientRow& r = total > 0 ? rows[static_cast<std::size_t>(i)] : empty;
            WellSampleRecordTable rec{};
            rec.Identifier = r.Sample.SampleId.c_str();
            rec.ReplicateNumber = r.Sample.ReplicateNumber;
            rec.Quantity = r.Sample.Quantity;
            rec.QuantityCode = r.Sample.QuantityCode;
            rec.SampleTypeId = r.Sample.SampleTypeId;
            rec.PSCDyeCode = r.Sample.PSCDyeCode;
            rec.WellInfoPosition = r.WellInfoIndex;
            status = Kessrin().TcbSetWellSampleRecordTableB(handle, &rec, i, total);
            if (status != 0) return status;
        }
        return 0;
    });
}

// Walks the wells in order, so the rows of one well stay together as the loading side demands:
// counts of 2, 0 and 1 give indices 0, 0, 2. A SampleCount larger than Samples makes at() throw.
std::int32_t BuildWSRTransientTableFromWellInfo(WSRTransientTable& rows,
                                                const std::vector<WellInfoRec>& wellInfos) {
    return common::Trapped("BuildWSRTransientTableFromWellInfo", [&]() -> std::int32_t {
        rows.clear();
        for (std::size_t k = 0; k < wellInfos.size(); ++k) {
            const WellInfoRec& w = wellInfos[k];
            for (std::int16_t i = 0; i < w.SampleCount; ++i)
                rows.push_back({w.Samples.at(static_cast<std::size_t>(i)), static_cast<std::int16_t>(k)});
        }
        return 0;
    });
}

// Saves to the file behind the handle if setting succeeded. FinishSave is called either way and
// receives the status, the path and the Dirty flag, so a failure passes through it too.
std::int32_t SavePSDocRec(PSDocRec& doc) {
    std::int32_t status = SetPSDocRec(doc);
    if (status == 0) status = Kessrin().TcbSaveFile(doc.BufferHandle);
    return protocol::modTOBufferMngr::FinishSave(doc.FilePath, doc.Dirty, status);
}

// Differs from SavePSDocRec in writing to FilePath, so the caller stores the new path in the
// document first.
std::int32_t SavePSDocRecAs(PSDocRec& doc) {
    std::int32_t status = SetPSDocRec(doc);
    if (status == 0) status = Kessrin().TcbSaveFileAs(doc.BufferHandle, doc.FilePath.c_str());
    return protocol::modTOBufferMngr::FinishSave(doc.FilePath, doc.Dirty, status);
}

}  // namespace platesetup::modPSBufferMngr
