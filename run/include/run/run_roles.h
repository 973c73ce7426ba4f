// The roles a running experiment reaches outside run/: the optical data of the
// run, the analysis windows, the controls of Run-Time Central and the
// acquisition. Each is bound at start-up; the Null objects stand where nothing is
// attached and do nothing (their queries answer "no data").
#pragma once

#include "common/roles.h"
#include "opticaldata/od_doc.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace run {

// This program's run, given up when the instrument stopped answering and found on
// it again: its protocol and the data file the loss boxes named (empty when they
// named none). Both empty for a run this program did not start.
struct RunGivenUp {
    std::string protocol;
    std::string dataFile;
    bool IsOwn() const { return !protocol.empty() || !dataFile.empty(); }
    bool operator==(const RunGivenUp&) const = default;
};

// The optical data of the run as the data analyst holds them.
class RunData {
public:
    virtual ~RunData() = default;
    virtual std::int16_t QueryODMasterRecHead() = 0;
    virtual bool QueryODMasterRecDirtyState() = 0;
    virtual std::string QueryODMasterRecFileName() = 0;
    // Saves under the current name; 0 or the failure (shown by the save itself).
    virtual std::int32_t SaveOPDFile() = 0;
    virtual std::int32_t QueryODMasterRecDataCount() = 0;
    virtual std::int32_t QueryODMasterRecMCDataCount() = 0;
    // PlateSetupUse of the plate setup held with the data.
    virtual std::int16_t QueryODMasterRecPlateSetupUse() = 0;
    virtual bool IsODMRAutoSaveEnabled(std::int16_t head) = 0;
    // The head's latest status, the data-collection flags of its step and the
    // duration of the last automatic save, as the auto-save test reads them.
    virtual void StoreHeadState(std::int16_t head, const opticaldata::PCRHeadStatusB& status,
                                std::int16_t stepCollectFlags, std::int16_t autoSaveTenths) = 0;
    // PlateSetupUse of the head's run plate.
    virtual std::int16_t RunPlateSetupUse(std::int16_t head) = 0;
    // The wells of the run plate that carry the selected dye layer.
    virtual std::vector<std::int16_t> SelectedDyeLayerWells(std::int16_t head) = 0;
    // The head's current step collects well factors.
    virtual bool IsWellFactorCollectionEnabled(std::int16_t head) = 0;
    // Stage, repeat and melt flag of every reading of the data, in order.
    struct ReadRepeat {
        std::int16_t stage = 0;
        std::int16_t repeat = 0;
        bool melt = false;
    };
    virtual std::vector<ReadRepeat> QueryReadRepeats() = 0;
};

// The amplification and melt-curve windows and the Data Analysis controls.
class RunAnalysisWindows {
public:
    virtual ~RunAnalysisWindows() = default;
    // Both charts stop (true) or resume repainting.
    virtual void SuspendChartRepaint(bool suspend) = 0;
    // Both windows back on the default pointer, whatever the poll's work left there.
    virtual void ResetMousePointers() = 0;
    virtual void CapturePCRChartXValues() = 0;
    virtual void RedrawPCRChart() = 0;
    // Shows "-dF/dT  vs Temperature" when the melt data can be shown after the run.
    virtual void ShowMeltDerivativeWhenDisplayable() = 0;
    // The Data Analysis controls enter (true) or leave the real-time state.
    virtual void ManageDAControls(bool realTime) = 0;
    virtual void CollectAfterRunData() = 0;
    virtual void SetCollectAfterRunDataPending(bool pending) = 0;
    // The amplification window's analysis controls, enabled again after a termination.
    virtual void EnableAmpAnalysisControls() = 0;
    virtual void AlertProtocolEventDDPCRAC(std::int32_t psw) = 0;
    virtual void CreateChartMC(std::int16_t head, const std::vector<std::int16_t>& wells) = 0;
    virtual void CreateChartAC(std::int16_t head, const std::vector<std::int16_t>& wells) = 0;
    virtual void ClearMeltCurveDisplayRec() = 0;
    // The run's melt chart is built: later builds keep the trace styles it set.
    virtual void ClearNewTraceStyles() = 0;
};

