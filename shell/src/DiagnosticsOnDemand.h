// The diagnostics log before its window is loaded. The window loads at the first
// line, but only once this copy of the program owns its files (the log-on form's
// check for another copy); until then lines are held. Held lines follow the header
// of the first list, so every list starts with its header.
#pragma once

#include "common/diagnostics.h"

#include <functional>
#include <string>
#include <vector>

namespace shell {

class DiagnosticsOnDemand final : public common::DiagnosticsSink {
public:
    explicit DiagnosticsOnDemand(std::function<void()> loadWindow) : loadWindow_(std::move(loadWindow)) {}

    void AddString(const std::string& line) override;
    void Flush() override;

    // From now on a line loads the window; lines already held (here or from
    // before the program began) load it now.
    void Arm();
    bool Armed() const { return armed_; }
    // Gives the held lines to the log, those from before the program began first.
    void HandTo(common::DiagnosticsSink& log);

private:
    void load();

    std::function<void()> loadWindow_;
    std::vector<std::string> held_;
    bool armed_ = false;
    bool loading_ = false;
};

}  // namespace shell
