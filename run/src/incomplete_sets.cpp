#include "run/incomplete_sets.h"

#include "common/failure.h"

#include <algorithm>

namespace run {

namespace {

constexpr std::int32_t kPCRSet = 1;
constexpr std::int32_t kMeltSet = 2;

// What the deletion needs of the dropped set, taken before the set list shrinks
// (the caller's set may be an entry of it).
struct DroppedSet {
    std::int32_t ODBBeg = 0;
    std::int32_t DCSSemanticDataType = 0;
};

DroppedSet of(const analysis::DCSRec& set) {
    return {set.ODBBeg, set.DCSSemanticDataType};
}

void cut(analysis::DataAnalyst& analyst, const DroppedSet& dropped) {
    opticaldata::ODDocRec& rec = analyst.Record();
    // A set that begins with the first reading leaves no reading behind.
    const std::size_t keep =
        dropped.ODBBeg <= 0 ? 0 : static_cast<std::size_t>(std::max<std::int32_t>(0, dropped.ODBBeg - 1)) + 1;
    if (rec.OpticalDataList.size() > keep) rec.OpticalDataList.resize(keep);
    analyst.SetODMasterRecDirtyState(true);
}

void recount(analysis::DataAnalyst& analyst, std::int32_t kept, const DroppedSet& dropped) {
    opticaldata::ODDocRec& rec = analyst.Record();
    analysis::PCRDataAnalysisRec& a = analyst.State().DataAnalysis;
    const std::int32_t readings = dropped.ODBBeg <= 0 ? 0 : std::max<std::int32_t>(0, dropped.ODBBeg - 1) + 1;
    rec.DataCount = readings;
    if (dropped.DCSSemanticDataType == kMeltSet) {
        rec.MCDataCount = readings - rec.QCDataCount;
    } else {
        rec.QCDataCount = readings;
        rec.MCDataCount = 0;
    }
    a.DCSCount = kept;
    a.ClosedDCSCount = kept;
    if (dropped.DCSSemanticDataType == kPCRSet) {
        a.ClosedQCDCSCount = kept;
        a.ClosedMCDCSCount = 0;
    } else {
        a.ClosedMCDCSCount = kept - a.ClosedQCDCSCount;
    }
    a.LastScannedODB = readings;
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
