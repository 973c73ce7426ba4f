// Test helpers: a diagnostics sink that keeps what it is given, and a recording
// user interface, both installed for the scope of a test.
#pragma once

#include "diagnostics_capture.h"
#include "platform/ui_service.h"

#include <string>
#include <vector>

namespace common::testing {

using CapturingSink = DiagnosticsCapture;

// Both at once: what a failure report shows and logs.
struct Capture {
    platform::ScopedRecordingUi ui;
    CapturingSink sink;
    const std::vector<platform::RecordingUi::Box>& boxes() const { return ui.ui.boxes; }
};

}  // namespace common::testing
