// The texts of the numbers not worded where they arise, and the standard boxes.
// Every box goes through platform::Ui().
#pragma once

#include "platform/print_outcome.h"

#include <cstdint>
#include <string>

namespace common {

namespace modTCUtilities {
// The text of a number; "Unknown Error" for a number without one (0 included).
std::string GetErrorMessageText(std::int32_t number);
// A warning box with that text; 0 shows an empty box.
void ShowErrorMessage(std::int32_t number);
}  // namespace modTCUtilities

namespace modUserMsg {
void AdviseUserErrorReturn(const std::string& procedure, std::int32_t code);
// Answers the button pressed (mb::IdYes or mb::IdNo).
int AdviseUserFileExists(const std::string& fileName);
// kind 1 minimum, 2 maximum, 3 both (a, then b); any other kind shows nothing.
void AdviseUserMinMaxDouble(std::int16_t kind, int style, double a, double b);
void AdviseUserMinMaxLong(std::int16_t kind, int style, std::int32_t a, std::int32_t b);
// kind 1 digits and a point, 2 digits, 3 a value required; the caption is a second line.
void AdviseUserInvalidEntry(std::int16_t kind, int style, const std::string& caption);
// What became of a print job, as the user is told it: the printer or the file and
// the job named; empty for a job printed or cancelled. With nothing that can print,
// the text asks for a printer (1298).
std::string PrintOutcomeText(const platform::PrintOutcome& outcome);
// That text in a warning box, when there is one; a print that failed also leaves one
// line in the diagnostics log. What the outcome offers instead follows the box, and
// what became of it is told the same way.
void AdviseUserPrintOutcome(const platform::PrintOutcome& outcome);
}  // namespace modUserMsg

namespace MErrors {
// The operating system's text for an error code; empty when it has none.
std::string GetApiErrorText(std::int32_t code);
}  // namespace MErrors

namespace modDataAnalyst {
// The fault box of the failure path; the diagnostics file is named in it.
void AdviseUserSysFault(const std::string& description, bool below1200, bool runInProgress, bool terminated,
                        bool dataSaved);
// The box of a data-file fault whose save failed.
void AdviseUserVBSysFaultODF(const std::string& description);
}  // namespace modDataAnalyst

}  // namespace common
