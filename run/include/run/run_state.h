// The program's picture of the instrument and its runs: the serial link and the
// instrument's remote state, the five protocol slots, the run list and the run
// flag. Every run step works on this one object; windows reach it only through
// RunView and the run services of the failure path.
#pragma once

#include "common/fault_services.h"
#include "platesetup/ps_doc.h"
#include "platesetup/ps_utils.h"
#include "protocol/to_doc.h"
#include "run/camera_control.h"
#include "run/run_data_setup.h"
#include "run/run_prep_panel.h"
#include "run/run_roles.h"
#include "run/run_time_exec.h"
#include "run/run_view.h"
#include "run/well_factors.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace run {

// Statuses of the instrument start-up and the slot checks.
inline constexpr std::int32_t kStatusComPortFailure = 1067;
inline constexpr std::int32_t kStatusNotInRemote = 1207;
inline constexpr std::int32_t kStatusInstrumentFault = 1208;
inline constexpr std::int32_t kStatusSelfTest = 1209;
inline constexpr std::int32_t kStatusUnknownSlotRunning = 1202;
inline constexpr std::int32_t kStatusWantedSlotRunning = 1203;
inline constexpr std::int32_t kStatusHeadBusy = 1206;
inline constexpr std::int32_t kStatusNotStored = 1205;
inline constexpr std::int32_t kStatusSlotActiveAtStart = common::kStatusSlotActiveAtStart;  // 1222
inline constexpr std::int32_t kStatusSlotNotFree = common::kStatusSlotNotFree;              // 1116

// Run Prep's line after a Begin Run the instrument did not answer, until Initialize
// Instrument finds it.
inline constexpr const char* kInstrumentDidNotAnswer =
    "The instrument did not answer.  Choose Initialize Instrument, then prepare the run again.";

inline constexpr std::int32_t kBaudRate = 57600;
inline constexpr int kInstrumentSlots = 5;

// One protocol slot of the instrument as the program sees it.
struct RunSlotRec {
    std::int16_t Slot = 0;
    std::string ProtocolName;
    std::int32_t Duration = 0;  // seconds
    std::int32_t State = common::SlotCompleted;
    bool Holding = false;
    protocol::TODocRec Protocol;  // its header's ProtocolUsage carries the run type
};

// One run as the head-status poll sees it.
struct RunListRec {
    std::int16_t BufferHandle = 0;
    std::string ProtocolPath;
    std::int32_t LastPollTime = 0;  // library-clock seconds
    std::int32_t RunState = 0;      // as commanded: 0 idle, 1 running, 2 paused
    PCRHeadStatusB HeadStatus{};
};

// A run-starting button and whether rtuEnableRunButtons(true) enables it.
struct RunButtonRow {
    const char* button;
    bool enabledByTrue;
};
// Begin Run is switched on only by the Run Prep set-up.
inline constexpr std::array<RunButtonRow, 8> kRunButtons{{
    {"m_picRunProtocol", true},
    {"m_picRunPlate", true},
    {"m_picRunWithSelectedProtocol", true},
    {"m_picRunWithSelectedPlate", true},
    {"m_picBeginRun", false},
    {"m_picVPSRunEndPoint", true},
    {"m_picEPSRunEndPoint", true},
    {"Import", true},
}};

// What the run code works with besides the instrument.
struct RunParts {
    CameraControl& camera;
    RunPrepPanel& prep;
    RunDataSetup& data;
};

class RunState final {
public:
    RunState(RunView& view, RunParts parts);
    void SetView(RunView& view) { view_ = &view; }
    RunView& View() { return *view_; }
    void SetPrepPanel(RunPrepPanel& prep);
    RunPrepPanel& Prep() { return *prep_; }
    RunDataSetup& DataSetup() { return *data_; }
    CameraControl& Camera() { return *camera_; }
    WellFactors& WellFactorModes() { return wellFactors_; }

