/*
 * Decides from the head status and the run protocol whether the plate is to be read, takes the
 * reading through the instrument library and passes it on to the optical data, the chart and the
 * exposure calculation. A reading lands in member buffers that the well-value and header methods
 * read afterwards, so they must be used before the next acquisition overwrites them. While bias
 * optimization is active it takes over the readings: they go into its own record and move the
 * camera bias one unit at a time until the corner average settles near the target. The filter-pair
 * cursor lives in the camera object and is borrowed for the exposure calculator, then written
 * back.
 */
#include "run/acquisition.h"

#include "analysis/exposure_codes.h"
#include "common/checked_index.h"
#include "common/diagnostics_log.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/messages.h"
#include "opticaldata/od_documents.h"
#include "platform/vbnum.h"
#include "run/run_poller.h"
#include "run/run_time_exec.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace run {

namespace {

// A row with this Cycle value belongs to the stage of the rows above it. With Cycle values 1,
// -32768, -32768, 2, stage 1 covers the first three rows.
constexpr std::int16_t kCycleLaterStep = -32768;
using opticaldata::kUsePureDyeCalibration;
using opticaldata::kUseRegularPCR;
constexpr std::int16_t kFlagCollect = 1;
constexpr std::int16_t kFlagWellFactor = 4;
constexpr std::int16_t kFlagMelt = 8;

bool collectingUse(std::int16_t use) {
    return use == kUseRegularPCR || use == kUsePureDyeCalibration;
}

// The rows of the head's stage: true when `test` holds for a row of it before a
// later stage begins; `otherwise` when the rows end or a later stage begins.
template <class Test>
bool walkStage(const protocol::TODocRec& protocol, std::int16_t stage, Test test, bool otherwise) {
    // The header's row count may differ from the rows present, so the smaller one bounds the walk.
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const std::size_t rows =
        std::min(protocol.ThermalRows.size(),
                 static_cast<std::size_t>(std::max<std::int16_t>(protocol.Header.ThermalRowCount, 0)));
    bool inStage = false;
    for (std::size_t i = 0; i < rows; ++i) {
        const protocol::ThermalTableRec& r = protocol.ThermalRows[i];
        if (r.Cycle == stage) {
            inStage = true;
        } else if (r.Cycle != kCycleLaterStep && r.Cycle > stage) {
            // The walk relies on ascending Cycle numbers: the first higher one ends the search,
            // also when the stage itself has no row.
            return otherwise;
        }
        // A hit answers the opposite of `otherwise`: true for a caller passing false ("is there
        // such a row"), false for a caller passing true ("is none left").
        if (inStage && test(r)) return !otherwise;
    }
    return otherwise;
}

}  // namespace

Acquisition::Acquisition(analysis::DataAnalyst& analyst, CameraControl& camera, RunAnalysisUpdate& update,
                         RunCentral& central)
    : analyst_(analyst), camera_(camera), update_(update), central_(central) {}

// Also true while the head is still ramping and for a step that collects well factors only, both
// of which IsExposureEnabled refuses. The answer stays false if the head state cannot be read.
bool Acquisition::IsDataCollectionEnabledForStep(std::int16_t head) {
    bool enabled = false;
    common::TrappedVoid("IsDataCollectionEnabledForStep", [&] {
        const analysis::HeadRunState& h = analyst_.HeadState(head);
        enabled = collectingUse(h.RunPlateSetup.Header.PlateSetupUse) &&
                  h.Status.RunState == headstate::Running &&
                  (h.StepCollectionFlags & (kFlagCollect | kFlagWellFactor)) != 0;
    });
    return enabled;
}

