// A registry store in a temporary folder, a recording user interface and a
// captured diagnostics log, for tests of the registry and catalog code.
#pragma once

#include "common/diagnostics.h"
#include "common/table_hop.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/ui_service.h"

#include "../../platform/tests/test_folder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace catalog_testing {

// The registry root the optical catalog lives under.
inline const platform::registry::Root kLM = platform::registry::Root::LocalMachine;

class CapturedLog : public common::DiagnosticsSink {
public:
    CapturedLog() : previous_(common::SetDiagnostics(this)) {}
    ~CapturedLog() override { common::SetDiagnostics(previous_); }
    void AddString(const std::string& line) override { lines.push_back(line); }
    void Flush() override {}
    std::vector<std::string> lines;

private:
    common::DiagnosticsSink* previous_;
};

class RegistryTest : public ::testing::Test {
protected:
    platform::testing::TempFolder dir;
    std::string file = dir.file("registry.ini");
    platform::registry::ScopedRegistry registry{file};
    platform::ScopedRecordingUi ui;
    CapturedLog log;

    std::string fileText() const {
        std::string s;
        platform::files::ReadWholeFile(file, s);
        return s;
    }
    void writeFile(const std::string& text) { ASSERT_EQ(platform::files::WriteFileAtomic(file, text), 0); }
    // The default catalog as start-up writes it; seeded once per program, then copied.
    void seedDefaults() {
        static std::string seeded;
        if (!seeded.empty()) return writeFile(seeded);
        writeFile("");
        modTableHop::GenerateBetaFilters();
        modTableHop::GenerateBetaFluors();
        modTableHop::GenerateBetaFilterWheelSetups();
        seeded = fileText();
    }
    // Boxes shown so far whose text starts with "Registry error: ".
    int registryBoxes() const {
        int n = 0;
        for (const auto& b : ui.ui.boxes) n += b.text.rfind("Registry error: ", 0) == 0;
        return n;
    }
};

// Fails the `n`-th file write from now on (1 = the next one), once.
inline void FailNthWrite(int n) {
    auto count = std::make_shared<int>(0);
    platform::files::SetWriteFaultHookForTesting([count, n](std::size_t writtenSoFar) {
        if (writtenSoFar == 0) ++*count;
        return *count != n;
    });
}

}  // namespace catalog_testing
