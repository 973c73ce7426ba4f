// Interim reporting: logs the failure. The full handler (message table, the run's
// fault handling, the user's box) replaces the body of ErrorHandler.
#include "common/failure.h"

#include "common/diagnostics.h"

#include <new>
#include <stdexcept>

namespace common {

FailureRecord& CurrentFailure() {
    static FailureRecord record;
    return record;
}

void ClearFailure() { CurrentFailure() = {}; }

void Raise(std::int32_t number, const std::string& source, const std::string& description) {
    ClearFailure();
    throw Failure(number, source, description);
}

void SetCurrentFailureFrom(const std::exception& e, const std::string& procedure) {
    std::int32_t number = 5;
    std::string text = "Invalid procedure call or argument";
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        number = 7;
        text = "Out of memory";
    } else if (dynamic_cast<const std::out_of_range*>(&e)) {
        number = 9;
        text = "Subscript out of range";
    } else if (dynamic_cast<const std::overflow_error*>(&e)) {
        number = 6;
        text = "Overflow";
    }
    CurrentFailure() = {number, procedure, text};
}

void ErrorHandler(const std::string& procedure, std::int32_t number) {
    const FailureRecord& f = CurrentFailure();
    std::int32_t n = number != 0 ? number : f.number;
    AddDiagnosticLine(procedure + ": System Error = " + std::to_string(n));
    AddDiagnosticLine(f.description);
    Diagnostics().Flush();
}

void FileBufferErrorHandler(const std::string& procedure, std::int32_t number) {
    ErrorHandler(procedure, number);
}

}  // namespace common