// `flags` receives the step's collection flags even when the answer is false. ManagePCRData needs
// them afterwards to tell a melt reading from an ordinary one.
bool Acquisition::IsExposureEnabled(std::int16_t head, std::int16_t& flags) {
    bool enabled = false;
    common::TrappedVoid("IsExposureEnabled", [&] {
        const analysis::HeadRunState& h = analyst_.HeadState(head);
        flags = h.StepCollectionFlags;
        enabled = collectingUse(h.RunPlateSetup.Header.PlateSetupUse) &&
                  h.Status.RunState == headstate::Running && h.Status.StepState == stepstate::Dwell &&
                  (flags & kFlagCollect) != 0;
    });
    return enabled;
}

// Looks at the whole stage, not the current step: with flags 0, 0, 1 on its three rows the answer
// is already true at step 1. The run state and the plate use play no part.
bool Acquisition::IsDataCollectionEnabledForCycle(std::int16_t head) {
    bool enabled = false;
    common::TrappedVoid("IsDataCollectionEnabledForCycle", [&] {
        const analysis::HeadRunState& h = analyst_.HeadState(head);
        if (h.Status.Stage <= 0 || h.Status.Step <= 0) return;
        enabled = walkStage(
            h.RunProtocol, h.Status.Stage,
            [](const protocol::ThermalTableRec& r) { return (r.Flags & kFlagCollect) != 0; }, false);
    });
    return enabled;
}

// True when neither the current step nor a later one of the stage collects. With collection on
// step 2 of 3, steps 1 and 2 answer false and step 3 true; a stage without collection is complete
// from its start.
bool Acquisition::IsDataCollectionCompleteForCycle(std::int16_t head) {
    bool complete = false;
    common::TrappedVoid("IsDataCollectionCompleteForCycle", [&] {
        const analysis::HeadRunState& h = analyst_.HeadState(head);
        const std::int16_t step = h.Status.Step;
        // Stage and step count from 1, so a zero means no step is under way and nothing is left to
        // collect.
        if (h.Status.Stage <= 0 || step <= 0) {
            complete = true;
            return;
        }
        complete = walkStage(
            h.RunProtocol, h.Status.Stage,
            [step](const protocol::ThermalTableRec& r) {
                return r.Step >= step && (r.Flags & kFlagCollect) != 0;
            },
            true);
    });
    return complete;
}

// A cycle without data collection may be cancelled at once; one that collects needs a Repeat above
// 1 in the head status.
bool Acquisition::IsCancelCurrentCycleAllowed(std::int16_t head) {
    bool allowed = false;
    common::TrappedVoid("IsCancelCurrentCycleAllowed", [&] {
        allowed = IsDataCollectionEnabledForCycle(head) ? analyst_.HeadState(head).Status.Repeat > 1 : true;
    });
    return allowed;
}

std::int32_t Acquisition::GetCurrentThermalTableRec(std::int16_t head, protocol::ThermalTableRec& row) {
    const analysis::HeadRunState& h = analyst_.HeadState(head);
    return GetThermalTableRec(h.RunProtocol, h.Status.Stage, h.Status.Step, row);
}

// The head plays no part in the library call. The reading counter advances on success alone, so a
// failed call leaves no gap in the numbering, while a failure sets the camera's fault flag, which
// a later success does not clear here.
std::int32_t Acquisition::AcquireData(std::int16_t, std::int16_t wellCount, bool verbose) {
    return common::Trapped("AcquireData", [&]() -> std::int32_t {
        const std::int32_t result = Bound(kessrin::Kessrin().TcdAcquireDataHPF, "TcdAcquireDataHPF")(
            wellCount, values_.data(), &acquisitionValue_, second_.data(), saturated_.data(), 1);
        if (result == 0) {
            ++readings_;
            return 0;
        }
        // Any nonzero result other than -1, -2 and -3 keeps this general status.
        std::int32_t status = kStatusLibraryException;
        if (result == -3) status = kStatusImageFailed;
        if (result == -2) status = kStatusAcquisitionFailed;
        if (result == -1) status = camerastatus::PortFailure;
        camera_.Status().Fault = true;
        if (verbose) common::modUserMsg::AdviseUserErrorReturn("AcquireData", status);
        return status;
    });
}

