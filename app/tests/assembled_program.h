// A program folder of its own seeded with the shipped defaults, the instrument
// library pointed at it as the start-up leaves it, and what the user was shown.
#pragma once

#include "analyst_fixture.h"
#include "capture.h"
#include "kessrin/api.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "protocol/startup_checks.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace app::testing {

class AssembledProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
        ASSERT_EQ(protocol::modTOPcolUtils::SetApplicationPath(false), 0);
        ASSERT_EQ(protocol::modTOPcolUtils::LoadRunIniValues(false), 0);
    }

    // What the user was shown, for a failure's message.
    std::string Shown() const {
        std::string text;
        for (const auto& box : capture.boxes()) text += box.text + "\n";
        for (const auto& line : capture.ui.ui.barLines) text += line.text + "\n";
        for (const auto& line : capture.sink.lines) text += line + "\n";
        return text;
    }

    platform::testing::ScopedHomeFolder home;
    platform::registry::ScopedRegistry registry{home.folder().file("registry.ini")};
    kessrin::ScopedKessrinApi api{analysis::testing::CameraModelZero()};
    common::testing::Capture capture;
};

}  // namespace app::testing
