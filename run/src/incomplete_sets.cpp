#include "run/incomplete_sets.h"

#include "common/failure.h"

#include <algorithm>
#include <vector>

namespace run {

namespace {

// What the deletion needs of the dropped set, taken before the set list shrinks
// (the caller's set may be an entry of it).
struct DroppedSet {
    std::int32_t ODBBeg = 0;
    std::int32_t DCSSemanticDataType = 0;
    std::vector<std::int32_t> readings;  // its own, ascending
};

DroppedSet of(const analysis::DCSRec& set) {
    DroppedSet d{set.ODBBeg, set.DCSSemanticDataType, {}};
    const std::size_t pop = static_cast<std::size_t>(std::max<std::int32_t>(0, set.Pop));
    for (std::size_t p = 0; p < pop && p < set.ODBIndexList.size(); ++p)
        d.readings.push_back(set.ODBIndexList[p]);
    std::sort(d.readings.begin(), d.readings.end());
    return d;
}

// Only the set's own readings leave the list: the reading of the next repeat that
// closed it, and readings of other steps, stay and are scanned again, so a short
// step costs no complete cycle after it.
void cut(analysis::DataAnalyst& analyst, const DroppedSet& dropped) {
    opticaldata::ODDocRec& rec = analyst.Record();
    std::vector<opticaldata::OpticalDataListEntry>& list = rec.OpticalDataList;
    std::int32_t erased = 0;
    for (auto r = dropped.readings.rbegin(); r != dropped.readings.rend(); ++r) {
        if (*r < 0 || static_cast<std::size_t>(*r) >= list.size()) continue;
        list.erase(list.begin() + *r);
        ++erased;
    }
    // A set holds readings of one kind, melt or not.
    rec.DataCount = std::max<std::int32_t>(0, rec.DataCount - erased);
    if (dropped.DCSSemanticDataType == kMeltSet) {
        rec.MCDataCount = std::max<std::int32_t>(0, rec.MCDataCount - erased);
    } else {
        rec.QCDataCount = std::max<std::int32_t>(0, rec.QCDataCount - erased);
    }
    analyst.SetODMasterRecDirtyState(true);
}

// Readings that stay in the list are left out of the counts while the analysis
// runs again over the sets kept (the caller counts them back afterwards).
void hide(analysis::DataAnalyst& analyst, const DroppedSet& dropped) {
    opticaldata::ODDocRec& rec = analyst.Record();
    const std::int32_t readings = std::max<std::int32_t>(0, dropped.ODBBeg);
    rec.DataCount = readings;
    if (dropped.DCSSemanticDataType == kMeltSet) {
        rec.MCDataCount = readings - rec.QCDataCount;
    } else {
        rec.QCDataCount = readings;
        rec.MCDataCount = 0;
    }
}

void recount(analysis::DataAnalyst& analyst, std::int32_t kept, const DroppedSet& dropped) {
    analysis::PCRDataAnalysisRec& a = analyst.State().DataAnalysis;
    a.DCSCount = kept;
    a.ClosedDCSCount = kept;
    if (dropped.DCSSemanticDataType == kPCRSet) {
        a.ClosedQCDCSCount = kept;
        a.ClosedMCDCSCount = 0;
    } else {
        a.ClosedMCDCSCount = kept - a.ClosedQCDCSCount;
    }
    // The scan starts again where the dropped set began.
    a.LastScannedODB = std::max<std::int32_t>(0, dropped.ODBBeg);
    // The set list holds the sets counted: the next reading opens the set after
    // the last one kept, and the dropped sets' storage is used again.
    analysis::AnalysisState& state = analyst.State();
    const std::size_t keep = static_cast<std::size_t>(std::max<std::int32_t>(0, kept));
    while (state.DCSList.size() > keep) {
        state.SpareDCS.push_back(std::move(state.DCSList.back()));
        state.DCSList.pop_back();
    }
}

}  // namespace

void DeleteIncompleteDCS(analysis::DataAnalyst& analyst, SavedReadingCounts& saved, std::int32_t kept,
                         const analysis::DCSRec& dropped) {
    common::TrappedVoid("DeleteIncompleteDCS", [&] {
        const opticaldata::ODDocRec& rec = analyst.Record();
        saved = {false, rec.DataCount, rec.MCDataCount, rec.QCDataCount};
        const DroppedSet set = of(dropped);
        if (analyst.IsFailingDCSTruncatable(kept)) {
            cut(analyst, set);
        } else {
            saved.NotTruncated = true;
            hide(analyst, set);
        }
        recount(analyst, kept, set);
    });
}

void DeleteIncompleteDCSUnconditional(analysis::DataAnalyst& analyst, std::int32_t kept,
                                      const analysis::DCSRec& dropped) {
    common::TrappedVoid("DeleteIncompleteDCSUnconditional", [&] {
        const DroppedSet set = of(dropped);
        cut(analyst, set);
        recount(analyst, kept, set);
    });
}

}  // namespace run
