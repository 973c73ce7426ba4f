// Readable dumps of data records into the diagnostics log: the versions of an
// opened data file and the well factors of a dye layer. None shows anything.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace common::modTCUtilities {

// The versions of an optical data file and of the plate setup and protocol in it.
struct ODFileVersions {
    std::string filePath;
    std::string version;
    std::string originalVersion;
    std::string plateSetupFileName;
    std::string plateSetupVersion;
    std::string plateSetupOriginalVersion;
    std::string protocolFileName;
    std::string protocolVersion;
    std::string protocolOriginalVersion;
};

// Five lines, and the protocol versions as a sixth when the file was first
// written at version "01.19" or later (compared as text).
void LogFileVersions(const ODFileVersions& versions);

// " (<well name>/<position>/<well index>) Well Factor=<0.000> ", or the empty text
// after a reported failure. `wellIndexes` are the well list's well indexes.
std::string FormatWellFactorOfIndexes(std::span<const std::int16_t> wellIndexes, std::int16_t position,
                                      float factor);
// "Fluor=<name>", then one FormatWellFactor line per well.
void LogWellFactorsOfIndexes(std::span<const std::int16_t> wellIndexes, const std::string& fluorName,
                             std::span<const float> factors);
// The three "PWF" lines of the chosen file, then the FormatWellFactor lines.
void LogPersistentWellFactorsOfIndexes(std::span<const std::int16_t> wellIndexes,
                                       std::span<const float> factors, const std::string& pwfFile,
                                       const std::string& pwfSection, const std::string& pwfDate);

// The same over a well list (records with a `WellIndex` field).
template <class WellList>
std::vector<std::int16_t> WellIndexesOf(const WellList& list) {
    std::vector<std::int16_t> indexes;
    indexes.reserve(list.size());
    for (const auto& well : list) indexes.push_back(well.WellIndex);
    return indexes;
}

template <class WellList>
std::string FormatWellFactor(const WellList& list, std::int16_t position, float factor) {
    return FormatWellFactorOfIndexes(WellIndexesOf(list), position, factor);
}

template <class WellList>
void LogWellFactors(const WellList& list, const std::string& fluorName, std::span<const float> factors) {
    LogWellFactorsOfIndexes(WellIndexesOf(list), fluorName, factors);
}

template <class WellList>
void LogPersistentWellFactors(const WellList& list, std::span<const float> factors,
                              const std::string& pwfFile, const std::string& pwfSection,
                              const std::string& pwfDate) {
    LogPersistentWellFactorsOfIndexes(WellIndexesOf(list), factors, pwfFile, pwfSection, pwfDate);
}

}  // namespace common::modTCUtilities
