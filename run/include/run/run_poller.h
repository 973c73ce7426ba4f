// A running experiment: the head-status poll that a window's timer ticks every
// 100 ms, the protocol status word built from each new head status and handed to
// its listeners, the run status and the end of the run, the termination from the
// program's side, and the camera's auxiliary status with the pause it forces.
#pragma once

#include "run/camera_control.h"
#include "run/missed_steps.h"
#include "run/run_roles.h"
#include "run/run_state.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Clock;
}

namespace run {

// Bits of the protocol status word.
namespace psw {
inline constexpr std::int32_t IterationChanged = 0x1;
inline constexpr std::int32_t RunStateChanged = 0x2;
inline constexpr std::int32_t StageChanged = 0x4;
inline constexpr std::int32_t StepChanged = 0x8;
inline constexpr std::int32_t StepStateChanged = 0x10;
inline constexpr std::int32_t RSPauseBegin = 0x20;
inline constexpr std::int32_t RSPauseEnd = 0x40;
inline constexpr std::int32_t RSRunEnd = 0x80;
inline constexpr std::int32_t DataCollectCycleEnd = 0x100;
inline constexpr std::int32_t DataCollectWellFactorEnd = 0x200;
inline constexpr std::int32_t DataCollectWellFactorBegin = 0x400;
inline constexpr std::int32_t DataCollectPCRDTMeltCurveBegin = 0x800;
inline constexpr std::int32_t DataCollectPCRDTQuantCalBegin = 0x1000;
inline constexpr std::int32_t MeltDwellOffsetSet = 0x2000;
inline constexpr std::int32_t MeltDwellOffsetClear = 0x4000;
}  // namespace psw

// Bits of the camera's auxiliary status word.
namespace auxstatus {
inline constexpr std::int32_t DoorOpen = 0x20;
inline constexpr std::int32_t IntensifierOff = 0x40;
inline constexpr std::int32_t Offline = 120;  // stored when the word cannot be read
}  // namespace auxstatus

inline constexpr std::int32_t kStatusIntensifierOff = 1232;
inline constexpr std::int32_t kStatusDoorOpen = 1233;
inline constexpr std::int32_t kStatusExposureLimit = 1228;

// What the data analyst keeps of one head between two polls.
struct HeadEvents {
    PCRHeadStatusB LastHeadStatus{};
    std::int32_t PSW = 0;
    std::int32_t PSWSentinel = 0;
    std::int16_t StepCollectFlags = 0;
    std::int16_t AutoSaveDuration = 0;  // tenths of a second
};

struct RunRoles {
    RunData& data;
    RunAnalysisWindows& windows;
    RunCentral& central;
    RunAcquisition& acquisition;
    RunCalibration& calibration;
};

class RunPoller {
public:
    // `clock` times the automatic saves.
    RunPoller(RunState& run, RunRoles roles, platform::Clock& clock);

    // One tick of the poll timer. A tick that is still running (behind a modal
    // box, say) makes the next one return at once. While a run started before this
    // program goes on, the tick watches that run instead.
    void tick();
    void rtuGetHeadStatus();
    void rtuUpdateRunStatus(const PCRHeadStatusB& status);
    // Stops the run from the program's side; once per run (a second call in the
    // same run does nothing more). False when the instrument did not answer.
    bool rtuTerminateRun(bool saveData);
    // A new run is handed to the data analyst: the head's events start from zero.
    void NewRun(std::int16_t head);
    // ---- Data sets of the run's own readings left out as incomplete ----
    // While the run takes its data, and while its end (or its termination) analyses
    // them: the sets the analysis drops then are the run's own, and the user is told
    // of them at its end.
    bool AnalysesRunData(std::int16_t head) const;
    // A set of `stage` (its `repeat`; a melt step when `melt`) cut from the data.
    void NoteDroppedSet(std::int16_t stage, std::int16_t repeat, bool melt);
    // One box naming the data file, the sets noted since the run began and the
    // collecting steps of its protocol that the data hold no reading of; the notes
    // are cleared. Nothing when there is none. `unreadToo`: the run went to its end,
    // so every collecting step was due; otherwise those before the furthest step the
    // head was seen in.
    void AdviseDroppedSets(bool unreadToo);
    // The user cut the repeats of the head's current stage short: the ones after the
    // current repeat never run.
    void NoteRepeatsCut(std::int16_t head);
    // The roles this poll was bound to.
    const RunRoles& Roles() const { return roles_; }

