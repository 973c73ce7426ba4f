#include "opticaldata/run_record.h"

#include "common/failure.h"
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
               const std::int32_t wells = rec.PSDoc.Header.WellInfoCount;
               if (wells > static_cast<std::int32_t>(rec.PSDoc.WellInfos.size()))
                   throw std::out_of_range("subscript");
               WellFactorFPRec& entry = rec.WellFactorFPList[static_cast<std::size_t>(position)];
               // Built whole first: a bad well index leaves the entry as it was.
               std::vector<float> factors = entry.Factors;
               if (static_cast<std::int32_t>(factors.size()) < wells)
                   factors.resize(static_cast<std::size_t>(wells));
               for (std::int32_t k = 0; k < wells; ++k) {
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
        const std::size_t count = static_cast<std::size_t>(std::max<std::int16_t>(0, rec.RMEListCount));
        if (count > rec.RMEList.size()) throw std::out_of_range("subscript");
        auto fluor =
            std::find_if(rec.RMEList.begin(), rec.RMEList.begin() + static_cast<std::ptrdiff_t>(count),
                         [&](const RMEListRec& r) { return r.FluorName == element.dyeName; });
        if (fluor == rec.RMEList.begin() + static_cast<std::ptrdiff_t>(count)) {
            RMEListRec added;
            added.FluorName = element.dyeName;
            rec.RMEList.resize(count);
            rec.RMEList.push_back(added);
            rec.RMEListCount = static_cast<std::int16_t>(count + 1);
            fluor = rec.RMEList.end() - 1;
        }
        RMEListRec& entry = *fluor;
        const std::size_t filters = static_cast<std::size_t>(std::max<std::int16_t>(0, entry.FilterCount));
        if (filters > entry.Filters.size()) throw std::out_of_range("subscript");
        auto pair =
            std::find_if(entry.Filters.begin(), entry.Filters.begin() + static_cast<std::ptrdiff_t>(filters),
                         [&](const RMEFilterRec& f) {
                             return f.ExFilter == element.exFilter && f.EmFilter == element.emFilter;
                         });
        if (pair == entry.Filters.begin() + static_cast<std::ptrdiff_t>(filters)) {
            entry.Filters.resize(filters);
            entry.Filters.push_back(RMEFilterRec{element.exFilter, element.emFilter, 0.0});
            entry.FilterCount = static_cast<std::int16_t>(filters + 1);
            pair = entry.Filters.end() - 1;
        }
        pair->Value = element.value;
        rec.Dirty = true;
    });
}

void SetUserDefinedFluorName(ODDocRec& rec, const std::string& name) {
    rec.PSDocOriginal.Header.FluorName = name;
    rec.PSDoc.Header.FluorName = name;
}

}  // namespace opticaldata
