/*
 * Builds the short labelled text lines that describe camera, filter, run and saturation records
 * for the diagnostics log. The Format functions hand their text back through a reference, some
 * replacing it and some appending to it, while the APE and head status generators write to the log
 * themselves. Name lookups turn numeric states and events into words, and small local helpers keep
 * flags, singles, hex values and exposures in one notation.
 */
#include "analysis/da_diagnostics.h"

#include "analysis/data_analyst.h"
#include "analysis/exposure_codes.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "platesetup/ps_codes.h"
#include "platform/vbnum.h"

#include <cstdio>

namespace analysis {

namespace {

// Any nonzero flag counts as true, so both 1 and -1 print as T.
std::string Bool(std::int16_t flag) {
    return flag != 0 ? "T" : "F";
}

std::string Single(float value) {
    return platform::vb::ToTextSingle(value);
}

// "0.0" and "0.000" of a single, as its double value.
std::string Fixed(float value, const char* pattern) {
    return platform::vb::Format(static_cast<double>(value), pattern);
}

// A 32-bit value needs at most eight hex digits and a terminator, so the buffer has room to spare.
std::string Hex(std::uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", value);
    return buf;
}

std::string Exposure(std::int16_t code, std::int32_t model) {
    std::string text;
    modDAUtils::CameraExposureCodeToString(text, code, model);
    return text;
}

// Shared tail of the two saturation lines, which differ in their prefix and in the layer text. The
// well count and pixel total come from the caller; the threshold is printed to show what the wells
// were counted against.
std::string SaturationSummary(std::int32_t reading, const std::string& layer,
                              const opticaldata::SaturationControlRec& control, std::int16_t wellCount,
                              std::int32_t total) {
    return "Reading=" + std::to_string(reading) + " DL=" + layer + " " + std::to_string(wellCount) +
           " wells >=" + std::to_string(control.SatPixelCountThreshold) +
           " sat pixel, sat pixel cnt total =" + std::to_string(total);
}

}  // namespace

namespace modDAUtils {

// An unknown state gives an empty string, not a word. FormatCurrentPCRRunStateDiagnostic tests for
// that to print "Unknown", and GenerateAPEDiagnostic prints the gap as it is, so changing the
// default changes both lines.
std::string RunStateName(std::int32_t state) {
    switch (state) {
        case 0:
            return "Idle";
        case 1:
            return "Running";
        case 2:
            return "Paused";
        case 3:
            return "Complete";
        default:
            return {};
    }
}

// Numbered apart from the run states: 2 is Dwell here but Paused in RunStateName.
std::string StepStateName(std::int32_t state) {
    switch (state) {
        case 0:
            return "Idle";
        case 1:
            return "Ramping";
        case 2:
            return "Dwell";
        default:
            return {};
    }
}

// The values are single bits, but the switch compares the whole number. A combination such as 1 +
// 2 = 3 matches no case and comes out as "Unknown".
std::string ProtocolEventName(std::int32_t event) {
    switch (event) {
        case 1:
            return "IterationChanged";
        case 2:
            return "RunStateChanged";
        case 4:
            return "StageChanged";
        case 8:
            return "StepChanged";
        case 16:
            return "StepStateChanged";
        case 32:
            return "RSPauseBegin";
        case 64:
            return "RSPauseEnd";
        case 128:
            return "RSRunEnd";
        case 256:
            return "DataCollectCycleEnd";
        case 512:
            return "DataCollectWellFactorEnd";
        case 1024:
            return "DataCollectWellFactorBegin";
        case 2048:
            return "DataCollectPCRDTMeltCurveBegin";
        case 4096:
            return "DataCollectPCRDTQuantCalBegin";
        default:
            return "Unknown";
    }
}

void FormatCameraPreferencesRecDiagnostic(std::vector<std::string>& lines, const ::CameraPreferencesRec& p) {
    common::TrappedVoid("FormatCameraPreferencesRecDiagnostic", [&] {
        // Replaces whatever the caller's list held and gives it four entries, which the indexed
        // assignments below rely on.
        lines.assign(4, std::string());
        lines[0] = "CPR: AERenorm=" + Bool(p.AutoExposureRenormalize) +
                   " BiasInit=" + std::to_string(p.BiasInit) +
                   " CAvgEpsilon=" + std::to_string(p.BiasOptMeanEpsilon) +
                   " CAvgTarget=" + std::to_string(p.BiasOptMeanTarget);
        // The preferences come without a camera model, so the exposure text is asked for with
        // kAskCameraModel instead of a model number.
        lines[1] = "     SatPixCntThresh=" + std::to_string(p.SatPixelCountThreshold) +
                   " SWFThreshTrigger=" + Fixed(p.SWFThreshTrigger, "0.000") +
                   " CamExpInit=" + Exposure(p.ExposureInit, kAskCameraModel);
        lines[2] = "     SmFilterWidth=" + std::to_string(p.SmoothFilterWidthPref) +
                   " SubPopRDBaseLine=" + std::to_string(p.SubsetPopRDBaseLinePref);
        lines[3] = "     SWFTBoost=" + Single(p.SWFTBoost) + " SWFTElim=" + Single(p.SWFTElim) +
                   " MeltTempOffset=" + Single(p.MeltTempOffset) +
                   " RuxoRev=" + std::to_string(p.RuxoIniRevision);
    });
}

void FormatCameraSettingsDiagnostic(std::string& text, const CameraSettingsRec& s, std::int32_t cameraModel) {
    common::TrappedVoid("FormatCameraSettingsDiagnostic", [&] {
        std::string model;
        CameraModelToString(model, cameraModel);
        // Only bits 0x20 and 0x40 of the status are shown. A status of 0xA5 prints as 0x20, so the
        // line cannot be used to read the other bits.
        text = "CS: " + model + " Status=0x" + Hex(static_cast<std::uint32_t>(s.Status & 0x60)) +
               " Bias=" + std::to_string(s.Bias) + " Expsr=" + Exposure(s.ExposureCode, cameraModel) +
               " ExpsrMax=" + Exposure(s.MaxExposureCode, cameraModel) +
               " Ex index=" + std::to_string(s.ExFilterIndex) +
               " Em index=" + std::to_string(s.EmFilterIndex);
    });
}

void FormatCurrentPCRRunStateDiagnostic(std::string& text, std::int32_t runState) {
    common::TrappedVoid("FormatCurrentPCRRunStateDiagnostic", [&] {
        // The status-name lookup names a state it does not know; the APE line leaves it empty.
        const std::string name = RunStateName(runState);
        text = "PCRRS: Run state = " + (name.empty() ? std::string("Unknown") : name);
    });
}

// Text for one dye layer, named by the caller. Reading 3, layer FAM, 5 wells, threshold 10 and
// total 120 give "DLSSR: Reading=3 DL=FAM 5 wells >=10 sat pixel, sat pixel cnt total =120".
void FormatDyeLayerSaturationSummaryRec(std::string& text, std::int32_t reading,
                                        const std::string& dyeLayerText,
                                        const opticaldata::SaturationControlRec& control,
                                        std::int16_t wellCount, std::int32_t total) {
    common::TrappedVoid("FormatDyeLayerSaturationSummaryRec", [&] {
        text = "DLSSR: " + SaturationSummary(reading, dyeLayerText, control, wellCount, total);
    });
}

// The same summary over the whole reading: the layer is given as "All" and the prefix tells the
// two kinds of line apart.
void FormatReadingSaturationSummaryRec(std::string& text, std::int32_t reading,
                                       const opticaldata::SaturationControlRec& control,
                                       std::int16_t wellCount, std::int32_t total) {
    common::TrappedVoid("FormatReadingSaturationSummaryRec", [&] {
        text = "SSR: " + SaturationSummary(reading, "All", control, wellCount, total);
    });
}

// Appends instead of replacing, because callers put "Ex index: " or "Em index: " in the text
// first. Position 2 without a filter name then reads "Ex index: 2= Empty".
void FormatFilterPosRecDiagnostic(std::string& text, const FilterPositionRec& pos) {
    common::TrappedVoid("FormatFilterPosRecDiagnostic", [&] {
        text += std::to_string(pos.position) + "= " + (pos.filterName.empty() ? "Empty" : pos.filterName);
    });
}

// Gives a heading, then one line per excitation position and one per emission position, in the
// order the setup holds them. The number of lines follows the setup, so readers should not count
// on a fixed length.
void FormatFilterWheelSetupRecDiagnostic(std::vector<std::string>& lines, const FilterWheelSetupRec& setup) {
    lines.clear();
    lines.push_back("Filt wheel setup id=" + std::to_string(setup.id) + " Name=" + setup.name);
    for (const FilterPositionRec& p : setup.ex) {
        std::string line = "Ex index: ";
        FormatFilterPosRecDiagnostic(line, p);
        lines.push_back(line);
    }
    for (const FilterPositionRec& p : setup.em) {
        std::string line = "Em index: ";
        FormatFilterPosRecDiagnostic(line, p);
        lines.push_back(line);
    }
}

void FormatFluorophorRecDiagnostic(std::vector<std::string>& lines,
                                   const opticaldata::FluorFilterRec& fluor) {
    // Sized up front because the two filter lines are built in place: each gets its label and is
    // then passed on to be appended to.
    lines.assign(3, std::string());
    lines[0] = "Fluorophor id=" + std::to_string(fluor.FluorId) + " Name=" + fluor.FluorName;
    lines[1] = "Ex index: ";
    FormatFilterPosRecDiagnostic(lines[1], fluor.ExFilter);
    lines[2] = "Em index: ";
    FormatFilterPosRecDiagnostic(lines[2], fluor.EmFilter);
}

// Appends to the text, so whatever the caller has already written stays in front and a reused
// string must be cleared first.
void FormatTorvaneReturnCodeDiagnostic(std::string& text, const std::string& source, std::int32_t code) {
    common::TrappedVoid("FormatTorvaneReturnCodeDiagnostic",
                        [&] { text += "Parvex return code = " + std::to_string(code) + " from " + source; });
}

// Replaces the text, unlike the return code line above. The temperature is shown to one decimal.
void FormatPCRHeadStatusBDiagnostic(std::string& text, const opticaldata::PCRHeadStatusB& s) {
    common::TrappedVoid("FormatPCRHeadStatusBDiagnostic", [&] {
        text = "PCRHS: Stg=" + std::to_string(s.Stage) + " Stp=" + std::to_string(s.Step) +
               " Rep=" + std::to_string(s.Repeat) + " HdTmp=" + Fixed(s.Temperature, "0.0") +
               " DwlTmRm=" + std::to_string(s.DwellTimeRemaining);
    });
}

void GenStartRunDiagnostic(common::DiagnosticsLog& log, std::int16_t head,
                           const opticaldata::PSDocRec& plate) {
    common::TrappedVoid("GenStartRunDiagnostic", [&] {
        // The backup is requested before the heading is added, so the heading of the new run is
        // written after that call.
        log.AutoBackup();
        log.AddTimeStamp("Beginning " +
                         platesetup::modPSUtils::PlateSetupUseCodeToString(plate.Header.PlateSetupUse) +
                         " run on head " + std::to_string(head) + " on ");
    });
}

bool IsDataAnalysisActive(const DataAnalyst& analyst) {
    return analyst.State().DataAnalysis.AnalysisActive != 0;
}

}  // namespace modDAUtils

namespace modDAUtils2 {

// Writes straight to the log. Unknown run or step states leave nothing after "RS=" or "SS=",
// whereas an unknown event is written as "Unknown".
void GenerateAPEDiagnostic(std::int32_t event, const opticaldata::PCRHeadStatusB& s) {
    common::TrappedVoid("GenerateAPEDiagnostic", [&] {
        common::AddDiagnosticLine("APE: Stg=" + std::to_string(s.Stage) + " Stp=" + std::to_string(s.Step) +
                                  " Rep=" + std::to_string(s.Repeat) +
                                  " RS=" + modDAUtils::RunStateName(s.RunState) +
                                  " SS=" + modDAUtils::StepStateName(s.StepState) +
                                  " DwlTmRm=" + std::to_string(s.DwellTimeRemaining) +
                                  " Evnt=" + modDAUtils::ProtocolEventName(event));
    });
}

void GenerateHeadStatusDiagnostic(const opticaldata::PCRHeadStatusB& s, float estimatedTimeToCompletion) {
    // Never reports: a part that fails is left out, a line that fails is lost alone.
    std::string line = "HSD: Stg=" + std::to_string(s.Stage) + " Stp=" + std::to_string(s.Step) +
                       " Rep=" + std::to_string(s.Repeat);
    auto part = [&](const char* label, const auto& make) {
        // The label and value are joined before anything is added to the line. If make throws, its
        // label is left out too and the line keeps the parts it already has.
        common::Silently([&] { line += label + make(); });
    };
    part(" HdTmp=", [&] { return Fixed(s.Temperature, "0.0"); });
    part(" DwlTmRm=", [&] { return std::to_string(s.DwellTimeRemaining); });
    part(" StpTmp=", [&] { return Fixed(s.Setpoint, "0.0"); });
    part(" CmdTmp=", [&] { return Fixed(s.SecondTemperature, "0.0"); });
    part(" GrdStpTmp=", [&] { return Fixed(s.GradientSetpoint, "0.0"); });
    part(" GrdTmp=", [&] { return Fixed(s.GradientTemperature, "0.0"); });
    common::Silently([&] { common::AddDiagnosticLine(line); });
    // Logged as a line of its own, in a separate guarded call, so the estimate is still attempted
    // when the head status line could not be added.
    common::Silently(
        [&] { common::AddDiagnosticLine("EstTmCmplt=" + Fixed(estimatedTimeToCompletion, "0.0")); });
}

}  // namespace modDAUtils2

}  // namespace analysis
