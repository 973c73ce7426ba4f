// The failure path: every trapped failure ends here.
#include "common/failure.h"

#include "common/diagnostics.h"
#include "common/fault_services.h"
#include "common/messages.h"
#include "platform/ui_service.h"

#include <new>
#include <stdexcept>

namespace common {

namespace {

// A report made while another is being handled (a save that fails inside the
// handler) is only logged: no second box, no second pause or save.
bool& handling() {
    static bool flag = false;
    return flag;
}

// Marks a report as being handled for as long as the object lives, also when an exception leaves
// the handler. The destructor clears the flag instead of restoring it, so a scope may be opened
// only after handling() was found false.
class HandlingScope {
public:
    HandlingScope() { handling() = true; }
    ~HandlingScope() { handling() = false; }
    HandlingScope(const HandlingScope&) = delete;
    HandlingScope& operator=(const HandlingScope&) = delete;
};

void logFault(const std::string& procedure, std::int32_t number, const std::string& description) {
    Silently([&] {
        AddDiagnosticLine(procedure + ": System Error = " + std::to_string(number));
        if (!description.empty()) AddDiagnosticLine(description);
        Diagnostics().Flush();
    });
}

// The number and description to report: a given number stands with the current
// description only when it is the current failure's own.
void resolve(std::int32_t given, std::int32_t& number, std::string& description) {
    const FailureRecord& f = CurrentFailure();
    // With failure 9 current, a given 0 or 9 reports 9 and its description, while a given 1157 is
    // reported with an empty description, since the stored text belongs to another failure.
    if (given == 0 || given == f.number) {
        number = f.number;
        description = f.description;
    } else {
        number = given;
        description.clear();
    }
}

// What the run looks like to the handler; a service that fails counts as no run.
struct RunView {
    bool running = false;
    bool saveAttempted = false;
    bool saved = false;
    bool terminated = false;
};

// The order matters: the run is paused first, unsaved data are saved next, and only then may the
// run be ended. Each service call is wrapped by itself so that a failing one does not keep the
// later steps from running.
RunView pauseAndSave(const std::string& procedure) {
    RunView view;
    RunFaultServices& run = RunServices();
    Silently([&] { view.running = run.IsProtocolRunning(run.QueryODMasterRecHead()); });
    if (!view.running) return view;
    Silently([&] { run.PauseRun(); });
    bool unsaved = false;
    Silently([&] { unsaved = run.IsDataUnsaved(); });
    if (unsaved) {
        // saved is false both when the save fails and when nothing needed saving; this flag tells
        // the two apart.
        view.saveAttempted = true;
        Silently([&] { view.saved = run.SaveOPDFile() == 0; });
        Silently([&] { AddDiagnosticLine("HVBSF: Data save request from " + procedure + "."); });
    }
    if (DAFault().fault) {
        // The data are saved before the run ends, never dropped.
        Silently([&] { run.TerminateRun(true); });
        view.terminated = true;
    }
    return view;
}

// The run fault handler behind ErrorHandler.
void handleSystemFault(const std::string& procedure, std::int32_t number, const std::string& description) {
    if (handling()) {
        logFault(procedure, number, description);
        return;
    }
    HandlingScope scope;
    RunView view = pauseAndSave(procedure);
    modDataAnalyst::AdviseUserSysFault(description, number < 1200, view.running, view.terminated, view.saved);
    logFault(procedure, number, description);
}

}  // namespace

FailureRecord& CurrentFailure() {
    static FailureRecord record;
    return record;
}

void ClearFailure() {
    CurrentFailure() = {};
}

void Raise(std::int32_t number, const std::string& source, const std::string& description) {
    // The record is emptied so that a stale number cannot be taken for this failure;
    // SetCurrentFailureFrom fills it again from the caught exception.
    ClearFailure();
    throw Failure(number, source, description);
}

std::string RunTimeText(std::int32_t number) {
    switch (number) {
        case 6:
            return "Overflow";
        case 7:
            return "Out of memory";
        case 9:
            return "Subscript out of range";
        case 11:
            return "Division by zero";
        case 13:
            return "Type mismatch";
        case 53:
            return "File not found";
        case 75:
            return "Path/File access error";
        case 76:
            return "Path not found";
        case 91:
            return "Object variable or With block variable not set";
        case 321:
            return "Invalid file format";
        case 380:
            return "Invalid property value";
        case 383:
            return "Property is read-only";
        case 387:
            return "Property can't be set on this control";
        case 457:
            return "This key is already associated with an element of this collection";
        default:
            // Number 5 and every number not listed above get this text.
            return "Invalid procedure call or argument";
    }
}

void RaiseRunTime(std::int32_t number, const std::string& source) {
    Raise(number, source, RunTimeText(number));
}

FailureRecord FailureFrom(const std::exception& e, const std::string& procedure) {
    // A Failure keeps its own number and source. Other exceptions get a run-time number with the
    // procedure as source, so a std::out_of_range from a vector's at() becomes 9 and a type not
    // tested here becomes 5.
    if (auto f = dynamic_cast<const Failure*>(&e)) return {f->number(), f->source(), f->what()};
    if (dynamic_cast<const std::bad_alloc*>(&e)) return {7, procedure, RunTimeText(7)};
    if (dynamic_cast<const std::out_of_range*>(&e)) return {9, procedure, RunTimeText(9)};
    if (dynamic_cast<const std::overflow_error*>(&e)) return {6, procedure, RunTimeText(6)};
    return {5, procedure, RunTimeText(5)};
}

void SetCurrentFailureFrom(const std::exception& e, const std::string& procedure) {
    CurrentFailure() = FailureFrom(e, procedure);
}

void ErrorHandler(const std::string& procedure, std::int32_t number) {
    std::int32_t n = 0;
    std::string description;
    // The number and description are copied before handling starts, so a failure recorded while
    // the run is paused or saved cannot change this report.
    resolve(number, n, description);
    handleSystemFault(procedure, n, description);
}

// Reports to the log alone, with no message, pause or save.
void LogFailureOnly(const std::string& procedure, std::int32_t number) {
    std::int32_t n = 0;
    std::string description;
    resolve(number, n, description);
    logFault(procedure, n, description);
}

void HandleVBSystemFaultODF(bool& handled, const std::string& procedure, std::int32_t number) {
    handled = false;
    std::int32_t n = 0;
    std::string description;
    resolve(number, n, description);
    if (handling()) {
        // The caller is told the failure is dealt with, which keeps it from showing a box of its
        // own during another report.
        handled = true;
        logFault(procedure, n, description);
        return;
    }
    HandlingScope scope;
    RunView view = pauseAndSave(procedure);
    // Without a running protocol no message is shown and handled stays false, leaving that to the
    // caller; the failure is still logged below.
    if (view.running) {
        // This message is for data that needed saving and could not be saved; with nothing
        // unsaved, or after a good save, the ordinary one is shown.
        if (view.saveAttempted && !view.saved) {
            modDataAnalyst::AdviseUserVBSysFaultODF(description);
        } else {
            modDataAnalyst::AdviseUserSysFault(description, n < 1200, true, view.terminated, view.saved);
        }
        handled = true;
    }
    logFault(procedure, n, description);
}

void FileBufferErrorHandler(const std::string& procedure, std::int32_t number) {
    std::int32_t n = 0;
    std::string description;
    resolve(number, n, description);
    bool handled = false;
    // The number is passed as given: the callee resolves it itself and also writes the log, so
    // only the box is added here.
    HandleVBSystemFaultODF(handled, procedure, number);
    if (!handled) {
        platform::Ui().MsgBox(procedure + ": System Error = " + std::to_string(n) + "\r\n" + description,
                              platform::mb::Exclamation | platform::mb::OKOnly);
    }
}

}  // namespace common
