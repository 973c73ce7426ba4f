#include "common/checked_index.h"
#include "common/failure.h"
#include "common/library_clock.h"
#include "platform/ui_service.h"
#include "protocol/to_buffer_mngr.h"
#include "run/run_state.h"

#include <vector>

namespace run {

namespace {
using namespace modRunTimeExec;

constexpr const char* kRunStartedBeforeText =
    "A protocol is running on the instrument.  It was started before this program, and its readings "
    "are no longer collected.\r\n"
    "Stop the protocol on the instrument now?\r\n"
    "(No lets the run go on; Begin Run and Data Analysis wait for its end.)";
constexpr const char* kRunNotStoppedText =
    "The protocol on the instrument could not be stopped.  Stop it on the instrument, then choose "
    "Initialize Instrument.";
}  // namespace

void RunState::slotFoundInactive(int slot) {
    if (slot == 0 && currentRunIndex_ == 0) runList_[0].HeadStatus.RunState = headstate::Idle;
}

void RunState::rtuInitializeSlots() {
    common::TrappedVoid(" rtuInitializeSlots", [&] {
        for (int i = 0; i < kInstrumentSlots; ++i) {
            RunSlotRec& slot = slots_[static_cast<std::size_t>(i)];
            protocol::modTOBufferMngr::InitializeTODocRec(slot.Protocol);
            ClearRemoteError();
            bool active = false;
            QuerySlotActive(active, 0, i);
            CheckRemoteError();
            slot.Slot = static_cast<std::int16_t>(i);
            if (active) {
                slot.State = common::SlotActiveAtStart;
                SetProtocolRunningFlag(true);
            } else {
                slot.State = common::SlotIdle;
                slot.ProtocolName.clear();
                slotFoundInactive(i);
            }
        }
    });
}

void RunState::rtuOfferToStopRunStartedBefore() {
    common::TrappedVoid(" rtuOfferToStopRunStartedBefore", [&] {
        std::vector<int> running;
        for (int i = 0; i < kInstrumentSlots; ++i)
            if (slots_[static_cast<std::size_t>(i)].State == common::SlotActiveAtStart) running.push_back(i);
        if (running.empty()) return;
        const int answer = platform::Ui().MsgBox(
            kRunStartedBeforeText,
            platform::mb::YesNo | platform::mb::Exclamation | platform::mb::DefaultButton2,
            platform::kProgramTitle);
        if (answer != platform::mb::IdYes) {
            runLeftGoesOn_ = true;
            return;
        }
        ClearRemoteError();
        ResetHead(0);
        CheckRemoteError();
        // The stopped run's protocol is emptied from its slot, as a download would.
        for (int slot : running) {
            ClearRemoteError();
            ClearRunProtocol(0, slot);
            CheckRemoteError();
        }
        SetProtocolRunningFlag(false);
        rtuInitializeSlots();
        for (int i = 0; i < kInstrumentSlots; ++i) {
            if (slots_[static_cast<std::size_t>(i)].State != common::SlotActiveAtStart) continue;
            platform::Ui().MsgBox(kRunNotStoppedText, platform::mb::OKOnly | platform::mb::Critical,
                                  platform::kProgramTitle);
            return;
        }
    });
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
    for (const RunButtonRow& row : kRunButtons)
        view_->SetRunButtonEnabled(row.button, enable && row.enabledByTrue);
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

bool RunState::IsProtocolRunning(std::int16_t head) {
    if (head == 0 && runLeftGoesOn_) rtuCheckRunLeftEnded(false);
    // Only block 1 is steered: the second head never runs a protocol of ours.
    return head == 0 && protocolRunning_;
}

void RunState::rtuCheckRunLeftEnded(bool now) {
    const std::int64_t t = common::LibrarySystemTime();
    if (!runLeftGoesOn_ || (!now && t == runLeftCheckedAt_)) return;
    runLeftCheckedAt_ = t;
    common::TrappedVoid(" rtuCheckRunLeftEnded", [&] {
        for (int i = 0; i < kInstrumentSlots; ++i) {
            if (slots_[static_cast<std::size_t>(i)].State != common::SlotActiveAtStart) continue;
            ClearRemoteError();
            bool active = false;
            const std::int32_t status = QuerySlotActive(active, 0, i);
            // An instrument that does not answer has not told us the run ended.
            if (CheckRemoteError() != 0 || status != 0 || active) return;
        }
        for (int i = 0; i < kInstrumentSlots; ++i) {
            RunSlotRec& slot = slots_[static_cast<std::size_t>(i)];
            if (slot.State != common::SlotActiveAtStart) continue;
            slot.State = common::SlotIdle;
            slot.ProtocolName.clear();
            slotFoundInactive(i);
        }
        runLeftGoesOn_ = false;
        SetProtocolRunningFlag(false);
    });
}

}  // namespace run
