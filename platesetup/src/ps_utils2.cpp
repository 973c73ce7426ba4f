/*
 * Reads, edits and compares the sample records of one well, each tagged with a dye code.
 * SampleCount says how many leading entries are in use, while Samples may be longer, as in a
 * cleared well with count 0 and one blank entry. Dye-layer functions work on the first entry with
 * a given code; whole-plate functions read entry 0 and write all entries in use. Getters answer an
 * empty or zero value when nothing is found, whereas setters answer kStatusNotFound. Changes
 * happen in place, and adding a dye re-sorts the list by code.
 */
#include "platesetup/ps_utils2.h"

#include <algorithm>
#include <utility>

#include "common/failure.h"
#include "platesetup/ps_codes.h"

namespace platesetup::modPSUtils2 {

namespace {

// Entry i of the well; a well whose list is shorter than its count faults with 9.
WellSampleRecord& Entry(WellInfoRec& well, std::int32_t i) {
    // The limit is the list's real length, not SampleCount, so entry 0 of a cleared well can still
    // be read. Callers that want only entries in use must bound their own loops by SampleCount.
    if (i < 0 || static_cast<std::size_t>(i) >= well.Samples.size()) common::RaiseRunTime(9, "");
    return well.Samples[static_cast<std::size_t>(i)];
}
const WellSampleRecord& Entry(const WellInfoRec& well, std::int32_t i) {
    // The cast only lets both overloads share one bounds check; nothing is written, and the result
    // is const again.
    return Entry(const_cast<WellInfoRec&>(well), i);
}

// Position of the first entry in use with the dye code, or -1.
std::int32_t FindDye(const WellInfoRec& well, std::int32_t code) {
    // Entries past SampleCount are leftovers and do not match. With count 2 and stored codes 1, 4,
    // 2, a search for 2 answers -1.
    for (std::int32_t i = 0; i < well.SampleCount; ++i)
        if (Entry(well, i).PSCDyeCode == code) return i;
    return -1;
}

// A value answered under a trap: the fallback, or what the body found before a fault.
template <class T, class Body>
T TrappedValue(const char* procedure, T fallback, Body&& body) {
    T result = fallback;
    common::TrappedVoid(procedure, [&] { body(result); });
    return result;
}

// A missing code and a stored zero look the same to the caller, since both give T{}. Where the
// difference matters, call IsWellInDyeLayer first, as ValidateRepsForDyeLayer does.
template <class T>
T GetForDyeLayer(const char* procedure, const WellInfoRec& well, std::int32_t code,
                 T WellSampleRecord::*field) {
    return TrappedValue<T>(procedure, T{}, [&](T& out) {
        std::int32_t i = FindDye(well, code);
        if (i >= 0) out = Entry(well, i).*field;
    });
}

template <class T>
T GetWholePlate(const char* procedure, const WellInfoRec& well, T WellSampleRecord::*field) {
    // SampleCount is not consulted: a cleared well answers from its blank entry 0, and a well with
    // an empty list faults and gives T{}.
    return TrappedValue<T>(procedure, T{}, [&](T& out) { out = Entry(well, 0).*field; });
}

template <class T>
std::int32_t SetForDyeLayer(const char* procedure, WellInfoRec& well, std::int32_t code,
                            T WellSampleRecord::*field, const T& value) {
    return common::Trapped(procedure, [&]() -> std::int32_t {
        // The code is the key, so only the first matching entry changes. No entry is created for
        // an unknown code; AddWSRPerDyeLayer does that.
        std::int32_t i = FindDye(well, code);
        if (i < 0) return kStatusNotFound;
        Entry(well, i).*field = value;
        return 0;
    });
}

template <class T>
std::int32_t SetWholePlate(const char* procedure, WellInfoRec& well, T WellSampleRecord::*field,
                           const T& value) {
    return common::Trapped(procedure, [&]() -> std::int32_t {
        // A well with no entries in use is refused, so its spare entry 0 stays blank and cannot
        // later show up as data.
        if (well.SampleCount <= 0) return kStatusNotFound;
        for (std::int32_t i = 0; i < well.SampleCount; ++i) Entry(well, i).*field = value;
        return 0;
    });
}

// Resizes the list to one entry per code (at least one entry), keeping what remains.
void ResizeForCodes(WellInfoRec& well, const std::vector<std::int32_t>& codes) {
    // Records are kept by position, not by dye. If the well held codes 1 and 2 and the new list is
    // just 2, entry 0 keeps the sample data it had under code 1 and is relabelled 2. An empty list
    // leaves entry 0 in place but sets the count to 0.
    well.Samples.resize(std::max<std::size_t>(codes.size(), 1));
    well.SampleCount = static_cast<std::int16_t>(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) well.Samples[i].PSCDyeCode = codes[i];
}

}  // namespace

// ---- fields ----

std::string GetWellSampleIdForDyeLayer(const WellInfoRec& well, std::int32_t code) {
    return GetForDyeLayer("GetWellSampleIdForDyeLayer", well, code, &WellSampleRecord::SampleId);
}
std::int16_t GetWellReplicateNumberForDyeLayer(const WellInfoRec& well, std::int32_t code) {
    return GetForDyeLayer("GetWellReplicateNumberForDyeLayer", well, code,
                          &WellSampleRecord::ReplicateNumber);
}
double GetWellSampleQuantityForDyeLayer(const WellInfoRec& well, std::int32_t code) {
    return GetForDyeLayer("GetWellSampleQuantityForDyeLayer", well, code, &WellSampleRecord::Quantity);
}
std::int32_t GetWellSampleQuantityCodeForDyeLayer(const WellInfoRec& well, std::int32_t code) {
    return GetForDyeLayer("GetWellSampleQuantityCodeForDyeLayer", well, code,
                          &WellSampleRecord::QuantityCode);
}
std::int32_t GetWellSampleTypeForDyeLayer(const WellInfoRec& well, std::int32_t code) {
    return GetForDyeLayer("GetWellSampleTypeForDyeLayer", well, code, &WellSampleRecord::SampleTypeId);
}

std::string GetWellSampleIdForWholePlateMode(const WellInfoRec& well) {
    return GetWholePlate("GetWellSampleIdForWholePlateMode", well, &WellSampleRecord::SampleId);
}
std::int16_t GetWellReplicateNumberForWholePlateMode(const WellInfoRec& well) {
    return GetWholePlate("GetWellReplicateNumberForWholePlateMode", well, &WellSampleRecord::ReplicateNumber);
}
double GetWellSampleQuantityForWholePlateMode(const WellInfoRec& well) {
    return GetWholePlate("GetWellSampleQuantityForWholePlateMode", well, &WellSampleRecord::Quantity);
}
std::int32_t GetWellSampleQuantityCodeForWholePlateMode(const WellInfoRec& well) {
    return GetWholePlate("GetWellSampleQuantityCodeForWholePlateMode", well, &WellSampleRecord::QuantityCode);
}
std::int32_t GetWellSampleTypeForWholePlateMode(const WellInfoRec& well) {
    return GetWholePlate("GetWellSampleTypeForWholePlateMode", well, &WellSampleRecord::SampleTypeId);
}

std::int32_t SetWellSampleIdForDyeLayer(WellInfoRec& well, std::int32_t code, const std::string& value) {
    return SetForDyeLayer("SetWellSampleIdForDyeLayer", well, code, &WellSampleRecord::SampleId, value);
}
std::int32_t SetWellReplicateNumberForDyeLayer(WellInfoRec& well, std::int32_t code, std::int16_t value) {
    return SetForDyeLayer("SetWellReplicateNumberForDyeLayer", well, code, &WellSampleRecord::ReplicateNumber,
                          value);
}
std::int32_t SetWellSampleQuantityForDyeLayer(WellInfoRec& well, std::int32_t code, double value) {
    return SetForDyeLayer("SetWellSampleQuantityForDyeLayer", well, code, &WellSampleRecord::Quantity, value);
}
std::int32_t SetWellSampleQuantityCodeForDyeLayer(WellInfoRec& well, std::int32_t code, std::int32_t value) {
    return SetForDyeLayer("SetWellSampleQuantityCodeForDyeLayer", well, code, &WellSampleRecord::QuantityCode,
                          value);
}
std::int32_t SetWellSampleTypeForDyeLayer(WellInfoRec& well, std::int32_t code, std::int32_t value) {
    return SetForDyeLayer("SetWellSampleTypeForDyeLayer", well, code, &WellSampleRecord::SampleTypeId, value);
}

std::int32_t SetWellSampleIdForWholePlateMode(WellInfoRec& well, const std::string& value) {
    return SetWholePlate("SetWellSampleIdForWholePlateMode", well, &WellSampleRecord::SampleId, value);
}
std::int32_t SetWellReplicateNumberForWholePlateMode(WellInfoRec& well, std::int16_t value) {
    return SetWholePlate("SetWellReplicateNumberForWholePlateMode", well, &WellSampleRecord::ReplicateNumber,
                         value);
}
std::int32_t SetWellSampleQuantityForWholePlateMode(WellInfoRec& well, double value) {
    return SetWholePlate("SetWellSampleQuantityForWholePlateMode", well, &WellSampleRecord::Quantity, value);
}
std::int32_t SetWellSampleQuantityCodeForWholePlate(WellInfoRec& well, std::int32_t value) {
    return SetWholePlate("SetWellSampleQuantityCodeForWholePlate", well, &WellSampleRecord::QuantityCode,
                         value);
}
std::int32_t SetWellSampleTypeForWholePlateMode(WellInfoRec& well, std::int32_t value) {
    return SetWholePlate("SetWellSampleTypeForWholePlateMode", well, &WellSampleRecord::SampleTypeId, value);
}

// ---- queries ----

bool IsWellInDyeLayer(const WellInfoRec& well, std::int32_t code) {
    return TrappedValue("IsWellInDyeLayer", false, [&](bool& out) { out = FindDye(well, code) >= 0; });
}

namespace {

template <class Test>
bool FirstInUse(const char* procedure, const WellInfoRec& well, std::int16_t& index, Test&& test) {
    // Zero is also a valid position, so index has meaning only when the answer is true. With codes
    // 0, 0, 4 in use, IsAnyFluorInWell answers true with index 2.
    index = 0;
    return TrappedValue(procedure, false, [&](bool& out) {
        for (std::int16_t i = 0; i < well.SampleCount; ++i) {
            if (test(Entry(well, i))) {
                index = i;
                out = true;
                return;
            }
        }
    });
}

}  // namespace

bool IsAnyFluorInWell(const WellInfoRec& well, std::int16_t& index) {
    // Code 0 means no fluor, so an entry can be in use and still not count here.
    return FirstInUse("IsAnyFluorInWell", well, index,
                      [](const WellSampleRecord& s) { return s.PSCDyeCode != 0; });
}

bool IsAnySampleInWell(const WellInfoRec& well, std::int16_t& index) {
    return FirstInUse("IsAnySampleInWell", well, index,
                      [](const WellSampleRecord& s) { return s.SampleTypeId != 0; });
}

bool IsWellSampleEnabledForWholePlateMode(const WellInfoRec& well) {
    // Whole-plate editing shows one set of values per well, so the entries must agree with entry
    // 0. Dye codes naturally differ between layers and are not compared, nor is QuantityCode.
    // Quantities must match exactly. A well with 0 or 1 entries answers true, and a fault answers
    // false because out is set only after the loop.
    return TrappedValue("IsWellSampleEnabledForWholePlateMode", false, [&](bool& out) {
        for (std::int32_t i = 1; i < well.SampleCount; ++i) {
            const WellSampleRecord& a = Entry(well, 0);
            const WellSampleRecord& b = Entry(well, i);
            if (a.SampleId != b.SampleId || a.SampleTypeId != b.SampleTypeId ||
                a.ReplicateNumber != b.ReplicateNumber || a.Quantity != b.Quantity)
                return;
        }
        out = true;
    });
}

std::int32_t GetAllFluorsInWell(const WellInfoRec& well, std::vector<std::int32_t>& codes) {
    return common::Trapped("GetAllFluorsInWell", [&]() -> std::int32_t {
        // An empty well gives a list holding the single code 0 along with the status, so a caller
        // that ignores the status still has one element to read.
        if (well.SampleCount <= 0) {
            codes.assign(1, 0);
            return kStatusNoFluorInWell;
        }
        codes.clear();
        for (std::int32_t i = 0; i < well.SampleCount; ++i) codes.push_back(Entry(well, i).PSCDyeCode);
        return 0;
    });
}

bool ValidateStandardQuantities(const WellInfoRec& well) {
    // The answer starts as true and can only drop to false, so a zero standard already found
    // survives a later fault. Other sample types may have quantity 0.
    return TrappedValue("ValidateStandardQuantities", true, [&](bool& out) {
        for (std::int32_t i = 0; i < well.SampleCount; ++i) {
            const WellSampleRecord& s = Entry(well, i);
            if (s.SampleTypeId == modPSUtils::kSampleTypeStandard && s.Quantity == 0.0) out = false;
        }
    });
}

// ---- whole records ----

std::int32_t LoadWellSampleRecordPerDyeLayer(const WellInfoRec& well, std::int32_t code,
                                             WellSampleRecord& record) {
    return common::Trapped("LoadWellSampleRecordPerDyeLayer", [&]() -> std::int32_t {
        std::int32_t i = FindDye(well, code);
        if (i < 0) return kStatusNotFound;
        record = Entry(well, i);
        record.PSCDyeCode = code;
        return 0;
    });
}

std::int32_t LoadWellSampleRecordWholePlateMode(const WellInfoRec& well, std::int32_t code,
                                                WellSampleRecord& record) {
    return common::Trapped("LoadWellSampleRecordWholePlateMode", [&]() -> std::int32_t {
        // Code 0 skips the membership test. The sample values come from entry 0 whatever the code:
        // for codes 1 and 2, asking for 2 returns entry 0's values labelled with code 2.
        if (code != 0 && FindDye(well, code) < 0) return kStatusNotFound;
        record = Entry(well, 0);
        record.PSCDyeCode = code;
        return 0;
    });
}

std::int32_t StoreWellSampleRecordPerDyeLayer(WellInfoRec& well, std::int16_t index,
                                              const WellSampleRecord& record) {
    return common::Trapped("StoreWellSampleRecordPerDyeLayer", [&]() -> std::int32_t {
        // Copied first: `record` may be an entry of this very well.
        const WellSampleRecord r = record;
        // The code goes in first because the setters that follow find the entry by code, not by
        // index. This relies on codes being unique up to index: an earlier entry with the same
        // code would receive the values instead. The first failure stops the chain, and fields
        // already written stay written.
        std::int32_t status = SetWellFluorForIndex(well, index, r.PSCDyeCode);
        if (status == 0) status = SetWellSampleTypeForDyeLayer(well, r.PSCDyeCode, r.SampleTypeId);
        if (status == 0) status = SetWellReplicateNumberForDyeLayer(well, r.PSCDyeCode, r.ReplicateNumber);
        if (status == 0) status = SetWellSampleQuantityForDyeLayer(well, r.PSCDyeCode, r.Quantity);
        if (status == 0) status = SetWellSampleIdForDyeLayer(well, r.PSCDyeCode, r.SampleId);
        if (status == 0) status = SetWellSampleQuantityCodeForDyeLayer(well, r.PSCDyeCode, r.QuantityCode);
        return status;
    });
}

std::int32_t StoreWellSampleRecordWholePlateMode(WellInfoRec& well, std::int16_t index,
                                                 const WellSampleRecord& record) {
    return common::Trapped("StoreWellSampleRecordWholePlateMode", [&]() -> std::int32_t {
        // Copied because the whole-plate setters overwrite the entries of the well, and record may
        // be one of them. Index decides only which entry gets the dye code; the other values go to
        // all entries in use.
        const WellSampleRecord r = record;
        std::int32_t status = SetWellFluorForIndex(well, index, r.PSCDyeCode);
        if (status == 0) status = SetWellSampleTypeForWholePlateMode(well, r.SampleTypeId);
        if (status == 0) status = SetWellReplicateNumberForWholePlateMode(well, r.ReplicateNumber);
        if (status == 0) status = SetWellSampleQuantityForWholePlateMode(well, r.Quantity);
        if (status == 0) status = SetWellSampleIdForWholePlateMode(well, r.SampleId);
        if (status == 0) status = SetWellSampleQuantityCodeForWholePlate(well, r.QuantityCode);
        return status;
    });
}

// ---- dye layers ----

std::int32_t SetWellFluorForIndex(WellInfoRec& well, std::int16_t index, std::int32_t code) {
    return common::Trapped("SetWellFluorForIndex", [&]() -> std::int32_t {
        // Bounded by the count in use, so this relabels an existing entry but cannot add one. The
        // list is not re-sorted afterwards.
        if (index < 0 || index >= well.SampleCount) return kStatusNotFound;
        Entry(well, index).PSCDyeCode = code;
        return 0;
    });
}

std::int32_t AddWSRPerDyeLayer(WellInfoRec& well, std::int32_t code) {
    return common::Trapped("AddWSRPerDyeLayer", [&]() -> std::int32_t {
        // The new record goes just behind the last entry in use, reusing a leftover slot if there
        // is one, and a negative count is treated as 0. Codes 1 and 4 plus a new 2 are stored as
        // 1, 4, 2 and then sorted to 1, 2, 4. An existing equal code is not looked for, so callers
        // check first if they need unique codes.
        const std::int32_t at = std::max<std::int32_t>(well.SampleCount, 0);
        if (well.Samples.size() <= static_cast<std::size_t>(at))
            well.Samples.resize(static_cast<std::size_t>(at) + 1);
        WellSampleRecord added;
        added.PSCDyeCode = code;
        well.Samples[static_cast<std::size_t>(at)] = added;
        well.SampleCount = static_cast<std::int16_t>(at + 1);
        SortWellSampleRecordList(well);
        return 0;
    });
}

std::int32_t RemoveWSRForPSCDyeCode(WellInfoRec& well, std::int32_t code) {
    return common::Trapped("RemoveWSRForPSCDyeCode", [&]() -> std::int32_t {
        // Removing the last dye resets the whole well, including both flags, rather than just
        // lowering the count. A code that is not present counts as success.
        if (well.SampleCount == 1) return Entry(well, 0).PSCDyeCode == code ? ClearAllWellData(well) : 0;
        std::int32_t i = FindDye(well, code);
        if (i < 0) return 0;
        std::int32_t status = 0;
        // Later entries move down one place. Removing 2 from 1, 2, 4 gives 1, 4, 4 and then count
        // 2, which hides the last copy. During the move two entries share a code, but the store
        // finds the lower one first, and that is the one being filled.
        for (std::int32_t k = i; status == 0 && k <= well.SampleCount - 2; ++k)
            status = StoreWellSampleRecordPerDyeLayer(well, static_cast<std::int16_t>(k), Entry(well, k + 1));
        if (status == 0) --well.SampleCount;
        return status;
    });
}

std::int32_t SetWellFluorsForWholePlateMode(WellInfoRec& well, const std::vector<std::int32_t>& codes) {
    return common::Trapped("SetWellFluorsForWholePlateMode", [&]() -> std::int32_t {
        ResizeForCodes(well, codes);
        // Taken after the resize, so entry 0 already carries its new code; only its sample values
        // are spread. For codes 1 and 2, entry 1 keeps code 2 and receives entry 0's type,
        // replicate, quantities and id.
        const WellSampleRecord first = Entry(well, 0);
        for (std::size_t i = 1; i < codes.size(); ++i) {
            WellSampleRecord& s = well.Samples[i];
            s.SampleTypeId = first.SampleTypeId;
            s.ReplicateNumber = first.ReplicateNumber;
            s.QuantityCode = first.QuantityCode;
            s.Quantity = first.Quantity;
            s.SampleId = first.SampleId;
        }
        return 0;
    });
}

std::int32_t SetWellFluorsForExternalWellFactors(WellInfoRec& well, const std::vector<std::int32_t>& codes) {
    return common::Trapped("SetWellFluorsForExternalWellFactors", [&]() -> std::int32_t {
        // Unlike whole-plate mode, values are not spread from entry 0: surviving entries keep
        // their own, and added ones are blank apart from the code.
        ResizeForCodes(well, codes);
        return 0;
    });
}

void SizeWellSampleRecordList(WellInfoRec& well, std::int16_t last) {
    common::TrappedVoid("SizeWellSampleRecordList", [&] {
        // The argument is the last index, not a count: 3 gives four blank entries, all in use. A
        // negative value faults before the well is touched.
        if (last < 0) common::RaiseRunTime(9, "");
        well.Samples.assign(static_cast<std::size_t>(last) + 1, WellSampleRecord{});
        well.SampleCount = static_cast<std::int16_t>(last + 1);
    });
}

void SortWellSampleRecordList(WellInfoRec& well) {
    common::TrappedVoid("SortWellSampleRecordList", [&] {
        if (well.SampleCount < 2) return;
        // Adjacent swaps only, so entries with equal codes keep their order.
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (std::int32_t j = 0; j <= well.SampleCount - 2; ++j) {
                // The comparison must stay strict. Swapping equal codes would set swapped on each
                // pass, and the loop would not end.
                if (Entry(well, j).PSCDyeCode > Entry(well, j + 1).PSCDyeCode) {
                    std::swap(Entry(well, j), Entry(well, j + 1));
                    swapped = true;
                }
            }
        }
    });
}

std::int32_t ClearAllWellData(WellInfoRec& well) {
    well.Flag1 = 0;
    well.Flag2 = 0;
    // One blank entry remains although the count is 0, because the whole-plate getters read entry
    // 0 without checking the count. WellIndex is left alone, so the well keeps its place on the
    // plate.
    well.Samples.assign(1, WellSampleRecord{});
    well.SampleCount = 0;
    return 0;
}

}  // namespace platesetup::modPSUtils2
