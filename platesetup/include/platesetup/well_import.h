// Import of well identifiers from a text file: line k names well k - 1 (A1..H12)
// in one dye layer of the Workshop's plate. The file is checked against the plate
// before anything changes.
#pragma once

#include "platesetup/ps_utils.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace platesetup {

// Index = well index; wells beyond the end of the file get "".
using WellIdentifiers = std::array<std::string, kWellCount>;

// Statuses of the check.
inline constexpr std::int32_t kImportReplicateConflict = 1305;
inline constexpr std::int32_t kImportIdentifierWithoutSample = 1306;
inline constexpr std::int32_t kImportSampleUnreadable = 1307;
inline constexpr std::int32_t kImportFileUnexpectedFormat = 1308;
inline constexpr std::int32_t kImportIdentifierTooLong = 1309;
inline constexpr const char* kImportIdentifierTooLongText =
    "The import file contains identifiers longer than 20 characters, which a plate setup cannot hold.";

// No import file of 96 identifiers comes near this size; an endless stream stops here.
inline constexpr std::size_t kMaxImportBytes = 1024 * 1024;

// The identifier field of a plate-setup file holds this many characters.
inline constexpr std::size_t kStoredSampleIdLength = 20;

namespace modWellSampleFileImport {

// Reads up to 96 lines, each taken whole (a trailing CR of a CR LF line break is
// dropped). 0, or the run-time number of a failure to open or read the file (53
// not found, 70 permission denied, 75 other access failures and anything but a
// plain file), or 1308 when the lines run past kMaxImportBytes; nothing is shown.
std::int32_t ReadWellSampleFile(const std::string& path, WellIdentifiers& identifiers);

}  // namespace modWellSampleFileImport

namespace modPSUtils {

// Replicate group "<replicate>:<type>" -> the identifier it first received.
using ReplicateIdentifierDictionary = std::map<std::string, std::string>;

bool CheckImportedReplicateIdentifier(ReplicateIdentifierDictionary& dictionary,
                                      const std::string& identifier, std::int32_t sampleType,
                                      std::int16_t replicateNumber);
// Checks every well, then gives every well of the dye layer its identifier. 0, or
// (and nothing changed) 1307, 1305, 1306, 1309 in that precedence, or a fault's number.
std::int32_t ApplyImportedWellIdentifiersToWells(WellInfoArray& wells, std::int32_t dyeCode,
                                                 const WellIdentifiers& identifiers);
// On the Workshop's wells.
std::int32_t ApplyImportedWellIdentifiers(std::int32_t dyeCode, const WellIdentifiers& identifiers,
                                          PlateSetupDocuments& docs = PSDocuments());

}  // namespace modPSUtils
}  // namespace platesetup
