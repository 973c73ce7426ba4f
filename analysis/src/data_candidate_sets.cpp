/*
 * Copies the latest well values of a head into the optical data record as one new reading, then
 * groups the readings into sets that share a stage and a repeat. TransferData has to run first,
 * because UpdatePCRDataCandidateSet works from the DataCount it raises, opens a set when one is
 * needed and hands over to TestPCRDataCandidateSet. That scan resumes at LastScannedODB, attaches
 * readings to the newest set and, once the set closes, filters and deconvolutes it. The record,
 * DCSList and the counters in DataAnalysis are shared state that has to stay in step. The query
 * functions only read it.
 */
#include "analysis/data_candidate_sets.h"
#include "platesetup/plate_edit.h"

#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/frmDiagnosticsMngr.h"
#include "opticaldata/reading_select.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace analysis::modDataAnalyst {

namespace {

// ODBIndexList grows by this many slots whenever Pop reaches ODBCapacity, so an empty list goes to
// 50 and then 100. Closing the set trims it back to Pop.
constexpr std::int32_t kIndexListStep = 50;

using common::detail::At;

// Heads are numbered 0 and 1. TransferData calls this outside a Trapped wrapper, so there a bad
// head leaves as an exception.
void CheckHead(std::int16_t head) {
    if (head < 0 || head > 1) throw std::out_of_range("Subscript out of range");
}

}  // namespace

// Returns 1116 and leaves the record untouched when the plate is set up for neither regular PCR
// nor pure dye calibration.
std::int32_t TransferData(DataAnalyst& analyst, DCSServices& services, std::int16_t head) {
    CheckHead(head);
    const opticaldata::PSDocRec& plate = analyst.HeadState(head).RunPlateSetup;
    const std::int16_t use = plate.Header.PlateSetupUse;
    if (use != opticaldata::kUseRegularPCR && use != opticaldata::kUsePureDyeCalibration) return 1116;
    const std::int32_t status = TransferPCRData(analyst, services, head, plate);
    const auto& list = analyst.Record().OpticalDataList;
    if (status == 0 && !list.empty() && common::DADiagnostics().TransferData) {
        common::AddDiagnosticLine("TD: ODMRB record " + std::to_string(list.size() - 1) + " is " +
                                  std::to_string(list.back().Wells.size()) + " subrecords.");
    }
    return status;
}

// Everything that is looked up per well, and the header, is gathered in a local reading first. The
// record changes only after that, so a bad well index leaves it as it was.
std::int32_t TransferPCRData(DataAnalyst& analyst, DCSServices& services, std::int16_t head,
                             const opticaldata::PSDocRec& runPlateSetup) {
    return common::Trapped("TransferPCRData", [&]() -> std::int32_t {
        CheckHead(head);
        // Only the rows in use: the table keeps one empty row behind its count.
        const auto wells = platesetup::modPSUtils::DocumentWells(runPlateSetup);
        const std::size_t n = wells.size();
        // One plate has 96 wells, which also keeps n within the 16-bit count passed to the header.
        if (n > 96) throw std::out_of_range("Subscript out of range");
        opticaldata::OpticalDataListEntry reading;
        reading.Wells.reserve(n);
        for (const opticaldata::WellInfoRec& info : wells) {
            if (info.WellIndex < 0 || info.WellIndex > 95) throw std::out_of_range("Subscript out of range");
            opticaldata::ODLWellValueRec value = services.LastWellValue(info.WellIndex);
            // The index from the plate setup overrides whatever LastWellValue put there, so the
            // stored value agrees with the setup.
            value.WellIndex = info.WellIndex;
            reading.Wells.push_back(value);
        }
        services.LoadOpticalDataListHeader(reading.Header, head, static_cast<std::int16_t>(n));
        opticaldata::ODDocRec& rec = analyst.Record();
        rec.Dirty = true;
        rec.Head = head;
        // The list may hold a spare entry behind its count (an empty file, a restart).
        if (rec.OpticalDataList.size() > static_cast<std::size_t>(std::max(rec.DataCount, 0)))
            rec.OpticalDataList.resize(static_cast<std::size_t>(std::max(rec.DataCount, 0)));
        // The append must follow the trim above. With DataCount 0 and one spare entry the list is
        // cut to nothing, the reading lands at index 0 and DataCount becomes 1; without the trim
        // it would sit at index 1.
        rec.OpticalDataList.push_back(reading);
        rec.DataCount += 1;
        opticaldata::modDAUtils2::PartitionODBData(rec, reading.Header);
        analyst.UpdateSaturationControlRec(reading.Header.ExposureCode);
        return 0;
    });
}

