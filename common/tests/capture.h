// Test helpers: a diagnostics sink that keeps what it is given, and a recording
// user interface, both installed for the scope of a test.
#pragma once

#include "common/diagnostics.h"
#include "platform/ui_service.h"

#include <string>
#include <vector>

namespace common::testing {

class CapturingSink : public DiagnosticsSink {
public:
    CapturingSink() : previous_(SetDiagnostics(this)) {}
    ~CapturingSink() override { SetDiagnostics(previous_); }
    CapturingSink(const CapturingSink&) = delete;
    CapturingSink& operator=(const CapturingSink&) = delete;
    void AddString(const std::string& line) override { lines.push_back(line); }
    void Flush() override { ++flushes; }
    std::vector<std::string> lines;
    int flushes = 0;

private:
    DiagnosticsSink* previous_;
};

// Both at once: what a failure report shows and logs.
struct Capture {
    platform::ScopedRecordingUi ui;
    CapturingSink sink;
    const std::vector<platform::RecordingUi::Box>& boxes() const { return ui.ui.boxes; }
};

}  // namespace common::testing