    // ---- The protocol status word ----
    std::int32_t UpdatePCRHeadStatusDA(std::int16_t head, const PCRHeadStatusB& status);
    void LoadPSW(std::int16_t head, const PCRHeadStatusB& status);
    void LoadPSW_PCRDTEvents(std::int16_t head, std::int16_t stage, std::int16_t step);
    void AlertProtocolEvent(std::int16_t head);
    void AlertProtocolEventStage(std::int16_t head);
    void ClearPSW(std::int16_t head) { Head(head).PSW = 0; }
    void ClearPSWSentinel(std::int16_t head) { Head(head).PSWSentinel = 0; }
    HeadEvents& Head(std::int16_t head);

    // ---- Faults and auxiliary status ----
    std::int32_t GetAuxiliaryStatus();
    std::int32_t TestAuxiliaryStatus(std::int16_t head, bool& ready);
    std::int32_t ProcessPauseRequest(std::int16_t head, bool pausing);
    // The exposure-limit message (1228), once per run.
    static void AdviseUserDAConditional(const std::string& text, std::int32_t number, std::int32_t buttons);
    // Kind 1 and 2: calibration results; kind 3: persistent well factors generated.
    static void AdviseUserDAInfo(const std::string& text, std::int16_t kind, std::int32_t buttons);

private:
    // `toItsEnd`: no stop was sent (the user's End Run, a calibration that has its
    // readings): every collecting step of the protocol was due.
    void endOfRun(bool idle, bool toItsEnd);
    // Shows the run left as the instrument reports it; at its end or when the
    // instrument is lost, the poll stops and the analysis of data is free again.
    void watchRunLeft();
    // The run's own readings analysed as at its end (the open set closed, or left out
    // when short; the file saved and opened again), then the sets left out named.
    void closeRunData(bool unreadToo);
    // The run's data saved when changed and named; "HVBSF:" names `from`.
    void saveRunData(const char* from);
    // For a box of a run cut short: the data file and the cycles (and melt steps) of
    // each stage it holds, after a blank line. Empty when the file is not saved as
    // the memory holds it, or the run keeps no data file.
    std::string dataFileHeld();
    void noteUnreadRepeats();
    // The run's collecting steps taken from its protocol at its first poll, and how
    // far `status` (null: none read) shows the head went.
    void followCourse(const PCRHeadStatusB* status);
    std::int32_t row(std::int16_t head, std::int16_t stage, std::int16_t step, std::int16_t& flags);

    RunState& run_;
    RunRoles roles_;
    platform::Clock& clock_;
    std::array<HeadEvents, 2> heads_{};
    bool ticking_ = false;
    std::int32_t terminatedRun_ = -1;  // the run number of the last termination
    bool endingRun_ = false;
    bool closeAfterTick_ = false;  // a termination in this tick left the run's data open
    struct DroppedSet {
        std::int16_t stage;
        std::int16_t repeat;
        bool melt;
        bool operator==(const DroppedSet&) const = default;
    };
    std::vector<DroppedSet> dropped_;  // since the run began
    std::int32_t courseRun_ = -1;      // the run number `course_` follows
    RunCourse course_;
    bool terminatedResult_ = false;
};

inline constexpr std::int32_t kStatusNoThermalRow = 1057;

// The row of the run protocol for a head status's stage and step: 0, or 1057 when none.
std::int32_t GetThermalTableRec(const protocol::TODocRec& protocol, std::int16_t stage, std::int16_t step,
                                protocol::ThermalTableRec& row);

}  // namespace run