opticaldata::ODLWellValueRec Acquisition::LastWellValue(std::int16_t wellIndex) {
    opticaldata::ODLWellValueRec v;
    v.WellIndex = wellIndex;
    v.Inners = common::detail::At(values_, wellIndex);
    v.Outers = common::detail::At(second_, wellIndex);
    v.SatPixels = common::detail::At(saturated_, wellIndex);
    return v;
}

// Must follow the AcquireData call it describes: the corner average and the reading counter are
// those of the latest acquisition, and the counter already includes it.
std::int32_t Acquisition::LoadOpticalDataListHeader(opticaldata::OpticalDataListHeaderB& header,
                                                    std::int16_t head, std::int16_t wellCount) {
    protocol::ThermalTableRec row;
    const std::int32_t status = GetCurrentThermalTableRec(head, row);
    // Without a protocol row there are no collection flags to record, so the data-acquisition
    // fault is raised and the caller's header stays untouched.
    if (status != 0) {
        common::SetDAFault(true, status);
        return status;
    }
    const analysis::CameraSettingsRec& camera = camera_.Settings();
    header = opticaldata::OpticalDataListHeaderB{};
    header.CameraBias = camera.Bias;
    header.ExposureCode = camera.ExposureCode;
    header.CornerAverage = acquisitionValue_;
    header.DataCollectionFlags = row.Flags;
    header.WellCount = wellCount;
    header.ReadingGroup = 0;
    header.HeadStatus = analyst_.HeadState(head).Status;
    header.EmissionPosition = camera.EmFilterIndex;
    header.ExcitationPosition = camera.ExFilterIndex;
    header.ReadingCounter = readings_;
    header.ElapsedMinutes = modRunTimeExec::QueryTimeElapsed(head);
    header.MultipletClosed = 0;
    return 0;
}

// `taken` turns true only after the data has been transferred. It stays false for a
// bias-optimization reading, which therefore never reaches the chart.
std::int32_t Acquisition::TakeReading(std::int16_t head, bool& taken) {
    taken = false;
    if (camera_.BiasOpt().Active) return OdpOptimizeBias(head, true);
    std::int32_t status = camera_.PositionFilterWheelsForPCR(true);
    // A pending data-acquisition fault also ends the attempt, even with status 0; the caller then
    // sees success with `taken` false.
    if (status != 0 || common::DAFault().fault) return status;
    status = AcquireData(head, kPlateWells, true);
    if (status != 0) return status;
    update_.TransferData(head);
    taken = true;
    // The next exposure is worked out from the newest record, at index count - 1, so the transfer
    // has to come first.
    const std::int32_t count = analyst_.QueryODMasterRecDataCount(head);
    if (count > 0) {
        std::int16_t cursor = camera_.FilterPairIndex();
        calculator_.SetNextCameraExposure(
            analyst_.Record().OpticalDataList.at(static_cast<std::size_t>(count - 1)), count - 1, cursor);
        camera_.SetFilterPairIndex(cursor);
    }
    return 0;
}

// Analysis of selected wells is locked before a reading starts and stays locked afterwards; a
// later call that finds no reading due releases it.
std::int32_t Acquisition::ReadIfEnabled(std::int16_t head, bool enabled, bool& taken) {
    taken = false;
    if (camera_.FilterPairSequence().empty() || !enabled) {
        update_.SetAnalyzeSelectedWellsEnabled(true);
        return 0;
    }
    update_.SetAnalyzeSelectedWellsEnabled(false);
    return TakeReading(head, taken);
}

std::int32_t Acquisition::ManagePCRData(std::int16_t head) {
    return common::Trapped("ManagePCRData", [&]() -> std::int32_t {
        std::int16_t flags = 0;
        bool taken = false;
        const std::int32_t status = ReadIfEnabled(head, IsExposureEnabled(head, flags), taken);
        if (status != 0 || !taken) return status;
        // The chart kind follows the melt bit: flags 1 gives 1, flags 9 (1 + 8) gives 2.
        const std::int32_t result = update_.UpdatePCRChart(head, (flags & kFlagMelt) != 0 ? 2 : 1);
        update_.RedrawDACharts();
        return result;
    });
}