// The controls of Run-Time Central that the run drives while it runs.
class RunCentral {
public:
    virtual ~RunCentral() = default;
    virtual void DisplayHeadStatus(const opticaldata::PCRHeadStatusB& status, float timeLeft) = 0;
    // The instrument no longer answers: run state "Unknown", no step state, time left
    // or temperature.
    virtual void DisplayHeadStatusUnknown() = 0;
    virtual void UpdateGraphRT(float temperature, float temperatureEnd, double minutes,
                               const protocol::TODocRec& protocol, std::int16_t head) = 0;
    virtual bool IsPauseStopEnabled() = 0;
    virtual void SetPauseStopEnabled(bool enabled) = 0;
    virtual void SetContinueEnabled(bool enabled) = 0;
    // lblHoldingB1: "COMPLETED", "TERMINATED", "HOLDING" or hidden (empty).
    virtual void ShowHolding(const std::string& caption, bool visible) = 0;
    virtual void ShowPauseOptions(bool visible) = 0;
    virtual void ShowStopOptions(bool visible) = 0;
    virtual void HideDataCollectionMarker() = 0;
    virtual void SetCycleStatus(const std::string& text) = 0;
    // The selected line of the run list.
    virtual void SetRunListLine(const std::string& text) = 0;
    virtual void SetStopTime(const std::string& text) = 0;
    // The tab's pause command (the fault path and the exposure limit use it too).
    virtual void RunPcolStopB1_Click() = 0;
    // Begin Run has started the run: the run flag, the names, the run list entry,
    // the pause/stop button and the Thermal Cycler tab.
    virtual void DisplayRunStart(const std::string& protocolName, const std::string& plateSetupName) = 0;
    // The progress-bar window: when shown, its indicator is reset and it is hidden.
    virtual void HideProgressBar() = 0;
    // The data analyst's requests (1/2 stop, 3 log line, 4/5 persistent well-factor end).
    virtual void AcceptDACall(std::int16_t category, std::int32_t param, const std::string& text) = 0;
    // lblPWFUpdated: the persistent well factors were written.
    virtual void ShowPWFUpdated() = 0;
    // A run started before this program, or this program's run given up
    // (`givenUp`), whose readings no one collects: its run state (headstate::Running
    // or Idle, -1 when the instrument no longer answers) and, while it runs, its time
    // left in seconds (-1 when unknown).
    virtual void ShowRunStartedBefore(std::int32_t runState, float timeLeft, const RunGivenUp& givenUp) = 0;
};

// The acquisition of readings with the exposure calculator.
class RunAcquisition {
public:
    virtual ~RunAcquisition() = default;
    virtual void AlertProtocolEventEC(std::int32_t psw) = 0;
    virtual bool IsDataCollectionEnabledForStep(std::int16_t head) = 0;
    virtual bool IsDataCollectionCompleteForCycle(std::int16_t head) = 0;
    virtual std::int32_t ManagePCRData(std::int16_t head) = 0;
    // The head's current step takes readings; `flags` gets its collect flags.
    virtual bool IsExposureEnabled(std::int16_t head, std::int16_t& flags) = 0;
    // False in the first repeat of a cycle with a collecting step.
    virtual bool IsCancelCurrentCycleAllowed(std::int16_t head) = 0;
};

// The well-factor and pure-dye calibration collection.
class RunCalibration {
public:
    virtual ~RunCalibration() = default;
    virtual void AlertProtocolEventWF(std::int16_t head, std::int32_t psw) = 0;
    virtual std::int32_t ManageWellFactorData(std::int16_t head) = 0;
    virtual std::int32_t ManageCalibrationData(std::int16_t head) = 0;
};

// The real-time analysis of new readings.
class RunAnalysisUpdate {
public:
    virtual ~RunAnalysisUpdate() = default;
    // Stores the newest reading in the optical data list and its data candidate set.
    virtual std::int32_t TransferData(std::int16_t head) = 0;
    // kind 1 PCR, 2 melt curve.
    virtual std::int32_t UpdatePCRChart(std::int16_t head, std::int32_t kind) = 0;
    virtual void RedrawDACharts() = 0;
    // The well-selection window's "analyze selected wells" button.
    virtual void SetAnalyzeSelectedWellsEnabled(bool enabled) = 0;
    // New well factors: the run's readings are discarded and the analysis rebuilt.
    virtual void ReinitAfterWellFactors() = 0;
    // Pure-dye calibration: the response matrix from the closed sets; 0 or the failure.
    virtual std::int32_t ComputeResponseMatrixElements(bool verbose) = 0;
};

