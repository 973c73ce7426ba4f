#include "DiagnosticsOnDemand.h"

#include "common/diagnostics_held.h"

namespace shell {

void DiagnosticsOnDemand::AddString(const std::string& line) {
    held_.push_back(line);
    if (armed_) load();
}

void DiagnosticsOnDemand::Flush() {
    // A fault wants its report on disk: that needs the window and its file.
    if (armed_ && !held_.empty()) load();
}

void DiagnosticsOnDemand::Arm() {
    armed_ = true;
    if (!held_.empty() || common::HoldsEarlyDiagnostics()) load();
}

void DiagnosticsOnDemand::HandTo(common::DiagnosticsSink& log) {
    common::HandEarlyDiagnosticsTo(log);
    std::vector<std::string> lines;
    lines.swap(held_);
    for (const std::string& line : lines) log.AddString(line);
}

void DiagnosticsOnDemand::load() {
    // Lines the window's own load adds (its header) are held and handed over after it.
    if (loading_ || !loadWindow_) return;
    loading_ = true;
    loadWindow_();
    loading_ = false;
}

}  // namespace shell
