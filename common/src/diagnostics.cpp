#include "common/diagnostics.h"

#include <vector>

namespace common {

namespace {

class MemorySink : public DiagnosticsSink {
public:
    void AddString(const std::string& line) override { lines_.push_back(line); }
    void Flush() override {}

private:
    std::vector<std::string> lines_;
};

DiagnosticsSink*& current() {
    static DiagnosticsSink* sink = nullptr;
    return sink;
}

}  // namespace

DiagnosticsSink& Diagnostics() {
    static MemorySink fallback;
    return current() ? *current() : fallback;
}

DiagnosticsSink* SetDiagnostics(DiagnosticsSink* sink) {
    DiagnosticsSink* previous = current();
    current() = sink;
    return previous;
}

}  // namespace common