class NullRunData final : public RunData, public common::NullRole {
public:
    std::int16_t QueryODMasterRecHead() override { return 0; }
    bool QueryODMasterRecDirtyState() override { return false; }
    std::string QueryODMasterRecFileName() override { return {}; }
    std::int32_t SaveOPDFile() override { return 0; }
    std::int32_t QueryODMasterRecDataCount() override { return 0; }
    std::int32_t QueryODMasterRecMCDataCount() override { return 0; }
    std::int16_t QueryODMasterRecPlateSetupUse() override { return 0; }
    bool IsODMRAutoSaveEnabled(std::int16_t) override { return false; }
    void StoreHeadState(std::int16_t, const opticaldata::PCRHeadStatusB&, std::int16_t,
                        std::int16_t) override {}
    std::int16_t RunPlateSetupUse(std::int16_t) override { return 0; }
    std::vector<std::int16_t> SelectedDyeLayerWells(std::int16_t) override { return {}; }
    bool IsWellFactorCollectionEnabled(std::int16_t) override { return false; }
    std::vector<ReadRepeat> QueryReadRepeats() override { return {}; }
};

class NullRunAnalysisWindows final : public RunAnalysisWindows, public common::NullRole {
public:
    void SuspendChartRepaint(bool) override {}
    void ResetMousePointers() override {}
    void CapturePCRChartXValues() override {}
    void RedrawPCRChart() override {}
    void ShowMeltDerivativeWhenDisplayable() override {}
    void ManageDAControls(bool) override {}
    void CollectAfterRunData() override {}
    void SetCollectAfterRunDataPending(bool) override {}
    void EnableAmpAnalysisControls() override {}
    void AlertProtocolEventDDPCRAC(std::int32_t) override {}
    void CreateChartMC(std::int16_t, const std::vector<std::int16_t>&) override {}
    void CreateChartAC(std::int16_t, const std::vector<std::int16_t>&) override {}
    void ClearMeltCurveDisplayRec() override {}
    void ClearNewTraceStyles() override {}
};

class NullRunCentral final : public RunCentral, public common::NullRole {
public:
    void DisplayHeadStatus(const opticaldata::PCRHeadStatusB&, float) override {}
    void DisplayHeadStatusUnknown() override {}
    void UpdateGraphRT(float, float, double, const protocol::TODocRec&, std::int16_t) override {}
    bool IsPauseStopEnabled() override { return false; }
    void SetPauseStopEnabled(bool) override {}
    void SetContinueEnabled(bool) override {}
    void ShowHolding(const std::string&, bool) override {}
    void ShowPauseOptions(bool) override {}
    void ShowStopOptions(bool) override {}
    void HideDataCollectionMarker() override {}
    void SetCycleStatus(const std::string&) override {}
    void SetRunListLine(const std::string&) override {}
    void SetStopTime(const std::string&) override {}
    void RunPcolStopB1_Click() override {}
    void DisplayRunStart(const std::string&, const std::string&) override {}
    void HideProgressBar() override {}
    void AcceptDACall(std::int16_t, std::int32_t, const std::string&) override {}
    void ShowPWFUpdated() override {}
    void ShowRunStartedBefore(std::int32_t, float, const RunGivenUp&) override {}
};

class NullRunAcquisition final : public RunAcquisition, public common::NullRole {
public:
    void AlertProtocolEventEC(std::int32_t) override {}
    bool IsDataCollectionEnabledForStep(std::int16_t) override { return false; }
    bool IsDataCollectionCompleteForCycle(std::int16_t) override { return false; }
    std::int32_t ManagePCRData(std::int16_t) override { return 0; }
    bool IsExposureEnabled(std::int16_t, std::int16_t& flags) override {
        flags = 0;
        return false;
    }
    // Without acquisition no cycle collects, so none is protected.
    bool IsCancelCurrentCycleAllowed(std::int16_t) override { return true; }
};

class NullRunCalibration final : public RunCalibration, public common::NullRole {
public:
    void AlertProtocolEventWF(std::int16_t, std::int32_t) override {}
    std::int32_t ManageWellFactorData(std::int16_t) override { return 0; }
    std::int32_t ManageCalibrationData(std::int16_t) override { return 0; }
};

class NullRunAnalysisUpdate final : public RunAnalysisUpdate, public common::NullRole {
public:
    std::int32_t TransferData(std::int16_t) override { return 0; }
    std::int32_t UpdatePCRChart(std::int16_t, std::int32_t) override { return 0; }
    void RedrawDACharts() override {}
    void SetAnalyzeSelectedWellsEnabled(bool) override {}
    void ReinitAfterWellFactors() override {}
    std::int32_t ComputeResponseMatrixElements(bool) override { return 0; }
};

}  // namespace run
