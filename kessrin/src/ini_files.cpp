/*
 * Reads and writes the numbers kept in INI files: camera preferences, bias levels, response matrix
 * elements and well factors. A value is fetched as bounded text, parsed by one of the shared
 * parsers and stored in the caller's field, while empty or unparsable text becomes a Status. The
 * functions keep no state between calls; every read goes back to the file. Where several values
 * are read in one call, those before a failure have already been stored, so callers must go by the
 * status.
 */
#include "ini_files.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/files.h"
#include "platform/ini.h"
#include "shared_routines.h"
#include "tcd_doc.h"

namespace kessrin {

namespace {

namespace ini = platform::ini;

// Values are read as into a caller's buffer of 21 characters.
constexpr std::size_t kValueBuffer = 21;
// Room for a date text; the eight characters of "mm/dd/yy" that WriteWellFactorSection writes fit.
constexpr std::size_t kDateBuffer = 15;

constexpr char kAcquisition[] = "DataAcquisition";
constexpr char kAnalysis[] = "DataAnalysis";
constexpr char kIdentification[] = "Identification";
constexpr char kWellFactorSection[] = "WellFactor";

// The position in this table is the level's index in the callers' arrays. ReadBiasLevels and
// WriteBiasLevels both rely on it, so reordering the keys would swap levels.
const char* const kBiasKeys[kBiasLevelCount] = {"Bias10Init",  "Bias20Init",  "Bias40Init",  "Bias80Init",
                                                "Bias160Init", "Bias320Init", "Bias640Init", "Bias1280Init"};

std::string Read(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& def, std::size_t buffer = kValueBuffer) {
    return ini::ReadString(file, section, key, def, buffer);
}

std::size_t SkipBlanks(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return i;
}

// Parses a leading number and ignores what follows it, so "12abc" gives 12; text without a leading
// number gives nothing.
std::optional<std::int32_t> ParseLong(const std::string& text, int base) {
    std::size_t i = SkipBlanks(text);
    const char* begin = text.c_str() + i;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(begin, &end, base);
    if (end == begin) return std::nullopt;
    // Keeps the low 32 bits rather than refusing a large number: "4294967297" gives 1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

bool Exists(const std::string& path) {
    return platform::files::Exists(platform::files::ResolveCaseInsensitive(path));
}

// Reads one settings value into `field` with `parse`; a failure keeps the field
// and records its status (1002 empty, 1146 unparsable).
template <class T, class Parse>
void ReadField(const std::string& ruxo, const char* section, const char* key, const char* def, T& field,
               Status& status, Parse&& parse) {
    std::string text = Read(ruxo, section, key, def);
    if (text.empty()) {
        status = status::kIniKeyMissing;
        return;
    }
    // The status is never set back to kOk here. A field that reads well leaves an earlier failure
    // standing, and a later failure replaces it, so after a run of fields the caller holds the
    // last failure.
    if (!parse(text, field)) status = status::kIniParse;
}

bool ParseInt16(const std::string& text, std::int16_t& field) {
    auto v = ParseInteger(text);
    // Keeps the low 16 bits of the number: "65537" is stored as 1 and counts as parsed.
    if (v) field = static_cast<std::int16_t>(*v);
    return v.has_value();
}

// A number beyond the float range is refused as not parsing, as are "nan" and "inf".
std::optional<float> ParseFiniteFloat(const std::string& text) {
    auto v = ParseDouble(text);
    // Tested after narrowing, since 1e39 is finite as a double but not as a float.
    if (!v || !std::isfinite(static_cast<float>(*v))) return std::nullopt;
    return static_cast<float>(*v);
}

bool ParseFloat(const std::string& text, float& field) {
    auto v = ParseFiniteFloat(text);
    if (v) field = *v;
    return v.has_value();
}

// "month/day/year" as three unsigned numbers. Each is bounded before any sum, so a
// hostile year cannot overflow the date arithmetic; blanks may lead each number.
std::optional<std::array<int, 3>> ParseDateParts(const std::string& text) {
    constexpr int kLargest = 9999;
    std::array<int, 3> parts{};
    std::size_t i = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) {
            if (i >= text.size() || text[i] != '/') return std::nullopt;
            ++i;
        }
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i < text.size() && text[i] == '+') ++i;
        const std::size_t first = i;
        int value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            value = value * 10 + (text[i] - '0');
            // Checked after each digit, so value is at most 9999 before the next multiplication
            // and the int cannot overflow however many digits follow.
            if (value > kLargest) return std::nullopt;
        }
        if (i == first) return std::nullopt;
        parts[k] = value;
    }
    // Text after the third number is ignored, and month and day are not held to calendar ranges
    // here.
    return parts;
}