// Call it again while readings are pending: one call closes one set at most. It returns 0 without
// scanning when there is nothing beyond the end of the last set.
std::int32_t UpdatePCRDataCandidateSet(DataAnalyst& analyst, DCSServices& services) {
    return common::Trapped("UpdatePCRDataCandidateSet", [&]() -> std::int32_t {
        PCRDataAnalysisRec& da = analyst.State().DataAnalysis;
        std::vector<DCSRec>& list = analyst.State().DCSList;
        const std::int32_t n = analyst.Record().DataCount;
        if (da.DCSCount == 0) {
            if (n <= 0) return 0;
            // Sets left from an earlier analysis move to the spare storage, and one new set takes
            // their place.
            RecycleDCSList(list, analyst.State().SpareDCS, 1);
            da.DCSCount = 1;
            return TestPCRDataCandidateSet(analyst, services);
        }
        // The code below takes the back of the list as the newest set, which holds only while
        // DCSCount equals the list's size.
        if (static_cast<std::size_t>(da.DCSCount) != list.size())
            throw std::out_of_range("Subscript out of range");
        const DCSRec& last = list.back();
        if (n - 1 <= last.ODBEnd) return 0;
        if (last.Complete != 0) {
            DCSRec next = TakeDCS(analyst.State().SpareDCS);
            // ODBEnd is read before the push_back, which may move the list's storage and leave the
            // reference "last" invalid.
            next.ODBBeg = last.ODBEnd + 1;
            list.push_back(std::move(next));
            da.DCSCount += 1;
        }
        return TestPCRDataCandidateSet(analyst, services);
    });
}

// A set closes on a reading with a higher repeat or a higher stage, whether or not that reading
// takes part in the analysis. It also closes on the last reading of the record when the protocol
// is not running.
bool IsDCSClosable(const DataAnalyst& analyst, DCSServices& services, const DCSRec& dcs,
                   std::int32_t reading) {
    // An empty set stays open, so readings that take no part can pass before the first one that
    // does.
    if (dcs.Pop < 1) return false;
    const opticaldata::ODDocRec& rec = analyst.Record();
    const opticaldata::PCRHeadStatusB& hs = At(rec.OpticalDataList, reading).Header.HeadStatus;
    if (hs.Repeat > dcs.Cycle) return true;
    if (hs.Stage > dcs.Stage) return true;
    return !services.IsProtocolRunning(rec.Head) && reading == rec.DataCount - 1;
}

