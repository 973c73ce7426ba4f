// The start-up steps of the protocol code: the program folder handed to the
// instrument library, the check of the calibration and settings files, and the
// library's run settings.
#pragma once

#include <cstdint>
#include <string>

namespace protocol::modTOPcolUtils {

// The INI files a run needs, as paths below the program folder.
inline constexpr const char* kMask96Ini = "\\Ini\\Mask96.ini";
inline constexpr const char* kRmeIni = "\\Ini\\RME.ini";
inline constexpr const char* kGradientIni = "\\Ini\\Gradient.ini";
inline constexpr const char* kPeloIni = "\\Ini\\Pelo.ini";  // camera
inline constexpr const char* kRuxoIni = "\\Ini\\Ruxo.ini";  // thermal cycler
inline constexpr const char* kFactor96Ini = "\\Ini\\Factor96.ini";
// A camera INI found missing since start-up, or a protocol file that does not open.
inline constexpr std::int32_t kStatusCannotOpen = 1049;

// Hands the program folder to the instrument library; with showError a failure
// status is shown in a warning box. Answers the library's status.
std::int32_t SetApplicationPath(bool showError);

// Mask96.ini, RME.ini, Gradient.ini, Pelo.ini and Ruxo.ini in the Ini folder must
// open for reading (1238, 1241, 1284, 1244, 1247). A read-only file that opens is
// made writable, except Gradient.ini. With showError every failure is shown and
// all five are tried, answering the last failure of the first four; without it
// the first failure of the first four is answered at once. A Ruxo.ini failure is
// always shown and never answered: its defaults serve.
std::int32_t VerifyIniFiles(bool showError);

// Opens the program folder's `path` (kMask96Ini, "\Ini\Mask96.ini") for reading. With
// clearReadOnly a read-only file that opens is made writable. A file that does not
// open answers its own "cannot be found" number (1238, 1241, 1284, 1244, 1247,
// 1250), any other path 1049.
std::int32_t CheckIniFile(const std::string& path, bool clearReadOnly);

// Before a run: 1049 while Pelo.ini has been missing since start-up, else the
// quiet VerifyIniFiles. `message` names the file that failed.
std::int32_t VerifyIniFilesForRun(std::string& message);

// True once a check found Pelo.ini missing; it stays set until the program ends.
bool IsPeloIniMissing();
// Tests only: forgets that Pelo.ini was missing.
void ResetPeloIniMissingForTesting();

// The instrument library reads its run settings (no buffers); with showError a
// failure status is shown in a warning box. Answers the library's status.
std::int32_t LoadRunIniValues(bool showError);

}  // namespace protocol::modTOPcolUtils
