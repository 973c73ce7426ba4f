// Roles of a running experiment for tests: each call is written to one shared
// log in order, queries answer what the test sets.
#pragma once

#include "run/run_roles.h"

#include <string>
#include <vector>

namespace run::testing {

// Writes its calls into a log that other roles can share, so a test can check the order of calls
// across several roles in one list.
class RecordingWindows : public RunAnalysisWindows {
public:
    // The log is held by reference: it belongs to the test and must outlive this object.
    explicit RecordingWindows(std::vector<std::string>& log) : log_(log) {}
    // The flag picks the text, so a suspension that is properly ended shows as "charts off"
    // followed later by "charts on".
    void SuspendChartRepaint(bool suspend) override { log_.push_back(suspend ? "charts off" : "charts on"); }
    void ResetMousePointers() override { log_.push_back("default pointers"); }
    void CapturePCRChartXValues() override { log_.push_back("CapturePCRChartXValues"); }
    void RedrawPCRChart() override { log_.push_back("RedrawPCRChart"); }
    void ShowMeltDerivativeWhenDisplayable() override { log_.push_back("ShowMeltDerivative"); }
    void ManageDAControls(bool realTime) override {
        log_.push_back(std::string("ManageDAControls ") + (realTime ? "1" : "0"));
    }
    void CollectAfterRunData() override { log_.push_back("CollectAfterRunData"); }
    // The argument is not logged, so setting and clearing the pending state leave the same entry.
    void SetCollectAfterRunDataPending(bool) override { log_.push_back("CollectAfterRunDataPending"); }
    void EnableAmpAnalysisControls() override { log_.push_back("EnableAmpAnalysisControls"); }
    void AlertProtocolEventDDPCRAC(std::int32_t psw) override {
        log_.push_back("DDPCRAC " + std::to_string(psw));
    }
    // Logs how many wells were passed, not which: wells 4, 7 and 9 give "CreateChartMC 3". The
    // first argument is dropped.
    void CreateChartMC(std::int16_t, const std::vector<std::int16_t>& wells) override {
        log_.push_back("CreateChartMC " + std::to_string(wells.size()));
    }
    void CreateChartAC(std::int16_t, const std::vector<std::int16_t>& wells) override {
        log_.push_back("CreateChartAC " + std::to_string(wells.size()));
    }
    void ClearMeltCurveDisplayRec() override { log_.push_back("ClearMeltCurveDisplayRec"); }
    // Leaves no entry, so a test can't tell from the log whether this was called.
    void ClearNewTraceStyles() override {}

private:
    std::vector<std::string>& log_;
};

// Keeps two kinds of result. Events go into the shared log in order; the state of controls and
// texts goes into public fields that hold the last value alone, so a test sees where the display
// ended up and not how it got there.
class RecordingCentral : public RunCentral {
public:
    explicit RecordingCentral(std::vector<std::string>& log) : log_(log) {}
    // The time is cut toward zero, not rounded: state 3 with 59.9 left is logged as "display 3
    // 59".
    void DisplayHeadStatus(const opticaldata::PCRHeadStatusB& s, float timeLeft) override {
        log_.push_back("display " + std::to_string(s.RunState) + " " +
                       std::to_string(static_cast<int>(timeLeft)));
    }
    void DisplayHeadStatusUnknown() override { log_.push_back("display unknown"); }
    void UpdateGraphRT(float, float, double, const protocol::TODocRec&, std::int16_t) override {
        log_.push_back("graph");
    }
    // Answers from the field that SetPauseStopEnabled writes, so the code under test sees its own
    // change on the next query.
    bool IsPauseStopEnabled() override { return pauseStop; }
    void SetPauseStopEnabled(bool enabled) override { pauseStop = enabled; }
    void SetContinueEnabled(bool enabled) override { continueEnabled = enabled; }
    // Hiding empties the caption, so an empty text stands for "not shown"; a visible but empty
    // caption looks the same.
    void ShowHolding(const std::string& caption, bool visible) override { holding = visible ? caption : ""; }
    void ShowPauseOptions(bool visible) override { pauseOptions = visible; }
    void ShowStopOptions(bool visible) override { stopOptions = visible; }
    void HideDataCollectionMarker() override {}
    void SetCycleStatus(const std::string& text) override { cycleStatus = text; }
    void SetRunListLine(const std::string& text) override { runListLine = text; }
    void SetStopTime(const std::string& text) override { stopTime = text; }
    void RunPcolStopB1_Click() override { log_.push_back("pause"); }
    void DisplayRunStart(const std::string& protocol, const std::string&) override {
        log_.push_back("run start " + protocol);
    }
    void HideProgressBar() override {}
    // The category alone is logged; the number and the text are dropped.
    void AcceptDACall(std::int16_t category, std::int32_t, const std::string&) override {
        log_.push_back("AcceptDACall " + std::to_string(category));
    }
    void ShowPWFUpdated() override { log_.push_back("PWF updated"); }
    // The last part is added only if the run given up has a protocol name: state 3, 12.7 left and
    // protocol "P" give "run left 3 12 given up P".
    void ShowRunStartedBefore(std::int32_t runState, float timeLeft,
                              const run::RunGivenUp& givenUp) override {
        log_.push_back("run left " + std::to_string(runState) + " " +
                       std::to_string(static_cast<int>(timeLeft)) +
                       (givenUp.protocol.empty() ? "" : " given up " + givenUp.protocol));
    }

