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

// The sink in use; an in-memory one until the program installs the log.
DiagnosticsSink& Diagnostics();
// Installs `sink` (not owned); nullptr goes back to the default. Answers the previous one.
DiagnosticsSink* SetDiagnostics(DiagnosticsSink* sink);

// Shorthand for Diagnostics().AddString(line).
inline void AddDiagnosticLine(const std::string& line) { Diagnostics().AddString(line); }

}  // namespace common
