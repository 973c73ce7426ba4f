// The sets of a new analysis reuse the storage of the sets the analysis before
// emptied: every list keeps its capacity, every value is new.
#include "analysis/analysis_records.h"
#include "analysis/raw_data_filter.h"

#include <utility>

namespace analysis {

namespace {

// A record as a new one, its lists' storage kept. Every field is listed: a new
// field needs its line here.
void Reset(CompositeWellDataRec& r) {
    r.InnerList.clear();
    r.OuterList.clear();
    r.ResultRFUList.clear();
    r.XList.clear();
    r.Capacity = 0;
    r.Population = 0;
    r.WellInfoIndex = 0;
}

void Reset(SDLWellDataRec& r) {
    r.RFUList.clear();
    r.XList.clear();
    r.Capacity = 0;
    r.Population = 0;
    r.Zero = 0.0f;
    r.MeanRFU = 0.0f;
    r.SDRFU = 0.0f;
    r.MeanSubsetCount = 0;
    r.MeanSubsetCenter = 0;
    r.BaseLineSubsetOffset = 0;
    r.BaseLineSubsetCount = 0;
    r.WellInfoIndex = 0;
}

template <class Master, class Well>
void Size(Master& master, std::vector<Well>& list, std::size_t n, bool reset = true) {
    if (list.empty()) list.swap(master.SpareWells);
    list.resize(n);
    if (reset)
        for (Well& w : list) Reset(w);
}

// The master's wells go to its spare storage: the list reads as empty.
template <class Master, class Well>
void Stash(Master& master, std::vector<Well>& list) {
    if (list.empty()) return;
    if (master.SpareWells.empty()) {
        master.SpareWells.swap(list);
    } else {
        list.clear();
    }
}

template <class Master>
void SizeMasters(std::vector<Master>& list, std::vector<Master>& spare, std::size_t n) {
    if (list.empty()) list.swap(spare);
    list.resize(n);
}

}  // namespace

void SizeWellList(CompositeMasterRec& master, std::size_t n) {
    Size(master, master.CompositeWellDataRecList, n);
}

void SizeWellList(SDLMasterRec& master, std::size_t n) {
    Size(master, master.SDLWellDataRecList, n);
}

void SizeWellListToRefill(CompositeMasterRec& master, std::size_t n) {
    Size(master, master.CompositeWellDataRecList, n, false);
}

void ResetWellRecordsFrom(CompositeMasterRec& master, std::size_t first) {
    auto& list = master.CompositeWellDataRecList;
    for (std::size_t w = first; w < list.size(); ++w) Reset(list[w]);
}

void SizeCompositeMasterRecList(DCSRec& dcs, std::size_t n) {
    SizeMasters(dcs.CompositeMasterRecList, dcs.SpareCompositeMasterRecList, n);
    for (CompositeMasterRec& m : dcs.CompositeMasterRecList) {
        Stash(m, m.CompositeWellDataRecList);
        m.DyeLayer = 0;
        m.FilterPairCode = 0;
    }
}

void SizeSDLMasterRecList(DCSRec& dcs, std::size_t n) {
    SizeMasters(dcs.SDLMasterRecList, dcs.SpareSDLMasterRecList, n);
    for (SDLMasterRec& m : dcs.SDLMasterRecList) {
        Stash(m, m.SDLWellDataRecList);
        m.DyeLayer = 0;
        m.FluorKind = 0;
        m.WellCount = 0;
        m.FluorAux = 0;
    }
}

DCSRec TakeDCS(std::vector<DCSRec>& spare) {
    DCSRec set;
    if (spare.empty()) return set;
    DCSRec& old = spare.back();
    set.ODBIndexList.swap(old.ODBIndexList);
    set.ODBIndexList.clear();
    // Lists in use go to the spare storage; a set that never filled them keeps its spare.
    set.SpareCompositeMasterRecList.swap(old.CompositeMasterRecList.empty() ? old.SpareCompositeMasterRecList
                                                                            : old.CompositeMasterRecList);
    set.SpareSDLMasterRecList.swap(old.SDLMasterRecList.empty() ? old.SpareSDLMasterRecList
                                                                : old.SDLMasterRecList);
    spare.pop_back();
    return set;
}

void RecycleDCSList(std::vector<DCSRec>& list, std::vector<DCSRec>& spare, std::size_t sets) {
    // Last set first: the next pass takes them back in their order.
    for (auto it = list.rbegin(); it != list.rend(); ++it) spare.push_back(std::move(*it));
    list.clear();
    for (std::size_t k = 0; k < sets; ++k) list.push_back(TakeDCS(spare));
}

}  // namespace analysis
