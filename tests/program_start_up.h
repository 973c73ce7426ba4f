// The program started offscreen in a program folder of its own, where the serial-link
// library logs once the program opens its port; the user interface records.
#pragma once

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

class ProgramStartUp : public testing::Test {
protected:
    void SetUp() override { ::setenv("PARVEX_HOME", (folder.path() + "/Parvex").c_str(), 1); }
    void TearDown() override {
        // The test's instrument goes with it; a later program finds no port in its place.
        ::setenv("PARVEX_COM1", "/nonexistent/parvex-com1", 1);
        ::unsetenv("PARVEX_HOME");
    }

    // The message boxes shown holding `words`.
    std::vector<std::string> BoxesWith(const std::string& words) const {
        std::vector<std::string> found;
        for (const auto& box : ui.ui.boxes)
            if (box.text.find(words) != std::string::npos) found.push_back(box.text);
        return found;
    }
    // What the user was shown, for a failure's message.
    std::string Shown() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        for (const auto& line : ui.ui.barLines) text += "bar: " + line.text + "\n";
        return text;
    }

    platform::testing::TempFolder folder;
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
};
