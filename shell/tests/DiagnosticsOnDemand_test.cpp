#include "DiagnosticsOnDemand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class RecordingLog final : public common::DiagnosticsSink {
public:
    void AddString(const std::string& line) override { lines.push_back(line); }
    void Flush() override {}
    Lines lines;
};

// The diagnostics window's load as the program does it: its header, then the
// held lines.
struct Program {
    // Lines other tests left with no log installed are not this program's.
    Program() {
        RecordingLog earlier;
        common::HandEarlyDiagnosticsTo(earlier);
    }
    RecordingLog log;
    int loads = 0;
    shell::DiagnosticsOnDemand sink{[this] {
        ++loads;
        log.AddString("header");
        // A line the load itself adds waits for the held ones to be handed over.
        sink.AddString("added while loading");
        sink.HandTo(log);
    }};
};

TEST(DiagnosticsOnDemand, LinesWaitUntilTheProgramOwnsItsFilesAndFollowTheHeader) {
    Program p;
    common::AddDiagnosticLine("before the program");  // held by the default sink
    p.sink.AddString("one");
    p.sink.AddString("two");
    EXPECT_EQ(p.loads, 0);  // another copy may still be refused
    p.sink.Flush();
    EXPECT_EQ(p.loads, 0);
    p.sink.Arm();
    EXPECT_EQ(p.loads, 1);
    EXPECT_EQ(p.log.lines, (Lines{"header", "before the program", "one", "two", "added while loading"}));
}

TEST(DiagnosticsOnDemand, ArmedWithNothingHeldTheFirstLineLoadsTheWindow) {
    Program p;
    p.sink.Arm();
    EXPECT_EQ(p.loads, 0);
    p.sink.AddString("first");
    EXPECT_EQ(p.loads, 1);
    EXPECT_EQ(p.log.lines, (Lines{"header", "first", "added while loading"}));
}

}  // namespace
