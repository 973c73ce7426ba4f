#include "common/checked_index.h"
#include "common/failure.h"
#include "common/library_clock.h"
#include "common/scope_guard.h"
#include "platform/com_ports.h"
#include "platform/ui_service.h"
#include "protocol/to_buffer_mngr.h"
#include "run/run_state.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace run {

namespace {
using namespace modRunTimeExec;

std::string runStartedBeforeText(bool paused) {
    return std::string("A protocol is ") + (paused ? "paused" : "running") +
           " on the instrument.  It was started before this program, and its readings "
           "are no longer collected.\r\n"
           "Stop the protocol on the instrument now?\r\n"
           "(No lets the run go on; Begin Run and Data Analysis wait for its end.)";
}
// Status panel 3 while the run left goes on, and after its end.
constexpr const char* kRunLeftRunningPanel = "Running: Protocol started before this program - Block 1";
constexpr const char* kRunLeftPausedPanel = "Paused: protocol started before this program - Block 1";
constexpr const char* kRunLeftEndedPanel = "Protocol started before this program ended - Block 1";
// The same, for this program's run given up when the instrument stopped answering.
constexpr const char* kGivenUpRunningPanel = "Running: Protocol given up by this program - Block 1";
constexpr const char* kGivenUpPausedPanel = "Paused: protocol given up by this program - Block 1";
constexpr const char* kGivenUpEndedPanel = "Protocol given up by this program ended - Block 1";
// Run Prep, when the run buttons take a run prepared there away.
constexpr const char* kWithdrawnByInitialize =
    "Initialize Instrument was chosen after this run was prepared.  Prepare the run again.";
constexpr const char* kWithdrawn =
    "This run can no longer be begun as it was prepared.  Prepare the run again.";
std::string refusedRunStoppedText(const std::string& name) {
    return "The instrument was running the protocol \"" + name +
           "\" of the run whose Begin Run this program refused when the instrument did not answer.  "
           "This program has stopped it on the instrument.";
}
std::string refusedRunEndedText(const std::string& name) {
    return "The protocol \"" + name +
           "\" of the run whose Begin Run this program refused when the instrument did not answer has run "
           "to its end on the instrument, and no readings were collected.  This program has cleared it from "
           "the instrument.";
}
constexpr const char* kRunStateUnknownPanel = "Run State: Unknown";
constexpr const char* kRunNotStoppedText =
    "The protocol on the instrument could not be stopped.  Stop it on the instrument, then choose "
    "Initialize Instrument.";
}  // namespace

void RunState::slotFoundInactive(int slot) {
    if (slot == 0 && currentRunIndex_ == 0) runList_[0].HeadStatus.RunState = headstate::Idle;
}

void RunState::rtuInitializeSlots() {
    common::TrappedVoid(" rtuInitializeSlots", [&] {
        bool anyActive = false;
        for (int i = 0; i < kInstrumentSlots; ++i) {
            RunSlotRec& slot = slots_[static_cast<std::size_t>(i)];
            protocol::modTOBufferMngr::InitializeTODocRec(slot.Protocol);
            ClearRemoteError();
            bool active = false;
            QuerySlotActive(active, 0, i);
            CheckRemoteError();
            slot.Slot = static_cast<std::int16_t>(i);
            if (active) {
                anyActive = true;
                slot.State = common::SlotActiveAtStart;
                SetProtocolRunningFlag(true);
            } else {
                slot.State = common::SlotIdle;
                slot.ProtocolName.clear();
                slotFoundInactive(i);
            }
        }
        // A paused protocol is no running one to the slot query, yet it holds the head.
        runLeftPaused_ = false;
        std::int32_t state = headstate::Idle;
        if (!anyActive) {
            std::int16_t headSlot = 0;
            const HeadRead read = readHeadRunState(state, headSlot);
            if (headHoldsPausedProtocol(read, state, !headReset_)) {
                // Where the head cannot say its slot, it is taken to be slot 0, where
                // this program runs its protocols.
                const int slot =
                    read == HeadRead::Known && headSlot >= 0 && headSlot < kInstrumentSlots ? headSlot : 0;
                anyActive = true;
                runLeftPaused_ = true;
                slots_[static_cast<std::size_t>(slot)].State = common::SlotActiveAtStart;
                SetProtocolRunningFlag(true);
            }
        }
        // Initialize Instrument (after the instrument was lost, or never found at
        // start-up): a protocol on it is watched as a run left at start-up; with none,
        // runs may start again. A run left still watched that is gone now is ended
        // by the poll's next look.
        if (instrumentLost_ || reinitializing_) {
            instrumentLost_ = false;
            if (runLeft_ == RunLeft::Lost) runLeft_ = RunLeft::None;
            if (refused_) {
                const RefusedOff off = takeRefusedRunOff();
                if (off == RefusedOff::Stopped || off == RefusedOff::NotStopped) {
                    // Read again: what the stop left is what is watched.
                    SetProtocolRunningFlag(false);
                    const common::FlagRaised afterReset(headReset_);
                    rtuInitializeSlots();
                    return;
                }
            }
            // The run given up is either this protocol or gone from the instrument.
            runLeftGivenUp_ = anyActive && foundGivenUpRun();
            if (!runLeftGivenUp_) givenUp_.reset();
            if (anyActive) {
                watchRunLeft();
            } else if (runLeft_ == RunLeft::None) {
                if ((instStatus_ & inststatus::Remote) != 0) rtuEnableRunButtons(true);
                // The head as it is now, not as it was when last heard.
                if (reinitializing_)
                    view_->ShowHeadFoundFree(state == headstate::Complete ? headstate::Complete
                                                                          : headstate::Idle);
            }
        }
    });
}

