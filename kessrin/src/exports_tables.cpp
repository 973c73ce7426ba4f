// Table exports: headers, rows, stage names, citations and well samples move
// between the caller's records and a buffer, one table per call.
#include <algorithm>

#include "export_guard.h"
#include "kessrin/kessrin.h"
#include "shared_routines.h"

using namespace kessrin;

namespace {

// Runs `body` on the plate-setup content of a buffer; setters mark the buffer
// changed as soon as it is found, whatever the content answers.
template <class Body>
Status OnPlateSetup(TCDDoc& doc, int32_t handle, bool setter, Body&& body) {
    // The pointer is used only after the lookup has answered kOk, so `body` may take its reference
    // without a check. Any other status is returned as it is and `body` does not run.
    PlateSetupDoc* content = nullptr;
    Status s = doc.PlateSetupOf(HandleOf(handle), content, setter);
    return s != status::kOk ? s : body(*content);
}

// The same steps for a buffer that holds a protocol: look up, stop on a failed status, then run
// `body` on the content.
template <class Body>
Status OnProtocol(TCDDoc& doc, int32_t handle, bool setter, Body&& body) {
    ProtocolDoc* content = nullptr;
    Status s = doc.ProtocolOf(HandleOf(handle), content, setter);
    return s != status::kOk ? s : body(*content);
}

// A table pointer may be null only for an empty table.
bool RowsMissing(const void* rows, int32_t count) {
    // A null pointer with a negative count passes this test, so code behind it has to deal with a
    // negative count itself before it indexes rows or casts the count to an unsigned size.
    return rows == nullptr && count > 0;
}

// Builds the internal sample from a caller's record. IdentifierLength is not consulted; the text
// is taken from Identifier alone.
WellSampleRecord SampleFrom(const WellInfoSampleB& e) {
    WellSampleRecord s;
    s.Identifier = TextOf(e.Identifier);
    s.ReplicateNumber = e.ReplicateNumber;
    s.Quantity = e.Quantity;
    s.QuantityCode = e.QuantityCode;
    s.SampleTypeId = e.SampleTypeId;
    s.PSCDyeCode = e.PSCDyeCode;
    return s;
}

// The reverse of SampleFrom. IdentifierLength must hold the room for the text on entry and is
// overwritten by the copy's result, so a record reused for another load needs it set again.
void SampleTo(const WellSampleRecord& s, WellInfoSampleB& e) {
    e.IdentifierLength = CopyByCapacity(e.Identifier, e.IdentifierLength, s.Identifier);
    e.ReplicateNumber = s.ReplicateNumber;
    e.Quantity = s.Quantity;
    e.QuantityCode = s.QuantityCode;
    e.SampleTypeId = s.SampleTypeId;
    e.PSCDyeCode = s.PSCDyeCode;
}

}  // namespace

extern "C" {

// ---- plate setups ----

int32_t TcbLoadPlateSetupHeaderRecB(int32_t handle, PlateSetupHeaderRecB* rec) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (!rec) return status::kObjectMissing;
        PlateSetupHeader h;
        // The lookup's status is kept while the function goes on: if the handle is not found, the
        // record is filled from the default header h and the failure is returned at the end. A
        // caller therefore sees a rewritten record together with an error.
        Status s = OnPlateSetup(doc, handle, false, [&](PlateSetupDoc& c) {
            h = c.GetHeader();
            return status::kOk;
        });
        rec->VersionLength = CopyByCapacity(rec->Version, rec->VersionLength, h.Version);
        rec->CodeWord = h.CodeWord;
        rec->PlateSetupUse = h.PlateSetupUse;
        rec->OwnerIdLength = CopyByCapacity(rec->OwnerId, rec->OwnerIdLength, h.OwnerId);
        rec->DescriptionLength = CopyByCapacity(rec->Description, rec->DescriptionLength, h.Description);
        rec->HeaderValue = h.HeaderValue;
        rec->SelFluorCount = h.SelFluorCount;
        rec->WellInfoCount = h.WellInfoCount;
        rec->OriginalVersionLength =
            CopyByCapacity(rec->OriginalVersion, rec->OriginalVersionLength, h.OriginalVersion);
        rec->FluorNameLength = CopyByCapacity(rec->FluorName, rec->FluorNameLength, h.FluorName);
        return s;
    });
}