// Scans forward until the current set closes or the readings run out. Needs DCSCount of at least
// 1, since the set at DCSCount - 1 is the one being filled.
std::int32_t TestPCRDataCandidateSet(DataAnalyst& analyst, DCSServices& services) {
    return common::Trapped("TestPCRDataCandidateSet", [&]() -> std::int32_t {
        PCRDataAnalysisRec& da = analyst.State().DataAnalysis;
        const opticaldata::ODDocRec& rec = analyst.Record();
        DCSRec& dcs = At(analyst.State().DCSList, static_cast<std::int64_t>(da.DCSCount) - 1);
        const std::int32_t n = rec.DataCount;
        for (std::int32_t i = da.LastScannedODB; i <= n - 1; ++i) {
            const opticaldata::OpticalDataListHeaderB& h = At(rec.OpticalDataList, i).Header;
            const bool takesPart = opticaldata::modDAUtils2::IsDataAnalysisEnabledForReading(
                h, da.ReadingSelect, rec.PSDoc.Header.PlateSetupUse);
            bool attach = false;
            if (takesPart) {
                if (dcs.Pop == 0) {
                    // The first reading that takes part fixes the stage, repeat and data type of
                    // the whole set.
                    dcs.Stage = h.HeadStatus.Stage;
                    dcs.Cycle = h.HeadStatus.Repeat;
                    dcs.DCSSemanticDataType =
                        opticaldata::modDAUtils2::IsMeltCurveDataEnabled(h.DataCollectionFlags)
                            ? kDCSMeltCurve
                            : kDCSPCRCycle;
                    attach = true;
                } else {
                    // Stage as well as repeat: a reading of the next stage with the same
                    // repeat number belongs to the next set only.
                    attach = analyst.IsReadingInRepeat(h.HeadStatus, dcs);
                }
            }
            da.LastScannedODB = i + 1;
            if (attach) {
                if (dcs.Pop >= dcs.ODBCapacity) {
                    dcs.ODBCapacity += kIndexListStep;
                    dcs.ODBIndexList.resize(static_cast<std::size_t>(dcs.ODBCapacity));
                }
                dcs.ODBIndexList[static_cast<std::size_t>(dcs.Pop)] = i;
                dcs.Pop += 1;
            }
            if (!IsDCSClosable(analyst, services, dcs, i)) {
                // ODBEnd also passes readings that were not attached, so use ODBIndexList, not the
                // range from ODBBeg to ODBEnd, to find the members.
                dcs.ODBEnd = i;
                continue;
            }
            dcs.Complete = -1;
            da.ClosedDCSCount = da.DCSCount;
            if (dcs.DCSSemanticDataType == kDCSPCRCycle) {
                da.ClosedQCDCSCount = da.ClosedDCSCount;
            } else if (dcs.DCSSemanticDataType == kDCSMeltCurve) {
                // This relies on cycle sets closing before melt sets: with 40 cycle sets closed,
                // the first melt set makes 41 - 40 = 1.
                da.ClosedMCDCSCount = da.ClosedDCSCount - da.ClosedQCDCSCount;
            }
            if (analyst.IsReadingInRepeat(h.HeadStatus, dcs)) {
                dcs.ODBEnd = i;
            } else {
                // The closing reading belongs to the next set, so it has to be scanned again. If
                // readings 0 and 1 have repeat 1 and reading 2 has repeat 2, the set ends at 1 and
                // LastScannedODB goes back from 3 to 2.
                da.LastScannedODB -= 1;
            }
            dcs.ODBIndexList.resize(static_cast<std::size_t>(dcs.Pop));
            dcs.ODBCapacity = dcs.Pop;
            // A cycle set at or before the end of the baseline makes the threshold stale. With
            // BaseLineEnd 9, the tenth set (index 9) still clears it and the eleventh does not.
            if (da.ClosedQCDCSCount - 1 <= analyst.State().BaseLine.BaseLineEnd &&
                dcs.DCSSemanticDataType == kDCSPCRCycle) {
                analyst.State().BaseLine.ThresholdValid = 0;
            }
            std::int32_t status = services.UpdateRawDataFilter(rec, dcs);
            const bool globalFilter =
                (dcs.DCSSemanticDataType == kDCSPCRCycle ? da.PCRGlobalFilter : da.MCGlobalFilter) != 0;
            // Deconvolution needs filtered data, so it is skipped after a filter fault, and also
            // under a global filter or while well factors are collected. The set counts as closed
            // in each case.
            if (status == 0 && !globalFilter && !services.IsWellFactorCollecting()) {
                status = services.DeconvolveCompositeMasterRecList(dcs, rec.PSDoc.Header.PlateSetupUse);
            }
            return status;
        }
        return 0;
    });
}