RunState::HeadRead RunState::readHeadRunState(std::int32_t& state, std::int16_t& slot) {
    RunListRec& entry = CurrentRun();
    PCRHeadStatusB status = entry.HeadStatus;
    ClearRemoteError();
    const std::int32_t read = GetHeadStatus(entry.BufferHandle, status);
    if (CheckRemoteError() != 0) return HeadRead::LinkFailed;
    if (read != 0) return HeadRead::Unaddressable;
    state = status.RunState;
    slot = status.Slot;
    return HeadRead::Known;
}

bool RunState::headHoldsPausedProtocol(HeadRead read, std::int32_t state, bool guess) {
    if (read == HeadRead::Known) return state == headstate::Paused;
    if (read == HeadRead::LinkFailed || !guess) return false;
    // A head that just ended its protocol may still report time left: this is only
    // the sign where nothing else can be asked.
    float left = -1.0f;
    ClearRemoteError();
    const std::int32_t status = GetEstimatedTimeToComplete(0, left);
    if (CheckRemoteError() != 0 || status != 0) return false;
    return left > 0.0f;
}

void RunState::watchRunLeft() {
    runLeft_ = RunLeft::GoesOn;
    runLeftCheckedAt_ = -1;
    panel(runLeftPanel(runLeftPaused_ ? RunLeftSeen::Paused : RunLeftSeen::Running));
    // Runs wait for its end, as the start-up question said.
    rtuEnableRunButtons(false);
    view_->EnableHeadStatusTimer(true);
}

void RunState::rtuOfferToStopRunStartedBefore() {
    common::TrappedVoid(" rtuOfferToStopRunStartedBefore", [&] {
        std::vector<int> running;
        for (int i = 0; i < kInstrumentSlots; ++i)
            if (slots_[static_cast<std::size_t>(i)].State == common::SlotActiveAtStart) running.push_back(i);
        if (running.empty()) return;
        const int answer = platform::Ui().MsgBox(
            runStartedBeforeText(runLeftPaused_),
            platform::mb::YesNo | platform::mb::Exclamation | platform::mb::DefaultButton2,
            platform::kProgramTitle);
        if (answer != platform::mb::IdYes) {
            watchRunLeft();
            return;
        }
        if (!stopFoundRuns(running))
            platform::Ui().MsgBox(kRunNotStoppedText, platform::mb::OKOnly | platform::mb::Critical,
                                  platform::kProgramTitle);
    });
}

bool RunState::stopFoundRuns(const std::vector<int>& running) {
    ClearRemoteError();
    const std::int32_t reset = ResetHead(0);
    const bool resetTaken = CheckRemoteError() == 0 && reset == 0;
    // The stopped run's protocol is emptied from its slot, as a download would.
    for (int slot : running) {
        ClearRemoteError();
        ClearRunProtocol(0, slot);
        CheckRemoteError();
    }
    SetProtocolRunningFlag(false);
    {
        std::optional<common::FlagRaised> afterReset;
        if (resetTaken) afterReset.emplace(headReset_);
        rtuInitializeSlots();
    }
    for (int i = 0; i < kInstrumentSlots; ++i)
        if (slots_[static_cast<std::size_t>(i)].State == common::SlotActiveAtStart) return false;
    return true;
}

