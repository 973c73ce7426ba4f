// The run as the real-time analysis reaches it: whether the head still runs, the
// protocol status word started over, the record dumps, and the recoveries from
// analysis results about incomplete, missing and too short data sets.
#pragma once

#include "analysis/amp_analysis.h"
#include "analysis/analysis_roles.h"
#include "analysis/da_advisories.h"
#include "analysis/data_analyst.h"
#include "run/incomplete_sets.h"
#include "run/run_poller.h"
#include "run/run_state.h"

#include <cstdint>
#include <string>

namespace run {

// "DAR: StCnt=.. ClStCnt=.. LstScnODB=.. LstODB=.. LstAnSt=.."
std::string FormatPCRDataAnalysisRecDiagnostic(const analysis::DataAnalyst& analyst);
// "DCS: ODBBeg=.. ODBEnd=.. Pop=.. Cycle=.. Cmplt=T|F"
std::string FormatPCRDataCandidateSetDiagnostic(const analysis::DCSRec& set);
// "AC: NmSer=.. PPSer=.." and, with data, the first series' first point.
std::string FormatPCRAmpCycleDataDiagnostic(const analysis::PCRAmpCycleData& data);

class RunAnalysisHooks final : public analysis::RunHooks,
                               public analysis::PartialRecalculation,
                               public analysis::BaseLineFaultRun {
public:
    RunAnalysisHooks(analysis::DataAnalyst& analyst, analysis::AmpAnalysis& amp, RunState& run,
                     RunPoller& poller)
        : analyst_(analyst), amp_(amp), run_(run), poller_(poller) {}

    bool IsProtocolRunning(std::int16_t head) override { return run_.IsProtocolRunning(head); }
    std::int32_t RunListRunState(std::int16_t head) override { return run_.RunList(head).RunState; }
    void ClearProtocolStatusWord() override { poller_.ClearPSW(analyst_.Record().Head); }
    std::int32_t HandleFirstMeltCurveDCSAborted(std::int16_t head) override;
    std::int32_t HandleDCSNotClosed(std::int16_t head) override;
    std::int32_t HandleDCSSkipped(std::int16_t head) override;
    std::int32_t HandleMCReadingsInsufficient(std::int16_t head) override;
    void DisplayPCRDARDCSDiags() override;
    void LogPCRAmpCycleDataDiagnostic() override;
    void ClearDAFaultRec() override { common::DAFault() = {}; }
    BaseLineFaultRun* BaseLineRun() override;

    // ---- A recalculation of the amplification data after new melt counts ----
    // kind 1: the chart rebuilt for the selected dye layer's analysis wells.
    std::int32_t ManagePartialRecalc(std::int16_t head, std::int32_t kind) override;

    // ---- The run a baseline fault ends ----
    std::int32_t CurrentRunState() override { return run_.CurrentRun().HeadStatus.RunState; }
    void StopRun() override { run_.rtuProtocolExecSend(exec::Stop); }

private:
    // The analysis record reset for the data's plate, the raw-data filter and the
    // deconvolution rebuilt; 0 or the first failure.
    std::int32_t rebuild(bool active);
    // 1 when the PCR part of the list holds readings, else 2.
    std::int32_t updateKind() const;
    std::int32_t lastClosedSet() const;
    // A dropped set is written to the data file at once only while the run takes
    // the data or when the user has the file saved automatically: a file opened
    // for analysis keeps its readings on disk until the user saves.
    void saveAfterDrop(std::int16_t head);
    // Drops set `kept` and keeps the sets before it (unconditional: always cut from
    // the list); a set of the run's own readings is noted for the end of the run.
    // Answers the counts before (and whether the readings stayed, only hidden).
    SavedReadingCounts dropSet(std::int16_t head, std::int32_t kept, bool unconditional);

    analysis::DataAnalyst& analyst_;
    analysis::AmpAnalysis& amp_;
    RunState& run_;
    RunPoller& poller_;
};

}  // namespace run