Status WriteKeys(const std::string& ruxo, const std::vector<std::pair<std::string, std::string>>& keys) {
    if (!Exists(ruxo)) return status::kIniFileMissing;
    // Keys are written one at a time, so a failure partway leaves the earlier ones changed in the
    // file.
    for (const auto& [key, value] : keys)
        if (!ini::WriteString(ruxo, kAcquisition, key, value)) return status::kIniWrite;
    return status::kOk;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(const std::string& text) {
    return ParseLong(text, 10);
}

// Base 0 lets the prefix choose the base: "0x51" gives 81 and "010" gives 8, where ParseInteger
// reads "010" as 10.
std::optional<std::int32_t> ParsePrefixedInteger(const std::string& text) {
    return ParseLong(text, 0);
}

std::optional<double> ParseDouble(const std::string& text) {
    std::size_t i = SkipBlanks(text);
    // std::from_chars does not accept a leading plus sign, so it is stepped over here. The
    // conversion ignores the locale: the decimal separator is a point.
    if (i < text.size() && text[i] == '+') ++i;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (ec != std::errc() || end == text.data() + i) return std::nullopt;
    // "nan" and "inf" are no setting or calibration value: they would pass every
    // range check downstream.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Six digits follow the point, so 0.0123 becomes "1.230000e-02". That stays well below the length
// at which ReadResponseMatrixElement refuses a value as cut.
std::string FormatExponent(double value) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 6);
    return std::string(text, r.ptr);
}

std::string FormatFixed4(double value) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    return std::string(text, r.ptr);
}

Status ReadCameraPreferences(const std::string& ruxo, CameraPreferencesRec& rec) {
    Status s = status::kOk;
    ReadField(ruxo, kAcquisition, "WellFactorMinimumSetpoint", "90.0", rec.WellFactorMinimumSetpoint, s,
              ParseFloat);
    ReadField(ruxo, kAcquisition, "BiasInit", "81", rec.BiasInit, s, ParseInt16);
    ReadField(ruxo, kAcquisition, "BiasOptMeanEpsilon", "31", rec.BiasOptMeanEpsilon, s, ParseInt16);
    ReadField(ruxo, kAcquisition, "BiasOptMeanTarget", "61", rec.BiasOptMeanTarget, s, ParseInt16);
    ReadField(ruxo, kAcquisition, "ExposureInit", "6", rec.ExposureInit, s, ParseInt16);
    ReadField(ruxo, kAcquisition, "SatPixelCountThreshold", "5", rec.SatPixelCountThreshold, s, ParseInt16);
    // Set here and not read from the file.
    rec.SWFThreshTrigger = 0.001f;
    // These three are taken only while nothing before them has failed.
    auto guardedFloat = [&](const char* key, const char* def, float& field) {
        // After any earlier failure the field keeps its value and the status becomes
        // kIniKeyMissing, even if the failure was a parse error.
        if (s != status::kOk) {
            s = status::kIniKeyMissing;
            return;
        }
        ReadField(ruxo, kAcquisition, key, def, field, s, ParseFloat);
    };
    guardedFloat("SWFTBoost", "0.06", rec.SWFTBoost);
    guardedFloat("SWFTElim", "0.31", rec.SWFTElim);
    ReadField(ruxo, kAnalysis, "AutoExposureRenormalize", "F", rec.AutoExposureRenormalize, s,
              [](const std::string& text, std::int16_t& field) {
                  std::size_t i = SkipBlanks(text);
                  // Only a capital T as the first character after blanks turns this on, stored as
                  // -1. Other non-empty text means off, so this field cannot fail to parse.
                  field = (i < text.size() && text[i] == 'T') ? -1 : 0;
                  return true;
              });
    ReadField(ruxo, kAnalysis, "SmoothFilterWidthPref", "6", rec.SmoothFilterWidthPref, s, ParseInt16);
    ReadField(ruxo, kAnalysis, "SubsetPopRDBaseLinePref", "5", rec.SubsetPopRDBaseLinePref, s, ParseInt16);
    guardedFloat("MeltTempOffset", "0.2", rec.MeltTempOffset);
    // Read whatever went before; a failure here replaces the status of the earlier fields.
    ReadField(ruxo, kIdentification, "RuxoIniRevision", "0", rec.RuxoIniRevision, s, ParseInt16);
    return s;
}

