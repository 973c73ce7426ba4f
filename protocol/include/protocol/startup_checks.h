// The start-up steps of the protocol code: the program folder handed to the
// instrument library, the check of the calibration and settings files, and the
// library's run settings.
#pragma once

#include <cstdint>

namespace protocol::modTOPcolUtils {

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

// True once a check found Pelo.ini missing; it stays set until the program ends.
bool IsPeloIniMissing();
// Tests only: forgets that Pelo.ini was missing.
void ResetPeloIniMissingForTesting();

// The instrument library reads its run settings (no buffers); with showError a
// failure status is shown in a warning box. Answers the library's status.
std::int32_t LoadRunIniValues(bool showError);

}  // namespace protocol::modTOPcolUtils
