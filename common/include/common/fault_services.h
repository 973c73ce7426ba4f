// What the failure path needs from the run and the optical data: whether a
// protocol runs, pausing, ending and saving it, and a few queries of the loaded
// data for the texts of the raisers. The run subsystem installs its own; until
// then `NoRunServices` answers "no run, no data".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The documents handed to a run; the run code includes their definitions.
namespace protocol {
struct TODocRec;
}
namespace platesetup {
struct PSDocRec;
}

namespace common {

// States of a run slot. Slot 0 takes every run.
enum RunSlotState : std::int32_t {
    SlotCompleted = 0,      // the run completed and its protocol was cleared from the instrument
    SlotDownloaded = 1,     // stored on the instrument, not yet seen running
    SlotIdle = 2,           // empty and idle
    SlotLoaded = 3,         // loaded in the program, ready for download
    SlotPaused = 4,         // run paused
    SlotRunning = 5,        // run in progress
    SlotActiveAtStart = 6,  // already running when the program started
    SlotTerminated = 7,     // a stop command was accepted
};
// A slot in one of these states may take a new protocol.
constexpr bool IsRunSlotFree(std::int32_t state) {
    return state == SlotCompleted || state == SlotIdle || state == SlotLoaded || state == SlotTerminated;
}
// Statuses of handing a run over.
inline constexpr std::int32_t kStatusSlotActiveAtStart = 1222;  // slot state 6
inline constexpr std::int32_t kStatusSlotNotFree = 1116;        // a protocol is already downloaded
inline constexpr std::int32_t kStatusInstrumentNotReady = 1207;
inline constexpr std::int32_t kStatusInstrumentFault = 1208;

// The data-acquisition fault record: the raisers record whether the run should
// end (fault) and their number; the run code clears it at the start of each run.
struct DAFaultRec {
    bool advised = false;
    bool fault = false;
    std::int32_t errorNumber = 0;
};
DAFaultRec& DAFault();
void SetDAFault(bool fault, std::int32_t errorNumber);

// Every call is pure: a run side that forgets one does not compile.
class RunFaultServices {
public:
    virtual ~RunFaultServices() = default;

    // The head of the optical data master record.
    virtual std::int16_t QueryODMasterRecHead() = 0;
    virtual bool IsProtocolRunning(std::int16_t head) = 0;
    // The Thermal Cycler tab's stop request: pauses the run.
    virtual void PauseRun() = 0;
    // Ends the run; saves the data first when `saveData` and they are unsaved.
    virtual void TerminateRun(bool saveData) = 0;
    virtual bool IsDataUnsaved() = 0;
    // Saves the optical data file under its current name; 0 on success.
    virtual std::int32_t SaveOPDFile() = 0;
    virtual std::string DataFileName() = 0;

    // Queries of the loaded data used by the raisers' texts.
    virtual bool IsFailingDCSTruncatable(std::int32_t dcsIndex) = 0;
    virtual std::int16_t CollectEnabledPCRStepCount() = 0;
    virtual void SetODMasterRecDirtyState(bool dirty) = 0;
    virtual std::vector<std::int16_t> QueryODWellIndexList() = 0;
    virtual std::string GetFluorNameFromDyeLayer(std::int32_t dyeLayer) = 0;

    // ---- Starting a run: run slot 0, the run plate setup, the run controls ----
    // Copies the protocol into run slot 0 with its own buffer; the copy's
    // ProtocolUsage becomes runType. 1222 or 1116 (after a box) when the slot is not free.
    virtual std::int32_t rtuLoadRunListPcol(const protocol::TODocRec& doc, const std::string& displayName,
                                            std::int32_t durationSeconds, std::int16_t runType) = 0;
    // 0, 1207 (status unreadable or remote control refused) or 1208 (fault bit).
    virtual std::int32_t rtuGetInstReadyForRun() = 0;
    // Makes a copy of the plate setup the run's, in its own buffer, and validates
    // it with messages; 0 without doing anything when the current run entry is not the first.
    virtual std::int32_t rtuLoadPSDocRec(const platesetup::PSDocRec& doc) = 0;
    virtual void rtuEnableRunButtons(bool enable) = 0;
    virtual void rtuEnableInitializeInstrumentMenu(bool enable) = 0;
    // The Workshop's Run Prep tab: the slot 0 protocol graph and the run plate.
    virtual void rtuDisplayProtocolRPGraph() = 0;
    virtual void rtuDisplaySamplesRPPlate() = 0;
    // ---- Opening the instrument link ----
    virtual void rtuInitializeSlots() = 0;
    // The last head state of run-list entry 0 (0 idle, 3 complete).
    virtual std::int32_t HeadRunState() = 0;
    // Run-Time Central once Begin Run has started the run: the run flag, the
    // protocol box and its single "<name> RUNNING" entry, the plate-setup box,
    // the pause/stop button, "00:00" dwell time left, the Thermal Cycler tab.
    virtual void rtuDisplayRunStart(const std::string& protocolName, const std::string& plateSetupName) = 0;
};

// What the failure path and the loaders meet while no run side is installed: no
// run, no data, no slot to take a run and no instrument to run it.
class NoRunServices : public RunFaultServices {
public:
    std::int16_t QueryODMasterRecHead() override { return 0; }
    bool IsProtocolRunning(std::int16_t) override { return false; }
    void PauseRun() override {}
    void TerminateRun(bool) override {}
    bool IsDataUnsaved() override { return false; }
    std::int32_t SaveOPDFile() override { return 0; }
    std::string DataFileName() override { return {}; }
    bool IsFailingDCSTruncatable(std::int32_t) override { return true; }
    std::int16_t CollectEnabledPCRStepCount() override { return 0; }
    void SetODMasterRecDirtyState(bool) override {}
    std::vector<std::int16_t> QueryODWellIndexList() override { return {}; }
    std::string GetFluorNameFromDyeLayer(std::int32_t) override { return {}; }
    std::int32_t rtuLoadRunListPcol(const protocol::TODocRec&, const std::string&, std::int32_t,
                                    std::int16_t) override {
        return kStatusSlotNotFree;
    }
    std::int32_t rtuGetInstReadyForRun() override { return kStatusInstrumentNotReady; }
    std::int32_t rtuLoadPSDocRec(const platesetup::PSDocRec&) override { return kStatusSlotNotFree; }
    void rtuEnableRunButtons(bool) override {}
    void rtuEnableInitializeInstrumentMenu(bool) override {}
    void rtuDisplayProtocolRPGraph() override {}
    void rtuDisplaySamplesRPPlate() override {}
    void rtuInitializeSlots() override {}
    std::int32_t HeadRunState() override { return 0; }
    void rtuDisplayRunStart(const std::string&, const std::string&) override {}
};

// The services in use (`NoRunServices` until one is installed).
RunFaultServices& RunServices();
// Installs `services` (not owned); nullptr goes back to `NoRunServices`. Answers the previous one.
RunFaultServices* SetRunServices(RunFaultServices* services);

}  // namespace common
