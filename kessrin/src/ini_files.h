// The settings and calibration INI files as the library reads and writes them:
// the settings file, the response matrix, the well-factor files and the check
// of the calibration files. Numbers are read and written without regard to the
// process locale ("." as the decimal separator).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kessrin/records.h"
#include "platform/clock.h"
#include "status.h"

namespace kessrin {

class TCDDoc;

inline constexpr int kBiasLevelCount = 8;
inline constexpr int kWellCount = 96;

// Number readings of a value text (optional blanks first; trailing text ignored).
std::optional<std::int32_t> ParseInteger(const std::string& text);
// A leading 0x gives base 16, a leading 0 base 8, otherwise base 10.
std::optional<std::int32_t> ParsePrefixedInteger(const std::string& text);
std::optional<double> ParseDouble(const std::string& text);

// "%e", "%.4f" and "%d" without the process locale.
std::string FormatExponent(double value);
std::string FormatFixed4(double value);

struct WellFactorControlValues {
    std::int16_t Selection = 0;
    float MaxPersistentRatio = 0;
    float MaxDynamicRatio = 0;
    std::int16_t ApplyPersistentOnDynamicFail = 0;
};

// Readers of the settings file.
Status ReadCameraPreferences(const std::string& ruxo, CameraPreferencesRec& rec);
Status ReadBiasLevels(const std::string& ruxo, std::int32_t* levels, int n);
Status ReadWellFactorControlValues(const std::string& ruxo, WellFactorControlValues& values);
Status ReadEndingBaselineCycle(const std::string& ruxo, std::int32_t& cycle);

// Settings writers: the settings file must exist (else 1247); the first failed
// write answers 1047.
Status WriteBiasInit(const std::string& ruxo, std::int16_t bias);
Status WriteBiasLevels(const std::string& ruxo, const std::int32_t* levels);
Status WriteWellFactorSelection(const std::string& ruxo, std::int32_t selection);

// Response-matrix elements of RME.ini: section = dye, key = EX "_!_" EM.
Status ReadResponseMatrixElement(const std::string& rme, const std::string& dye, const std::string& ex,
                                 const std::string& em, double& value);
Status WriteResponseMatrixElement(const std::string& rme, const std::string& dye, const std::string& ex,
                                  const std::string& em, double value, bool overwrite);

// Well factors: section "WellFactor" of Factor96.ini, and the named sections of
// persistent well-factor files.
Status ReadFactor96(const std::string& factor96, float* values, int n);
Status ReadWellFactorTableSection(const std::string& ruxo, const std::string& path,
                                  const std::string& section, float* values, std::int32_t count,
                                  std::string& date, platform::Clock& clock);
// With a section name the section gets today's "Date" first.
Status WriteWellFactorSection(const std::string& path, const std::string* section, const float* values,
                              std::int32_t count, platform::Clock& clock);

// The existence and write test of the calibration files, in order.
Status IniFileCheck(const TCDDoc& doc);

}  // namespace kessrin
