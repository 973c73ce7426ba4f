// What the Thermal Cycler tab shows of a run: the head-status panel after every
// poll, the start and stop times, the run plate and the temperature graph.
#include "charts/protocol_graph.h"
#include "common/failure.h"
#include "common/wells.h"
#include "opticaldata/od_documents.h"
#include "platesetup/plate_grid.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/vbdate.h"
#include "platform/vbnum.h"
#include "run/run_time_exec.h"
#include "runtime/frmInstrument.h"

#include <cmath>

namespace runtime {

namespace {

using run::modRunTimeExec::LookupStatusName;

// A dwell time equal to this value is shown as HOLD and not formatted as minutes and seconds;
// dwell() tests for exact equality.
constexpr std::int16_t kIndefiniteHold = 8191;
constexpr const char* kHold = "HOLD";

// Collect flags of a step.
constexpr std::int16_t kFlagCollect = 1;
// The flags are single bits and a step may carry several at once; DataCollectionBitmap decides
// which one the marker shows.
constexpr std::int16_t kFlagRealTime = 2;
constexpr std::int16_t kFlagWellFactor = 4;
constexpr std::int16_t kFlagMelt = 8;

// Rounds to whole tenths so that values are compared as they are displayed. Example: 59.96 and
// 60.04 both give 600 and count as equal, so no range such as "60.0 to 60.0" appears by accident.
std::int64_t Tenths(double value) {
    return static_cast<std::int64_t>(platform::vb::RoundHalfEven(value * 10.0));
}

std::string OneDecimal(double value) {
    return platform::vb::Format(value, "#,##0.0");
}

std::string MediumTime(const platform::vb::DateParts& parts) {
    return platform::vb::FormatDate(parts, "Medium Time");
}

std::string BitmapName(std::int16_t code) {
    charts::CameraBitmapInfoRec info;
    charts::modQCPlotMngrUtil::GetCameraBitmapInfo(code, info);
    return info.FileName;
}

}  // namespace

// Returns the text and, through range, whether it has two ends; the caller passes that flag on to
// FormatSampleTemperature. Example: 55 with a gradient of 65 gives "55.0 to 65.0" and true, while
// 55 with a gradient of 0 gives "55.0" and false.
std::string FormatSetPoint(const opticaldata::PCRHeadStatusB& status, bool& range) {
    // A gradient set point of zero means that the step has no gradient, and one equal to the set
    // point adds nothing to show.
    range =
        Tenths(status.GradientSetpoint) != 0 && Tenths(status.Setpoint) != Tenths(status.GradientSetpoint);
    std::string text = OneDecimal(status.Setpoint);
    if (range) text += " to " + OneDecimal(status.GradientSetpoint);
    return text;
}

std::string FormatSampleTemperature(const opticaldata::PCRHeadStatusB& status, bool setPointRange) {
    std::string text = OneDecimal(status.Temperature);
    // A gradient step shows both ends even while they read the same, as in "60.0 to 60.0", so the
    // box keeps the form of the set point. Without a gradient the second value appears only when
    // it differs by a tenth.
    if (setPointRange || Tenths(status.Temperature) != Tenths(status.GradientTemperature))
        text += " to " + OneDecimal(status.GradientTemperature);
    return text;
}

// The order of the tests is the priority. Flags 3 (collect and real time) give the real-time
// marker, 9 (collect and melt) the melt marker, and 4 the collect marker.
std::string DataCollectionBitmap(std::int16_t flags, bool endPointRun) {
    if (flags & kFlagRealTime) return BitmapName(charts::kMarkerRealTime);
    if (flags & kFlagMelt) return BitmapName(charts::kMarkerMelt);
    if (flags & kFlagWellFactor) return BitmapName(charts::kMarkerCollect);
    // The plain collect flag alone depends on the run: an end-point run shows the collect marker,
    // any other the real-time one.
    if (flags & kFlagCollect)
        return BitmapName(endPointRun ? charts::kMarkerCollect : charts::kMarkerRealTime);
    return {};
}

// Counts from the present moment on the wall clock, so 0 gives the time now and a time left gives
// the expected end.
std::string frmInstrument::timeOfDay(std::int64_t secondsAfterNow) const {
    return MediumTime(platform::vb::LocalDateParts(clock_.WallSeconds() + secondsAfterNow));
}

void frmInstrument::dataCollectionMarker(std::int16_t head) {
    std::int16_t flags = 0;
    // Only the answer is used here; the flags that pick the marker come from the poller's record
    // of the head below.
    const bool exposure = acquisition_ && acquisition_->IsExposureEnabled(head, flags);
    const bool wellFactors = data_ && data_->IsWellFactorCollectionEnabled(head);
    std::string name;
    if ((exposure || wellFactors) && poller_) {
        const bool endPoint = data_ && data_->RunPlateSetupUse(head) == opticaldata::kUseEndPoint;
        name = DataCollectionBitmap(poller_->Head(head).StepCollectFlags, endPoint);
    }
    // No collection on this step, or no poller bound: the marker is hidden, but its tag stays for
    // the next collecting step.
    if (name.empty()) {
        imgDataCollection.visible = false;
        return;
    }
    // The file is looked for only when the marker changes, not at every poll.
    if (imgDataCollection.tag != name) {
        const std::string path = platform::paths::Join(platform::paths::ProgramFolder(), name);
        // Raising leaves the tag as it was, so the next poll tries the same marker again.
        if (!platform::files::Exists(path)) common::Raise(53, "", "File not found: " + path);
        imgDataCollection.path = path;
    }
    // Set only after the file has been found, so that a matching tag means path is valid for it.
    imgDataCollection.tag = name;
    imgDataCollection.visible = true;
}

void frmInstrument::dwell(const opticaldata::PCRHeadStatusB& status) {
    run::RunSlotRec* slot = nullptr;
    // Finds the record by the slot number in the status, not by position. If none matches, the
    // dwell boxes keep their text.
    for (int i = 0; i < run::kInstrumentSlots; ++i) {
        if (run_.SlotRec(i).Slot == status.Slot) {
            slot = &run_.SlotRec(i);
            break;
        }
    }
    if (!slot) return;
    // A hold stays a hold while paused, even if the status then reports another dwell time.
    // Example: 8191 while running sets Holding; Paused with 0 still shows HOLD; Running with 30
    // clears Holding and shows the times.
    const bool keepHold = status.RunState == run::headstate::Paused && slot->Holding;
    if (keepHold || status.DwellTime == kIndefiniteHold) {
        slot->Holding = true;
        txtHSPVDwellTimeB1 = kHold;
        txtHSCVDwellTimeRemainingB1 = kHold;
        return;
    }
    // Must be cleared here, or a pause in a later timed step would be shown as HOLD.
    slot->Holding = false;
    txtHSPVDwellTimeB1 = common::modTCUtilities::FormatSecondsAsMinSec(status.DwellTime);
    txtHSCVDwellTimeRemainingB1 = common::modTCUtilities::FormatSecondsAsMinSec(status.DwellTimeRemaining);
}

void frmInstrument::rtuDisplayHeadStatus(const opticaldata::PCRHeadStatusB& status, float timeLeft) {
    // A display that cannot be drawn is logged; it never stops the run.
    common::TrappedQuietly(" rtuDisplayHeadStatus", [&]() -> std::int32_t {
        const std::int16_t head = run_.rtuQueryCurrentRunIndex();
        // The first argument of LookupStatusName picks the table of names: 4 for the control
        // method, 2 for the run state and 3 for the step state.
        txtHSTempMonB1 = LookupStatusName(4, status.TempControlMethod);
        txtRunStateB1 = LookupStatusName(2, status.RunState);
        dataCollectionMarker(head);
        // Without a time left the boxes keep what they have, such as the times that
        // rtuDisplayStartStopTime wrote at the start.
        if (timeLeft > 0.0f) {
            // The run timer counts library-clock minutes since 1970.
            const double start = run::modRunTimeExec::QueryRunStartTime(head) * 60.0;
            // The start comes in minutes and the date conversion takes seconds, hence the factor
            // 60 above: 28000000 minutes become 1680000000 seconds.
            txtRTEStartTime = MediumTime(
                platform::vb::LocalDateParts(static_cast<std::int64_t>(platform::vb::RoundHalfEven(start))));
            // Worked out anew at each poll from the present time, so the expected end moves when
            // the run is delayed or lengthened.
            txtRTEStopTime = timeOfDay(static_cast<std::int64_t>(std::llround(timeLeft)));
        }
        txtHSCSStageB1 = std::to_string(status.Stage);
        txtHSCSStepB1 = std::to_string(status.Step);
        txtHSCSIterationB1 = std::to_string(status.Repeat);
        txtHSCSStateB1 = LookupStatusName(3, status.StepState);
        bool range = false;
        // Must come before FormatSampleTemperature below, because it sets range for it.
        txtHSPVSetPointB1 = FormatSetPoint(status, range);
        // The dwell boxes belong to block 1, so another head does not write to them.
        if (head == 0) dwell(status);
        txtSampleTempB1 = FormatSampleTemperature(status, range);
        return 0;
    });
    // Raised outside the trap, so the boxes filled before a failure are still shown.
    changed();
}

// Raises no change event; the callers do that once they are finished. The start and stop times are
// left alone, because they belong to the run and not to one reading.
void frmInstrument::clearHeadStatus() {
    txtRunStateB1.clear();
    txtHSCSStageB1.clear();
    txtHSCSStepB1.clear();
    txtHSCSIterationB1.clear();
    txtHSCSStateB1.clear();
    txtHSPVSetPointB1.clear();
    txtHSPVDwellTimeB1.clear();
    txtHSCVDwellTimeRemainingB1.clear();
    txtSampleTempB1.clear();
    imgDataCollection.visible = false;
}

void frmInstrument::clearEarlierRun() {
    ClearRunDisplay();
    clearHeadStatus();
    lblHoldingB1.caption.clear();
    lblHoldingB1.visible = false;
    txtRTEStartTime.clear();
    txtRTEStopTime.clear();
    // Head 0 is the one whose trace this tab shows.
    graph.ClearGraphRT(0);
}

void frmInstrument::ShowHeadFoundFree(std::int32_t runState) {
    common::TrappedQuietly("ShowHeadFoundFree", [&]() -> std::int32_t {
        // What the instrument said before it was found again no longer holds.
        runLeftShown_ = false;
        // Comes before the state is written, because it empties the state box too.
        clearEarlierRun();
        txtRunStateB1 = LookupStatusName(2, runState);
        lblCycleStatus.caption.clear();
        return 0;
    });
    changed();
}

void frmInstrument::ShowRunStartedBefore(std::int32_t runState, float timeLeft,
                                         const run::RunGivenUp& givenUp) {
    common::TrappedQuietly("ShowRunStartedBefore", [&]() -> std::int32_t {
        // An own run is one this program started and gave up; its names and data file are known.
        // Of any other run only what the instrument reports can be shown.
        const bool own = givenUp.IsOwn();
        // Clears only at the first look. Later calls for the same run just refresh the state and
        // the texts, so the display is not emptied each time.
        if (!runLeftShown_) {
            // Nothing of an earlier run of this program stays beside the run found,
            // but what it kept of the run found when that is its own.
            runLeftShown_ = true;
            clearEarlierRun();
            if (own) {
                // Put back after the clearing, from the copies made by DisplayRunStart and
                // rtuDisplayStartStopTime.
                SetRtePlateSetup(startedPlateSetup_);
                txtRTEStartTime = startedTime_;
            }
        }
        SetRteProtocol(own ? givenUp.protocol : "(started before this program)");
        const std::string notCollected = own ? "Given up by this program when the instrument stopped "
                                               "answering: its readings since then are "
                                               "not collected."
                                             : "Started before this program: its readings are not collected.";
        const std::string heldIn = own && !givenUp.dataFile.empty()
                                       ? "  Its readings until then are in " + givenUp.dataFile + "."
                                       : "";
        // "Unknown" once the instrument no longer answers.
        txtRunStateB1 = LookupStatusName(2, runState);
        if (runState == run::headstate::Running) {
            std::string text = notCollected + heldIn;
            // With no time left reported, the stop time already shown stays and the text omits the
            // remaining time.
            if (timeLeft > 0.0f) {
                const auto seconds = static_cast<std::int64_t>(std::llround(timeLeft));
                txtRTEStopTime = timeOfDay(seconds);
                text += "  Time left: " + common::modTCUtilities::FormatSecondsAsMinSec(timeLeft) + ".";
            }
            lblCycleStatus.caption = text;
        } else if (runState == run::headstate::Paused) {
            // No stop time while it waits: its end depends on when it goes on.
            txtRTEStopTime.clear();
            lblCycleStatus.caption = notCollected + heldIn + "  Paused on the instrument.";
        } else if (runState == run::headstate::Idle) {
            // The end is taken as the moment it was noticed, which may be later than the moment
            // the run really stopped.
            txtRTEStopTime = timeOfDay(0);
            lblCycleStatus.caption = (own ? "The protocol given up by this program has ended."
                                          : "The protocol started before this program has ended.") +
                                     heldIn;
        } else {
            // No end can be foreseen of a run no one follows.
            txtRTEStopTime.clear();
            lblCycleStatus.caption = "The instrument is not responding.";
        }
        // Watching is over: a run found later is shown afresh.
        if (runState != run::headstate::Running && runState != run::headstate::Paused) runLeftShown_ = false;
        return 0;
    });
    changed();
}

// Used when the head gives no answer: the state is looked up with -1, and the names, the plate and
// the start time remain on the tab.
void frmInstrument::DisplayHeadStatusUnknown() {
    // Where the run was cut (stage, step, repeat, set point) stays; what the head
    // did then, and when it would end, is no longer so.
    txtRunStateB1 = LookupStatusName(2, -1);
    txtRTEStopTime.clear();
    txtHSCSStateB1.clear();
    txtHSCVDwellTimeRemainingB1.clear();
    txtSampleTempB1.clear();
    imgDataCollection.visible = false;
    changed();
}

// Takes the present moment as the start and adds the planned duration. Later polls replace both
// times once they report a time left.
void frmInstrument::rtuDisplayStartStopTime(std::int32_t duration) {
    common::TrappedQuietly(" rtuDisplayStartStopTime", [&]() -> std::int32_t {
        txtRTEStartTime = timeOfDay(0);
        // Kept because clearEarlierRun empties the box, while ShowRunStartedBefore still needs the
        // time for a run of this program found again.
        startedTime_ = txtRTEStartTime;
        txtRTEStopTime = timeOfDay(duration);
        return 0;
    });
    changed();
}

void frmInstrument::rtuDisplaySamplesRTCPlate() {
    common::TrappedQuietly("rtuDisplaySamplesRTCPlate", [&]() -> std::int32_t {
        // Fills the grid from the wells of the run. ClearRunDisplay empties that grid, so it must
        // not be called after this for the same run; DisplayRunStart leaves the grid alone and may
        // come before or after.
        platesetup::modPSUtils::DisplayWellSamplesForWholePlateMode(flxgrdRunTimePlateB1, run_.RunWellInfo());
        return 0;
    });
    changed();
}

void frmInstrument::StartRunGraph(std::int16_t head) {
    graph.StartGraphRT(head);
    changed();
}

// The protocol parameter is unnamed because the graph needs only the temperatures, the minutes and
// the head.
void frmInstrument::UpdateGraphRT(float temperature, float temperatureEnd, double minutes,
                                  const protocol::TODocRec&, std::int16_t head) {
    // A graph number of 0 means that no graph is open for this head, so the reading is dropped;
    // StartRunGraph has to come first.
    if (graph.Head(head).graph == 0) return;
    graph.UpdateGraphRT(temperature, temperatureEnd, minutes, head);
}

}  // namespace runtime
