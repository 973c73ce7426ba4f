// Loading a run into slot 0, the download of Begin Run and the execution commands.
#include "analysis/da_diagnostics.h"
#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "opticaldata/od_documents.h"
#include "platesetup/ps_buffer_mngr.h"
#include "platesetup/ps_validate.h"
#include "platform/com_ports.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "protocol/to_buffer_mngr.h"
#include "run/run_display.h"
#include "run/run_state.h"

namespace run {

namespace {

using namespace modRunTimeExec;

constexpr std::int32_t kPlateBuffer = 1;
constexpr std::int32_t kProtocolBuffer = 2;
constexpr std::int32_t kOpticalDataFile = 2;
using opticaldata::kUsePureDyeCalibration;
using opticaldata::kUseRegularPCR;

}  // namespace

std::int32_t RunState::rtuLoadRunListPcol(const protocol::TODocRec& doc, const std::string& displayName,
                                          std::int32_t durationSeconds, std::int16_t runType) {
    return common::Trapped(" rtuLoadRunListPcol", [&]() -> std::int32_t {
        RunSlotRec& slot = slots_[0];
        const std::int32_t remembered = slot.State;
        switch (remembered) {
            case common::SlotCompleted:
            case common::SlotIdle:
            case common::SlotLoaded:
            case common::SlotTerminated:
                // A refused run's buffer stays until its protocol is off the instrument.
                if (slot.Protocol.BufferHandle != 0 && slot.Protocol.BufferHandle != doc.BufferHandle &&
                    !(refused_ && refused_->buffer == slot.Protocol.BufferHandle))
                    protocol::modTOBufferMngr::CloseBuffer(slot.Protocol.BufferHandle);
                slot.Slot = 0;
                slot.Protocol = doc;
                slot.State = common::SlotLoaded;
                initiated_.reset();
                break;
            case common::SlotActiveAtStart:
                platform::Ui().MsgBox(
                    "rtuLoadRunListPcol: Protocol running on instrument before Host software was started.  "
                    "Close "
                    "Host software. Stop protocol on instrument or complete the run before running this "
                    "program."
                    "\r\n"
                    "If the question at start-up was answered No, this program need not be closed: a run "
                    "can begin once that protocol has ended, as Run-Time Central shows.");
                return kStatusSlotActiveAtStart;
            default:
                platform::Ui().MsgBox(
                    "rtuLoadRunListPcol: A protocol is already downloaded and may be running.  Close Host "
                    "software and get instrument into an Idle state before proceeding.");
                return kStatusSlotNotFree;
        }
        slot.Protocol.BufferHandle = 0;
        std::int32_t status =
            protocol::modTOBufferMngr::OpenBuffer(slot.Protocol.BufferHandle, kProtocolBuffer);
        if (status != 0) {
            slot.State = remembered;
            return status;
        }
        status = protocol::modTOBufferMngr::SetTODocRec(slot.Protocol);
        if (status != 0) {
            protocol::modTOBufferMngr::CloseBuffer(slot.Protocol.BufferHandle);
            slot.State = remembered;
            return status;
        }
        slot.ProtocolName = displayName;
        slot.Duration = durationSeconds;
        // A run prepared afresh: what is left to do is told for it.
        awaitingInitialize_ = false;
        slot.Protocol.Header.ProtocolUsage = runType;
        return 0;
    });
}

std::int32_t RunState::rtuGetInstReadyForRun() {
    std::int32_t result = 0;
    common::Trapped(" rtuGetInstReadyForRun", [&]() -> std::int32_t {
        ClearRemoteError();
        rtuEnableInitializeInstrumentMenu(true);
        std::int16_t word = 0;
        const std::int32_t read = GetInstStatus(word);
        if (CheckRemoteError() != 0 || read == kStatusLibraryException) {
            // A failed read tells nothing about the instrument: the last word stays.
            result = kStatusNotInRemote;
            return 0;
        }
        instStatus_ = word;
        if ((word & inststatus::Remote) == 0) {
            ClearRemoteError();
            const std::int32_t request = RequestInstControl(true);
            CheckRemoteError();
            if (request != 0) {
                result = kStatusNotInRemote;
                return 0;
            }
        }
        result = (word & inststatus::Fault) != 0 ? kStatusInstrumentFault : 0;
        return 0;
    });
    return result;
}

std::int32_t RunState::rtuLoadPSDocRec(const platesetup::PSDocRec& doc) {
    return common::Trapped(" rtuLoadPSDocRec", [&]() -> std::int32_t {
        if (currentRunIndex_ != 0) return 0;
        if (runPlate_.BufferHandle != 0 && runPlate_.BufferHandle != doc.BufferHandle)
            protocol::modTOBufferMngr::CloseBuffer(runPlate_.BufferHandle);
        runPlate_ = doc;
        runPlate_.BufferHandle = 0;
        std::int32_t status = protocol::modTOBufferMngr::OpenBuffer(runPlate_.BufferHandle, kPlateBuffer);
        if (status == 0) status = platesetup::modPSBufferMngr::SetPSDocRec(runPlate_);
        if (status == 0) status = platesetup::modPSUtils::ValidatePlateSetup(runPlate_, true);
        if (status != 0) {
            protocol::modTOBufferMngr::CloseBuffer(runPlate_.BufferHandle);
            return status;
        }
        platesetup::modPSUtils::InitializeWellInfoArray(runWellInfo_);
        rtuDisplayPSWellInfo(runPlate_.Header.WellInfoCount, runWellInfo_, runPlate_);
        view_->ShowRunPlate(runPlate_);
        return 0;
    });
}

std::int32_t RunState::rtuDownLoadProtocols() {
    std::int32_t rc = 0;
    common::Trapped(" rtuDownLoadProtocols", [&]() -> std::int32_t {
        const RunPrepChoices choices = prep_->Choices();
        // A new run: whatever the instrument still runs of one given up is not followed.
        givenUp_.reset();
        runLeftGivenUp_ = false;
        sent_ = Sent::Nothing;
        downloadLinkErrors_ = linkErrors_;
        RunSlotRec& slot = slots_[0];
        const std::int16_t head = currentRunIndex_;
        if (slot.State == common::SlotLoaded) initiated_ = Initiated{slot.Protocol, runPlate_};
        // 1. The run's purpose.
        if (choices.pureDyeCalibration) {
            runPlate_.Header.PlateSetupUse = kUsePureDyeCalibration;
        } else if (choices.pcrQuantification) {
            runPlate_.Header.PlateSetupUse = kUseRegularPCR;
        }
        // 2. The run plate on the Thermal Cycler tab.
        view_->ShowRunPlate(runPlate_);
        // 3, 4. Well-factor cycles into the run's copy, written back into its buffer.
        rc = rtuPrepareForWFCollection(slot.Protocol);
        if (rc == 0) rc = protocol::modTOBufferMngr::SetTODocRec(slot.Protocol);
        // 5. The camera.
        if (rc == 0) rc = camera_->InitCamera(true);
        // 6. The instrument's slots.
        if (rc == 0) {
            if (slot.State != common::SlotLoaded) {
                rc = kStatusUnknownSlotRunning;
                return 0;
            }
            std::int16_t found = 0;
            rc = rtuGetSlotsReadyForRun(0, found);
        }
        // 7, 8. The run entry and the protocol stored on the instrument.
        if (rc == 0) rc = rtuSetRunListEntry(slot.Protocol.BufferHandle, slot.Protocol.FilePath);
        if (rc == 0) {
            const bool clean = linkErrors_ == downloadLinkErrors_;
            rc = rtuDownloadPcolFromRunList();
            // The store counts as sent once its frame went out: not when the head read
            // before it failed, nor the protocol's write to the transfer buffer (the
            // link's memory-write error, 8), which the frame waits for.
            constexpr std::int32_t kProtocolNotWritten = 8;
            if (clean &&
                (rc == 0 || (rc == kStatusLibraryException && GetRemoteError() != kProtocolNotWritten)))
                sent_ = Sent::Store;
            if (rc == 0) {
                slot.State = common::SlotDownloaded;
                // Stored over whatever a refused run left in the slot, on an idle head.
                forgetRefusedRun();
            }
        }
        // 9. The optical data record of the run, which replaces the analysis shown.
        if (rc == 0) {
            prep_->ClearAnalysisForRunData();
            // The run's head status starts from zero, as the data analyst's does: until
            // the first read of this run a tick hands on nothing of the last run, whose
            // stage, step and repeat the entry still holds; and that read comes at once.
            RunListRec& entry = CurrentRun();
            entry.HeadStatus = PCRHeadStatusB{};
            entry.LastPollTime = 0;
            entry.RunState = 1;
            data_->SetDAPlateSetupUse(runPlate_.Header.PlateSetupUse);
            data_->SetPCRDyeLayerToFirstReporter(runPlate_);
            data_->UpdateProtocolDA(head, slot.Protocol);
            data_->SetFileFormat(kOpticalDataFile);
            data_->SetODMasterRecFileName(0, runDataFileName_);
            rc = data_->UpdatePlateSetupDA(0, runPlate_);
            view_->ShowSelectedFluor(data_->GetDAFluorName());
        }
        // 10. The head reset.
        if (rc == 0) {
            ClearRemoteError();
            rc = ResetHead(head);
            CheckRemoteError();
        }
        // 11. Hot start; a temperature that is not a number sends nothing.
        if (rc == 0) {
            runParams_ = opticaldata::RunParamsRec{};
            opticaldata::modDAUtils::ClearRunParamsRecord(runParams_);
            if (choices.hotStart) {
                ClearRemoteError();
                double temperature = 0.0;
                if (platform::vb::ParseNumber(choices.hotStartTemperature, temperature) == 0) {
                    rc = RequestHotStartMode(true, head, static_cast<float>(temperature));
                    if (rc == 0) {
                        runParams_.HotStart = -1;
                        runParams_.HotStartTemp = static_cast<float>(temperature);
                    }
                }
                CheckRemoteError();
            }
        }
        // 12. The temperature-control mode.
        if (rc == 0) {
            std::int32_t mode = 0;
            float value = 0.0f;
            if (choices.blockMethod) {
                mode = tempmode::Block;
            } else if (choices.algorithmMethod) {
                mode = tempmode::Algorithm;
                value = platform::vb::CInt(platform::vb::Val(choices.sampleVolume));
            } else if (choices.sampleProbeMethod) {
                mode = tempmode::SampleProbe;
            }
            if (mode != 0) {
                ClearRemoteError();
                rc = RequestTemperatureControlMode(mode, head, value);
                runParams_.TempControlMethod = mode;
                if (mode == tempmode::Algorithm)
                    runParams_.SampleVolume = TemperatureControlValue(mode, value);
                if (rc == 0) data_->UpdateRunParamsDA(head, runParams_);
                CheckRemoteError();
            }
        }
        return 0;
    });
    return rc;
}

std::int32_t RunState::rtuDownloadPcolFromRunList() {
    std::int32_t rc = 0;
    common::Trapped(" rtuDownloadPcolFromRunList", [&]() -> std::int32_t {
        ClearRemoteError();
        rc = StoreRunProtocol(CurrentRun().BufferHandle, currentRunIndex_, 0);
        CheckRemoteError();
        if (rc == kStatusWantedSlotRunning) {
            platform::Ui().MsgBox(
                "rtuDownloadPcolFromRunList: Slot is already loaded.  Can not proceed with this run.");
        } else if (rc == kStatusLibraryException) {
            platform::Ui().MsgBox(
                "rtuDownloadPcolFromRunList: Instrument error in storing protocol for run.");
        }
        view_->ShowReturnCode(rc);
        return 0;
    });
    return rc;
}

std::int32_t RunState::rtuStartRun() {
    return common::Trapped("rtuStartRun", [&]() -> std::int32_t {
        if (linkErrors_ == downloadLinkErrors_) sent_ = Sent::Start;
        const std::int32_t rc = rtuProtocolExecSend(exec::Start);
        if (rc == 0) {
            view_->ShowStartStopTime(slots_[0].Duration);
            // The port the run goes on: the instrument there may be found running it
            // after the run is given up.
            runDevice_ = platform::HeldComPortDevice();
        }
        return rc;
    });
}

std::int32_t RunState::rtuProtocolExecSend(std::int16_t command) {
    std::int32_t rc = 0;
    common::Trapped(" rtuProtocolExecSend", [&]() -> std::int32_t {
        RunListRec& entry = CurrentRun();
        ClearRemoteError();
        rc = ExecProtocol(entry.BufferHandle, command);
        int index = kSpareSlot;
        for (int i = 0; i < kInstrumentSlots; ++i) {
            if (slots_[static_cast<std::size_t>(i)].Slot == entry.HeadStatus.Slot) {
                index = i;
                break;
            }
        }
        if (rc == 0) {
            const std::int32_t state = rtuExecCmdToRunState(command);
            std::string line;
            analysis::modDAUtils::FormatPCRHeadStatusBDiagnostic(line, entry.HeadStatus);
            common::AddDiagnosticLine(line);
            line.clear();
            analysis::modDAUtils::FormatCurrentPCRRunStateDiagnostic(line, state);
            common::AddDiagnosticLine(line);
            entry.RunState = state;
        }
        if (command == exec::Start) {
            if (rc == 0) {
                ++runNumber_;
                InitRunTimer(currentRunIndex_);
                view_->EnableHeadStatusTimer(true);
                view_->StartRunGraph(slots_[static_cast<std::size_t>(index)].Protocol, currentRunIndex_);
                runGraph_ = true;
            } else if (rc == kStatusNotStored) {
                entry.RunState = 0;
            }
        }
        if (command == exec::Stop && rc == 0)
            slots_[static_cast<std::size_t>(index)].State = common::SlotTerminated;
        view_->ShowReturnCode(rc);
        CheckRemoteError();
        return 0;
    });
    return rc;
}

bool RunState::rtuClearFailedStart(bool silent) {
    bool loaded = false;
    common::TrappedVoid(" rtuClearFailedStart", [&] {
        RunSlotRec& slot = slots_[0];
        const Sent sent = sent_;
        sent_ = Sent::Nothing;
        if (silent) awaitingInitialize_ = true;
        if (silent && sent != Sent::Nothing) {
            // What went out unanswered may have been carried out: the protocol stored,
            // even started. It is taken off now if the instrument answers, else at the
            // first ask it answers again.
            forgetRefusedRun();
            refused_ = Refused{platform::HeldComPortDevice(), slot.Slot, slot.ProtocolName,
                               sent == Sent::Start, CurrentRun().BufferHandle};
            takeRefusedRunOff();
            slot.State = common::SlotIdle;
            CurrentRun().RunState = 0;
        } else if (slot.State == common::SlotDownloaded) {
            ClearRemoteError();
            ClearRunProtocol(currentRunIndex_, slot.Slot);
            CheckRemoteError();
            slot.State = common::SlotIdle;
            CurrentRun().RunState = 0;
        } else if (slot.State != common::SlotLoaded) {
            return;
        }
        if (!initiated_) return;
        // Back to the run as initiated, in the program's buffers too, so that the next
        // download inserts the well-factor stages once.
        const std::int32_t protocolBuffer = slot.Protocol.BufferHandle;
        const std::int32_t plateBuffer = runPlate_.BufferHandle;
        slot.Protocol = initiated_->protocol;
        slot.Protocol.BufferHandle = protocolBuffer;
        runPlate_ = initiated_->plate;
        runPlate_.BufferHandle = plateBuffer;
        if (protocol::modTOBufferMngr::SetTODocRec(slot.Protocol) != 0) return;
        if (platesetup::modPSBufferMngr::SetPSDocRec(runPlate_) != 0) return;
        slot.State = common::SlotLoaded;
        loaded = true;
    });
    return loaded;
}

}  // namespace run