    // ---- Communications ----
    // At start-up and from "Initialize Instrument": 0, 1067, 1207, 1208 or 1209,
    // with status panel 3 and a message for each failure.
    std::int32_t rtuInitializeInstrumentCommunications();
    // 1 when the link is open, 0 otherwise.
    std::int32_t rtuInitializeComPort();
    std::int32_t rtuInitializeInstrument();
    void rtuManageInstrumentControls();
    // Hands the instrument back to local control at program end.
    void rtuLocalMode();
    // Reads the link error; a non-zero one is logged and offers Initialize Instrument
    // again. An answered ask is the first sign that a silent instrument hears again:
    // a refused Begin Run's protocol still on it is taken off then.
    std::int32_t CheckRemoteError();
    // Link errors read so far: a step that raised it found the instrument not answering.
    std::int32_t LinkErrorCount() const { return linkErrors_; }
    std::int16_t InstStatus() const { return instStatus_; }

    // ---- Slots and the run list ----
    void rtuInitializeSlots();
    // At start-up: a slot found running (or a protocol paused on the head) was started
    // before this program (a program killed during its run, or the instrument's own
    // keys). The user is told and may stop it on the instrument; otherwise it runs on,
    // its readings collected by no one, a run and the analysis of data wait until it
    // ends, and the head-status poll watches it. Initialize Instrument watches a
    // protocol it finds without asking: the question belongs to start-up.
    void rtuOfferToStopRunStartedBefore();
    // The protocol found on the instrument is paused, not running.
    bool IsRunLeftPaused() const { return runLeftPaused_; }
    // 0, 1202 (a slot runs that the program holds idle) or 1203 (the wanted slot runs).
    std::int32_t rtuGetSlotsReadyForRun(std::int16_t wanted, std::int16_t& found);
    // 1206 while the current head runs or pauses.
    std::int32_t rtuSetRunListEntry(std::int16_t bufferHandle, const std::string& protocolPath);
    // Enabling does nothing while runs wait: for the end of the run left on the
    // instrument, or for Initialize Instrument after the instrument was lost.
    void rtuEnableRunButtons(bool enable);
    void rtuEnableInitializeInstrumentMenu(bool enable);
    // The instrument stopped answering: nothing it last said holds any longer (its
    // remote state, the protocols in its slots). No run is followed, and runs wait
    // until Initialize Instrument finds it again.
    void rtuInstrumentLost();
    bool IsInstrumentLost() const { return instrumentLost_; }
    static std::int32_t rtuExecCmdToRunState(std::int16_t command);

    std::int16_t rtuQueryCurrentRunIndex() const { return currentRunIndex_; }
    void rtuSetCurrentRunIndex(std::int16_t index);
    std::int16_t rtuQueryPcolRunType() const { return slots_[0].Protocol.Header.ProtocolUsage; }
    std::int32_t rtuQueryRunListHeadState(std::int16_t index) const;
    std::int32_t rtuQueryRunListRunState(std::int16_t index) const;
    void rtuSetRunDataFileName(const std::string& name) { runDataFileName_ = name; }
    const std::string& RunDataFileName() const { return runDataFileName_; }

    RunSlotRec& SlotRec(int index);
    const RunSlotRec& SlotRec(int index) const;
    // Entry 5 is the spare that the execution command uses when no slot matches.
    static constexpr int kSpareSlot = 5;
    RunListRec& RunList(int index);
    const RunListRec& RunList(int index) const;
    RunListRec& CurrentRun() { return RunList(currentRunIndex_); }

    // ---- Loading, downloading and starting a run ----
    // Copies the protocol into slot 0 with its own buffer; its ProtocolUsage
    // becomes the run type. 1222 or 1116 (after a box) when the slot is not free.
    std::int32_t rtuLoadRunListPcol(const protocol::TODocRec& doc, const std::string& displayName,
                                    std::int32_t durationSeconds, std::int16_t runType);
    // 0, 1207 (link error or remote refused) or 1208 (fault).
    std::int32_t rtuGetInstReadyForRun();
    // The run plate: a copy in its own buffer, validated with the user.
    std::int32_t rtuLoadPSDocRec(const platesetup::PSDocRec& doc);
    const platesetup::PSDocRec& RunPSDocRec() const { return runPlate_; }
    platesetup::PSDocRec rtuQuerySavedRunPSDocRec() const { return savedRunPlate_; }
    // The run plate's 96 wells, built when the plate is loaded for a run.
    const platesetup::WellInfoArray& RunWellInfo() const { return runWellInfo_; }

