/*
 * Words the messages shown to the user and puts them into message boxes. Callers hand over a code,
 * a kind or a print outcome; the functions turn it into text, from a fixed table or by joining
 * pieces, and pass that to the platform's UI service. Print outcomes that failed are also written
 * to the diagnostics log, and the fault reports take the data file's name from the run services.
 * Text building is kept apart from display for error numbers and print outcomes, so the wording
 * can be had without a box.
 */
#include "common/messages.h"

#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "number_text.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <cstring>
#include <map>

namespace common {

namespace {

// The style for boxes whose caller is given no choice of style.
constexpr int kWarning = platform::mb::Exclamation | platform::mb::OKOnly;
// A std::string rather than a literal, so that adding it to a plain literal with + yields a
// string.
const std::string kCrLf = "\r\n";

// Built on the first call and shared afterwards. Each number may appear once; a second row with
// the same number would be dropped by the map without notice.
const std::map<std::int32_t, std::string>& messageTable() {
    static const std::map<std::int32_t, std::string> table = {
        {1047, "File write error."},
        {1050, "Invalid filter position value"},
        {1131, "Camera port address is not correct."},
        {1132,
         "CAMERA FAILURE: Camera port is not bi-directional or (NT only) camera driver ZoraCAMPP is not "
         "loaded. \r\nReboot system and check BIOS parallel port  setting. Set to Bi-Directional, Extended, "
         "EPP and/or ECP mode.\r\nIf NT system, Parvex must be installed with Admin privileges. "},
        {1210,
         "CAMERA FAILURE: A camera failure has been detected.  \r\n Check power to camera. If error persists "
         "check cabling and then power camera off and then on again."},
        {1211, "Camera failed to acquire a valid image."},
        {1232,
         "INTENSIFIER SHUTDOWN: The intensifier on the camera has shut down due to excessive light levels.  "
         "\r\nTo clear this error condition, power camera off and then on again."},
        {1233,
         "OPEN DOOR: Run will remain in Pause mode until the \r\ndoor  is closed, and the run is resumed."},
        {1234, "Well factor calculation failed due to invalid data."},
        {1235, "Well factor calculation failed due to saturated data."},
        {1236, "File Access Error on Mask96.ini file, file permissions are read only."},
        {1237, "Mask96.ini file is corrupt."},
        {1238, "Mask96.ini file cannot be found."},
        {1239, "File Access Error on RME.ini file, file permissions are read only."},
        {1240, "RME.ini file is corrupt."},
        {1241, "RME.ini file cannot be found."},
        {1242, "File Access Error on Pelo.ini file, file permissions are read only."},
        {1243, "Pelo.ini file is corrupt."},
        {1244, "Pelo.ini file cannot be found.  "},
        {1245, "File Access Error on Ruxo.ini file, file permissions are read only."},
        {1246, "Ruxo.ini file is corrupt."},
        {1247, "Ruxo.ini file cannot be found.  Defaults will be used."},
        {1248, "File Access Error on Factor96.ini file, file permissions are read only."},
        {1249, "Factor96.ini file is corrupt."},
        {1250, "Factor96.ini file cannot be found."},
        {1252, "Error setting camera exposure time."},
        {1257, "Error homing excitation filter wheel."},
        {1258, "Error homing emission filter wheel."},
        {1267, "Well factor collection failed to complete."},
        {1281, "Invalid head type."},
        {1282, "File Access Error on Gradient.ini file."},
        {1283, "Gradient.ini file is corrupt."},
        {1284, "Gradient.ini file cannot be found."},
        {1285, "Gradient.ini file is the wrong version."},
        {1298,
         "Before you can print, you need to install a printer.\rTo do this, point to Settings, click "
         "Printers, and then double-click Add Printer."},
        {1304, "INVALID CAMERA TYPE: Model of connected camera is not valid for this application."},
    };
    return table;
}

// A plain pointer, which is why the texts below wrap it in std::string before joining it to a
// literal.
const char* kProgram = platform::kProgramTitle;

}  // namespace

namespace modTCUtilities {

// Numbers without a row answer "Unknown Error", so the caller cannot tell a gap in the table from
// a real text.
std::string GetErrorMessageText(std::int32_t number) {
    auto it = messageTable().find(number);
    return it == messageTable().end() ? "Unknown Error" : it->second;
}

// Number 0 bypasses the table, which would word it as "Unknown Error", and shows a box without
// text.
void ShowErrorMessage(std::int32_t number) {
    platform::Ui().MsgBox(number != 0 ? GetErrorMessageText(number) : std::string(), kWarning);
}

}  // namespace modTCUtilities

namespace modUserMsg {

void AdviseUserErrorReturn(const std::string& procedure, std::int32_t code) {
    platform::Ui().MsgBox(procedure + ": " + "Error return = " + std::to_string(code), kWarning);
}

// Answers the button code of the Yes/No box, which the caller has to compare with the platform's
// constants; it is not a bool.
int AdviseUserFileExists(const std::string& fileName) {
    return platform::Ui().MsgBox("File " + fileName + " already exists.  OK to overwrite?",
                                 platform::mb::YesNo, kProgram);
}

namespace {

// "the job" (`first`: "The job"), named where the print command gave it a name,
// and the command that printed it where that is told.
std::string jobNamed(const platform::PrintOutcome& outcome, bool first = false) {
    // With printout Plate and command lp this gives: the job "Plate" (lp). Either part is left out
    // when empty.
    std::string job = first ? "The job" : "the job";
    if (!outcome.printout.empty()) job += " \"" + outcome.printout + "\"";
    if (!outcome.command.empty()) job += " (" + outcome.command + ")";
    return job;
}

}  // namespace

// An empty answer means there is nothing to tell, and AdviseUserPrintOutcome depends on that. The
// switch has no default, so a new kind without a case here would show no more than its why text,
// or nothing at all.
std::string PrintOutcomeText(const platform::PrintOutcome& outcome) {
    using Kind = platform::PrintOutcome::Kind;
    const std::string job = jobNamed(outcome);
    std::string text;
    switch (outcome.kind) {
        case Kind::Printed:
        case Kind::Cancelled:
            return {};
        case Kind::NoPrinter:
            // Returns at once, so outcome.why is not added to this text.
            return modTCUtilities::GetErrorMessageText(1298);
        case Kind::PrinterRefused:
            text = "The printer " + outcome.where + " did not take " + job + ".";
            break;
        case Kind::JobFailed:
            text = "The printer " + outcome.where + " did not print " + job + ".";
            break;
        case Kind::PrinterStopped:
            // The job starts a sentence here, hence the capitalised form.
            text = "The printer " + outcome.where + " is stopped. " + jobNamed(outcome, true) +
                   " waits in its queue and prints once the printer is started again.";
            break;
        case Kind::NoPrintService:
            // A service that never answered did not say which printer is the default.
            text = "The print service of this computer does not answer, so " + job +
                   " was not sent to the printer" + (outcome.where.empty() ? "" : " " + outcome.where) + ".";
            break;
        case Kind::PrintServiceLost:
            // Unlike the case above, the job may already have been handed over, so the text claims
            // neither success nor failure.
            text = "The print service of this computer no longer answers, so whether the printer " +
                   outcome.where + " printed " + job + " is not known.";
            break;
        case Kind::FileNotWritten:
            text = "The file " + outcome.where + " could not be written. Nothing was printed.";
            break;
    }
    // The reason goes on a line of its own, below the sentence chosen above.
    if (!outcome.why.empty()) text += kCrLf + outcome.why;
    return text;
}

// Logs a failure first and shows the box second, so the log line does not wait for the user to
// answer. Printed and cancelled jobs return before both.
void AdviseUserPrintOutcome(const platform::PrintOutcome& outcome) {
    const std::string text = PrintOutcomeText(outcome);
    if (text.empty()) return;
    // Outcomes that are worth a box but do not count as failed stay out of the log.
    if (outcome.Failed()) {
        // One line in the log for each print that failed; the log writes each line to
        // its file as it comes.
        std::string line = "Print: ";
        // The log is of the code page: a printer's letters without a byte are "?" there.
        for (char c : platform::cp1252::Plain(text)) {
            // Folds line breaks into single spaces so the message stays one log line: the first of
            // "\r\n" adds a space, the second finds it there and adds nothing. line starts with
            // "Print: ", so back() never meets an empty string.
            if (c != '\r' && c != '\n')
                line += c;
            else if (line.back() != ' ')
                line += ' ';
        }
        Silently([&] { AddDiagnosticLine(line); });
    }
    if (outcome.kind == platform::PrintOutcome::Kind::NoPrinter)
        return modTCUtilities::ShowErrorMessage(1298);
    platform::Ui().MsgBox(text, kWarning);
    // The printout kept is offered once the user knows why it did not go.
    if (outcome.instead) AdviseUserPrintOutcome(outcome.instead());
}

namespace {

// Kinds 1 and 2 use a alone, so a maximum on its own must be passed in a, not b. Kind 3 with 5 and
// 95 shows the minimum 5 and the maximum 95 on two lines. Other kinds show nothing.
void minMax(std::int16_t kind, int style, const std::string& a, const std::string& b) {
    const std::string minimum = "Minimum value for this field is ";
    const std::string maximum = "Maximum value for this field is ";
    switch (kind) {
        case 1:
            platform::Ui().MsgBox(minimum + a, style);
            break;
        case 2:
            platform::Ui().MsgBox(maximum + a, style);
            break;
        case 3:
            platform::Ui().MsgBox(minimum + a + kCrLf + maximum + b, style);
            break;
        default:
            break;
    }
}

}  // namespace

// Formats the numbers as text first, so both number types share minMax and its wording.
void AdviseUserMinMaxDouble(std::int16_t kind, int style, double a, double b) {
    minMax(kind, style, detail::GeneralNumber(a), detail::GeneralNumber(b));
}

void AdviseUserMinMaxLong(std::int16_t kind, int style, std::int32_t a, std::int32_t b) {
    minMax(kind, style, std::to_string(a), std::to_string(b));
}

void AdviseUserInvalidEntry(std::int16_t kind, int style, const std::string& caption) {
    std::string text;
    switch (kind) {
        case 1:
            text = "Only digits and a decimal point are valid in this field.";
            break;
        case 2:
            text = "Only digits are valid in this field.";
            break;
        case 3:
            text = "You must enter a value in this field.";
            break;
        default:
            // An unknown kind leaves before the box, even when a caption was given.
            return;
    }
    // The caption, if there is one, goes on a second line.
    if (!caption.empty()) text += kCrLf + caption;
    platform::Ui().MsgBox(text, style);
}

}  // namespace modUserMsg

namespace MErrors {

// Answers an empty string for a code the system has no text for. The system words those as
// "Unknown error" followed by the number, so the test compares just the 13 characters of that
// prefix.
std::string GetApiErrorText(std::int32_t code) {
    char buffer[256] = {};
    // The GNU form answers a static text or fills the buffer.
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    if (text == nullptr || std::strncmp(text, "Unknown error", 13) == 0) return {};
    // The system words it in the locale's UTF-8.
    return platform::cp1252::FromUtf8(text);
}

}  // namespace MErrors

namespace modDataAnalyst {

namespace {

// A box that cannot be built shows its own fault instead, never losing the report.
void showOwnFault(const std::string& procedure, const std::exception& e) {
    // Turns the exception into a number and a description, under the name of the procedure that
    // failed.
    FailureRecord f = FailureFrom(e, procedure);
    platform::Ui().MsgBox(procedure + ": System Error = " + std::to_string(f.number) + kCrLf + f.description,
                          platform::mb::Critical | platform::mb::OKOnly);
}

}  // namespace

// Builds the text from optional parts. terminated matters only while runInProgress is true: with
// terminated false the text says the run was paused. below1200 adds the request to send the
// diagnostics file, and dataSaved then adds the data file to it.
void AdviseUserSysFault(const std::string& description, bool below1200, bool runInProgress, bool terminated,
                        bool dataSaved) {
    try {
        // Fetched inside the try, so an exception from the run services ends in showOwnFault
        // rather than in the caller.
        const std::string dataFile = RunServices().DataFileName();
        std::string text = std::string(kProgram) +
                           " has encountered an unexpected fault as follows:" + kCrLf + description + kCrLf;
        if (runInProgress) {
            text += std::string("A run was in progress at the time of this fault. ") +
                    (terminated ? "This run has been terminated." : "This run has been paused.") + kCrLf;
        }
        if (dataSaved) {
            // The file name appears in both branches; the difference is whether the user is told
            // it was saved or may be out of date.
            text += "Your data file has been saved to " + kCrLf + "  " + dataFile + "." + kCrLf;
        } else {
            text += "Data file " + kCrLf + "  " + dataFile + "." + kCrLf + "may not be current." + kCrLf;
        }
        if (below1200) {
            text += "Press OK and " + std::string(kProgram) +
                    " will attempt to continue.  If the program ends," + kCrLf +
                    "please help us to diagnose and fix this problem by emailing the file(s):" + kCrLf +
                    "  " + platform::paths::DiagnosticsFile() + kCrLf;
            if (dataSaved) text += "  " + dataFile + " and" + kCrLf;
            text += "to your local Ambrel office.";
        }
        platform::Ui().MsgBox(text, kWarning);
    } catch (const std::exception& e) {
        showOwnFault("AdviseUserSysFault", e);
    }
}

// For a fault where saving the data file failed as well. It does not ask the run services for
// anything, so it names only the diagnostics file and needs none of the flags of
// AdviseUserSysFault.
void AdviseUserVBSysFaultODF(const std::string& description) {
    try {
        std::string text = std::string(kProgram) +
                           " has encountered an unexpected system fault as follows:" + kCrLf + description +
                           kCrLf + "An attempt to save your data file failed." + kCrLf + "Press OK and " +
                           kProgram + " will attempt to continue.  If the program ends," + kCrLf +
                           "please help us to diagnose and fix this problem by emailing the file:" + kCrLf +
                           "  " + platform::paths::DiagnosticsFile() + kCrLf + "to your local Ambrel office.";
        platform::Ui().MsgBox(text, kWarning);
    } catch (const std::exception& e) {
        showOwnFault("AdviseUserVBSysFaultODF", e);
    }
}

}  // namespace modDataAnalyst

}  // namespace common
