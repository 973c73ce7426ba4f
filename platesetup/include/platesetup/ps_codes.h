// The code tables of plate setups: sample types, quantity units, dye layers, plate
// use and the sample codes of earlier plate setups, with the texts that name them.
#pragma once

#include "platesetup/ps_doc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platesetup::modPSUtils {

// SampleTypeId: one bit per type.
inline constexpr std::int32_t kSampleTypeEmpty = 0;
inline constexpr std::int32_t kSampleTypeBlank = 0x100;
inline constexpr std::int32_t kSampleTypeNegative = 0x1000;
inline constexpr std::int32_t kSampleTypePositive = 0x2000;
inline constexpr std::int32_t kSampleTypePureDye = 0x10000;
inline constexpr std::int32_t kSampleTypeCustom = 0x20000;
inline constexpr std::int32_t kSampleTypeStandard = 0x100000;
inline constexpr std::int32_t kSampleTypeUnknown = 0x10000000;

// QuantityCode families: amount of substance 2..6, mass 7..12, each a thousandth
// of the one before.
inline constexpr std::int32_t kUnitsUnassigned = 0;
inline constexpr std::int32_t kUnitsCopyNumber = 1;

// PlateSetupUse codes.
inline constexpr std::int16_t kPlateUseRegularPCR = 1;
inline constexpr std::int16_t kPlateUsePureDyeCalibration = 5;

// 0 for any text not accepted (exact comparison).
std::int32_t GetSampleTypeId(const std::string& text);
// The display name; "" for codes not in the table.
std::string GetSampleTypeName(std::int32_t code);
// The picture key ("standard" in lower case); the decimal code for codes not in the table.
std::string GetSampleTypeString(std::int32_t code);
// The well picture of the analysis windows' plates (Select Wells, trace styles):
// "Standard" capitalised, "Custom1" for Pure Dye, "Custom2" for Custom; "" for
// codes not in the table.
std::string GetSampleTypePicture(std::int32_t code);

std::string GetUnitsString(std::int32_t code);
std::int32_t GetUnitsIdentifier(const std::string& text);
// Within one family only; otherwise `factor` is left as the caller set it.
void CalculateUnitsConversionFactor(std::int32_t oldCode, std::int32_t newCode, double& factor);
// 1000^(new - old) for two different codes of one family; otherwise unchanged.
void GetUnitsConversionFactor(std::int32_t oldCode, std::int32_t newCode, double& factor);

std::string GetPlateSetupUseString(std::int16_t use);
std::string PlateSetupUseCodeToString(std::int16_t use);

std::int32_t GetConjunctionOfPSCDyeCodes(const std::vector<std::int32_t>& codes);

// Converts the old sample code (1..255) held by the well's sample of that dye layer.
void CorrectPSCSampleIdForWell(WellInfoRec& well, std::int32_t dyeCode);

}  // namespace platesetup::modPSUtils