// The filter-pair sequence set here is also what permits readings: ReadIfEnabled takes none while
// it is empty.
void Acquisition::InitExposureDatabase(const std::vector<opticaldata::FluorFilterRec>& fluors,
                                       const ::CameraPreferencesRec& prefs) {
    common::TrappedVoid("InitExposureDatabase", [&] {
        camera_.SetFilterPairSequence(fluors);
        opticaldata::SaturationControlRec limits;
        analyst_.QueryODSaturationControlRec(limits);
        calculator_.InitExposureDatabase(fluors, prefs.ExposureInit, analyst_.Record().PSDoc, limits);
    });
}

namespace {

// Largest standard deviation of the corner average at which the signal counts as steady enough to
// judge the bias.
constexpr float kBiasStdDevLimit = 2.0f;

// Mean and sample standard deviation of the corner averages of the last `window` readings.
void OdpComputeBiasStatistics(BiasOptRec& rec) {
    const std::size_t n = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::int16_t>(rec.Window, 0)), rec.Readings.size());
    // A sample deviation needs two values; with one, the division by n - 1 below would be by zero.
    if (n < 2) return;
    double sum = 0.0;
    for (std::size_t i = rec.Readings.size() - n; i < rec.Readings.size(); ++i)
        sum += rec.Readings[i].CornerAverage;
    const double mean = sum / static_cast<double>(n);
    double squares = 0.0;
    for (std::size_t i = rec.Readings.size() - n; i < rec.Readings.size(); ++i) {
        const double d = rec.Readings[i].CornerAverage - mean;
        squares += d * d;
    }
    // The results go onto the newest reading alone. Corner averages 10, 12 and 14 give mean 12,
    // squares 8 and deviation sqrt(8 / 2) = 2.0, which just passes the limit.
    rec.Readings.back().Mean = static_cast<float>(mean);
    rec.Readings.back().StdDev = static_cast<float>(std::sqrt(squares / static_cast<double>(n - 1)));
}

std::string BiasOptLine(const BiasOptRec& rec) {
    std::string line = "BO: LstLen=" + std::to_string(rec.ReadingCount) +
                       " StCnt=" + std::to_string(rec.ReadingsAtCurrentBias);
    if (rec.ReadingCount > 0 && !rec.Readings.empty()) {
        const BiasOptReadingRec& r = rec.Readings.back();
        line += " Bias=" + std::to_string(r.Bias) +
                " CrnAvg=" + platform::vb::ToText(platform::vb::RoundHalfEven(r.CornerAverage)) +
                " Mean=" + platform::vb::Format(r.Mean, "0.0") +
                " StdDev=" + platform::vb::Format(r.StdDev, "0.0");
    }
    return line;
}

}  // namespace