int32_t TcbSetPlateSetupHeaderRecB(int32_t handle, const PlateSetupHeaderRec* rec) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        // Tested before the buffer is looked up, because the lookup of a setter already marks the
        // buffer changed. A call without a record thus leaves that mark alone.
        if (!rec) return status::kObjectMissing;
        PlateSetupHeader h;
        h.Version = TextOf(rec->Version);
        h.CodeWord = rec->CodeWord;
        h.PlateSetupUse = rec->PlateSetupUse;
        h.OwnerId = TextOf(rec->OwnerId);
        h.Description = TextOf(rec->Description);
        h.HeaderValue = rec->HeaderValue;
        h.SelFluorCount = rec->SelFluorCount;
        h.WellInfoCount = rec->WellInfoCount;
        h.OriginalVersion = TextOf(rec->OriginalVersion);
        h.FluorName = TextOf(rec->FluorName);
        // The header is complete before the lookup, and SetHeader's answer becomes the export's
        // status. The buffer counts as changed even if SetHeader refuses the header.
        return OnPlateSetup(doc, handle, true, [&](PlateSetupDoc& c) { return c.SetHeader(h); });
    });
}

int32_t TcbLoadSelFluorTableB(int32_t handle, SelFluorTableB* rows, int32_t count) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (RowsMissing(rows, count)) return status::kObjectMissing;
        // The rows go straight to the content, which fills the caller's records itself; the count
        // is handed on unchecked apart from the null test above.
        return OnPlateSetup(doc, handle, false,
                            [&](PlateSetupDoc& c) { return c.GetSelFluorRows(rows, count); });
    });
}

int32_t TcbSetSelFluorTableB(int32_t handle, const SelFluorTableB* rows, int32_t count) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        // Refuses missing rows before the setter's lookup can mark the buffer changed. The other
        // table setters keep the same order.
        if (RowsMissing(rows, count)) return status::kObjectMissing;
        return OnPlateSetup(doc, handle, true,
                            [&](PlateSetupDoc& c) { return c.SetSelFluorRows(rows, count); });
    });
}

int32_t TcbLoadWellInfoHeaderTableB(int32_t handle, WellInfoHeaderTableB* rows, int32_t count) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (RowsMissing(rows, count)) return status::kObjectMissing;
        return OnPlateSetup(doc, handle, false,
                            [&](PlateSetupDoc& c) { return c.GetWellInfoHeaderRows(rows, count); });
    });
}

int32_t TcbSetWellInfoHeaderTableB(int32_t handle, const WellInfoHeaderTableB* rows, int32_t count) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (RowsMissing(rows, count)) return status::kObjectMissing;
        return OnPlateSetup(doc, handle, true,
                            [&](PlateSetupDoc& c) { return c.SetWellInfoHeaderRows(rows, count); });
    });
}

// Copies wells into the caller's rows through a temporary table, because the internal wells and
// the caller's records have different layouts. Rows past the number copied are left untouched.
int32_t TcbLoadWellInfoTableB(int32_t handle, WellInfoTableB* rows, int32_t count) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (RowsMissing(rows, count)) return status::kObjectMissing;
        return OnPlateSetup(doc, handle, false, [&](PlateSetupDoc& c) -> Status {
            // A negative count is answered as an empty request. It has to be caught before the
            // casts below, which would turn it into a huge size.
            if (count < 0) return status::kOk;
            // Never more rows than the content holds, whatever the caller asks for.
            const std::size_t held = std::min<std::size_t>(
                c.Wells().size(), static_cast<std::size_t>(std::max(c.GetHeader().WellInfoCount, 0)));
            // With 96 wells stored and a header count of 40, held is 40. A request for 50 copies
            // 40 rows and answers kFewerRows; a request for 30 copies 30 and answers kOk.
            const std::size_t copied = std::min(held, static_cast<std::size_t>(count));
            std::vector<WellInfo> wells(copied);
            c.GetWellInfoRows(wells.data(), static_cast<std::int32_t>(copied));
            for (std::size_t i = 0; i < copied; ++i) {
                WellInfoTableB& out = rows[i];
                out.Flags1 = wells[i].Flags1;
                out.Flags2 = wells[i].Flags2;
                out.WellIndex = wells[i].WellIndex;
                out.SampleCount = wells[i].SampleCount;
                // All sample slots are copied whatever SampleCount says, so the caller has to set
                // IdentifierLength in the unused slots too. WellInfo must have at least as many
                // slots as the caller's record.
                for (std::size_t k = 0; k < std::size(out.Samples); ++k)
                    SampleTo(wells[i].Samples[k], out.Samples[k]);
            }
            Status s = copied == static_cast<std::size_t>(count) ? status::kOk : status::kFewerRows;
            return s;
        });
    });
}

