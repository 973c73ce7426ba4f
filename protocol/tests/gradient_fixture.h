// A program folder of its own for each test, with a Gradient.ini written from a
// small table whose corrections are easy to follow by hand.
#pragma once

#include "platform/files.h"
#include "platform/paths.h"
#include "protocol/gradient_tables.h"
#include "test_folder.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace protocol::testing {

// Rows A, B, C; span grid 0, 5, 10; base grid 40, 45, 50 (both steps 5).
// Row A rises along both axes, row B is negative, row C has no correction.
inline std::map<std::string, std::string> SmallTable() {
    return {
        {"PlateRows", "3"},      {"BaseTempIncrements", "3"},
        {"SpanIncrements", "3"}, {"SpanMultipliers", "1000,500,0"},
        {"Span", "0,5,10"},      {"BaseTemp", "40,45,50"},
        {"A0", "0,10,20"},       {"A1", "100,110,120"},
        {"A2", "200,210,220"},   {"B0", "-10,-20,-30"},
        {"B1", "-40,-50,-60"},   {"B2", "-70,-80,-90"},
        {"C0", "0,0,0"},         {"C1", "0,0,0"},
        {"C2", "0,0,0"},
    };
}

// A gradient step of `tables` (loaded) with its cycle, step and caption
// "Cycle <c>\r\nStep <s>".
inline std::shared_ptr<CGradientTemp> MakeGradientStep(GradientTableSet& tables, float base, float span,
                                                       std::int16_t cycle, std::int16_t step) {
    std::int32_t rc = 0;
    std::shared_ptr<CGradientTemp> g = modTOPcolUtils::CreateGradientTempObject(rc, base, span, 0, tables);
    EXPECT_EQ(rc, 0);
    if (!g) return g;
    g->SetCycle(cycle);
    g->SetStep(step);
    g->SetCaption("Cycle " + std::to_string(cycle) + "\r\nStep " + std::to_string(step));
    return g;
}

class GradientFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("PARVEX_HOME");
        hadHome_ = old != nullptr;
        if (old) oldHome_ = old;
        // The Ini folder is left to the test: EnsureProgramFolder seeds only a
        // folder it creates.
        ::setenv("PARVEX_HOME", folder_.path().c_str(), 1);
    }
    void TearDown() override {
        if (hadHome_)
            ::setenv("PARVEX_HOME", oldHome_.c_str(), 1);
        else
            ::unsetenv("PARVEX_HOME");
    }

    std::string IniPath() const { return folder_.file("Ini/Gradient.ini"); }

    void WriteIni(const std::map<std::string, std::string>& table, const std::string& revision = "1") {
        ASSERT_EQ(platform::files::CreateDirectories(folder_.file("Ini")), 0);
        std::string text = "[Identification]\r\n";
        if (!revision.empty()) text += "GradientIniRevision=" + revision + "\r\n";
        text += "\r\n[Table96]\r\n";
        for (const auto& [key, value] : table) text += key + "=" + value + "\r\n";
        ASSERT_EQ(platform::files::WriteFileAtomic(IniPath(), text), 0);
    }

    platform::testing::TempFolder folder_;

private:
    bool hadHome_ = false;
    std::string oldHome_;
};

}  // namespace protocol::testing