Status ReadBiasLevels(const std::string& ruxo, std::int32_t* levels, int n) {
    // n is capped at the number of keys, so entries past it are not written. The first bad level
    // ends the loop, with the lower levels already stored.
    for (int i = 0; i < n && i < kBiasLevelCount; ++i) {
        std::string text = Read(ruxo, kAcquisition, kBiasKeys[i], "81");
        if (text.empty()) return status::kEmptyIniValue;
        auto v = ParsePrefixedInteger(text);
        if (!v) return status::kIniParse;
        levels[i] = *v;
    }
    return status::kOk;
}

Status ReadWellFactorControlValues(const std::string& ruxo, WellFactorControlValues& values) {
    values.ApplyPersistentOnDynamicFail =
        static_cast<std::int16_t>(ini::ReadInt(ruxo, kAcquisition, "WellFactorApplyPWFonDynamicFail", 0));
    values.Selection =
        static_cast<std::int16_t>(ini::ReadInt(ruxo, kAcquisition, "WellFactorDefaultSelection", 4));
    Status s = status::kOk;
    // ReadField leaves the field alone on failure, so the fallback is put in first and the caller
    // has 4.0 even when the status reports a bad value.
    values.MaxDynamicRatio = 4.0f;
    ReadField(ruxo, kAcquisition, "WellFactorMaximumDynamicRatio", "4.0", values.MaxDynamicRatio, s,
              ParseFloat);
    values.MaxPersistentRatio = 4.0f;
    ReadField(ruxo, kAcquisition, "WellFactorMaximumPersistentRatio", "4.0", values.MaxPersistentRatio, s,
              ParseFloat);
    return s;
}

Status ReadEndingBaselineCycle(const std::string& ruxo, std::int32_t& cycle) {
    Status s = status::kOk;
    ReadField(ruxo, "Baselines", "DefaultBaselineCycleEnd", "10", cycle, s,
              [](const std::string& text, std::int32_t& field) {
                  auto v = ParseInteger(text);
                  if (v) field = *v;
                  return v.has_value();
              });
    return s;
}

Status WriteBiasInit(const std::string& ruxo, std::int16_t bias) {
    return WriteKeys(ruxo, {{"BiasInit", std::to_string(bias)}});
}

// Takes no count: levels must point to kBiasLevelCount values.
Status WriteBiasLevels(const std::string& ruxo, const std::int32_t* levels) {
    std::vector<std::pair<std::string, std::string>> keys;
    for (int i = 0; i < kBiasLevelCount; ++i) keys.emplace_back(kBiasKeys[i], std::to_string(levels[i]));
    return WriteKeys(ruxo, keys);
}

Status WriteWellFactorSelection(const std::string& ruxo, std::int32_t selection) {
    return WriteKeys(ruxo, {{"WellFactorDefaultSelection", std::to_string(selection)}});
}

Status ReadResponseMatrixElement(const std::string& rme, const std::string& dye, const std::string& ex,
                                 const std::string& em, double& value) {
    std::string text = Read(rme, dye, ex + "_!_" + em, "");
    if (text.empty()) return status::kIniKeyMissing;
    // A value that fills the buffer was cut: its prefix would read as another number.
    if (text.size() >= kValueBuffer - 1) return status::kIniParse;
    auto v = ParseDouble(text);
    if (!v) return status::kIniParse;
    value = *v;
    return status::kOk;
}

Status WriteResponseMatrixElement(const std::string& rme, const std::string& dye, const std::string& ex,
                                  const std::string& em, double value, bool overwrite) {
    double existing = 0;
    // Read just for its status, which tells whether the element is there; the value is not used.
    Status read = ReadResponseMatrixElement(rme, dye, ex, em, existing);
    if (ex.empty()) {
        // An empty excitation name removes the dye's whole section: only on request.
        if (!overwrite) return status::kElementExists;
        return ini::DeleteSection(rme, dye) ? status::kOk : status::kIniWrite;
    }
    // Anything but a missing key counts as an existing element, including one whose text does not
    // parse, so replacing it needs `overwrite`.
    if (read != status::kIniKeyMissing && !overwrite) return status::kElementExists;
    return ini::WriteString(rme, dye, ex + "_!_" + em, FormatExponent(value)) ? status::kOk
                                                                              : status::kIniWrite;
}

Status ReadFactor96(const std::string& factor96, float* values, int n) {
    for (int i = 0; i < n; ++i) {
        std::string text = Read(factor96, kWellFactorSection, FormatWellName(i), "");
        if (text.empty()) return status::kEmptyIniValue;
        auto v = ParseFiniteFloat(text);
        if (!v) return status::kIniParse;
        // A factor divides the well's readings: one not above 0 loses the well.
        if (!(*v > 0)) return status::kInvalidData;
        values[i] = *v;
    }
    return status::kOk;
}

