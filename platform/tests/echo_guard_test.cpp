#include "platform/echo_guard.h"

#include <gtest/gtest.h>

namespace {

TEST(EchoGuard, ActiveOnlyWhileHeldAndNested) {
    platform::EchoGuard guard;
    EXPECT_FALSE(guard.Active());
    {
        const auto outer = guard.Hold();
        EXPECT_TRUE(guard.Active());
        {
            const auto inner = guard.Hold();
            EXPECT_TRUE(guard.Active());
        }
        // Leaving the inner scope keeps the outer hold.
        EXPECT_TRUE(guard.Active());
    }
    EXPECT_FALSE(guard.Active());
}

// A view writing its widgets holds the guard; a throw on the way out releases it.
TEST(EchoGuard, ReleasedWhenTheHoldingScopeThrows) {
    platform::EchoGuard guard;
    try {
        const auto hold = guard.Hold();
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(guard.Active());
}

}  // namespace
