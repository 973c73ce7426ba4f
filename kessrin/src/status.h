// Status numbers the library answers, and the mapping of file-access failures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kessrin {

using Status = std::int32_t;

namespace status {
inline constexpr Status kOk = 0;
inline constexpr Status kCameraArgument = -2;
inline constexpr Status kFileNotFound = 2;
inline constexpr Status kObjectMissing = 1000;
inline constexpr Status kBadHandle = 1001;  // also "invalid file" from file access
inline constexpr Status kIniKeyMissing = 1002;
inline constexpr Status kException = 1009;
inline constexpr Status kArgument = 1013;
inline constexpr Status kIndex = 1031;
inline constexpr Status kDocumentNotFound = 1044;  // also "too many open files"
inline constexpr Status kBadSeek = 1046;
inline constexpr Status kIniWrite = 1047;
inline constexpr Status kNoPath = 1058;
inline constexpr Status kNoContent = 1059;
inline constexpr Status kBadImage = 1061;
inline constexpr Status kRemoveCurrentDir = 1092;
inline constexpr Status kBadPath = 1094;
inline constexpr Status kAccessDenied = 1099;
inline constexpr Status kDirectoryFull = 1100;
inline constexpr Status kHardwareIo = 1101;
inline constexpr Status kLockViolation = 1102;
inline constexpr Status kSharingViolation = 1103;
inline constexpr Status kDiskFull = 1104;
inline constexpr Status kEndOfFile = 1105;
inline constexpr Status kWrongMagic = 1124;
inline constexpr Status kFewerRows = 1125;
inline constexpr Status kCitationIndex = 1126;
inline constexpr Status kAllBuffersOpen = 1127;
inline constexpr Status kNewerVersion = 1128;
inline constexpr Status kBackslashPresent = 1130;
inline constexpr Status kElementExists = 1144;
inline constexpr Status kIniParse = 1146;
inline constexpr Status kNameContentMismatch = 1158;
inline constexpr Status kNoStoredProtocol = 1168;
inline constexpr Status kInvalidData = 1234;  // well factor not above 0, zero or NaN mean
inline constexpr Status kSaturatedData = 1235;
inline constexpr Status kMask96ReadOnly = 1236;
inline constexpr Status kMask96Missing = 1238;
inline constexpr Status kPeloReadOnly = 1242;
inline constexpr Status kPeloMissing = 1244;
inline constexpr Status kRuxoReadOnly = 1245;
inline constexpr Status kIniFileMissing = 1247;  // the settings file
inline constexpr Status kFactor96ReadOnly = 1248;
inline constexpr Status kFactor96Missing = 1250;
inline constexpr Status kEmptyIniValue = 1249;
inline constexpr Status kSampleCount = 1278;
inline constexpr Status kWirtMagic = 1279;
inline constexpr Status kWsrtMagic = 1280;
inline constexpr Status kTooManyFluors = 1302;
inline constexpr Status kWellFactorFileType = 1323;
inline constexpr Status kWellFactorMissing = 1324;
inline constexpr Status kWellFactorTooOld = 1326;
}  // namespace status

// The status for an errno value reported by file access.
Status MapFileError(int error);

// Reads the whole file into `image`. On failure `image` is empty.
Status ReadFileImage(const std::string& path, std::vector<std::uint8_t>& image);

// Writes `image` as the file's whole content. The old file is replaced only once
// the new content is complete on disk, so a failed save leaves it byte-identical.
Status WriteFileImage(const std::string& path, std::span<const std::uint8_t> image);

}  // namespace kessrin
