// Lines for the diagnostics log. Every place that keeps a record of what happened
// writes through here; the log itself decides when lines reach the file.
#pragma once

#include <string>

namespace common {

class DiagnosticsSink {
public:
    virtual ~DiagnosticsSink() = default;
    virtual void AddString(const std::string& line) = 0;
    // Writes what is kept in memory to the file now (after every fault).
    virtual void Flush() = 0;
};

// The sink in use; until the program installs the log, lines are held in memory.
DiagnosticsSink& Diagnostics();
// Installs `sink` (not owned); nullptr goes back to the default. Answers the previous one.
DiagnosticsSink* SetDiagnostics(DiagnosticsSink* sink);
// Gives the lines held before the log was installed (start-up) to `sink`, once.
void HandEarlyDiagnosticsTo(DiagnosticsSink& sink);

// Shorthand for Diagnostics().AddString(line).
inline void AddDiagnosticLine(const std::string& line) {
    Diagnostics().AddString(line);
}

}  // namespace common
