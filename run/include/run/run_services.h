// The run as the failure path and the run loaders of the lower layers reach it:
// pausing, ending and saving a running experiment, and handing a protocol and a
// plate setup to run slot 0.
#pragma once

#include "analysis/data_analyst.h"
#include "common/fault_services.h"
#include "run/run_poller.h"
#include "run/run_roles.h"
#include "run/run_state.h"

namespace run {

// Adapts the run's objects to the interface through which lower layers act on a run. Each call
// goes straight to the object that owns the matter: slots, run flag and loading to the run state,
// termination to the poller, saving to the run data, pausing to Run-Time Central. The adapter
// keeps no state of its own, so answers are as current as those objects.
class RunServices final : public common::RunFaultServices {
public:
    // Only references are kept, so all five objects must outlive this one.
    RunServices(RunState& run, RunPoller& poller, RunData& data, RunCentral& central,
                analysis::DataAnalyst& analyst)
        : run_(run), poller_(poller), data_(data), central_(central), analyst_(analyst) {}

    std::int16_t QueryODMasterRecHead() override { return data_.QueryODMasterRecHead(); }
    // Answers from the program's run flag without asking the instrument, and is false for any head
    // but 0.
    bool IsProtocolRunning(std::int16_t head) override { return run_.IsProtocolRunning(head); }
    // Takes the same path as the tab's pause command; with NullRunCentral bound it does nothing.
    void PauseRun() override { central_.RunPcolStopB1_Click(); }
    // The poller's result, false when the instrument did not answer, is dropped here. A repeated
    // call in the same run does nothing more.
    void TerminateRun(bool saveData) override { poller_.rtuTerminateRun(saveData); }
    bool IsDataUnsaved() override { return data_.QueryODMasterRecDirtyState(); }
    std::int32_t SaveOPDFile() override { return data_.SaveOPDFile(); }
    std::string DataFileName() override { return data_.QueryODMasterRecFileName(); }

    std::int32_t rtuLoadRunListPcol(const protocol::TODocRec& doc, const std::string& displayName,
                                    std::int32_t durationSeconds, std::int16_t runType) override {
        return run_.rtuLoadRunListPcol(doc, displayName, durationSeconds, runType);
    }
    std::int32_t rtuGetInstReadyForRun() override { return run_.rtuGetInstReadyForRun(); }
    std::int32_t rtuLoadPSDocRec(const platesetup::PSDocRec& doc) override {
        return run_.rtuLoadPSDocRec(doc);
    }
    void rtuEnableRunButtons(bool enable) override { run_.rtuEnableRunButtons(enable); }
    void rtuEnableInitializeInstrumentMenu(bool enable) override {
        run_.rtuEnableInitializeInstrumentMenu(enable);
    }
    void rtuInitializeSlots() override { run_.rtuInitializeSlots(); }
    // The state held in run list entry 0, not a fresh reading from the instrument.
    std::int32_t HeadRunState() override { return run_.HeadRunState(); }

    // The raisers' queries of the data in the analyst: the run's, or the file's.
    bool IsFailingDCSTruncatable(std::int32_t dcsIndex) override {
        return analyst_.IsFailingDCSTruncatable(dcsIndex);
    }
    std::int16_t CollectEnabledPCRStepCount() override;
    void SetODMasterRecDirtyState(bool dirty) override { analyst_.SetODMasterRecDirtyState(dirty); }
    std::vector<std::int16_t> QueryODWellIndexList() override;
    std::string GetFluorNameFromDyeLayer(std::int32_t dyeLayer) override;
    // Draws whatever slot 0 holds, so rtuLoadRunListPcol has to come first for a new protocol to
    // show.
    void rtuDisplayProtocolRPGraph() override {
        run_.Prep().DisplayProtocolRPGraph(run_.SlotRec(0).Protocol);
    }
    // The wells are built by rtuLoadPSDocRec; called before it, this shows the previous plate's
    // wells or the initial empty ones.
    void rtuDisplaySamplesRPPlate() override { run_.Prep().DisplaySamplesRPPlate(run_.RunWellInfo()); }
    void rtuDisplayRunStart(const std::string& protocolName, const std::string& plateSetupName) override {
        central_.DisplayRunStart(protocolName, plateSetupName);
    }

private:
    RunState& run_;
    RunPoller& poller_;
    RunData& data_;
    RunCentral& central_;
    analysis::DataAnalyst& analyst_;
};

}  // namespace run
