#include "common/diagnostics.h"
#include "common/diagnostics_held.h"

#include <deque>

namespace common {

namespace {

// Holds the lines added before the log is installed (start-up), so that the log
// receives them; the oldest go when too many pile up.
class EarlySink : public DiagnosticsSink {
public:
    void AddString(const std::string& line) override {
        if (lines_.size() >= kKept) lines_.pop_front();
        lines_.push_back(line);
    }
    void Flush() override {}
    bool Holds() const { return !lines_.empty(); }
    void HandTo(DiagnosticsSink& sink) {
        std::deque<std::string> lines;
        lines.swap(lines_);
        for (const std::string& line : lines) sink.AddString(line);
    }

private:
    static constexpr std::size_t kKept = 1000;
    std::deque<std::string> lines_;
};

EarlySink& early() {
    static EarlySink sink;
    return sink;
}

DiagnosticsSink*& currentSink() {
    static DiagnosticsSink* sink = nullptr;
    return sink;
}

}  // namespace

DiagnosticsSink& Diagnostics() {
    return currentSink() ? *currentSink() : early();
}

DiagnosticsSink* SetDiagnostics(DiagnosticsSink* sink) {
    DiagnosticsSink* previous = currentSink();
    currentSink() = sink;
    return previous;
}

void HandEarlyDiagnosticsTo(DiagnosticsSink& sink) {
    early().HandTo(sink);
}

bool HoldsEarlyDiagnostics() {
    return early().Holds();
}

}  // namespace common