    // The well-factor mode of a run being set up.
    void rtuWellFactorLoadForRun();
    std::int32_t rtuPrepareForWFCollection(protocol::TODocRec& protocol);
    std::int32_t rtuInsertWellFactorStages(WellFactorRec& rec, protocol::TODocRec& protocol);
    void rtuLoadExternalWFFluors();
    void rtuGetWFInsertedCycles(std::int16_t& first, std::int16_t& last) const;
    // Persistent well factors of every dye layer valid and current; with `ask`
    // the user may go on with expired ones.
    std::int32_t rtuValidatePWFForRun(bool ask);
    std::int32_t rtuValidatePWFForPCRDyeLayer(const platesetup::PSDocRec& plate, std::int16_t dyeLayer,
                                              std::string& fluorName, double& date);

    // Begin Run: the download in its twelve steps, then the start.
    std::int32_t rtuDownLoadProtocols();
    std::int32_t rtuDownloadPcolFromRunList();
    std::int32_t rtuStartRun();
    // Start, pause, continue or stop of the current run.
    std::int32_t rtuProtocolExecSend(std::int16_t command);
    // A run whose download or start failed: a protocol stored on the instrument is
    // cleared from it, and the run's protocol and plate go back to what the
    // initiation loaded (the download writes the well-factor stages into them).
    // True when the run is loaded again and can be begun once more. `silent`: an
    // ask went unanswered, so what went out may have been carried out: a start is
    // stopped and the protocol cleared as far as the instrument answers, and what is
    // left of it is taken off at the first ask the instrument answers again.
    bool rtuClearFailedStart(bool silent);
    const opticaldata::RunParamsRec& RunParams() const { return runParams_; }
    // Counts the accepted start commands: each run has its own number.
    std::int32_t RunNumber() const { return runNumber_; }
    // The real-time temperature graph of the run was started.
    bool RunGraphStarted() const { return runGraph_; }

    // ---- The run flag ----
    // Never asks the instrument: every click may ask it. Only block 1 is steered:
    // the second head never runs a protocol of ours.
    bool IsProtocolRunning(std::int16_t head) const { return head == 0 && protocolRunning_; }
    void SetProtocolRunningFlag(bool running) { protocolRunning_ = running; }
    std::int32_t HeadRunState() { return runList_[0].HeadStatus.RunState; }

    // ---- A run started before this program, let go on at start-up ----
    enum class RunLeft {
        None,
        GoesOn,  // the poll watches it
        Lost,    // the instrument stopped answering while it was watched
    };
    RunLeft QueryRunLeft() const { return runLeft_; }
    // What one look of the poll at the run left found.
    struct RunLeftSeen {
        enum What { NotAsked, Running, Paused, Ended, Lost } what = NotAsked;
        float timeLeft = -1.0f;  // seconds, while Running or Paused; -1 when unknown
        RunGivenUp givenUp;      // the run left is this program's run given up
    };
    // Asks the instrument, at most once a clock second and never from within
    // itself, whether the run left still runs (or waits paused) and how long it has
    // left. Its end makes the slots idle and clears the run flag; a failed ask loses
    // the instrument (run flag cleared, run buttons off, "Run State: Unknown") and
    // nothing is asked any more.
    RunLeftSeen rtuCheckRunLeftEnded();

    // ---- This program's run given up when the instrument stopped answering ----
    // The run cut off (its readings in `dataFile`, empty when the boxes named none)
    // while the instrument may still run it. Initialize Instrument that finds a
    // protocol on the same port, in the run's slot and no earlier than where the run
    // was cut, watches it as that run; a download forgets it.
    void rtuRememberGivenUpRun(const std::string& dataFile);
    // The run left watched, when it is the one given up; empty otherwise.
    RunGivenUp QueryRunLeftGivenUp() const;