int32_t TcbSetWellInfoTableB(int32_t handle, const WellInfoTableB* rows, int32_t count) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (RowsMissing(rows, count)) return status::kObjectMissing;
        return OnPlateSetup(doc, handle, true, [&](PlateSetupDoc& c) -> Status {
            // Unlike the load, the setter refuses a negative count, and it must do so before the
            // vector is sized: -1 cast to size_t would ask for an enormous table. The buffer has
            // been marked changed by this point.
            if (count < 0) return status::kArgument;
            std::vector<WellInfo> wells(static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < wells.size(); ++i) {
                wells[i].Flags1 = rows[i].Flags1;
                wells[i].Flags2 = rows[i].Flags2;
                wells[i].WellIndex = rows[i].WellIndex;
                wells[i].SampleCount = rows[i].SampleCount;
                // Unused slots are converted as well, so their Identifier must be as valid for
                // TextOf as that of a used one.
                for (std::size_t k = 0; k < std::size(rows[i].Samples); ++k)
                    wells[i].Samples[k] = SampleFrom(rows[i].Samples[k]);
            }
            // The wells live in a local vector that is gone after this call, so SetWellInfoRows
            // has to copy what it wants to keep.
            return c.SetWellInfoRows(wells.data(), count);
        });
    });
}

int32_t TcbLoadWellSampleRecordTableB(int32_t handle, WellSampleRecordTableB* rec, int32_t index,
                                      int32_t* total) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (!rec || !total) return status::kObjectMissing;
        return OnPlateSetup(doc, handle, false, [&](PlateSetupDoc& c) -> Status {
            WellSampleEntry e;
            // *total is passed on by reference, apart from the sample itself, so it may be written
            // even when the index is refused. The record is written only after kOk.
            Status s = c.GetWellSample(index, e, *total);
            if (s != status::kOk) return s;
            rec->IdentifierLength =
                CopyByCapacity(rec->Identifier, rec->IdentifierLength, e.Sample.Identifier);
            rec->ReplicateNumber = e.Sample.ReplicateNumber;
            rec->Quantity = e.Sample.Quantity;
            rec->QuantityCode = e.Sample.QuantityCode;
            rec->SampleTypeId = e.Sample.SampleTypeId;
            rec->PSCDyeCode = e.Sample.PSCDyeCode;
            rec->WellInfoPosition = e.WellInfoPosition;
            return status::kOk;
        });
    });
}

int32_t TcbSetWellSampleRecordTableB(int32_t handle, const WellSampleRecordTable* rec, int32_t index,
                                     int32_t total) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (!rec) return status::kObjectMissing;
        // Gathers the caller's fields into one entry before the lookup. Index and total are not
        // checked here; SetWellSample receives both and its status is returned.
        WellSampleEntry e;
        e.Sample.Identifier = TextOf(rec->Identifier);
        e.Sample.ReplicateNumber = rec->ReplicateNumber;
        e.Sample.Quantity = rec->Quantity;
        e.Sample.QuantityCode = rec->QuantityCode;
        e.Sample.SampleTypeId = rec->SampleTypeId;
        e.Sample.PSCDyeCode = rec->PSCDyeCode;
        e.WellInfoPosition = rec->WellInfoPosition;
        return OnPlateSetup(doc, handle, true,
                            [&](PlateSetupDoc& c) { return c.SetWellSample(e, index, total); });
    });
}

// ---- protocols ----

int32_t TcbLoadProtocolHeaderRecB(int32_t handle, ProtocolHeaderRecB* rec) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (!rec) return status::kObjectMissing;
        ProtocolHeader h;
        h.ProtocolUsage = 0;  // an unknown handle leaves every number 0
        // As with the plate-setup header, a failed lookup does not stop the function: the record
        // is then filled from h as prepared above, and s carries the failure back.
        Status s = OnProtocol(doc, handle, false, [&](ProtocolDoc& c) {
            h = c.GetHeader();
            return status::kOk;
        });
        rec->VersionLength = CopyByCapacity(rec->Version, rec->VersionLength, h.Version);
        rec->HeaderWord = h.HeaderWord;
        rec->OwnerIdLength = CopyByCapacity(rec->OwnerId, rec->OwnerIdLength, h.OwnerId);
        rec->DescriptionLength = CopyByCapacity(rec->Description, rec->DescriptionLength, h.Description);
        rec->StageNameCount = h.StageNameCount;
        rec->ThermalRowCount = h.ThermalRowCount;
        rec->ProtocolUsage = h.ProtocolUsage;
        rec->CitationCount = h.CitationCount;
        rec->OriginalVersionLength =
            CopyByCapacity(rec->OriginalVersion, rec->OriginalVersionLength, h.OriginalVersion);
        return s;
    });
}

