// A small data file of a regular PCR run, written as the program writes one, and a
// file's bytes.
#pragma once

#include "platform/files.h"
#include "quantification_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The four-well run of the program tests: two standards, an unknown and a blank.
inline void WriteQuantificationRun(const std::string& path, std::int16_t cycles, bool lastGroupOpen) {
    shell::testing::WriteQuantificationRun(
        path, {.cycles = cycles, .lastGroupOpen = lastGroupOpen, .storeRME = true});
}

inline std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(platform::files::ReadWholeFile(path, bytes), 0) << path;
    return bytes;
}