    // Begin Run was refused when the instrument did not answer: until Initialize
    // Instrument finds it, that is what is left to do.
    bool AwaitsInitialize() const { return awaitingInitialize_; }

private:
    void panel(const std::string& text) { view_->SetStatusPanelText(3, text); }
    // The runs found in `running` stopped on the instrument and their slots
    // emptied, the slots read again; false when one still runs.
    bool stopFoundRuns(const std::vector<int>& running);
    // The protocol of a refused Begin Run taken off its instrument: stopped if it runs
    // and emptied from its slot, the user told once where it ran (stopped, or run to
    // its end with no readings). Kept for a later try while the instrument does not
    // answer; forgotten on another port's instrument.
    enum class RefusedOff { Kept, Emptied, Stopped, NotStopped };
    RefusedOff takeRefusedRunOff();
    void forgetRefusedRun();
    // Slot 0 found empty on the instrument: a run entry still marked running is stale.
    void slotFoundInactive(int slot);
    // The user let the run left go on: the poll watches it from its next tick.
    void watchRunLeft();
    void runLeftLost();
    // The run state of head 0 as its status says. The library addresses the head
    // through a protocol of this program stored on it: with none (a protocol left by
    // an earlier program) the head cannot be asked.
    enum class HeadRead { Known, Unaddressable, LinkFailed };
    HeadRead readHeadRunState(std::int32_t& state, std::int16_t& slot);
    // No slot runs: is the head's protocol paused? From its status where it can be
    // read, else (`guess`) from the time it still has to run.
    bool headHoldsPausedProtocol(HeadRead read, std::int32_t state, bool guess);
    bool runsWait() const { return instrumentLost_ || runLeft_ == RunLeft::GoesOn; }
    // The protocol found running or paused is the run given up.
    bool foundGivenUpRun();
    const char* runLeftPanel(RunLeftSeen::What what) const;

    RunView* view_;
    CameraControl* camera_;
    RunPrepPanel* prep_;
    RunDataSetup* data_;
    WellFactors wellFactors_;
    platesetup::PSDocRec runPlate_;
    platesetup::PSDocRec savedRunPlate_;
    // The run's protocol and plate as initiated, kept by the download for a failed
    // start to go back to.
    struct Initiated {
        protocol::TODocRec protocol;
        platesetup::PSDocRec plate;
    };
    std::optional<Initiated> initiated_;
    platesetup::WellInfoArray runWellInfo_{};
    std::int16_t wfFirstCycle_ = 0;
    std::int16_t wfLastCycle_ = 0;
    opticaldata::RunParamsRec runParams_;
    std::int32_t runNumber_ = 0;
    bool runGraph_ = false;
    std::array<RunSlotRec, 6> slots_{};
    std::array<RunListRec, 2> runList_{};
    std::int16_t currentRunIndex_ = 0;
    std::int16_t instStatus_ = 0;
    bool protocolRunning_ = false;
    bool instrumentLost_ = false;
    // Communications were started before (at start-up): a later start is Initialize Instrument.
    bool communicationsStarted_ = false;
    // Initialize Instrument is under way (not the program's own start-up).
    bool reinitializing_ = false;
    // The head was just reset at the user's word: a time left it still reports is stale.
    bool headReset_ = false;
    RunLeft runLeft_ = RunLeft::None;
    bool runLeftPaused_ = false;
    bool checkingRunLeft_ = false;
    std::int64_t runLeftCheckedAt_ = -1;
    std::string runDataFileName_;
    std::int32_t linkErrors_ = 0;
    // The port's device that the run was started on.
    std::string runDevice_;
    struct GivenUp {
        RunGivenUp shown;
        std::string device;
        std::int16_t slot = 0;
        std::int16_t stage = 0;
        std::int16_t repeat = 0;
        std::int16_t stages = 0;
    };
    std::optional<GivenUp> givenUp_;
    // What of the run being begun went out to the instrument: counted from the link
    // errors at the download's start, since after an unanswered ask nothing more is.
    enum class Sent { Nothing, Store, Start };
    Sent sent_ = Sent::Nothing;
    std::int32_t downloadLinkErrors_ = 0;
    // A refused Begin Run's protocol that may still be on the instrument.
    struct Refused {
        std::string device;
        std::int16_t slot = 0;
        std::string name;
        // The start went out: the protocol may have run, even to its end.
        bool started = false;
        // The buffer the library stored it from: the head is asked through it.
        std::int16_t buffer = 0;
        // Stopped by this program, not yet emptied from its slot.
        bool stopped = false;
    };
    std::optional<Refused> refused_;
    bool takingRefusedOff_ = false;
    bool awaitingInitialize_ = false;
    // The run left watched is the one given up.
    bool runLeftGivenUp_ = false;
};

}  // namespace run
