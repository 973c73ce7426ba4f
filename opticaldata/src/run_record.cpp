/*
 * Changes one open run document in place, mostly by plain assignment. The two functions with real
 * work, the well factor import and the response matrix store, run inside the common trap wrappers
 * and throw there on bad indexes or full lists. Where a list has a separate count, the count and
 * not the vector's size says how many entries are data. Among the functions here only the matrix
 * store raises the Dirty flag.
 */
#include "opticaldata/run_record.h"

#include "common/failure.h"
#include "common/optical_records.h"
#include "kessrin/api.h"

#include <algorithm>
#include <stdexcept>

namespace opticaldata {

void SetODMasterRecDescriptionRun(ODDocRec& rec, const std::string& text) {
    rec.Description = text;
}

std::int32_t SetDataRunTimeStamp(ODDocRec& rec) {
    return common::Trapped("SetDataRunTimeStamp", [&]() -> std::int32_t {
        std::int32_t seconds = 0;
        const std::int32_t status = kessrin::Kessrin().TclGetSystemTime(&seconds);
        // Written only on status 0, so a failed clock read keeps the earlier stamp and hands its
        // status back.
        if (status == 0) rec.RunTimeStamp = seconds;
        return status;
    });
}

std::int32_t GetDataRunTimeStamp(const ODDocRec& rec) {
    return rec.RunTimeStamp;
}

void SetOriginalFileVersion(ODDocRec& rec) {
    rec.OriginalFileVersion = kCurrentODFVersion;
}

void UpdateRunParamsDA(ODDocRec& rec, const RunParamsRec& params) {
    rec.RunParams = params;
}

bool ImportSelectedPWF(ODDocRec& rec, std::int16_t position, std::span<const float> values) {
    return common::Trapped("ImportSelectedPWF", [&]() -> std::int32_t {
               if (position < 0 || static_cast<std::size_t>(position) >= rec.WellFactorFPList.size()) {
                   throw std::out_of_range("subscript");
               }
               // The count comes from the header, so it is checked against the list before the
               // loop uses it to index WellInfos.
               const std::int32_t wells = rec.PSDoc.Header.WellInfoCount;
               if (wells > static_cast<std::int32_t>(rec.PSDoc.WellInfos.size()))
                   throw std::out_of_range("subscript");
               WellFactorFPRec& entry = rec.WellFactorFPList[static_cast<std::size_t>(position)];
               // Built whole first: a bad well index leaves the entry as it was.
               std::vector<float> factors = entry.Factors;
               // The list only grows: 40 stored factors on a 96-well plate become 96, while a
               // longer list keeps its entries past the well count.
               if (static_cast<std::int32_t>(factors.size()) < wells)
                   factors.resize(static_cast<std::size_t>(wells));
               for (std::int32_t k = 0; k < wells; ++k) {
                   // Factors go by the well's place in the plate list, values by the well's own
                   // index. If WellInfos[0].WellIndex is 5, factors[0] takes values[5].
                   const std::int16_t well = rec.PSDoc.WellInfos[static_cast<std::size_t>(k)].WellIndex;
                   if (well < 0 || static_cast<std::size_t>(well) >= values.size()) {
                       throw std::out_of_range("subscript");
                   }
                   factors[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(well)];
               }
               entry.Factors = std::move(factors);
               return 0;
           }) == 0;
}

void StoreResponseMatrixElementRecB(ODDocRec& rec, const ::ResponseMatrixElementRecB& element) {
    common::TrappedVoid("StoreResponseMatrixElementRecB", [&] {
        // The names are converted before the lists are touched, so a failure here changes nothing.
        const std::string dye = BoundaryText(element.DyeName);
        const std::string ex = BoundaryText(element.ExcitationName);
        const std::string em = BoundaryText(element.EmissionName);
        // Only the counted entries are the list; anything behind the count is not data.
        const std::size_t fluors = std::min(
            rec.RMEList.size(), static_cast<std::size_t>(std::max<std::int16_t>(rec.RMEListCount, 0)));
        // Without this trim a new entry would land behind stale ones, and the count taken from
        // size() would turn those into data again.
        rec.RMEList.resize(fluors);
        RMEListRec* entry = nullptr;
        for (std::size_t i = 0; i < fluors && entry == nullptr; ++i) {
            if (rec.RMEList[i].FluorName == dye) entry = &rec.RMEList[i];
        }
        if (entry == nullptr) {
            // The count is 16 bits wide and cannot go past 32767; one more entry would make it
            // negative, and the list would then read as empty.
            if (rec.RMEList.size() >= 32767) throw std::overflow_error("Overflow");
            rec.RMEList.push_back({dye, 0, {}});
            rec.RMEListCount = static_cast<std::int16_t>(rec.RMEList.size());
            // Taken after push_back, which may move the vector's storage.
            entry = &rec.RMEList.back();
        }
        const std::size_t filters = std::min(
            entry->Filters.size(), static_cast<std::size_t>(std::max<std::int16_t>(entry->FilterCount, 0)));
        entry->Filters.resize(filters);
        RMEFilterRec* pair = nullptr;
        // The first match, as the fetch reads it.
        for (RMEFilterRec& f : entry->Filters) {
            if (f.ExFilter == ex && f.EmFilter == em) {
                pair = &f;
                break;
            }
        }
        if (pair == nullptr) {
            if (entry->Filters.size() >= 32767) throw std::overflow_error("Overflow");
            entry->Filters.push_back({ex, em, 0.0});
            entry->FilterCount = static_cast<std::int16_t>(entry->Filters.size());
            pair = &entry->Filters.back();
        }
        // New and existing pairs share this assignment, so storing the same dye and filter pair
        // again overwrites its value instead of adding a second one.
        pair->Value = element.Value;
        rec.Dirty = true;
    });
}

void SetUserDefinedFluorName(ODDocRec& rec, const std::string& name) {
    // Both plate setups get the name, so the original and the working copy do not differ by it.
    rec.PSDocOriginal.Header.FluorName = name;
    rec.PSDoc.Header.FluorName = name;
}

}  // namespace opticaldata