int32_t TcbSetProtocolHeaderRecB(int32_t handle, const ProtocolHeaderRec* rec) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        // A missing record is refused before the setter's lookup, so it does not mark the protocol
        // buffer changed.
        if (!rec) return status::kObjectMissing;
        ProtocolHeader h;
        h.Version = TextOf(rec->Version);
        h.HeaderWord = rec->HeaderWord;
        h.OwnerId = TextOf(rec->OwnerId);
        h.Description = TextOf(rec->Description);
        h.StageNameCount = rec->StageNameCount;
        h.ThermalRowCount = rec->ThermalRowCount;
        h.ProtocolUsage = rec->ProtocolUsage;
        h.CitationCount = rec->CitationCount;
        h.OriginalVersion = TextOf(rec->OriginalVersion);
        return OnProtocol(doc, handle, true, [&](ProtocolDoc& c) { return c.SetHeader(h); });
    });
}

int32_t TcbLoadThermalTableB(int32_t handle, ThermalTableB* rows, int32_t count) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (RowsMissing(rows, count)) return status::kObjectMissing;
        // The content writes directly into the caller's rows and its status is returned unaltered.
        return OnProtocol(doc, handle, false, [&](ProtocolDoc& c) { return c.GetThermalRows(rows, count); });
    });
}

int32_t TcbSetThermalTableB(int32_t handle, const ThermalTableB* rows, int32_t count) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (RowsMissing(rows, count)) return status::kObjectMissing;
        return OnProtocol(doc, handle, true, [&](ProtocolDoc& c) { return c.SetThermalRows(rows, count); });
    });
}

int32_t TcbLoadStageNameTable(int32_t handle, TextEntryB* name, int32_t index) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (!name) return status::kObjectMissing;
        return OnProtocol(doc, handle, false, [&](ProtocolDoc& c) -> Status {
            std::string text;
            Status s = c.GetStageName(index, text);
            // On a failed index the entry is left alone, so Length still holds the caller's room
            // and the same entry can serve for the next call. TcbLoadCitation differs here.
            if (s == status::kOk) name->Length = CopyByCapacity(name->Text, name->Length, text);
            return s;
        });
    });
}

// Takes no index: one name is handed to AddStageName per call, so the order of the calls matters.
// A caller who wants a new list clears the old one first.
int32_t TcbSetStageNameTable(int32_t handle, const char* name) {
    return WithDocument([&](TCDDoc& doc) {
        return OnProtocol(doc, handle, true, [&](ProtocolDoc& c) { return c.AddStageName(TextOf(name)); });
    });
}

int32_t TcbClearStageNameTable(int32_t handle) {
    return WithDocument([&](TCDDoc& doc) {
        // Looked up as a non-setter, so OnProtocol does not mark the buffer changed as it does for
        // TcbSetStageNameTable.
        return OnProtocol(doc, handle, false, [&](ProtocolDoc& c) { return c.ClearStageNames(); });
    });
}

int32_t TcbLoadCitation(int32_t handle, TextEntryB* text, int32_t index) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (!text) return status::kObjectMissing;
        return OnProtocol(doc, handle, false, [&](ProtocolDoc& c) -> Status {
            std::string citation;
            Status s = c.GetCitation(index, citation);
            // A failed index sets Length to 0, so the caller must restore the room before trying
            // again. If the handle itself is not found, this line is not reached and Length stays
            // as it was.
            text->Length = s == status::kOk ? CopyByCapacity(text->Text, text->Length, citation) : 0;
            return s;
        });
    });
}

// Works like TcbSetStageNameTable: one citation per call and no index.
int32_t TcbSetCitation(int32_t handle, const char* text) {
    return WithDocument([&](TCDDoc& doc) {
        return OnProtocol(doc, handle, true, [&](ProtocolDoc& c) { return c.AddCitation(TextOf(text)); });
    });
}

int32_t TcbClearCitationList(int32_t handle) {
    return WithDocument([&](TCDDoc& doc) {
        return OnProtocol(doc, handle, false, [&](ProtocolDoc& c) { return c.ClearCitations(); });
    });
}

}  // extern "C"
