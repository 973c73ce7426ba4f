// The emulated camera's wait after a reading: a test may shorten it through the
// environment; anything that is not a shorter wait keeps the default.
#include "camera_emulator.h"
#include "kessrin/kessrin_testing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace kessrin {
namespace {

TEST(ReadingWait, FollowsTheTestsSettingAndOtherwiseKeepsTheDefault) {
    struct Case {
        const char* text;  // nullptr: not set
        std::int32_t wait;
    };
    const Case cases[] = {
        {nullptr, kReadingWaitMs},
        {"0", 0},
        {"120", 120},
        {"500", 500},
        {"501", kReadingWaitMs},
        {"-1", kReadingWaitMs},
        {"", kReadingWaitMs},
        {"12ms", kReadingWaitMs},
        {"99999999999999999999", kReadingWaitMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(not set)" : c.text);
        if (c.text == nullptr) {
            ::unsetenv(KESSRIN_READING_WAIT_VARIABLE);
        } else {
            ::setenv(KESSRIN_READING_WAIT_VARIABLE, c.text, 1);
        }
        EXPECT_EQ(ReadingWaitMs(), c.wait);
    }
    KessrinTestSetReadingWait(0);
    EXPECT_EQ(ReadingWaitMs(), 0);
    KessrinTestSetReadingWait(-1);
    EXPECT_EQ(ReadingWaitMs(), kReadingWaitMs);
    EXPECT_EQ(std::getenv(KESSRIN_READING_WAIT_VARIABLE), nullptr);
}

}  // namespace
}  // namespace kessrin