// Does one optimization step per call, and reads only during a dwell, when the block is not
// ramping. Readings pile up in the camera's record across calls.
std::int32_t Acquisition::OdpOptimizeBias(std::int16_t head, bool report) {
    return common::Trapped("OdpOptimizeBias", [&]() -> std::int32_t {
        BiasOptRec& rec = camera_.BiasOpt();
        const std::int16_t bias = camera_.Settings().Bias;
        const PCRHeadStatusB& status = analyst_.HeadState(head).Status;
        // Optimization ends once the protocol is past stage 1. The bias bounds leave room for a
        // step of one either way, keeping the requested value within 0..255.
        if (status.Stage > 1 || bias < 1 || bias > 254) {
            rec.Active = false;
            return 0;
        }
        if (!rec.Active || status.StepState != stepstate::Dwell) return 0;
        if (common::DADiagnostics().Trace) {
            std::string line = "OdpOptimizeBias: Calling AcquireData";
            common::modTCUtilities::AddDiagnosticLineWithTime(line);
        }
        std::int32_t result = AcquireData(head, kPlateWells, report);
        if (result != 0) return result;
        BiasOptReadingRec reading;
        reading.Bias = bias;
        reading.CornerAverage = acquisitionValue_;
        reading.ReadingCount = readings_;
        const BiasOptReadingRec previous = rec.Readings.empty() ? BiasOptReadingRec{} : rec.Readings.back();
        // Counts the earlier readings in a row at this bias, while the record's own count includes
        // the present one: biases 40, 40, 41 give 0, 1, 0 here and 1, 2, 1 there.
        reading.ReadingsAtBias =
            static_cast<std::int16_t>(previous.Bias == bias ? previous.ReadingsAtBias + 1 : 0);
        reading.ElapsedMinutes = modRunTimeExec::QueryTimeElapsed(head);
        rec.Readings.push_back(reading);
        rec.ReadingCount += 1;
        rec.ReadingsAtCurrentBias = static_cast<std::int16_t>(reading.ReadingsAtBias + 1);
        // Waiting for a full window at one bias keeps readings of the previous bias out of the
        // mean.
        if (rec.ReadingsAtCurrentBias >= rec.Window) {
            OdpComputeBiasStatistics(rec);
            result = OdpUpdateBias(rec, bias);
        }
        if (common::DADiagnostics().BiasOpt) common::AddDiagnosticLine(BiasOptLine(rec));
        return result;
    });
}

// Leaves the bias alone and the optimization running until the window, at least 3 readings long,
// is full and no reading in it carries a deviation above the limit.
std::int32_t Acquisition::OdpUpdateBias(BiasOptRec& rec, std::int16_t bias) {
    const auto window = static_cast<std::size_t>(std::max<std::int16_t>(rec.Window, 0));
    if (rec.Window < 3 || rec.ReadingsAtCurrentBias < rec.Window || rec.Readings.size() < window) return 0;
    for (std::size_t i = rec.Readings.size() - window; i < rec.Readings.size(); ++i)
        if (rec.Readings[i].StdDev > kBiasStdDevLimit) return 0;
    const float mean = rec.Readings.back().Mean;
    // Both ends of the band count as reached. With target 100 and tolerance 5, a mean of 95 or 105
    // ends the optimization, 94 raises the bias by one and 106 lowers it by one.
    if (mean >= rec.Target - rec.Tolerance && mean <= rec.Target + rec.Tolerance) {
        rec.Active = false;
        return 0;
    }
    return camera_.SetCameraBias(static_cast<std::int16_t>(mean < rec.Target ? bias + 1 : bias - 1), false);
}

void Acquisition::AlertProtocolEventEC(std::int32_t psw) {
    // The calculator works on a local copy of the cursor; without the write-back the camera would
    // keep the old filter pair.
    std::int16_t cursor = camera_.FilterPairIndex();
    calculator_.AlertProtocolEventEC(psw, cursor);
    camera_.SetFilterPairIndex(cursor);
}

// The bias belonging to the new exposure code is sent before the exposure itself. The answer is
// the status of the exposure call alone.
std::int32_t Acquisition::SetExposure(std::int16_t code) {
    std::int16_t bias = 0;
    analysis::modDAUtils::ComputeCameraBiasOnExposureChange(bias, code, camera_.BiasLevels());
    camera_.SetCameraBias(bias, true);
    return camera_.SetCameraExposure(code, true);
}

// The fault is set first, so TakeReading starts no further ordinary exposure, and the stop is
// requested before the user is told, so it does not wait on the message.
void Acquisition::ExposureLimitReached() {
    common::SetDAFault(true, kStatusExposureLimit);
    central_.RunPcolStopB1_Click();
    RunPoller::AdviseUserDAConditional("UpdateCurrentExposureMultiplet", kStatusExposureLimit, 0);
}

}  // namespace run
