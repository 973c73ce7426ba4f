/*
 * Translates the codes stored in plate setups: sample types to names and picture keys, units to
 * names and conversion factors, and plate uses to text. Most lookups read constant tables and
 * answer an unknown code with a fallback value. The exception that changes data is the correction
 * of old sample codes, which reads and rewrites a well through modPSUtils2.
 */
#include "platesetup/ps_codes.h"

#include <array>

#include "common/failure.h"
#include "platesetup/ps_utils2.h"

namespace platesetup::modPSUtils {

namespace {

// One row per type. The accepted texts are for reading a type, while name, key and picture are for
// showing it and may differ: Negative is displayed as Neg Control.
struct SampleType {
    std::int32_t code;
    const char* accepted;
    const char* alsoAccepted;  // nullptr when none
    const char* name;
    const char* key;
    const char* picture;  // the analysis windows' well picture
};

constexpr std::array<SampleType, 8> kSampleTypes{{
    {kSampleTypeEmpty, "Empty", nullptr, "", "Empty", "Empty"},
    {kSampleTypeBlank, "Blank", nullptr, "Blank", "Blank", "Blank"},
    {kSampleTypeNegative, "Negative", nullptr, "Neg Control", "Negative", "Negative"},
    {kSampleTypePositive, "Positive", nullptr, "Pos Control", "Positive", "Positive"},
    {kSampleTypePureDye, "Custom1", "Pure Dye", "Pure Dye", "Custom1", "Custom1"},
    {kSampleTypeCustom, "Custom2", "Custom", "Custom", "Custom2", "Custom2"},
    {kSampleTypeStandard, "Standard", nullptr, "Standard", "standard", "Standard"},
    {kSampleTypeUnknown, "Unknown", nullptr, "Unknown", "Unknown", "Unknown"},
}};

const SampleType* FindSampleType(std::int32_t code) {
    for (const SampleType& t : kSampleTypes)
        if (t.code == code) return &t;
    return nullptr;
}

// The position is the unit code, so the order must stay: UnitsFamily and the conversion factor
// both rely on neighbours within a family being a factor of 1000 apart.
constexpr std::array<const char*, 13> kUnits{
    "Unassigned", "copy number", "micromoles", "nanomoles", "picomoles",  "femtomoles", "attomoles",
    "milligrams", "micrograms",  "nanograms",  "picograms", "femtograms", "attograms",
};

// Powers of ten as literals, so each is the double nearest to its value.
constexpr std::array<double, 11> kThousands{1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1.0, 1e3, 1e6, 1e9, 1e12, 1e15};

// 0 no family, 1 amount of substance, 2 mass.
int UnitsFamily(std::int32_t code) {
    if (code >= 2 && code <= 6) return 1;
    if (code >= 7 && code <= 12) return 2;
    return 0;
}

struct OldSampleCode {
    std::int32_t type;
    std::int16_t replicate;  // 0: unchanged
};

// Old codes carried type and replicate in one number: 7 becomes standard replicate 5 and 18
// becomes unknown replicate 5. Codes 2 and 3 both give standard 1, and 13 and 14 both give unknown
// 1.
OldSampleCode ConvertOldSampleCode(std::int32_t old) {
    if (old == 2) return {kSampleTypeStandard, 1};
    if (old >= 3 && old <= 12) return {kSampleTypeStandard, static_cast<std::int16_t>(old - 2)};
    if (old == 13) return {kSampleTypeUnknown, 1};
    if (old >= 14 && old <= 23) return {kSampleTypeUnknown, static_cast<std::int16_t>(old - 13)};
    switch (old) {
        case 24:
            return {kSampleTypeBlank, 0};
        case 25:
            return {kSampleTypePositive, 0};
        case 26:
            return {kSampleTypeNegative, 0};
        case 27:
            return {kSampleTypePureDye, 0};
        case 28:
            return {kSampleTypeCustom, 0};
        default:
            return {kSampleTypeEmpty, 0};
    }
}

}  // namespace

// The comparison is exact, including case, and text that matches nothing counts as empty.
std::int32_t GetSampleTypeId(const std::string& text) {
    for (const SampleType& t : kSampleTypes)
        if (text == t.accepted || (t.alsoAccepted && text == t.alsoAccepted)) return t.code;
    return kSampleTypeEmpty;
}

// The result is empty both for the empty type and for an unknown code, which the quantities sheet
// uses to skip such wells.
std::string GetSampleTypeName(std::int32_t code) {
    const SampleType* t = FindSampleType(code);
    return t ? t->name : "";
}

std::string GetSampleTypeString(std::int32_t code) {
    const SampleType* t = FindSampleType(code);
    return t ? t->key : std::to_string(code);
}

std::string GetSampleTypePicture(std::int32_t code) {
    const SampleType* t = FindSampleType(code);
    return t ? t->picture : "";
}

std::string GetUnitsString(std::int32_t code) {
    return code >= 0 && code < static_cast<std::int32_t>(kUnits.size())
               ? kUnits[static_cast<std::size_t>(code)]
               : "";
}

// The reverse of GetUnitsString; text not in the table gives the unassigned code.
std::int32_t GetUnitsIdentifier(const std::string& text) {
    for (std::size_t i = 0; i < kUnits.size(); ++i)
        if (text == kUnits[i]) return static_cast<std::int32_t>(i);
    return kUnitsUnassigned;
}

void CalculateUnitsConversionFactor(std::int32_t oldCode, std::int32_t newCode, double& factor) {
    if (UnitsFamily(oldCode) != 0 && UnitsFamily(oldCode) == UnitsFamily(newCode))
        GetUnitsConversionFactor(oldCode, newCode, factor);
}

// Leaves factor untouched when the codes are equal or not of one family, so the caller must set a
// starting value such as 1.
void GetUnitsConversionFactor(std::int32_t oldCode, std::int32_t newCode, double& factor) {
    if (oldCode == newCode || UnitsFamily(oldCode) == 0 || UnitsFamily(oldCode) != UnitsFamily(newCode))
        return;
    // The difference lies between -5 and 5, giving index 0 to 10. Micromoles (2) to nanomoles (3)
    // gives index 6, a factor of 1000.
    factor = kThousands[static_cast<std::size_t>(newCode - oldCode + 5)];
}

std::string GetPlateSetupUseString(std::int16_t use) {
    switch (use) {
        case 0:
            return "Unassigned";
        case 1:
            return "Regular PCR Run";
        case 2:
            return "End Point Analysis";
        case 3:
            return "Not Used";
        case 5:
            return "Pure Dye Calibration";
        default:
            return "Invalid";
    }
}

std::string PlateSetupUseCodeToString(std::int16_t use) {
    switch (use) {
        case kPlateUseRegularPCR:
            return "Regular protocol quantitation";
        case kPlateUsePureDyeCalibration:
            return "Pure dye calibration";
        default:
            return "Invalid";
    }
}

// Joins the codes with a bitwise OR: 1 and 4 give 5, and an empty list gives 0.
std::int32_t GetConjunctionOfPSCDyeCodes(const std::vector<std::int32_t>& codes) {
    std::int32_t all = 0;
    for (std::int32_t c : codes) all |= c;
    return all;
}

// Meant for wells that still hold old codes. Nothing marks a well as converted, so a second call
// would read the new code as an old one.
void CorrectPSCSampleIdForWell(WellInfoRec& well, std::int32_t dyeCode) {
    common::TrappedVoid("CorrectPSCSampleIdForWell", [&] {
        const std::int32_t old = modPSUtils2::GetWellSampleTypeForDyeLayer(well, dyeCode);
        const OldSampleCode converted = ConvertOldSampleCode(old);
        // Just codes 2 to 23 carry a replicate; for others the well keeps its number.
        if (old >= 2 && old <= 23)
            modPSUtils2::SetWellReplicateNumberForDyeLayer(well, dyeCode, converted.replicate);
        modPSUtils2::SetWellSampleTypeForDyeLayer(well, dyeCode, converted.type);
    });
}

}  // namespace platesetup::modPSUtils
