/*
 * Carries out what the analysis asks for when a set of readings turns out too short, and writes
 * the analysis diagnostics. A handler finds the set from the closed counts, has its readings
 * deleted, saves where that applies, then rebuilds the filtered and deconvolved data and redraws
 * the chart if analysis is active. The handlers share the analyst's record and state, which each
 * step changes for the next, so deletion has to precede the rebuild and the rebuild the redraw.
 * ManagePartialRecalc is the lighter path: it resets threshold results and recomputes without
 * deleting readings.
 */
#include "run/result_handlers.h"

#include "common/checked_index.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/raisers.h"
#include "platform/vbnum.h"
#include "run/incomplete_sets.h"

#include <algorithm>
#include <vector>

namespace run {

namespace {

constexpr std::int32_t kStatusNoDataReadings = 1299;
constexpr std::int32_t kStatusNoClosedCycles = 1259;
// ManagePartialRecalc turns this status into success, as having nothing to add is no failure
// there.
constexpr std::int32_t kStatusNothingNew = 1231;

}  // namespace

std::string FormatPCRDataAnalysisRecDiagnostic(const analysis::DataAnalyst& analyst) {
    const analysis::PCRDataAnalysisRec& a = analyst.State().DataAnalysis;
    return "DAR: StCnt=" + std::to_string(a.DCSCount) + " ClStCnt=" + std::to_string(a.ClosedDCSCount) +
           " LstScnODB=" + std::to_string(a.LastScannedODB) +
           " LstODB=" + std::to_string(analyst.Record().DataCount) +
           " LstAnSt=" + std::to_string(a.LastAnalysedDCS);
}

std::string FormatPCRDataCandidateSetDiagnostic(const analysis::DCSRec& set) {
    return "DCS: ODBBeg=" + std::to_string(set.ODBBeg) + " ODBEnd=" + std::to_string(set.ODBEnd) +
           " Pop=" + std::to_string(set.Pop) + " Cycle=" + std::to_string(set.Cycle) +
           " Cmplt=" + (set.Complete != 0 ? "T" : "F");
}

// Samples only the first series and its first point. The guard tests the vectors as well as the
// counts, because front() on an empty vector is undefined; a series without points shows 0 for
// Amp.
std::string FormatPCRAmpCycleDataDiagnostic(const analysis::PCRAmpCycleData& data) {
    std::string line = "AC: NmSer=" + std::to_string(data.NmSer) + " PPSer=" + std::to_string(data.PPSer);
    if (data.NmSer > 0 && data.PPSer > 0 && !data.Series.empty() && !data.TmBs.empty()) {
        const analysis::PCRAmpSeriesRec& s = data.Series.front();
        line += " TmBs=" + platform::vb::ToText(data.TmBs.front()) + " SerNum=" + std::to_string(s.SerNum) +
                " Amp=" + platform::vb::ToText(s.Points.empty() ? 0.0 : s.Points.front().Amp) +
                " WlIdx=" + std::to_string(s.WlIdx) + " FlrId=" + std::to_string(s.FlrId);
    }
    return line;
}

void RunAnalysisHooks::DisplayPCRDARDCSDiags() {
    const common::DADiagnosticsRec& d = common::DADiagnostics();
    if (d.PCRDataAnalysisRec) common::AddDiagnosticLine(FormatPCRDataAnalysisRecDiagnostic(analyst_));
    if (!d.PCRDataCandidateSet) return;
    const analysis::AnalysisState& state = analyst_.State();
    // A negative DCSCount becomes 0 before the cast, which would otherwise turn it into a huge
    // size.
    const std::size_t sets =
        std::min(state.DCSList.size(), static_cast<std::size_t>(std::max(state.DataAnalysis.DCSCount, 0)));
    for (std::size_t i = 0; i < sets; ++i)
        common::AddDiagnosticLine(FormatPCRDataCandidateSetDiagnostic(state.DCSList[i]));
}

void RunAnalysisHooks::LogPCRAmpCycleDataDiagnostic() {
    common::AddDiagnosticLine(FormatPCRAmpCycleDataDiagnostic(analyst_.State().DisplayData));
}

// Offers this object as the run behind a baseline fault only while head 0 has a protocol Running
// or Paused; otherwise callers get a null pointer.
analysis::BaseLineFaultRun* RunAnalysisHooks::BaseLineRun() {
    const std::int32_t state = CurrentRunState();
    return run_.IsProtocolRunning(0) && (state == headstate::Running || state == headstate::Paused) ? this
                                                                                                    : nullptr;
}

// Sets are indexed from 0, so 45 closed sets give 44. With none closed the result is 0, not -1.
std::int32_t RunAnalysisHooks::lastClosedSet() const {
    return std::max(0, analyst_.State().DataAnalysis.ClosedDCSCount - 1);
}

// Depends on the record's present count, so the handlers call it after the drop and the rebuild.
std::int32_t RunAnalysisHooks::updateKind() const {
    return analyst_.Record().QCDataCount > 0 ? 1 : 2;
}

// Repeats the analysis from the readings still in the record. The deconvolution pass runs only if
// the raw filter pass succeeded, and the first nonzero status is returned. With active true, the
// flag is raised after the record is initialised and before the passes run.
std::int32_t RunAnalysisHooks::rebuild(bool active) {
    amp_.InitPCRDataAnalysisRec(analyst_.Record().PSDoc.Header.PlateSetupUse, false, false);
    if (active) analyst_.State().DataAnalysis.AnalysisActive = -1;
    analysis::LoadedDataPasses& passes = amp_.Services().passes.get();
    std::int32_t status = passes.InitRawDataFilter(true, false, true);
    if (status == 0) status = passes.InitDeconvolutionDatabase(false, true);
    return status;
}

void RunAnalysisHooks::saveAfterDrop(std::int16_t head) {
    if (poller_.AnalysesRunData(head) || analyst_.Record().UserDataAnalysis.AutoSaveOPDFile != 0)
        analyst_.SaveODMasterRec(head);
}

// Deletes one set and, for the run's own data, records how many readings went. The loss is
// measured from the list size before and after, so a delete that removes nothing is not noted.
// With unconditional true the returned counts keep their defaults.
SavedReadingCounts RunAnalysisHooks::dropSet(std::int16_t head, std::int32_t kept, bool unconditional) {
    const analysis::DCSRec& set = common::detail::At(analyst_.State().DCSList, kept);
    const bool runData = poller_.AnalysesRunData(head);
    opticaldata::ODDocRec& rec = analyst_.Record();
    const std::size_t before = rec.OpticalDataList.size();
    // Copied before the delete, because set refers into DCSList, which the deletion may change.
    const std::int16_t stage = set.Stage;
    const std::int16_t repeat = set.Cycle;
    const bool melt = set.DCSSemanticDataType == kMeltSet;
    SavedReadingCounts saved;
    if (unconditional) {
        DeleteIncompleteDCSUnconditional(analyst_, kept, set);
    } else {
        DeleteIncompleteDCS(analyst_, saved, kept, set);
    }
    const std::size_t after = rec.OpticalDataList.size();
    if (!runData || after >= before) return saved;
    // The run's own readings of a set too short: the file leaves them out on
    // purpose, and the end of the run names the set.
    rec.DroppedReadings += static_cast<std::int32_t>(before - after);
    poller_.NoteDroppedSet(stage, repeat, melt);
    return saved;
}

std::int32_t RunAnalysisHooks::HandleDCSNotClosed(std::int16_t head) {
    return common::Trapped("HandleDCSNotClosed", [&]() -> std::int32_t {
        const std::int32_t k = lastClosedSet();
        const SavedReadingCounts saved = dropSet(head, k, false);
        // Readings that could not be truncated are still in the list, so there is no shortened
        // record to save.
        if (!saved.NotTruncated) saveAfterDrop(head);
        analysis::AnalysisState& state = analyst_.State();
        if (state.CollectAfterRunDataPending == 0) analysis::modDataAnalyst::ClearCurveFitBaselineData(state);
        std::int32_t result = 0;
        // Tested before the rebuild, which is called without raising the flag; it is raised below
        // only once readings are known to remain.
        if (state.DataAnalysis.AnalysisActive != 0) {
            result = rebuild(false);
            if (result == 0 && analyst_.Record().DataCount == 0) {
                common::modRaiseErr::Raise_ERROR_NO_DATA_READINGS("HandleDCSNotClosed",
                                                                  analyst_.Record().FilePath, true);
                result = kStatusNoDataReadings;
            } else if (result == 0) {
                state.DataAnalysis.AnalysisActive = -1;
                result = amp_.UpdatePCRChart(head, updateKind());
            }
        }
        // Readings that stay in the list stay counted.
        if (saved.NotTruncated) {
            opticaldata::ODDocRec& rec = analyst_.Record();
            // Written last, so the rebuild and the chart update work with the counts the drop
            // left.
            rec.DataCount = saved.Readings;
            rec.MCDataCount = saved.MeltReadings;
            rec.QCDataCount = saved.PCRReadings;
        }
        return result;
    });
}

std::int32_t RunAnalysisHooks::HandleDCSSkipped(std::int16_t head) {
    return common::Trapped("HandleDCSSkipped", [&]() -> std::int32_t {
        const std::int32_t k = lastClosedSet();
        dropSet(head, k, true);
        saveAfterDrop(head);
        if (analyst_.State().DataAnalysis.AnalysisActive == 0) return 0;
        const std::int32_t status = rebuild(false);
        return status != 0 ? status : amp_.UpdatePCRChart(head, updateKind());
    });
}

// Drops the closed melt sets from the last one backwards, so the indexes still to come are not
// shifted by a removal. With 45 closed sets, 5 of them melt, it drops 44 down to 40.
std::int32_t RunAnalysisHooks::HandleMCReadingsInsufficient(std::int16_t head) {
    return common::Trapped("HandleMCReadingsInsufficient", [&]() -> std::int32_t {
        const std::int32_t k = lastClosedSet();
        // Both counts are taken before the loop, so changes made by the drops do not alter its
        // range.
        const std::int32_t melt = analyst_.State().DataAnalysis.ClosedMCDCSCount;
        for (std::int32_t j = 0; j < melt && k - j >= 0; ++j) dropSet(head, k - j, true);
        saveAfterDrop(head);
        if (analyst_.State().DataAnalysis.AnalysisActive == 0) return 0;
        const std::int32_t status = rebuild(true);
        return status != 0 ? status : amp_.UpdatePCRChart(head, updateKind());
    });
}

// Needs at least two closed QC sets to go on; with fewer it reports the error and deletes nothing.
std::int32_t RunAnalysisHooks::HandleFirstMeltCurveDCSAborted(std::int16_t) {
    return common::Trapped("HandleFirstMeltCurveDCSAborted", [&]() -> std::int32_t {
        analysis::AnalysisState& state = analyst_.State();
        if (state.DataAnalysis.ClosedQCDCSCount < 2) {
            common::modRaiseErr::Raise_ERROR_NO_CLOSED_CYCLES("HandleFirstMeltCurveDCSAborted",
                                                              analyst_.Record().FilePath, true);
            return kStatusNoClosedCycles;
        }
        // Uses DCSCount, not the closed count, since the aborted set is the last in the list and
        // may still be open.
        const std::int32_t last = state.DataAnalysis.DCSCount - 1;
        if (last >= 0 && common::detail::At(state.DCSList, last).DCSSemanticDataType == kMeltSet)
            DeleteIncompleteDCSUnconditional(analyst_, last, common::detail::At(state.DCSList, last));
        return 0;
    });
}

// Clears crossings, standard curve and the last analysed position so that the thresholds are
// worked out afresh. For a kind other than 1 only this reset and the mouse pointer call take
// effect.
std::int32_t RunAnalysisHooks::ManagePartialRecalc(std::int16_t head, std::int32_t kind) {
    return common::Trapped("ManagePartialRecalc", [&]() -> std::int32_t {
        analysis::AnalysisState& state = analyst_.State();
        for (analysis::PCRBaseLineSeriesRec& series : state.BaseLine.SeriesList) {
            series.ThresholdCrossed = 0;
            series.Crossing = {};
        }
        state.StdCurve = {};
        state.DataAnalysis.LastAnalysedDCS = 0;
        const bool active = state.DataAnalysis.AnalysisActive != 0;
        // Stays 0 when analysis is inactive, and the preparation below is then called with no
        // wells.
        std::int16_t count = 0;
        std::vector<std::int16_t> wells;
        if (active) analyst_.GetSDLActiveWellListAnalysis(count, wells);
        analysis::AmpChart& chart = amp_.Windows().ampChart.get();
        std::int32_t result = 0;
        if (kind == 1) {
            if (active) chart.CreateChartAC(head, count, wells);
            const bool collecting = run_.WellFactorModes().QueryWellFactorRec().Collecting;
            result = amp_.PreparePCRAmpCycleDataPostDecon(count, amp_.IsPCRThresholdComputable(), collecting);
            if (result == 0 && !collecting) result = chart.UpdateChartAC(head, state.DisplayData.NmSer);
            // Reported to the user here and then cleared, so the caller does not treat it as a
            // failed recalculation.
            if (result == kStatusNoClosedCycles) {
                common::modRaiseErr::Raise_ERROR_NO_CLOSED_CYCLES("ManagePartialRecalc",
                                                                  analyst_.Record().FilePath, true);
                result = 0;
            }
            if (result == kStatusNothingNew) result = 0;
        }
        chart.SetMousePointerAC(0);
        return result;
    });
}

}  // namespace run
