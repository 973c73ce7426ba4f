#include "run/incomplete_sets.h"

#include "common/failure.h"

#include <algorithm>

namespace run {

namespace {

constexpr std::int32_t kPCRSet = 1;
constexpr std::int32_t kMeltSet = 2;

void cut(analysis::DataAnalyst& analyst, const analysis::DCSRec& dropped) {
    opticaldata::ODDocRec& rec = analyst.Record();
    // A set that begins with the first reading leaves no reading behind.
    const std::size_t keep =
        dropped.ODBBeg <= 0 ? 0 : static_cast<std::size_t>(std::max<std::int32_t>(0, dropped.ODBBeg - 1)) + 1;
    if (rec.OpticalDataList.size() > keep) rec.OpticalDataList.resize(keep);
    analyst.SetODMasterRecDirtyState(true);
}

void recount(analysis::DataAnalyst& analyst, std::int32_t kept, const analysis::DCSRec& dropped) {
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
}

}  // namespace

void DeleteIncompleteDCS(analysis::DataAnalyst& analyst, SavedReadingCounts& saved, std::int32_t kept,
                         const analysis::DCSRec& dropped) {
    common::TrappedVoid("DeleteIncompleteDCS", [&] {
        const opticaldata::ODDocRec& rec = analyst.Record();
        saved = {false, rec.DataCount, rec.MCDataCount, rec.QCDataCount};
        if (analyst.IsFailingDCSTruncatable(kept)) {
            cut(analyst, dropped);
        } else {
            saved.NotTruncated = true;
        }
        recount(analyst, kept, dropped);
    });
}

void DeleteIncompleteDCSUnconditional(analysis::DataAnalyst& analyst, std::int32_t kept,
                                      const analysis::DCSRec& dropped) {
    common::TrappedVoid("DeleteIncompleteDCSUnconditional", [&] {
        cut(analyst, dropped);
        recount(analyst, kept, dropped);
    });
}

}  // namespace run
