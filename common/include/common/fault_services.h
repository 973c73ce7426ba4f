// What the failure path needs from the run and the optical data: whether a
// protocol runs, pausing, ending and saving it, and a few queries of the loaded
// data for the texts of the raisers. The run subsystem installs its own; the
// stand-in answers "no run, no data".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace common {

// The data-acquisition fault record: the raisers record whether the run should
// end (fault) and their number; the run code clears it at the start of each run.
struct DAFaultRec {
    bool advised = false;
    bool fault = false;
    std::int32_t errorNumber = 0;
};
DAFaultRec& DAFault();
void SetDAFault(bool fault, std::int32_t errorNumber);

class RunFaultServices {
public:
    virtual ~RunFaultServices() = default;

    // The head of the optical data master record.
    virtual std::int16_t QueryODMasterRecHead() { return 0; }
    virtual bool IsProtocolRunning(std::int16_t /*head*/) { return false; }
    // The Thermal Cycler tab's stop request: pauses the run.
    virtual void PauseRun() {}
    // Ends the run; saves the data first when `saveData` and they are unsaved.
    virtual void TerminateRun(bool /*saveData*/) {}
    virtual bool IsDataUnsaved() { return false; }
    // Saves the optical data file under its current name; 0 on success.
    virtual std::int32_t SaveOPDFile() { return 0; }
    virtual std::string DataFileName() { return {}; }

    // Queries of the loaded data used by the raisers' texts.
    virtual bool IsFailingDCSTruncatable(std::int32_t /*dcsIndex*/) { return true; }
    virtual std::int16_t CollectEnabledPCRStepCount() { return 0; }
    virtual void SetODMasterRecDirtyState(bool /*dirty*/) {}
    virtual std::vector<std::int16_t> QueryODWellIndexList() { return {}; }
    virtual std::string GetFluorNameFromDyeLayer(std::int32_t /*dyeLayer*/) { return {}; }
};

// The services in use (the stand-in until one is installed).
RunFaultServices& RunServices();
// Installs `services` (not owned); nullptr goes back to the stand-in. Answers the previous one.
RunFaultServices* SetRunServices(RunFaultServices* services);

}  // namespace common