void QueryClosedQCDCSCount(const DataAnalyst& analyst, std::int32_t& count) {
    count = analyst.State().DataAnalysis.ClosedQCDCSCount;
}

void QueryClosedMCDCSCount(const DataAnalyst& analyst, std::int32_t& count) {
    count = analyst.State().DataAnalysis.ClosedMCDCSCount;
}

// Counts the closed cycle sets plus the open one, if it is a cycle set. With 5 closed and a sixth
// in the list the result is 6, or 5 when the sixth is a melt set.
std::int32_t GetDCSCountQC(const DataAnalyst& analyst) {
    std::int32_t result = 0;
    common::TrappedVoid("GetDCSCountQC", [&] {
        const PCRDataAnalysisRec& da = analyst.State().DataAnalysis;
        result = da.ClosedQCDCSCount;
        if (result < da.DCSCount && At(analyst.State().DCSList, result).DCSSemanticDataType == kDCSPCRCycle) {
            result += 1;
        }
    });
    return result;
}

std::int32_t QueryDCSSemanticDataType(const DataAnalyst& analyst, std::int32_t dcsIndex) {
    std::int32_t type = 0;
    common::TrappedVoid("QueryDCSSemanticDataType",
                        [&] { type = At(analyst.State().DCSList, dcsIndex).DCSSemanticDataType; });
    return type;
}

// True only for the step from a reading without melt curve data to one with it. Reading 0 has no
// predecessor and gives false.
bool IsSemanticDataTypeChanged(const DataAnalyst& analyst, std::int32_t reading) {
    bool changed = false;
    common::TrappedVoid("IsSemanticDataTypeChanged", [&] {
        if (reading < 1) return;
        const auto& list = analyst.Record().OpticalDataList;
        changed =
            opticaldata::modDAUtils2::IsMeltCurveDataEnabled(At(list, reading).Header.DataCollectionFlags) &&
            !opticaldata::modDAUtils2::IsMeltCurveDataEnabled(
                At(list, reading - 1).Header.DataCollectionFlags);
    });
    return changed;
}

std::int32_t QuerySDLWellDataRec(const DataAnalyst& analyst, SDLWellDataRec& rec, std::int32_t dcsIndex,
                                 std::int16_t dyeLayerPosition, std::int16_t wellPosition) {
    return common::Trapped("QuerySDLWellDataRec", [&]() -> std::int32_t {
        const DCSRec& dcs = At(analyst.State().DCSList, dcsIndex);
        rec = At(At(dcs.SDLMasterRecList, dyeLayerPosition).SDLWellDataRecList, wellPosition);
        return 0;
    });
}

std::int32_t QuerySDLWellStats(const DataAnalyst& analyst, SDLWellStats& stats, std::int32_t dcsIndex,
                               std::int16_t dyeLayerPosition, std::int16_t wellPosition) {
    return common::Trapped("QuerySDLWellStats", [&]() -> std::int32_t {
        const DCSRec& dcs = At(analyst.State().DCSList, dcsIndex);
        const SDLWellDataRec& w =
            At(At(dcs.SDLMasterRecList, dyeLayerPosition).SDLWellDataRecList, wellPosition);
        stats = {w.Zero, w.MeanRFU, w.SDRFU};
        return 0;
    });
}

void QueryDAFaultRec(common::DAFaultRec& rec) {
    rec = common::DAFault();
}

// Returns 1057 and leaves row unchanged when the protocol has no thermal rows. The head is only
// checked for range; it does not select a row.
std::int32_t GetFirstThermalTableRec(const opticaldata::TODocRec& runProtocol, std::int16_t head,
                                     opticaldata::ThermalTableRec& row) {
    return common::Trapped("GetFirstThermalTableRec", [&]() -> std::int32_t {
        CheckHead(head);
        if (runProtocol.Header.ThermalRowCount < 1 || runProtocol.ThermalRows.empty()) return 1057;
        row = runProtocol.ThermalRows.front();
        return 0;
    });
}

}  // namespace analysis::modDataAnalyst
