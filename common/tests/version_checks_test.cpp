/*
 * Checks how version texts become numbers, how two texts are ordered, and how a block of three
 * versions is accepted or refused with an error number. Each test walks a table of cases and names
 * the failing texts in its message. A fresh Capture per case collects log lines and message boxes,
 * so nothing carries over from one row to the next.
 */
#include "common/version_checks.h"
#include "capture.h"
#include "fake_services.h"

#include <gtest/gtest.h>

using namespace common;
using namespace common::modTCUtilities;
using common::testing::Capture;
using common::testing::FakeLibrary;
using common::testing::FakeRun;

TEST(VersionStrToLong, Table) {
    struct Case {
        std::string text;
        // 13 answers a text that is no number, 6 one whose number does not fit in 32 bits.
        std::int32_t status;
        std::int32_t value;  // -1: unchanged
    } cases[] = {
        {"2.0.0.46", 0, 20046}, {"2.0.0.7", 0, 2007}, {"1.0.0.210", 0, 100210},
        {"2.032", 0, 2032},     {"9.010", 0, 9010},   {"10.0", 0, 100},
        {"", 13, -1},           {"Emulator", 13, -1}, {"N/A", 13, -1},
        {"99999999999", 6, -1},
    };
    for (const auto& c : cases) {
        Capture capture;
        std::int32_t value = -1;
        EXPECT_EQ(VersionStrToLong(value, c.text), c.status) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        if (c.status != 0) {
            EXPECT_EQ(capture.sink.lines.at(0),
                      "VersionStrToLong: System Error = " + std::to_string(c.status));
        }
    }
}

TEST(CompareVersionTexts, PartByPart) {
    struct Case {
        std::string a, b;
        std::optional<int> order;
    } cases[] = {
        {"2.0.1.0", "2.0.0.46", 1},       {"2.0.0.46", "2.0.0.7", 1}, {"2.0.0.8", "2.0.0.46", -1},
        {"1.0.0.210", "1.0.0.210", 0},    {"2.032", "2.031", 1},      {"2.1", "2.1.0.0", 0},
        {"N/A", "2.0.0.7", std::nullopt}, {"", "1", std::nullopt},    {"2..1", "2", std::nullopt},
        {"2.0a", "2.0", std::nullopt},
    };
    for (const auto& c : cases) {
        auto order = CompareVersionTexts(c.a, c.b);
        ASSERT_EQ(order.has_value(), c.order.has_value()) << c.a << " " << c.b;
        if (order) {
            // Only the sign is compared, so a result may be any negative or positive number.
            EXPECT_EQ(*order < 0 ? -1 : *order > 0 ? 1 : 0, *c.order) << c.a << " " << c.b;
        }
    }
}

TEST(VerifyVersionNumbers, Table) {
    struct Case {
        std::int32_t mode;
        std::string remote, kessrin, firmware;
        std::int32_t result;
        std::string description;  // empty: no box
    } cases[] = {
        {0, "2.0.0.7", "1.0.0.210", "2.032", 0, ""},
        {3, "2.0.0.46", "1.0.0.210", "Emulator", 0, ""},
        {0, "2.0.1.0", "1.0.0.211", "2.100", 0, ""},
        {3, "2.0.0.8", "1.0.0.1", "Emulator", 1157,
         "Error 1157: \r\nThe DLL Remote.dll was found to have\r\nversion number 2.0.0.8 which is "
         "incorrect.\r\nPlease install version 2.0.0.46 or higher."},
        {0, "2.0.0.7", "1.0.0.209", "2.032", 1157,
         "Error 1157: \r\nThe DLL Kessrin.dll was found to have\r\nversion number 1.0.0.209 which is "
         "incorrect.\r\nPlease install version 1.0.0.210 or higher."},
        {0, "N/A", "1.0.0.210", "2.032", 1157,
         "Error 1157: \r\nThe DLL Remote.dll was found to have\r\nversion number N/A which is "
         "incorrect.\r\nPlease install version 2.0.0.7 or higher."},
        {0, "2.0.0.7", "1.0.0.210", "0.000", 0, ""},
        {0, "2.0.0.7", "1.0.0.210", "9.010", 1156,
         "Error 1156: The instrument firmware has been corrupted.\r\nPlease reinstall firmware version 2.032 "
         "or "
         "higher."},
        {0, "2.0.0.7", "1.0.0.210", "2.031", 1156,
         "Error 1156: The instrument firmware was found to have\r\nversion number 2.031 which is "
         "obsolete.\r\nPlease install firmware version 2.032 or higher."},
        {0, "2.0.0.7", "1.0.0.210", "", 1156,
         "Error 1156: The instrument firmware was found to have\r\nversion number  which is "
         "obsolete.\r\nPlease install firmware version 2.032 or higher."},
        {2, "2.0.0.46", "1.0.0.210", "1.000", 0, ""},  // emulated: no firmware check
    };
    for (const auto& c : cases) {
        Capture capture;
        FakeRun run;
        FakeLibrary library;
        // The mode reaches the function through the fake library and not through the block, so it
        // is set before the call.
        library.mode = c.mode;
        PlatformInfoBlock block;
        block.remoteVersion = c.remote;
        block.kessrinVersion = c.kessrin;
        block.firmwareVersion = c.firmware;
        EXPECT_EQ(VerifyVersionNumbers(block), c.result) << c.remote << " " << c.kessrin << " " << c.firmware;
        if (c.description.empty()) {
            EXPECT_TRUE(capture.boxes().empty());
        } else {
            ASSERT_EQ(capture.boxes().size(), 1u);
            // The number is logged first and the box text second.
            EXPECT_EQ(capture.sink.lines.at(0),
                      "VerifyVersionNumbers: System Error = " + std::to_string(c.result));
            EXPECT_EQ(capture.sink.lines.at(1), c.description);
        }
    }
}
