// Camera exposure codes and their times, the normalisation between exposures, the
// data window of a cycle's readings and its percent text.
#pragma once

#include "analysis/composite_records.h"

#include <cstdint>
#include <span>
#include <string>

namespace analysis {

class DataAnalyst;

namespace modDAUtils {

inline constexpr std::int32_t kAskCameraModel = -1;
inline constexpr std::int16_t kMaxExposureCode = 7;

// The camera model the instrument library reports.
std::int32_t QueryCameraModel();

// 0, 1304 (model without a table) or 1031 (code outside the table); model -1 asks
// the instrument library first.
std::int32_t CameraExposureCodeToValue(double& milliseconds, std::int16_t code, std::int32_t cameraModel);
// "32ms"; "??ms" when the code does not convert.
void CameraExposureCodeToString(std::string& text, std::int16_t code, std::int32_t cameraModel);
void CameraModelToString(std::string& text, std::int32_t cameraModel);
// 0 and the bias of `code` from the camera's eight bias levels; 9 for a code
// outside them (the bias is left alone).
std::int32_t ComputeCameraBiasOnExposureChange(std::int16_t& bias, std::int16_t code,
                                               std::span<const std::int32_t> biasLevels);
// time(reference) / time(code), with the camera model of the instrument library; 1.0
// when a conversion fails (its status is answered) or the reading's time is not above 0.
std::int32_t ComputeExposureNormalization(double& factor, std::int16_t& referenceCode, std::int32_t code);

// Whether the data window fits a well's readings of one set: 0; 1152 with the
// position set to 0 (reaches below the first valid reading); 1151 with the position
// set to 1 (reaches past the last).
std::int32_t CorrectDataWindowFraction(double& position, double width, const SDLWellDataRec& rec);
// The same for the well's data of set `dcsIndex` in the dye layer the views show;
// `status` receives what the function answers.
std::int32_t CorrectDataWindowFraction(const DataAnalyst& analyst, std::int32_t& status, double& position,
                                       double width, std::int32_t dcsIndex, std::int16_t wellPosition);
// Whole percent; empty at 0 % and 100 %.
void ConvertDataWindowFractionToPercentStr(std::string& text, double fraction);

}  // namespace modDAUtils
}  // namespace analysis
