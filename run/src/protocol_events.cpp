// The protocol status word: each new head status compared with the previous
// one, the differences as event bits, and the listeners called in their order.
#include "analysis/da_diagnostics.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/frmDiagnosticsMngr.h"
#include "opticaldata/od_documents.h"
#include "platform/clock.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "protocol/pcol_lookups.h"
#include "run/run_poller.h"

namespace run {

namespace {

// Stands in Cycle on a row that continues the stage above it, so the lookup must not take it for a
// stage number.
constexpr std::int16_t kCycleLaterStep = -32768;
using opticaldata::kUsePureDyeCalibration;
using opticaldata::kUseRegularPCR;
// These are bits of ThermalTableRec::Flags, so one row can carry several: 9 is collect plus melt
// curve.
constexpr std::int16_t kFlagsCollect = 1;
constexpr std::int16_t kFlagsRealTime = 2;
constexpr std::int16_t kFlagsMeltCurve = 8;

}  // namespace

// Walks the table in order and remembers once the wanted stage has been met, since its later steps
// may carry kCycleLaterStep instead of the number. With rows (1, step 1), (later, step 2), (2,
// step 1), a search for stage 1 step 2 finds the second row. The caller's row is written only when
// 0 is returned.
std::int32_t GetThermalTableRec(const protocol::TODocRec& protocol, std::int16_t stage, std::int16_t step,
                                protocol::ThermalTableRec& row) {
    return common::Trapped("GetThermalTableRec", [&]() -> std::int32_t {
        const std::size_t rows =
            std::min(protocol.ThermalRows.size(),
                     static_cast<std::size_t>(std::max<std::int16_t>(protocol.Header.ThermalRowCount, 0)));
        // Stages and steps count from 1, so a head that reports 0 for either has no row.
        if (rows == 0 || stage <= 0 || step <= 0) return kStatusNoThermalRow;
        bool inStage = false;
        for (std::size_t i = 0; i < rows; ++i) {
            const protocol::ThermalTableRec& r = protocol.ThermalRows[i];
            if (r.Cycle == stage) {
                inStage = true;
            } else if (r.Cycle != kCycleLaterStep && r.Cycle > stage) {
                // Relies on stage numbers ascending through the table: a higher one means the
                // wanted stage is over or absent.
                return kStatusNoThermalRow;
            }
            if (inStage && r.Step == step) {
                row = r;
                return 0;
            }
        }
        return kStatusNoThermalRow;
    });
}

// Reads the protocol of slot 0 whatever the head. On the way from LoadPSW, LastHeadStatus is still
// the previous status, so until one with both stage and step nonzero has been stored, the first
// table row is used in place of the requested one. On a nonzero status flags is left as it was.
std::int32_t RunPoller::row(std::int16_t head, std::int16_t stage, std::int16_t step, std::int16_t& flags) {
    const protocol::TODocRec& protocol = run_.SlotRec(0).Protocol;
    const HeadEvents& h = Head(head);
    protocol::ThermalTableRec r;
    std::int32_t status = 1;
    if (h.LastHeadStatus.Stage != 0 && h.LastHeadStatus.Step != 0) {
        status = GetThermalTableRec(protocol, stage, step, r);
    } else if (protocol.Header.ThermalRowCount > 0 && !protocol.ThermalRows.empty()) {
        r = protocol.ThermalRows.front();
        status = 0;
    }
    if (status == 0) flags = r.Flags;
    return status;
}

// Builds the head's event word by comparing the stored previous status with the new one. It must
// run before LastHeadStatus is overwritten, or no difference would be found. The differences found
// here mark changes only: two equal statuses leave w at 0.
void RunPoller::LoadPSW(std::int16_t head, const PCRHeadStatusB& now) {
    common::TrappedVoid("LoadPSW", [&] {
        HeadEvents& h = Head(head);
        const PCRHeadStatusB& old = h.LastHeadStatus;
        const WellFactorRec wf = run_.WellFactorModes().QueryWellFactorRec();
        std::int32_t w = 0;
        if (old.RunState != now.RunState) {
            w |= psw::RunStateChanged;
            // A run can end only from Running or Paused, so a move from Idle to Complete raises
            // RunStateChanged without RSRunEnd.
            const bool wasActive = old.RunState == headstate::Running || old.RunState == headstate::Paused;
            if (old.RunState == headstate::Running && now.RunState == headstate::Paused) {
                w |= psw::RSPauseBegin;
            } else if (old.RunState == headstate::Paused && now.RunState == headstate::Running) {
                w |= psw::RSPauseEnd;
            } else if (wasActive &&
                       (now.RunState == headstate::Idle || now.RunState == headstate::Complete)) {
                w |= psw::RSRunEnd;
            }
        }
        if (old.StepState != now.StepState) w |= psw::StepStateChanged;
        if (old.Stage != now.Stage) {
            // With CollectionCycle 2, going from stage 1 to 2 raises Begin and going from 2 to 3
            // raises End. Done holds back both, and Collecting holds back a second Begin.
            w |= psw::StageChanged;
            if (!wf.Done && !wf.Collecting && now.Stage == wf.CollectionCycle)
                w |= psw::DataCollectWellFactorBegin;
            if (!wf.Done && old.Stage == wf.CollectionCycle) w |= psw::DataCollectWellFactorEnd;
        }
        if (old.Step != now.Step) w |= psw::StepChanged;
        if (old.Repeat != now.Repeat) w |= psw::IterationChanged;
        // Assigned rather than ORed, which drops the events of the previous update. The steps
        // after it add their bits to h.PSW, so it has to come first.
        h.PSW = w;
        if ((w & (psw::IterationChanged | psw::StepChanged)) != 0 &&
            roles_.acquisition.IsDataCollectionCompleteForCycle(head)) {
            h.PSW |= psw::DataCollectCycleEnd;
        }
        LoadPSW_PCRDTEvents(head, now.Stage, now.Step);
    });
}

// PSWSentinel outlives the event word and remembers which begin events have been raised, so a flag
// seen again at the next status does not raise its event twice. If no row is found, the return
// leaves StepCollectFlags as the previous step set it.
void RunPoller::LoadPSW_PCRDTEvents(std::int16_t head, std::int16_t stage, std::int16_t step) {
    common::TrappedVoid("LoadPSW_PCRDTEvents", [&] {
        HeadEvents& h = Head(head);
        std::int16_t flags = 0;
        if (row(head, stage, step, flags) != 0) return;
        // The first stage change after the offset was set raises the clear event, and dropping the
        // sentinel bit keeps later stage changes from raising it again.
        if ((h.PSWSentinel & psw::MeltDwellOffsetSet) != 0 && (h.PSW & psw::StageChanged) != 0) {
            h.PSW |= psw::MeltDwellOffsetClear;
            h.PSWSentinel &= ~psw::MeltDwellOffsetSet;
        }
        if ((h.PSWSentinel & psw::DataCollectPCRDTMeltCurveBegin) == 0 && (flags & kFlagsMeltCurve) != 0) {
            h.PSW |= psw::DataCollectPCRDTMeltCurveBegin | psw::MeltDwellOffsetSet;
            h.PSWSentinel |= psw::DataCollectPCRDTMeltCurveBegin | psw::MeltDwellOffsetSet;
        }
        if ((h.PSWSentinel & psw::DataCollectPCRDTQuantCalBegin) == 0 &&
            (flags & (kFlagsCollect | kFlagsRealTime)) != 0) {
            h.PSW |= psw::DataCollectPCRDTQuantCalBegin;
            h.PSWSentinel |= psw::DataCollectPCRDTQuantCalBegin;
        }
        h.StepCollectFlags = flags;
    });
}

// Passes the finished event word to its listeners in a fixed order. UpdatePCRHeadStatusDA has
// replaced LastHeadStatus by then, so the diagnostics and the stage text work from the new status.
// A failed melt offset request shows a message and the later listeners still run.
void RunPoller::AlertProtocolEvent(std::int16_t head) {
    common::TrappedVoid("AlertProtocolEvent", [&] {
        HeadEvents& h = Head(head);
        const std::int32_t w = h.PSW;
        if (run_.IsProtocolRunning(head) && roles_.data.QueryODMasterRecDataCount() > 0)
            roles_.acquisition.AlertProtocolEventEC(w);
        if ((w & psw::RunStateChanged) != 0) roles_.windows.AlertProtocolEventDDPCRAC(w);
        if ((w & (psw::DataCollectWellFactorEnd | psw::DataCollectWellFactorBegin)) != 0)
            roles_.calibration.AlertProtocolEventWF(head, w);
        if (run_.IsProtocolRunning(head) && (w & psw::StageChanged) != 0) AlertProtocolEventStage(head);
        // The bit test comes first, so the instrument gets the request only when the event was
        // raised.
        if ((w & psw::MeltDwellOffsetClear) != 0 &&
            modRunTimeExec::RequestMeltPointMode(false, head, 0.0f) != 0) {
            platform::Ui().ErrorBarMessage("Failed to clear melt temperature dwell point offset.", 2, true);
        }
        if ((w & psw::MeltDwellOffsetSet) != 0 &&
            modRunTimeExec::RequestMeltPointMode(
                true, head, run_.Camera().QueryCameraPreferencesRec().MeltTempOffset) != 0) {
            platform::Ui().ErrorBarMessage("Failed to set melt temperature dwell point offset.", 2, true);
        }
        if ((w & psw::DataCollectPCRDTMeltCurveBegin) != 0) {
            analysis::modDAUtils2::GenerateAPEDiagnostic(psw::DataCollectPCRDTMeltCurveBegin,
                                                         h.LastHeadStatus);
            roles_.windows.CreateChartMC(head, roles_.data.SelectedDyeLayerWells(head));
            roles_.windows.ClearNewTraceStyles();
        }
        if ((w & psw::DataCollectPCRDTQuantCalBegin) != 0) {
            analysis::modDAUtils2::GenerateAPEDiagnostic(psw::DataCollectPCRDTQuantCalBegin,
                                                         h.LastHeadStatus);
            roles_.windows.CreateChartAC(head, roles_.data.SelectedDyeLayerWells(head));
            roles_.windows.ClearMeltCurveDisplayRec();
        }
    });
}

// Picks the status text for the stage just entered. Each matching test overwrites the text before
// it, so the order is the priority: in External mode the last inserted stage asks for the plate
// change even when collection is Done, and an active bias optimization overrides the rest. When
// nothing matches, an empty text is passed on.
void RunPoller::AlertProtocolEventStage(std::int16_t head) {
    common::TrappedVoid("AlertProtocolEventStage", [&] {
        const std::int16_t s = Head(head).LastHeadStatus.Stage;
        std::int16_t first = 0;
        std::int16_t last = 0;
        run_.rtuGetWFInsertedCycles(first, last);
        const WellFactorRec wf = run_.WellFactorModes().QueryWellFactorRec();
        const bool inserted = first <= s && s <= last;
        std::string text;
        if (inserted && wf.Mode == wfmode::External && wf.Collecting)
            text = "Inserted Cycle: Collecting well factors from Well Factor plate.";
        if (inserted && wf.Mode == wfmode::External && !wf.Collecting)
            text = "Inserted Cycle: Preparing to collect well factors from Well Factor plate.";
        if (inserted && wf.Mode == wfmode::Dynamic && wf.Collecting)
            text = "Inserted Cycle: Collecting well factors from Experimental plate.";
        if (inserted && wf.Mode == wfmode::Dynamic && !wf.Collecting)
            text = "Inserted Cycle: Preparing to collect well factors from Experimental plate.";
        if (inserted && wf.Done) text = "Inserted Cycle: Well factor collection complete.";
        if (wf.Mode == wfmode::External && s == last)
            text =
                "Inserted Pause: Well factors collected. Please replace Well Factor plate with Experimental "
                "plate and continue.";
        if (run_.rtuQueryPcolRunType() == 5 && wf.Mode == wfmode::None && wf.Collecting)
            text = "Collecting persistent well factors.";
        if (run_.Camera().BiasOpt().Active)
            text =
                inserted ? "Inserted Cycle: Performing Bias Optimization." : "Performing Bias Optimization.";
        roles_.central.SetCycleStatus(text);
    });
}

std::int32_t RunPoller::UpdatePCRHeadStatusDA(std::int16_t head, const PCRHeadStatusB& status) {
    return common::Trapped("UpdatePCRHeadStatusDA", [&]() -> std::int32_t {
        HeadEvents& h = Head(head);
        // A melt stage has no dwell that collects nothing, where the data are saved
        // between the cycles of a PCR stage: each melt step's readings are saved as
        // the head leaves the step, so a program that dies midway keeps them.
        const bool leavingMeltStep = (h.StepCollectFlags & kFlagsMeltCurve) != 0;
        // This call may replace StepCollectFlags with those of the new step, so the flags of the
        // step being left are read before it. LastHeadStatus is replaced only after it, being the
        // other side of the comparison.
        LoadPSW(head, status);
        const bool meltStepEnded =
            leavingMeltStep && status.RunState == headstate::Running &&
            (h.PSW & (psw::IterationChanged | psw::StepChanged | psw::StageChanged)) != 0;
        h.LastHeadStatus = status;
        roles_.data.StoreHeadState(head, status, h.StepCollectFlags, h.AutoSaveDuration);
        AlertProtocolEvent(head);
        const std::int16_t use = roles_.data.RunPlateSetupUse(head);
        bool ready = false;
        const std::int32_t aux = TestAuxiliaryStatus(head, ready);
        // Saving, filter wheel and data handling wait until the auxiliary status is ready and
        // without error.
        if (!ready || aux != 0) return aux;
        if (roles_.data.QueryODMasterRecDirtyState() &&
            (meltStepEnded || roles_.data.IsODMRAutoSaveEnabled(head))) {
            const std::int64_t before = clock_.TickMs();
            roles_.data.SaveOPDFile();
            const std::int64_t after = clock_.TickMs();
            // Kept in tenths of a second: a save of 2345 ms gives 23 and is logged as 2.3 seconds.
            // The head state is then stored a second time so that it carries this duration and not
            // the one before.
            h.AutoSaveDuration = static_cast<std::int16_t>(
                platform::vb::RoundHalfEven(static_cast<double>(after - before) / 100.0));
            roles_.data.StoreHeadState(head, status, h.StepCollectFlags, h.AutoSaveDuration);
            if (common::DADiagnostics().OPDFileSave) {
                common::AddDiagnosticLine(
                    "          File save time : " + platform::vb::Format(h.AutoSaveDuration / 10.0, "#0.0") +
                    " seconds.");
            }
        }
        // Stands ahead of the Running test, so the wheels are also sent to blank while the head is
        // paused or idle.
        if (!roles_.acquisition.IsDataCollectionEnabledForStep(head))
            run_.Camera().PositionFilterWheelsToBlank(false);
        if (status.RunState != headstate::Running) return 0;
        const bool collecting = run_.WellFactorModes().QueryWellFactorRec().Collecting;
        switch (use) {
            case kUseRegularPCR:
                return collecting ? roles_.calibration.ManageWellFactorData(head)
                                  : roles_.acquisition.ManagePCRData(head);
            case kUsePureDyeCalibration: {
                if (collecting) return roles_.calibration.ManageWellFactorData(head);
                const std::int32_t result = roles_.calibration.ManageCalibrationData(head);
                // Asks the master record after the calibration call instead of relying on the use
                // fetched earlier, so a change made in between counts.
                if (roles_.data.QueryODMasterRecPlateSetupUse() != kUsePureDyeCalibration)
                    roles_.windows.CapturePCRChartXValues();
                return result;
            }
            // Reached only while the head is Running and the plate use is neither of the two
            // above.
            default:
                return kStatusSlotNotFree;
        }
    });
}

}  // namespace run
