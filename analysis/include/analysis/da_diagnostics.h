// One-line record dumps for the diagnostics log: camera preferences and settings,
// run and head states, saturation summaries, filter wheels and fluorophores, and
// the protocol-event and head-status lines of a run. Formatters only build text;
// numbers use "." whatever the locale.
#pragma once

#include "common/diagnostics_log.h"
#include "common/optical_records.h"
#include "opticaldata/file_checks.h"
#include "opticaldata/od_doc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace analysis {

class DataAnalyst;

// The camera's settings as the run code keeps them.
struct CameraSettingsRec {
    std::int32_t Status = 0;  // 0x20 door, 0x40 intensifier of the auxiliary status
    std::int16_t Bias = 0;
    std::int16_t ExposureCode = 0;
    std::int16_t MaxExposureCode = 0;
    std::int16_t ExFilterIndex = 0;
    std::int16_t EmFilterIndex = 0;
};

namespace modDAUtils {

void FormatCameraPreferencesRecDiagnostic(std::vector<std::string>& lines,
                                          const ::CameraPreferencesRec& prefs);
void FormatCameraSettingsDiagnostic(std::string& text, const CameraSettingsRec& settings,
                                    std::int32_t cameraModel);
void FormatCurrentPCRRunStateDiagnostic(std::string& text, std::int32_t runState);
void FormatDyeLayerSaturationSummaryRec(std::string& text, std::int32_t reading,
                                        const std::string& dyeLayerText,
                                        const opticaldata::SaturationControlRec& control,
                                        std::int16_t wellCount, std::int32_t total);
void FormatReadingSaturationSummaryRec(std::string& text, std::int32_t reading,
                                       const opticaldata::SaturationControlRec& control,
                                       std::int16_t wellCount, std::int32_t total);
// Appends "<position>= " and the filter name ("Empty" for none).
void FormatFilterPosRecDiagnostic(std::string& text, const FilterPositionRec& pos);
void FormatFilterWheelSetupRecDiagnostic(std::vector<std::string>& lines, const FilterWheelSetupRec& setup);
void FormatFluorophorRecDiagnostic(std::vector<std::string>& lines, const opticaldata::FluorFilterRec& fluor);
// Appends "Parvex return code = <code> from <source>".
void FormatTorvaneReturnCodeDiagnostic(std::string& text, const std::string& source, std::int32_t code);
void FormatPCRHeadStatusBDiagnostic(std::string& text, const opticaldata::PCRHeadStatusB& status);
// Backs the log up when due, then the time-stamped start-of-run line.
void GenStartRunDiagnostic(common::DiagnosticsLog& log, std::int16_t head,
                           const opticaldata::PSDocRec& plate);
bool IsDataAnalysisActive(const DataAnalyst& analyst);

// The names of the run and step states ("" for a value without one) and of a
// protocol event bit ("Unknown" for anything else).
std::string RunStateName(std::int32_t state);
std::string StepStateName(std::int32_t state);
std::string ProtocolEventName(std::int32_t event);

}  // namespace modDAUtils

namespace modDAUtils2 {
// The "APE:" line of a protocol event.
void GenerateAPEDiagnostic(std::int32_t event, const opticaldata::PCRHeadStatusB& status);
// The two "HSD:" lines of a head status and the estimated time to completion.
void GenerateHeadStatusDiagnostic(const opticaldata::PCRHeadStatusB& status, float estimatedTimeToCompletion);
}  // namespace modDAUtils2

}  // namespace analysis