Status ReadWellFactorTableSection(const std::string& ruxo, const std::string& path,
                                  const std::string& section, float* values, std::int32_t count,
                                  std::string& date, platform::Clock& clock) {
    // Handed back as read, before any check, so the caller has the date text even when the section
    // is refused.
    date = Read(path, section, "Date", "", kDateBuffer);
    Status s = status::kOk;
    for (std::int32_t i = 0; i < count; ++i) {
        std::string text = Read(path, section, FormatWellName(i), "");
        auto v = text.empty() ? std::nullopt : ParseFiniteFloat(text);
        if (!v) {
            // A missing or unparsable factor ends the loop and overrides an earlier kInvalidData.
            // A factor not above 0 is stored and the loop goes on, so the later wells are still
            // read.
            s = status::kWellFactorMissing;
            break;
        }
        values[i] = *v;
        if (!(values[i] > 0)) s = status::kInvalidData;
    }
    // Comes before the loop's status is returned, so a file of the wrong type is reported as such
    // and not as one with missing wells.
    if (Read(path, kIdentification, "IniFileType", "") != "PWF") return status::kWellFactorFileType;
    if (s != status::kOk) return s;

    const int maxAge = ini::ReadInt(ruxo, kAcquisition, "MaxPWFAge", 30);
    const auto parts = ParseDateParts(date);
    if (!parts) return status::kWellFactorFileType;
    const auto [month, day, year] = *parts;
    std::tm tm{};
    // The year counts from 2000, matching the two digits written by WriteWellFactorSection: 24
    // gives tm_year 124.
    tm.tm_year = year + 2000 - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // Leaves it to mktime to find out whether daylight saving time applied on that day.
    tm.tm_isdst = -1;
    const std::time_t written = std::mktime(&tm);
    if (written == static_cast<std::time_t>(-1)) return status::kWellFactorFileType;
    // Computed in 64 bits, as an age above 24855 days would overflow 32-bit seconds. The default
    // of 30 days gives 2592000.
    const std::int64_t limit = std::int64_t{maxAge} * 86400;
    // The age runs from local midnight of the written day, and an age exactly at the limit still
    // passes.
    if (clock.WallSeconds() - limit > static_cast<std::int64_t>(written)) return status::kWellFactorTooOld;
    return status::kOk;
}

Status WriteWellFactorSection(const std::string& path, const std::string* section, const float* values,
                              std::int32_t count, platform::Clock& clock) {
    const std::string name = section ? *section : std::string(kWellFactorSection);
    // A named section gets today's date in the form that ParseDateParts reads. Without a name the
    // factors go undated into the section ReadFactor96 reads. IniFileType is not written here,
    // though ReadWellFactorTableSection asks for it.
    if (section) {
        std::time_t now = static_cast<std::time_t>(clock.WallSeconds());
        std::tm tm{};
        ::localtime_r(&now, &tm);
        char date[16];
        std::strftime(date, sizeof date, "%m/%d/%y", &tm);
        // A section without its date would later be refused as undated.
        if (!ini::WriteString(path, name, "Date", date)) return status::kIniWrite;
    }
    for (std::int32_t i = 0; i < count; ++i)
        if (!ini::WriteString(path, name, FormatWellName(i), FormatFixed4(values[i])))
            return status::kIniWrite;
    return status::kOk;
}

Status IniFileCheck(const TCDDoc& doc) {
    struct Check {
        const char* name;
        Status missing;
        Status readOnly;
    };
    // The order decides which problem is reported: the first file that is missing or read-only
    // ends the check, and kRuxoIni comes last.
    const Check checks[] = {{kMask96Ini, status::kMask96Missing, status::kMask96ReadOnly},
                            {kFactor96Ini, status::kFactor96Missing, status::kFactor96ReadOnly},
                            {kPeloIni, status::kPeloMissing, status::kPeloReadOnly},
                            {kRuxoIni, status::kIniFileMissing, status::kRuxoReadOnly}};
    for (const auto& c : checks) {
        std::string path = platform::files::ResolveCaseInsensitive(doc.IniFile(c.name));
        if (!platform::files::Exists(path)) return c.missing;
        if (platform::files::IsReadOnly(path)) return c.readOnly;
    }
    return status::kOk;
}

}  // namespace kessrin