RunState::RefusedOff RunState::takeRefusedRunOff() {
    if (!refused_ || takingRefusedOff_) return RefusedOff::Kept;
    // Its own asks pass here too.
    const common::FlagRaised taking(takingRefusedOff_);
    const Refused refused = *refused_;
    // On another port stands another instrument.
    if (platform::HeldComPortDevice() != refused.device) {
        forgetRefusedRun();
        return RefusedOff::Emptied;
    }
    // Never started, it was stored at most: only emptied.
    bool running = false;
    std::int32_t state = headstate::Idle;
    if (refused.started) {
        ClearRemoteError();
        bool active = false;
        const std::int32_t asked = QuerySlotActive(active, 0, refused.slot);
        if (CheckRemoteError() != 0 || asked != 0) return RefusedOff::Kept;
        running = active;
        if (!running) {
            // Not running: paused there, run to its end, or never started.
            PCRHeadStatusB status = CurrentRun().HeadStatus;
            ClearRemoteError();
            const std::int32_t read = GetHeadStatus(refused.buffer, status);
            if (CheckRemoteError() != 0) return RefusedOff::Kept;
            if (read == 0 && status.Slot == refused.slot) state = status.RunState;
            running = state == headstate::Paused;
        }
    }
    if (running) {
        ClearRemoteError();
        const std::int32_t reset = ResetHead(0);
        if (CheckRemoteError() != 0) return RefusedOff::Kept;
        if (reset != 0) {
            forgetRefusedRun();
            platform::Ui().MsgBox(kRunNotStoppedText, platform::mb::OKOnly | platform::mb::Critical,
                                  platform::kProgramTitle);
            return RefusedOff::NotStopped;
        }
        refused_->stopped = true;
    }
    ClearRemoteError();
    ClearRunProtocol(0, refused.slot);
    // Unanswered, it is asked again later; refused by the instrument, there is no more to do.
    if (CheckRemoteError() != 0) return RefusedOff::Kept;
    const bool stopped = refused_->stopped;
    forgetRefusedRun();
    if (stopped) {
        platform::Ui().MsgBox(refusedRunStoppedText(refused.name),
                              platform::mb::OKOnly | platform::mb::Exclamation, platform::kProgramTitle);
        return RefusedOff::Stopped;
    }
    // The plate was cycled with nothing read: said, as for one found running.
    if (state == headstate::Complete)
        platform::Ui().MsgBox(refusedRunEndedText(refused.name),
                              platform::mb::OKOnly | platform::mb::Exclamation, platform::kProgramTitle);
    return RefusedOff::Emptied;
}

void RunState::forgetRefusedRun() {
    if (!refused_) return;
    std::int16_t buffer = refused_->buffer;
    refused_.reset();
    // Kept open for the refused run's head alone once another protocol took slot 0.
    if (buffer != 0 && buffer != slots_[0].Protocol.BufferHandle)
        protocol::modTOBufferMngr::CloseBuffer(buffer);
}

std::int32_t RunState::rtuGetSlotsReadyForRun(std::int16_t wanted, std::int16_t& found) {
    std::int32_t result = 0;
    common::Trapped(" rtuGetSlotsReadyForRun", [&]() -> std::int32_t {
        for (int i = 0; i < kInstrumentSlots; ++i) {
            RunSlotRec& slot = slots_[static_cast<std::size_t>(i)];
            ClearRemoteError();
            bool active = false;
            QuerySlotActive(active, 0, i);
            CheckRemoteError();
            if (active) {
                found = static_cast<std::int16_t>(i);
                if (slot.State == common::SlotIdle) {
                    result = kStatusUnknownSlotRunning;
                } else {
                    slot.State = common::SlotRunning;
                    if (i == wanted) result = kStatusWantedSlotRunning;
                }
                continue;
            }
            slotFoundInactive(i);
            if (slot.State == common::SlotIdle || slot.State == common::SlotTerminated) {
                ClearRemoteError();
                ClearRunProtocol(0, i);
                CheckRemoteError();
            }
        }
        return 0;
    });
    return result;
}

std::int32_t RunState::rtuSetRunListEntry(std::int16_t bufferHandle, const std::string& protocolPath) {
    RunListRec& entry = CurrentRun();
    const std::int32_t head = entry.HeadStatus.RunState;
    if (head != headstate::Idle && head != headstate::Complete) return kStatusHeadBusy;
    entry.BufferHandle = bufferHandle;
    entry.ProtocolPath = protocolPath;
    return 0;
}

