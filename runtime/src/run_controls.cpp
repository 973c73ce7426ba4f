// The run controls of the Thermal Cycler tab: pause, continue, end the protocol,
// and with run-time editing enabled skip the step, skip the repeats or add ten.
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/frmDiagnosticsMngr.h"
#include "kessrin/api.h"
#include "platform/ui_service.h"
#include "run/run_time_exec.h"
#include "runtime/frmInstrument.h"

namespace runtime {

namespace {

constexpr int kDenied = 1;

// Shared way of telling the user that the instrument or the run refused an editing command; the
// run goes on unchanged by it.
void Denied(const std::string& text) {
    platform::Ui().ErrorBarMessage(text, kDenied, true);
}

// Accepted edits reach the diagnostic log only while the CameraSettings diagnostic is switched on.
void EditLine(const std::string& text) {
    if (common::DADiagnostics().CameraSettings) common::AddDiagnosticLine(text);
}

}  // namespace

// Reads the chkEditEnable field, so the view must store the new value of the box before it calls
// this.
void frmInstrument::chkEditEnable_Click() {
    common::TrappedVoid("chkEditEnable_Click", [&] {
        m_picSkipStep.SetPictureEnabled(chkEditEnable);
        m_picSkipCycle.SetPictureEnabled(chkEditEnable);
        m_picAddRepeats.SetPictureEnabled(chkEditEnable);
    });
    changed();
}

void frmInstrument::CancelStep_Click() {
    common::TrappedVoid("CancelStep_Click", [&] {
        // Status 0 means the command was accepted; anything else is reported as a refusal. The
        // argument 0 is the head, the same number the other controls pass.
        const std::int32_t status = run::Bound(kessrin::Kessrin().TcrTerminateDwell, "TcrTerminateDwell")(0);
        if (status != 0) {
            Denied("Unable to cancel current step.");
        } else {
            EditLine("IC: Cancelled DWELL");
        }
    });
}

void frmInstrument::CancelCycle_Click() {
    common::TrappedVoid("CancelCycle_Click", [&] {
        // The acquisition is asked before anything is sent, because a repeat in progress may still
        // have to be collected. With no run bound there is nobody to ask and the command goes out
        // directly.
        if (acquisition_ && !acquisition_->IsCancelCurrentCycleAllowed(0)) {
            Denied("Skip not allowed in first repeat of collect enabled cycle.");
            return;
        }
        // The second argument is the repeat count: setting it to 0 leaves no further repeats to
        // run.
        const std::int32_t status = run::Bound(kessrin::Kessrin().TcrSetCycles, "TcrSetCycles")(0, 0);
        if (status != 0) {
            Denied("Unable to cancel current cycle.");
        } else {
            // The poller hears of the cut only after the instrument has accepted it, so a refusal
            // leaves its record of the repeats alone.
            if (poller_) poller_->NoteRepeatsCut(0);
            EditLine("IC: Cancelled REPEATS");
        }
    });
}

void frmInstrument::ExtendRepeats_Click() {
    common::TrappedVoid("ExtendRepeats_Click", [&] {
        // The count is added to what is already set, so two clicks ask for 20 more repeats.
        const std::int32_t status = run::Bound(kessrin::Kessrin().TcrAddCycles, "TcrAddCycles")(0, 10);
        if (status != 0) {
            Denied("Unable to extend repeat count.");
        } else {
            EditLine("IC: +10 REPEATS");
        }
    });
}

void frmInstrument::RunPcolStopB1_Click() {
    common::TrappedVoid("RunPcolStopB1_Click", [&] {
        // The poller is told of the pause before the command goes to the instrument.
        if (poller_) poller_->ProcessPauseRequest(0, true);
        if (run_.rtuProtocolExecSend(run::exec::Pause) != 0) return;
        // The stop options, the label and the disabled button all wait for an accepted pause.
        // Pause stays disabled until one of the Continue handlers, or another run start, enables
        // it again.
        fraStopOptionsB1 = true;
        ShowHolding("HOLDING", true);
        m_picPauseStop.SetPictureEnabled(false);
    });
    // Stands outside the trap, so the view is refreshed even after a refusal or a trapped failure.
    changed();
}

void frmInstrument::StopContinueB1_Click() {
    common::TrappedVoid("StopContinueB1_Click", [&] {
        // Withdraws the request made by RunPcolStopB1_Click, again before the instrument is told.
        if (poller_) poller_->ProcessPauseRequest(0, false);
        ShowHolding("", false);
        if (run_.rtuProtocolExecSend(run::exec::Continue) != 0) return;
        m_picPauseStop.SetPictureEnabled(true);
        // Reached only when the continue was accepted; after a refusal the frame stays open and
        // the user can try again or end the protocol.
        fraStopOptionsB1 = false;
    });
    changed();
}

// Continue from the pause options. Unlike StopContinueB1_Click it does not call the poller, and it
// changes nothing on the tab until the instrument has accepted the command.
void frmInstrument::EndPauseB1_Click() {
    common::TrappedVoid("EndPauseB1_Click", [&] {
        if (run_.rtuProtocolExecSend(run::exec::Continue) != 0) return;
        ShowHolding("", false);
        fraPauseOptionsB1 = false;
        m_picPauseStop.SetPictureEnabled(true);
    });
    changed();
}

void frmInstrument::StopAbortB1_Click() {
    common::TrappedVoid("StopAbortB1_Click", [&] {
        // Any answer but Yes leaves the run as it is, still paused if it was.
        if (platform::Ui().MsgBox(kStopQuestion, platform::mb::YesNo) != platform::mb::IdYes) return;
        // The running flag is dropped only after an accepted stop; clearing it earlier would show
        // a run as ended while the instrument still carries it out.
        if (run_.rtuProtocolExecSend(run::exec::Stop) != 0) return;
        ShowHolding("TERMINATED", true);
        run_.SetProtocolRunningFlag(false);
        run_.View().SetStatusPanelText(3, kTerminatedPanel);
        run_.View().SetStatusPanelText(2, "");
        fraStopOptionsB1 = false;
        lblCycleStatus.caption.clear();
    });
    changed();
}

}  // namespace runtime
