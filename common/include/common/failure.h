// The program's one failure path.
//
// A procedure runs its body under a trap (Trapped below). A raiser throws a
// Failure; a run-time fault is any other exception. The trap makes it the current
// failure, hands the procedure's name to ErrorHandler and returns the failure
// number as the procedure's result. No exception leaves a trapped procedure.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace common {

// The current failure: one record for the whole program.
struct FailureRecord {
    std::int32_t number = 0;
    std::string source;
    std::string description;
};
FailureRecord& CurrentFailure();
void ClearFailure();

class Failure : public std::runtime_error {
public:
    Failure(std::int32_t number, std::string source, const std::string& description)
        : std::runtime_error(description), number_(number), source_(std::move(source)) {}
    std::int32_t number() const { return number_; }
    const std::string& source() const { return source_; }

private:
    std::int32_t number_;
    std::string source_;
};

// Clears the current failure, then raises `number` from `source` with `description`.
[[noreturn]] void Raise(std::int32_t number, const std::string& source, const std::string& description);

// Raises a classic run-time failure (5, 6, 7, 9, 11, 13) with its usual text.
[[noreturn]] void RaiseRunTime(std::int32_t number, const std::string& source);
// The usual text of a classic run-time number ("Invalid procedure call or argument"
// for a number without one of its own).
std::string RunTimeText(std::int32_t number);

// Makes an exception caught by a trap the current failure (run-time faults get the
// classic numbers where they have one: 6 overflow, 9 subscript, 7 out of memory;
// anything else 5).
void SetCurrentFailureFrom(const std::exception& e, const std::string& procedure);
// The record such an exception stands for, without touching the current failure.
FailureRecord FailureFrom(const std::exception& e, const std::string& procedure);

// Reports the current failure (number 0) or `number` under `procedure`: a running
// protocol is paused (ended when the raiser asked for that) and its data saved,
// the user sees one fault box, and "<procedure>: System Error = <number>" and the
// description go to the diagnostics log, which is written to its file.
void ErrorHandler(const std::string& procedure, std::int32_t number = 0);
// The handler of the optical-data file code: a given number is reported with an
// empty description; without a run the user sees "<procedure>: System Error = ...".
void FileBufferErrorHandler(const std::string& procedure, std::int32_t number = 0);
// The data-file fault handler behind FileBufferErrorHandler; `handled` is true when
// a run was in progress and the user has been told.
void HandleVBSystemFaultODF(bool& handled, const std::string& procedure, std::int32_t number = 0);
// For procedures that stop quietly on a failure but leave a trace: the current failure
// (or `number`) goes to the diagnostics log only; the user is not told.
void LogFailureOnly(const std::string& procedure, std::int32_t number = 0);

namespace detail {
using Handler = void (*)(const std::string& procedure, std::int32_t number);

template <class Body>
std::int32_t TrapInto(Handler handler, std::string_view procedure, Body&& body) {
    // The name becomes a string only on a failure: traps sit inside per-well loops.
    std::string name;
    try {
        return static_cast<std::int32_t>(body());
    } catch (const Failure& f) {
        name = procedure;
        CurrentFailure() = {f.number(), f.source().empty() ? name : f.source(), f.what()};
    } catch (const std::exception& e) {
        name = procedure;
        SetCurrentFailureFrom(e, name);
    } catch (...) {
        name = procedure;
        CurrentFailure() = {5, name, "Invalid procedure call or argument"};
    }
    std::int32_t number = CurrentFailure().number;
    handler(name, 0);
    return number;
}
}  // namespace detail

// Runs `body` under the trap. `body` answers a status (int32); a failure answers the
// current failure's number after ErrorHandler has reported it.
template <class Body>
std::int32_t Trapped(std::string_view procedure, Body&& body) {
    return detail::TrapInto(&ErrorHandler, procedure, std::forward<Body>(body));
}

// The same for procedures without a status: the failure is reported and swallowed;
// answers false when the body failed.
template <class Body>
bool TrappedVoid(std::string_view procedure, Body&& body) {
    return Trapped(procedure, [&]() -> std::int32_t {
               body();
               return 0;
           }) == 0;
}

// The trap of the optical-data file code: reports through FileBufferErrorHandler.
template <class Body>
std::int32_t TrappedFileBuffer(std::string_view procedure, Body&& body) {
    return detail::TrapInto(&FileBufferErrorHandler, procedure, std::forward<Body>(body));
}

// The trap of a procedure that stops quietly: logged by LogFailureOnly.
template <class Body>
std::int32_t TrappedQuietly(std::string_view procedure, Body&& body) {
    return detail::TrapInto(&LogFailureOnly, procedure, std::forward<Body>(body));
}

// For procedures that end silently on a failure (no box, no line): answers false
// when the body failed.
template <class Body>
bool Silently(Body&& body) {
    try {
        body();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace common
