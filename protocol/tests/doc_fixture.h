// Documents over the real Kessrin library: a temporary folder for files written
// from hand-made hex fixtures, a recording UI and a captured diagnostics log.
// Every buffer is given back after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "kessrin/api.h"
#include "platform/ui_service.h"
#include "test_support.h"

namespace protocol::testing {

class CapturingSink : public common::DiagnosticsSink {
public:
    CapturingSink() : previous_(common::SetDiagnostics(this)) {}
    ~CapturingSink() override { common::SetDiagnostics(previous_); }
    CapturingSink(const CapturingSink&) = delete;
    CapturingSink& operator=(const CapturingSink&) = delete;
    void AddString(const std::string& line) override { lines.push_back(line); }
    void Flush() override {}
    std::vector<std::string> lines;

private:
    common::DiagnosticsSink* previous_;
};

class DocumentTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
    }

    // Writes fixture `name` (.hex under tests/data) as file `as` in the folder.
    std::string WriteFixture(const std::string& name, const std::string& as) {
        std::string path = dir_.file(as);
        kessrin::testing::WriteBytes(path, kessrin::testing::LoadHexFixture(name));
        return path;
    }

    kessrin::testing::TempFolder dir_;
    platform::ScopedRecordingUi ui_;
    CapturingSink log_;
};

}  // namespace protocol::testing
