// The slot's state from each head status, the end of a run, and the termination
// of a run from the program's side.
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/library_clock.h"
#include "common/raisers.h"
#include "common/scope_guard.h"
#include "opticaldata/od_documents.h"
#include "platform/ui_service.h"
#include "platform/vbdate.h"
#include "protocol/run_load.h"
#include "run/run_poller.h"

namespace run {

namespace {

using namespace modRunTimeExec;

using opticaldata::kUsePureDyeCalibration;
// No time-to-complete estimate: the display keeps its start and stop times.
constexpr float kNoEstimate = -1.0f;

}  // namespace

void RunPoller::rtuUpdateRunStatus(const PCRHeadStatusB& status) {
    common::TrappedVoid(" rtuUpdateRunStatus", [&] {
        if (run_.rtuQueryCurrentRunIndex() != 0) return;
        int index = -1;
        for (int i = 0; i < kInstrumentSlots; ++i) {
            if (run_.SlotRec(i).Slot == status.Slot) {
                index = i;
                break;
            }
        }
        if (index < 0) return;
        RunSlotRec& slot = run_.SlotRec(index);
        const std::string& name = slot.ProtocolName;
        RunCentral& central = roles_.central;
        RunView& view = run_.View();
        const std::int32_t before = slot.State;
        switch (status.RunState) {
            case headstate::Running:
                if (before == common::SlotDownloaded) {
                    slot.State = common::SlotRunning;
                    run_.SetProtocolRunningFlag(true);
                    view.SetStatusPanelText(3, "Running: " + name + " - Block 1");
                } else if (before == common::SlotPaused) {
                    slot.State = common::SlotRunning;
                    view.SetStatusPanelText(3, "Running: " + name + " - Block 1");
                }
                central.ShowHolding("", false);
                central.SetPauseStopEnabled(true);
                return;
            case headstate::Paused:
                if (before == common::SlotRunning || before == common::SlotDownloaded) {
                    slot.State = common::SlotPaused;
                    view.SetStatusPanelText(3, name + " Paused - Block 1");
                    // A pause that came from the instrument: the user may continue it.
                    if (central.IsPauseStopEnabled()) {
                        slot.Holding = true;
                        central.ShowPauseOptions(true);
                        central.SetPauseStopEnabled(false);
                    }
                }
                return;
            case headstate::Complete:
                if (before == common::SlotRunning) {
                    slot.State = common::SlotCompleted;
                    ClearRemoteError();
                    ClearRunProtocol(0, index);
                    run_.CheckRemoteError();
                    run_.SetProtocolRunningFlag(false);
                    central.SetPauseStopEnabled(false);
                    central.ShowHolding("COMPLETED", true);
                    central.SetRunListLine(name + " Completed");
                    view.SetStatusPanelText(3, name + " Completed - Block 1");
                } else if (before == common::SlotTerminated) {
                    slot.State = common::SlotIdle;
                    run_.SetProtocolRunningFlag(false);
                    central.SetPauseStopEnabled(false);
                    central.SetRunListLine(name + " Terminated.");
                    view.SetStatusPanelText(3, name + " Terminated - Block 1");
                } else if (before == common::SlotPaused) {
                    slot.State = common::SlotCompleted;
                    run_.SetProtocolRunningFlag(false);
                    central.SetPauseStopEnabled(false);
                    view.SetStatusPanelText(3, name + " Completed - Block 1");
                    central.ShowHolding("COMPLETED", true);
                }
                endOfRun(false, before != common::SlotTerminated);
                return;
            case headstate::Idle:
                if (before == common::SlotRunning) {
                    slot.State = common::SlotIdle;
                    run_.SetProtocolRunningFlag(false);
                    central.SetPauseStopEnabled(false);
                    central.ShowHolding("COMPLETED", true);
                    central.SetRunListLine(name + " Completed.");
                    view.SetStatusPanelText(3, name + " Completed - Block 1");
                } else if (before == common::SlotPaused) {
                    slot.State = common::SlotIdle;
                    run_.SetProtocolRunningFlag(false);
                    central.SetPauseStopEnabled(false);
                    view.SetStatusPanelText(3, name + " Completed - Block 1");
                    central.ShowHolding("", false);
                } else if (before == common::SlotTerminated) {
                    slot.State = common::SlotIdle;
                    run_.SetProtocolRunningFlag(false);
                    central.SetPauseStopEnabled(false);
                    central.SetRunListLine(name + " Terminated.");
                    view.SetStatusPanelText(3, name + " Terminated - Block 1");
                } else if (before != common::SlotIdle) {
                    central.SetPauseStopEnabled(false);
                }
                endOfRun(true, before != common::SlotTerminated);
                return;
            default:
                return;
        }
    });
}

void RunPoller::endOfRun(bool idle, bool toItsEnd) {
    // The last analysis of the run's own readings: a set its last step left short is
    // dropped as during the run.
    const common::modRaiseErr::EndOfRunScope runData;
    const common::FlagRaised ending(endingRun_);
    run_.Camera().PositionFilterWheelsToBlank(false);
    if (roles_.data.QueryODMasterRecMCDataCount() != 0) {
        if (roles_.data.QueryODMasterRecPlateSetupUse() != kUsePureDyeCalibration)
            roles_.windows.CapturePCRChartXValues();
        roles_.windows.RedrawPCRChart();
        roles_.windows.ShowMeltDerivativeWhenDisplayable();
    }
    roles_.windows.ManageDAControls(false);
    run_.rtuEnableRunButtons(true);
    run_.rtuEnableInitializeInstrumentMenu(true);
    run_.View().EnableHeadStatusTimer(false);
    if (idle) {
        roles_.central.SetStopTime(platform::vb::FormatDate(
            platform::vb::LocalDateParts(common::LibrarySystemTime()), "Medium Time"));
    }
    roles_.data.SaveOPDFile();
    closeRunData(toItsEnd);
}

void RunPoller::saveRunData(const char* from) {
    if (!roles_.data.QueryODMasterRecDirtyState() || roles_.data.QueryODMasterRecFileName().empty()) return;
    roles_.data.SaveOPDFile();
    common::AddDiagnosticLine(std::string("HVBSF: Data save request from ") + from + ".");
}

void RunPoller::closeRunData(bool unreadToo) {
    const common::modRaiseErr::EndOfRunScope runData;
    const common::FlagRaised ending(endingRun_);
    roles_.windows.CollectAfterRunData();
    AdviseDroppedSets(unreadToo);
}

bool RunPoller::rtuTerminateRun(bool saveData) {
    // Once per run: the texts of the first termination stay.
    if (terminatedRun_ == run_.RunNumber()) return terminatedResult_;
    bool result = false;
    common::TrappedVoid(" rtuTerminateRun", [&] {
        terminatedRun_ = run_.RunNumber();
        RunCentral& central = roles_.central;
        RunView& view = run_.View();
        const std::string name = run_.SlotRec(0).ProtocolName;
        const std::int32_t stop = run_.rtuProtocolExecSend(exec::Stop);
        view.EnableHeadStatusTimer(false);
        bool stillActive = false;
        bool rereadHead = false;
        if (stop != 0) {
            stillActive = true;
        } else {
            run_.SetProtocolRunningFlag(false);
            result = true;
            RunListRec& entry = run_.CurrentRun();
            ClearRemoteError();
            const std::int32_t status = GetHeadStatus(entry.BufferHandle, entry.HeadStatus);
            run_.CheckRemoteError();
            if (status == 0) {
                if (entry.HeadStatus.RunState == headstate::Running ||
                    entry.HeadStatus.RunState == headstate::Paused) {
                    stillActive = true;
                } else {
                    // The poll has stopped: the run-state box shows the head as it is now,
                    // not the last state the poll saw.
                    central.DisplayHeadStatus(entry.HeadStatus, kNoEstimate);
                    run_.rtuEnableRunButtons(true);
                    central.ShowHolding("TERMINATED", true);
                    // The run ends here: no stop time is foreseen for it any longer.
                    central.SetStopTime("");
                    central.SetRunListLine(name + " Terminated");
                    view.SetStatusPanelText(3, name + " Terminated - Block 1");
                }
            }
        }
        ClearRemoteError();
        const std::int32_t clear = ClearRunProtocol(0, 0);
        if (clear != 0) {
            if (stillActive) {
                // What the run collected is on disk before the user is asked anything.
                if (saveData) saveRunData("rtuTerminateRun");
                const std::string held = dataFileHeld();
                // The instrument may run it on: found again, it is named as this run.
                run_.rtuRememberGivenUpRun(held.empty() ? std::string()
                                                        : roles_.data.QueryODMasterRecFileName());
                platform::Ui().MsgBox(
                    " rtuTerminateRun: Instrument is not responding. Unable to obtain instrument status,  "
                    "stop "
                    "current run or clear the current slot. Continuing in edit mode only." +
                        held,
                    platform::mb::OKOnly);
                view.SetStatusPanelText(3, "Run State: Unknown");
                // Nothing the instrument last said holds now: the tab shows the run
                // ended and its state unknown, as the status bar does.
                central.DisplayHeadStatusUnknown();
                central.ShowHolding("TERMINATED", true);
                result = false;
                // The poll has stopped: whatever the instrument still does, no run of the
                // program goes on, and the analysis windows are as after a run. Runs
                // wait for Initialize Instrument.
                run_.rtuInstrumentLost();
                run_.CurrentRun().RunState = 0;
            }
        } else {
            run_.rtuInitializeSlots();
            if (stillActive) {
                rereadHead = true;
                run_.SetProtocolRunningFlag(false);
                result = true;
                run_.rtuEnableRunButtons(true);
                central.ShowHolding("TERMINATED", true);
                central.SetStopTime("");
                central.SetRunListLine(name + " Terminated.");
                view.SetStatusPanelText(3, name + " Terminated");
            }
        }
        const std::int32_t e = GetRemoteError();
        if (e != 0) {
            common::AddDiagnosticLine(std::string(platform::kProgramTitle) +
                                      " return code = " + std::to_string(e) + " from GetRemoteError");
        }
        if (rereadHead) {
            // The head was still active before the clear: show it as it is after.
            RunListRec& entry = run_.CurrentRun();
            ClearRemoteError();
            if (GetHeadStatus(entry.BufferHandle, entry.HeadStatus) == 0)
                central.DisplayHeadStatus(entry.HeadStatus, kNoEstimate);
            run_.CheckRemoteError();
        }
        roles_.windows.ManageDAControls(false);
        run_.rtuEnableInitializeInstrumentMenu(true);
        view.SetStatusPanelText(2, "");
        central.SetPauseStopEnabled(false);
        central.ShowStopOptions(false);
        central.ShowPauseOptions(false);
        central.HideDataCollectionMarker();
        central.SetCycleStatus("");
        if (saveData) saveRunData("rtuTerminateRun");
        if (roles_.data.QueryODMasterRecPlateSetupUse() != kUsePureDyeCalibration)
            roles_.windows.CapturePCRChartXValues();
        roles_.windows.EnableAmpAnalysisControls();
        if (ticking_ && run_.rtuQueryPcolRunType() != protocol::runtype::PersistentWellFactor) {
            // The run's data are closed as at a run's end once the tick is done (an
            // analysis of them may be under way below this termination). A persistent
            // well-factor collection keeps no data file to show.
            closeAfterTick_ = true;
        } else {
            roles_.windows.SetCollectAfterRunDataPending(true);
            AdviseDroppedSets(false);
        }
    });
    terminatedResult_ = result;
    return result;
}

}  // namespace run