void RunState::rtuEnableRunButtons(bool enable) {
    if (enable && runsWait()) return;
    for (const RunButtonRow& row : kRunButtons)
        view_->SetRunButtonEnabled(row.button, enable && row.enabledByTrue);
    // Begin Run goes off either way: Initialize Instrument reads the slots afresh and
    // an initiation loads slot 0 again, so a run prepared before is not the one
    // the instrument would get.
    prep_->WithdrawRun(awaitingInitialize_ ? kInstrumentDidNotAnswer
                       : reinitializing_   ? kWithdrawnByInitialize
                                           : kWithdrawn);
    if (enable) view_->HideRunOptions();
}

void RunState::rtuEnableInitializeInstrumentMenu(bool enable) {
    view_->EnableInitializeInstrumentMenu(enable);
}

std::int32_t RunState::rtuExecCmdToRunState(std::int16_t command) {
    switch (command) {
        case exec::Pause:
            return 2;
        case exec::Continue:
        case exec::Start:
            return 1;
        default:
            return 0;
    }
}

void RunState::rtuSetCurrentRunIndex(std::int16_t index) {
    common::detail::At(runList_, index);
    currentRunIndex_ = index;
}

std::int32_t RunState::rtuQueryRunListHeadState(std::int16_t index) const {
    return RunList(index).HeadStatus.RunState;
}

std::int32_t RunState::rtuQueryRunListRunState(std::int16_t index) const {
    return RunList(index).RunState;
}

RunSlotRec& RunState::SlotRec(int index) {
    return common::detail::At(slots_, index);
}

const RunSlotRec& RunState::SlotRec(int index) const {
    return common::detail::At(slots_, index);
}

RunListRec& RunState::RunList(int index) {
    return common::detail::At(runList_, index);
}

const RunListRec& RunState::RunList(int index) const {
    return common::detail::At(runList_, index);
}

RunState::RunLeftSeen RunState::rtuCheckRunLeftEnded() {
    RunLeftSeen seen;
    const std::int64_t t = common::LibrarySystemTime();
    // A slow answer or a box lets the event loop tick again: one ask at a time.
    if (runLeft_ != RunLeft::GoesOn || checkingRunLeft_ || t == runLeftCheckedAt_) return seen;
    const common::FlagRaised checking(checkingRunLeft_);
    runLeftCheckedAt_ = t;
    common::TrappedVoid(" rtuCheckRunLeftEnded", [&] {
        bool running = false;
        for (int i = 0; i < kInstrumentSlots && !running; ++i) {
            if (slots_[static_cast<std::size_t>(i)].State != common::SlotActiveAtStart) continue;
            ClearRemoteError();
            bool active = false;
            const std::int32_t status = QuerySlotActive(active, 0, i);
            // A silent instrument costs one ask: after it, it is lost as a run's poll loses it.
            if (CheckRemoteError() != 0 || status != 0) {
                runLeftLost();
                seen.what = RunLeftSeen::Lost;
                return;
            }
            running = active;
        }
        float left = -1.0f;
        ClearRemoteError();
        const std::int32_t status = GetEstimatedTimeToComplete(0, left);
        if (CheckRemoteError() != 0) {
            runLeftLost();
            seen.what = RunLeftSeen::Lost;
            return;
        }
        if (running) {
            runLeftPaused_ = false;
            seen.what = RunLeftSeen::Running;
            seen.timeLeft = status == 0 ? left : -1.0f;
            panel(runLeftPanel(seen.what));
            return;
        }
        std::int32_t state = headstate::Idle;
        std::int16_t headSlot = 0;
        const HeadRead read = readHeadRunState(state, headSlot);
        if (read == HeadRead::LinkFailed) {
            runLeftLost();
            seen.what = RunLeftSeen::Lost;
            return;
        }
        // Paused on the instrument: still its protocol, to go on when continued.
        // Where the head cannot be asked, time left with no running slot is the only sign.
        const bool paused = read == HeadRead::Known ? state == headstate::Paused : status == 0 && left > 0.0f;
        if (paused) {
            runLeftPaused_ = true;
            seen.what = RunLeftSeen::Paused;
            seen.timeLeft = status == 0 ? left : -1.0f;
            panel(runLeftPanel(seen.what));
            return;
        }
        for (int i = 0; i < kInstrumentSlots; ++i) {
            RunSlotRec& slot = slots_[static_cast<std::size_t>(i)];
            if (slot.State != common::SlotActiveAtStart) continue;
            slot.State = common::SlotIdle;
            slot.ProtocolName.clear();
            slotFoundInactive(i);
        }
        runLeft_ = RunLeft::None;
        runLeftPaused_ = false;
        SetProtocolRunningFlag(false);
        panel(runLeftPanel(RunLeftSeen::Ended));
        seen.what = RunLeftSeen::Ended;
    });
    seen.givenUp = QueryRunLeftGivenUp();
    // Ended: a protocol found later is not the run given up.
    if (seen.what == RunLeftSeen::Ended) {
        givenUp_.reset();
        runLeftGivenUp_ = false;
    }
    return seen;
}

