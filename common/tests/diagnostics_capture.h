// Installs a diagnostics sink that keeps every line, for the life of a test scope.
#pragma once

#include "common/diagnostics.h"

#include <string>
#include <vector>

namespace common::testing {

class DiagnosticsCapture : public DiagnosticsSink {
public:
    DiagnosticsCapture() : previous_(SetDiagnostics(this)) {}
    ~DiagnosticsCapture() override { SetDiagnostics(previous_); }
    DiagnosticsCapture(const DiagnosticsCapture&) = delete;
    DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;

    void AddString(const std::string& line) override { lines.push_back(line); }
    void Flush() override { ++flushes; }

    std::vector<std::string> lines;
    int flushes = 0;

private:
    DiagnosticsSink* previous_;
};

}  // namespace common::testing