    bool pauseStop = true;
    bool continueEnabled = true;
    bool pauseOptions = false;
    bool stopOptions = false;
    std::string holding, cycleStatus, runListLine, stopTime;

private:
    std::vector<std::string>& log_;
};

// Answers its queries from three public flags, which the test can change between calls to play
// through a step or a cycle.
class RecordingAcquisition : public RunAcquisition {
public:
    explicit RecordingAcquisition(std::vector<std::string>& log) : log_(log) {}
    void AlertProtocolEventEC(std::int32_t) override { log_.push_back("EC"); }
    bool IsDataCollectionEnabledForStep(std::int16_t) override { return collectingStep; }
    bool IsDataCollectionCompleteForCycle(std::int16_t) override { return cycleComplete; }
    // Reports success in every case; a failing acquisition can't be played with this role.
    std::int32_t ManagePCRData(std::int16_t) override {
        log_.push_back("ManagePCRData");
        return 0;
    }
    // Shares its answer with IsDataCollectionEnabledForStep, so the two can't disagree. The flags
    // are written before the return, also when the answer is no, so the caller never reads an
    // unset value.
    bool IsExposureEnabled(std::int16_t, std::int16_t& flags) override {
        flags = 0;
        return collectingStep;
    }
    bool IsCancelCurrentCycleAllowed(std::int16_t) override { return cancelCycleAllowed; }
    bool cancelCycleAllowed = true;
    bool collectingStep = false;
    bool cycleComplete = false;

private:
    std::vector<std::string>& log_;
};

// The analysis engine's part of the acquisition: each call logged by name.
class RecordingUpdate : public RunAnalysisUpdate {
public:
    std::int32_t TransferData(std::int16_t) override {
        log.push_back("TransferData");
        return 0;
    }
    std::int32_t UpdatePCRChart(std::int16_t, std::int32_t kind) override {
        log.push_back("UpdatePCRChart " + std::to_string(kind));
        return 0;
    }
    void RedrawDACharts() override { log.push_back("RedrawDACharts"); }
    void SetAnalyzeSelectedWellsEnabled(bool enabled) override {
        log.push_back(enabled ? "wells on" : "wells off");
    }
    void ReinitAfterWellFactors() override { log.push_back("ReinitAfterWellFactors"); }
    // The one call here whose status the test can choose, through rmeStatus; the other calls with
    // a status return 0.
    std::int32_t ComputeResponseMatrixElements(bool) override {
        log.push_back("ComputeResponseMatrixElements");
        return rmeStatus;
    }
    // A log of its own, not the one the other roles share, so the order between these calls and
    // theirs can't be read from it.
    std::vector<std::string> log;
    std::int32_t rmeStatus = 0;
};

// The optical data of a run as the test sets them.
class ScriptedRunData : public RunData {
public:
    std::int16_t QueryODMasterRecHead() override { return 0; }
    bool QueryODMasterRecDirtyState() override { return dirty; }
    std::string QueryODMasterRecFileName() override { return fileName; }
    // Counts the save and clears the dirty flag, as a successful save would, so a second dirty
    // query answers false. To have another save asked for on that ground, the test must set dirty
    // again.
    std::int32_t SaveOPDFile() override {
        ++saves;
        dirty = false;
        return 0;
    }
    std::int32_t QueryODMasterRecDataCount() override { return 0; }
    std::int32_t QueryODMasterRecMCDataCount() override { return 0; }
    // Gives the same value as RunPlateSetupUse, so the data's plate use and the run's agree
    // whichever of the two is asked.
    std::int16_t QueryODMasterRecPlateSetupUse() override { return plateSetupUse; }
    bool IsODMRAutoSaveEnabled(std::int16_t) override { return false; }
    void StoreHeadState(std::int16_t, const opticaldata::PCRHeadStatusB&, std::int16_t,
                        std::int16_t) override {}
    std::int16_t RunPlateSetupUse(std::int16_t) override { return plateSetupUse; }
    // No wells for any dye layer; code that charts the selected wells gets an empty list.
    std::vector<std::int16_t> SelectedDyeLayerWells(std::int16_t) override { return {}; }
    bool IsWellFactorCollectionEnabled(std::int16_t) override { return wellFactors; }
    std::vector<ReadRepeat> QueryReadRepeats() override { return readRepeats; }

    bool dirty = false;
    std::string fileName;
    std::int16_t plateSetupUse = 1;
    bool wellFactors = false;
    int saves = 0;
    std::vector<ReadRepeat> readRepeats;
};

// Logs the calibration calls into the shared log; both data calls report success, so the log is
// the only trace of them.
class RecordingCalibration : public RunCalibration {
public:
    explicit RecordingCalibration(std::vector<std::string>& log) : log_(log) {}
    void AlertProtocolEventWF(std::int16_t, std::int32_t psw) override {
        log_.push_back("WF " + std::to_string(psw));
    }
    std::int32_t ManageWellFactorData(std::int16_t) override {
        log_.push_back("ManageWellFactorData");
        return 0;
    }
    std::int32_t ManageCalibrationData(std::int16_t) override {
        log_.push_back("ManageCalibrationData");
        return 0;
    }

private:
    std::vector<std::string>& log_;
};

}  // namespace run::testing