const char* RunState::runLeftPanel(RunLeftSeen::What what) const {
    const bool own = runLeftGivenUp_ && givenUp_;
    switch (what) {
        case RunLeftSeen::Paused:
            return own ? kGivenUpPausedPanel : kRunLeftPausedPanel;
        case RunLeftSeen::Ended:
            return own ? kGivenUpEndedPanel : kRunLeftEndedPanel;
        default:
            return own ? kGivenUpRunningPanel : kRunLeftRunningPanel;
    }
}

void RunState::rtuRememberGivenUpRun(const std::string& dataFile) {
    common::TrappedVoid(" rtuRememberGivenUpRun", [&] {
        const RunSlotRec& slot = slots_[0];
        const PCRHeadStatusB& head = CurrentRun().HeadStatus;
        GivenUp run;
        run.shown = {slot.ProtocolName, dataFile};
        run.device = runDevice_;
        run.slot = head.Slot;
        run.stage = head.Stage;
        run.repeat = head.Repeat;
        const auto& rows = slot.Protocol.ThermalRows;
        const std::size_t count = std::min(
            rows.size(), static_cast<std::size_t>(std::max<int>(slot.Protocol.Header.ThermalRowCount, 0)));
        for (std::size_t i = 0; i < count; ++i)
            if (rows[i].Cycle != protocol::kNotGiven16) ++run.stages;
        givenUp_ = run;
        runLeftGivenUp_ = false;
    });
}

RunGivenUp RunState::QueryRunLeftGivenUp() const {
    return runLeftGivenUp_ && givenUp_ ? givenUp_->shown : RunGivenUp{};
}

bool RunState::foundGivenUpRun() {
    // On another port stands another instrument, whatever it runs.
    if (!givenUp_ || givenUp_->device.empty() || platform::HeldComPortDevice() != givenUp_->device)
        return false;
    PCRHeadStatusB status = CurrentRun().HeadStatus;
    ClearRemoteError();
    const std::int32_t read = GetHeadStatus(CurrentRun().BufferHandle, status);
    if (CheckRemoteError() != 0 || read != 0) return false;
    if (status.RunState != headstate::Running && status.RunState != headstate::Paused) return false;
    // In the run's slot, within its protocol and no earlier than where it was cut.
    if (status.Slot != givenUp_->slot || status.Stage > givenUp_->stages) return false;
    return status.Stage > givenUp_->stage ||
           (status.Stage == givenUp_->stage && status.Repeat >= givenUp_->repeat);
}

void RunState::runLeftLost() {
    // Whatever the instrument still does, nothing of it is followed: the analysis
    // of data no longer waits, and no run begins until Initialize Instrument.
    rtuInstrumentLost();
    runLeft_ = RunLeft::Lost;
}

void RunState::rtuInstrumentLost() {
    instrumentLost_ = true;
    // The last status word is stale: the instrument is under no one's control now.
    instStatus_ = static_cast<std::int16_t>(instStatus_ & ~inststatus::Remote);
    // Nothing is known of its slots until they are read again.
    for (int i = 0; i < kInstrumentSlots; ++i) {
        RunSlotRec& slot = slots_[static_cast<std::size_t>(i)];
        if (slot.State == common::SlotIdle) continue;
        slot.State = common::SlotIdle;
        slot.ProtocolName.clear();
    }
    SetProtocolRunningFlag(false);
    rtuEnableRunButtons(false);
    rtuEnableInitializeInstrumentMenu(true);
    panel(kRunStateUnknownPanel);
}

}  // namespace run
