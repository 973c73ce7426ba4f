/*
 * Words the program's numbered faults, records them, reports them and hands the number back to the
 * caller. Most raisers supply just a number and a lambda for the text, and shared helpers do the
 * rest; the well factor raiser assembles and reports its longer message itself. Two pieces of
 * state steer the path: the fault flag, which protects a terminating fault from later ones, and
 * endOfRun, which together with the running-protocol test sends two data-set faults to the
 * diagnostics file only.
 */
#include "common/raisers.h"

#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/messages.h"
#include "common/wells.h"
#include "number_text.h"

#include <functional>

namespace common::modRaiseErr {

namespace {

// Built during start-up, so a raiser called from another file's static initializer might find it
// not yet constructed.
const std::string kCrLf = "\r\n";

// Records the flag, clears the current failure, builds the description and
// reports it under the caller's name. A fault while building takes the same path.
std::int32_t raise(detail::Handler handler, const std::string& procedure, std::int32_t number, bool terminate,
                   const std::function<std::string()>& text) {
    // The fault flag is sticky: a later raiser that does not end the run leaves
    // the run's terminating fault (and its number) alone.
    if (terminate || !DAFault().fault) SetDAFault(terminate, number);
    ClearFailure();
    detail::TrapInto(handler, procedure, [&]() -> std::int32_t {
        // The text is built before Raise is entered but inside the trap, so a fault in the builder
        // is reported in place of the intended one. The lambda has no return statement and relies
        // on Raise not returning.
        Raise(number, procedure, "Error " + std::to_string(number) + ": " + text());
    });
    // The caller gets the intended number even when building the text failed, so it can pass the
    // result straight on as its own error code.
    return number;
}

std::int32_t raiseReported(const std::string& procedure, std::int32_t number, bool terminate,
                           const std::function<std::string()>& text) {
    // Takes the general handler; the raisers for damaged file records call raise with the file
    // buffer handler instead.
    return raise(&ErrorHandler, procedure, number, terminate, text);
}

// Set while the run that just ended analyses its own readings (EndOfRunScope).
bool endOfRun = false;

// A data set of the running protocol's own readings left without a complete reading
// group or without readings: a step too short for its readings, no fault of the
// program. The analysis drops the set by its usual rules and the run goes on
// collecting: the diagnostics file keeps the text, no box stops the run.
std::int32_t raiseUnlessRunning(const std::string& procedure, std::int32_t number, bool terminate,
                                const std::function<std::string()>& text) {
    RunFaultServices& run = RunServices();
    // The normal report is used only when neither condition holds. Inside an EndOfRunScope the
    // first test settles it and the run state is not queried at all.
    if (!endOfRun && !run.IsProtocolRunning(run.QueryODMasterRecHead()))
        return raiseReported(procedure, number, terminate, text);
    // The quiet path skips raise, so it has to repeat the flag rule; otherwise a terminating fault
    // would leave no mark for code that reads the flag.
    if (terminate || !DAFault().fault) SetDAFault(terminate, number);
    AddDiagnosticLine(procedure + ": System Error = " + std::to_string(number));
    // The text is built outside a trap here, so a fault while building it goes to the caller.
    AddDiagnosticLine("Error " + std::to_string(number) + ": " + text());
    Diagnostics().Flush();
    return number;
}

// The file-record faults: "The file <file>" CR LF "is corrupted.  <what>" CR LF "Sorry ...".
std::int32_t raiseTag(const std::string& procedure, std::int32_t number, const std::string& file,
                      const std::string& what, const std::string& cannot, bool terminate) {
    // The argument what is a full sentence and cannot is a participle: "opened" ends the message
    // with "Sorry but this file cannot be opened."
    return raise(&FileBufferErrorHandler, procedure, number, terminate, [&] {
        return "The file " + file + kCrLf + "is corrupted.  " + what + kCrLf +
               "Sorry but this file cannot be " + cannot + ".";
    });
}

std::string theFile(const std::string& file) {
    // The text that follows continues the same sentence on a new line, which is why callers start
    // it in lower case, as in "has no populated wells."
    return "The file " + file + kCrLf;
}

}  // namespace

std::int32_t RaiseInvalidReadingSelect(const std::string& procedure, const std::string& file,
                                       std::int32_t readingSelect, bool terminate) {
    return raiseReported(procedure, 1296, terminate, [&] {
        // The leading line break leaves "Error 1296: " on a line of its own, with the file name
        // below it.
        return kCrLf + theFile(file) + "has an invalid reading select value (" +
               std::to_string(readingSelect) + ")." + kCrLf + "Processing cannot continue on this file.";
    });
}

std::int32_t Raise_ERROR_NO_CLOSED_CYCLES(const std::string& procedure, const std::string& file,
                                          bool terminate) {
    return raiseReported(procedure, 1259, terminate, [&] {
        return kCrLf + theFile(file) + "has no closed cycles and cannot be analyzed.";
    });
}

std::int32_t Raise_ERROR_SDL_WELL_DATA_LOAD(const std::string& procedure, std::int16_t plateIndex,
                                            std::int32_t dcsIndex, bool terminate) {
    return raiseReported(procedure, 1266, terminate, [&] {
        return "Deconvolution/SDL well data record load failure at plate index = " +
               std::to_string(plateIndex) + kCrLf + "and DCS index = " + std::to_string(dcsIndex) + ".";
    });
}

std::int32_t Raise_ERROR_WELL_FACTOR_DATA_EMPTY(const std::string& procedure, std::int16_t dyeLayerIndex,
                                                bool terminate) {
    return raiseReported(procedure, 1272, terminate, [&] {
        return "Well factor data list empty for dye layer index = " + std::to_string(dyeLayerIndex) + "." +
               kCrLf + "Well factor generation failed.  Well factor protocol stage too short.";
    });
}

std::int32_t Raise_ERROR_DMIR_COMPOSITE_INDEX(const std::string& procedure, std::int16_t plateIndex,
                                              bool terminate) {
    return raiseReported(procedure, 1264, terminate, [&] {
        return "DMIR composite well data record index failure at plate index = " +
               std::to_string(plateIndex) + ".";
    });
}

std::int32_t Raise_ERROR_DMIR_SDL_INDEX(const std::string& procedure, std::int16_t plateIndex,
                                        bool terminate) {
    return raiseReported(procedure, 1265, terminate, [&] {
        return "DMIR selected dye layer well data record index failure at plate index = " +
               std::to_string(plateIndex) + ".";
    });
}

std::int32_t Raise_ERROR_NO_DATA_READINGS(const std::string& procedure, const std::string& file,
                                          bool terminate) {
    return raiseReported(procedure, 1299, terminate, [&] {
        return kCrLf + theFile(file) + "contains no data readings and therefore cannot be analyzed.";
    });
}

std::int32_t Raise_ERROR_DCS_MISSING(const std::string& procedure, const std::string& file, bool terminate) {
    // This only announces the deletion; removing the set is left to the caller. While a protocol
    // runs, the announcement goes to the diagnostics file.
    return raiseUnlessRunning(procedure, 1297, terminate, [&] {
        return theFile(file) + "contains at least one missing data candidate set (DCS)." + kCrLf +
               "The terminal DCS will be deleted so that this file can be processed.";
    });
}

// Remembers the earlier value so that scopes can be nested. The flag is a plain global without a
// lock, so a scope affects raisers on other threads too.
EndOfRunScope::EndOfRunScope() : previous_(endOfRun) {
    endOfRun = true;
}
EndOfRunScope::~EndOfRunScope() {
    // Restoring the saved value instead of false keeps an outer scope in force when an inner one
    // ends, also when an exception ends it.
    endOfRun = previous_;
}

std::int32_t Raise_ERROR_DCS_NOT_CLOSED(const std::string& procedure, const std::string& file,
                                        std::int32_t dcsIndex, bool terminate) {
    return raiseUnlessRunning(procedure, 1262, terminate, [&] {
        std::string text = theFile(file) +
                           "contains at least one data candidate set (DCS) with no complete reading groups." +
                           kCrLf;
        RunFaultServices& data = RunServices();
        const std::string hidden = "This DCS will be temporarily hidden so that this file can be processed.";
        // The cases are tried in order. A set that can be cut off is announced as deleted whatever
        // its index. Otherwise it is hidden, and with two or more collecting steps the user is
        // also told to pick another data set; an index of 1 or less then means that this step has
        // nothing to show.
        if (data.IsFailingDCSTruncatable(dcsIndex)) {
            text += "This DCS will be deleted so that this file can be processed.";
        } else if (data.CollectEnabledPCRStepCount() < 2) {
            text += hidden;
        } else if (dcsIndex > 1) {
            text +=
                hidden + kCrLf + "To analyze all repeats, please select a different data set/step number.";
        } else {
            text += "No data is available for display from this step. " + kCrLf +
                    "Please select a different data set/step number.";
            // Building the text has a side effect in this branch alone: it clears the master
            // record's dirty state. The builder must therefore run once per fault and not be
            // called just to preview the wording.
            data.SetODMasterRecDirtyState(false);
        }
        return text;
    });
}

std::int32_t Raise_ERROR_RG_OVERLAP_DCS(const std::string& procedure, const std::string& file,
                                        bool terminate) {
    return raiseReported(procedure, 1263, terminate, [&] {
        return theFile(file) + "is corrupted.  Reading groups overlap data candidate sets." + kCrLf +
               "Sorry but this file cannot be opened.";
    });
}

std::int32_t Raise_ERROR_FIRMWARE_VERSION(const std::string& procedure, std::int16_t textKind,
                                          const std::string& found, const std::string& required,
                                          bool terminate) {
    // The return type is spelled out because the empty braces below give the compiler nothing to
    // deduce it from.
    return raiseReported(procedure, 1156, terminate, [&]() -> std::string {
        // Other kinds produce no wording, so the report consists of "Error 1156: " alone.
        if (textKind != 1) return {};
        // An exact text comparison, so "9.01" does not match. Any other version is described as
        // obsolete without being compared with the required one: that decision belongs to the
        // caller.
        if (found == "9.010") {
            return "The instrument firmware has been corrupted." + kCrLf +
                   "Please reinstall firmware version " + required + " or higher.";
        }
        return "The instrument firmware was found to have" + kCrLf + "version number " + found +
               " which is obsolete." + kCrLf + "Please install firmware version " + required + " or higher.";
    });
}

std::int32_t Raise_ERROR_CALIBRATION_NO_FLUOR(const std::string& procedure, const std::string& file,
                                              bool terminate) {
    return raiseReported(procedure, 1273, terminate, [&] {
        return theFile(file) +
               "is invalid.  The plate setup for this run has one or more wells with no loaded fluorophor.  "
               "A " +
               kCrLf + "calibration run cannot be done with this plate.";
    });
}

std::int32_t Raise_ERROR_CALIBRATION_MULTIPLE_DYES(const std::string& procedure, const std::string& file,
                                                   bool terminate) {
    return raiseReported(procedure, 1261, terminate, [&] {
        return theFile(file) +
               "is invalid.  The plate setup for this run has one or more wells with multiple dyes.  A " +
               kCrLf + "calibration run cannot be done with this plate.";
    });
}

std::int32_t Raise_ERROR_DLL_VERSION(const std::string& procedure, const std::string& library,
                                     const std::string& found, const std::string& required, bool terminate) {
    // As with the firmware, the versions are only quoted here; the caller has already judged them.
    return raiseReported(procedure, 1157, terminate, [&] {
        return kCrLf + "The DLL " + library + " was found to have" + kCrLf + "version number " + found +
               " which is incorrect." + kCrLf + "Please install version " + required + " or higher.";
    });
}

std::int32_t Raise_ERROR_WELL_FACTOR(const std::string& procedure, std::int16_t dyeLayerIndex,
                                     std::span<const std::int16_t> positions, bool listWells,
                                     bool ratioFailed, float ratio, float threshold, bool terminate) {
    constexpr std::int32_t kNumber = 1234;
    // Set before the text is built, so the fault stands even if building fails. Unlike in raise, a
    // call that does not end the run leaves the flag untouched.
    if (terminate) SetDAFault(true, kNumber);
    std::string message;
    // Kept apart from the message because only the terminating report adds it; the diagnostics
    // line goes without.
    std::string advice;
    // Until the text stands, a fault is reported under the raiser's own name.
    std::int32_t built = Trapped("Raise_ERROR_WELL_FACTOR", [&] {
        std::int32_t dyeLayer = 0;
        // Indexes 0 to 3 become layers 1 to 4, so 2 gives 3; anything outside that range asks for
        // layer 0.
        if (dyeLayerIndex >= 0 && dyeLayerIndex <= 3) dyeLayer = dyeLayerIndex + 1;
        const std::string fluor = RunServices().GetFluorNameFromDyeLayer(dyeLayer);
        advice =
            "Verify plate is positioned correctly and that loaded wells match plate setup information, then "
            "restart run.";
        std::string wells;
        if (listWells) {
            // Needs a named variable: the span below only refers to its storage. Each position
            // selects an entry of this list, and that entry is what gets turned into a well name.
            const std::vector<std::int16_t> indexes = RunServices().QueryODWellIndexList();
            const std::span<const std::int16_t> list(indexes);
            modTCUtilities::RowColPair pair;
            wells = "Wells with a negative or zero well factor: ";
            // At most ten wells are named. Twelve positions give ten names followed by " ... ".
            const std::size_t shown = positions.size() < 10 ? positions.size() : 10;
            // The body runs at least once, so a caller that sets listWells must pass at least one
            // position.
            for (std::size_t k = 0; k < (shown > 0 ? shown : 1); ++k) {
                if (k > 0) wells += ", ";
                wells += modTCUtilities::WellNameFromIndex(pair, detail::At(list, detail::At(positions, k)));
            }
            if (positions.size() > shown) wells += " ... ";
            wells += "." + kCrLf;
        }
        std::string ratioLine;
        if (ratioFailed) {
            // The ratio is shown with three decimals, so 12.3456 reads "12.346". The threshold is
            // limited to seven digits because it is a single: 0.1 would otherwise show its
            // conversion error as extra digits.
            ratioLine = "Maximum/Minimum well factor ratio of " + detail::Fixed3(ratio) +
                        " exceeds allowable threshold of " + detail::GeneralNumber(threshold, 7) + "." +
                        kCrLf;
            // Replaces the advice about the plate, so when both checks fail the user sees only
            // this one.
            advice = std::string("Please consult the Trouble Shooting Appendix in the manual") +
                     " or call Ambrel tech support at " + kSupportTelephone + ".";
        }
        // The well and ratio parts bring their own line breaks, so leaving one out does not leave
        // a blank line.
        message = "Error 1234: " + modTCUtilities::GetErrorMessageText(kNumber) + kCrLf +
                  "Fluorophore: " + fluor + "." + kCrLf + wells + ratioLine;
        return 0;
    });
    // The building fault has already been reported under this raiser's name, so no second report
    // follows and the caller still receives 1234.
    if (built != 0) return kNumber;
    if (terminate) {
        ClearFailure();
        // Goes to TrapInto directly because raise would put a second "Error 1234: " in front of
        // the message.
        detail::TrapInto(&ErrorHandler, procedure,
                         [&]() -> std::int32_t { Raise(kNumber, procedure, message + advice); });
    } else {
        Silently([&] {
            // A fault that does not end the run shows no report: it is written to the diagnostics
            // file and flushed at once, and trouble with that is kept from the caller.
            AddDiagnosticLine(procedure + " " + message);
            Diagnostics().Flush();
        });
    }
    return kNumber;
}

std::int32_t RaiseAppError(const std::string& procedure, std::int32_t number, bool terminate) {
    // For faults whose stored message needs no details; the text is looked up by number when the
    // report is built.
    return raiseReported(procedure, number, terminate,
                         [&] { return modTCUtilities::GetErrorMessageText(number); });
}

std::int32_t Raise_ERROR_MPOR_TAG(const std::string& procedure, const std::string& file, bool terminate) {
    // The tag raisers differ only in the number, the record they name, and whether the file cannot
    // be opened or cannot be processed.
    return raiseTag(procedure, 1293, file, "Melt peak override record tag fault.", "processed", terminate);
}
std::int32_t Raise_ERROR_PIB_TAG(const std::string& procedure, const std::string& file, bool terminate) {
    return raiseTag(procedure, 1277, file, "PIB block tag fault.", "opened", terminate);
}
std::int32_t Raise_ERROR_PSPRE_TAG(const std::string& procedure, const std::string& file, bool terminate) {
    return raiseTag(procedure, 1294, file, "Plate setup post-run edit record tag fault.", "processed",
                    terminate);
}
std::int32_t Raise_ERROR_RME_TAG(const std::string& procedure, const std::string& file, bool terminate) {
    return raiseTag(procedure, 1268, file, "RME record tag fault.", "opened", terminate);
}
std::int32_t Raise_ERROR_TCCP_TAG(const std::string& procedure, const std::string& file, bool terminate) {
    return raiseTag(procedure, 1295, file, "TCCP record tag fault.", "opened", terminate);
}
std::int32_t Raise_ERROR_UDL_TAG(const std::string& procedure, const std::string& file, bool terminate) {
    return raiseTag(procedure, 1287, file, "UDL record tag fault.", "opened", terminate);
}
std::int32_t Raise_ERROR_NO_POPULATED_WELLS(const std::string& procedure, const std::string& file,
                                            bool terminate) {
    // Uses raise directly because raiseTag would call the file corrupted, while here it merely has
    // no populated wells.
    return raise(&FileBufferErrorHandler, procedure, 1269, terminate, [&] {
        return theFile(file) + "has no populated wells." + kCrLf + "Sorry but this file cannot be processed.";
    });
}
std::int32_t Raise_ERROR_WFFP_TAG(const std::string& procedure, const std::string& file, bool terminate) {
    return raiseTag(procedure, 1271, file, "Per filter pair well factor record tag fault.", "processed",
                    terminate);
}
std::int32_t Raise_ERROR_WFFR_TAG(const std::string& procedure, const std::string& file, bool terminate) {
    return raiseTag(procedure, 1270, file, "Well factor record tag fault.", "processed", terminate);
}
std::int32_t Raise_ERROR_WIR_TAG(const std::string& procedure, const std::string& file, bool terminate) {
    return raiseTag(procedure, 1279, file, "WIR record tag fault.", "opened", terminate);
}
std::int32_t Raise_ERROR_WSR_TAG(const std::string& procedure, const std::string& file, bool terminate) {
    return raiseTag(procedure, 1280, file, "WSR record tag fault.", "opened", terminate);
}
std::int32_t Raise_ERROR_FILE_READ_ONLY(const std::string& procedure, const std::string& file,
                                        bool terminate) {
    // Shares the file buffer handler with the tag faults but gives only the reason, with no
    // closing apology.
    return raise(&FileBufferErrorHandler, procedure, 75, terminate,
                 [&] { return theFile(file) + "is read-only."; });
}

}  // namespace common::modRaiseErr
