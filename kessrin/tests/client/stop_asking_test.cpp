#include "kessrin/api.h"
#include "kessrin/instrument_wait.h"
#include "remote/remote.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kessrin {
namespace {

// The scope arms the serial link's latch and gives back the state it found; a
// scope within one that found the instrument silent asks nothing either.
TEST(StopAskingWhenSilent, ArmsTheLinksLatchForItsLifetime) {
    ASSERT_EQ(GetAskingLatch(), REMOTE_ASKING_OFF);
    {
        ScopedStopAskingWhenSilent oneWait;
        EXPECT_EQ(GetAskingLatch(), REMOTE_ASKING_ARMED);
        EXPECT_FALSE(oneWait.Stopped());
        // Answered by the library without a word to the instrument: nothing stops.
        char text[64] = {};
        std::int32_t length = sizeof text;
        EXPECT_EQ(Kessrin().TcbLoadString(text, &length, 5, 0), 0);
        EXPECT_FALSE(oneWait.Stopped());
        Kessrin().TcrClearRemoteError();
        // No instrument on the tests' link: the first ask goes unanswered.
        EXPECT_EQ(Kessrin().TcrResetHead(0), 1009);
        EXPECT_TRUE(oneWait.Stopped());
        const std::int32_t stopped = GetAskingLatch();
        EXPECT_NE(stopped & REMOTE_ASKING_STOPPED, 0);
        {
            ScopedStopAskingWhenSilent again;
            EXPECT_TRUE(again.Stopped());
        }
        EXPECT_EQ(GetAskingLatch(), stopped);
    }
    EXPECT_EQ(GetAskingLatch(), REMOTE_ASKING_OFF);
    Kessrin().TcrClearRemoteError();
}

// The answers of a stopped ask are the library's own: with no instrument on the
// tests' link every ask goes unanswered, and the real library answers each as the
// stopped one does.
TEST(StopAskingWhenSilentAnswers, AreTheLibrarysForAnUnansweredAsk) {
    struct Ask {
        const char* name;
        std::function<std::int32_t()> call;
    };
    std::int32_t active = 9;
    std::int16_t word = 9;
    float seconds = 9.0f;
    const Ask asks[] = {
        {"TcrAddCycles", [] { return Kessrin().TcrAddCycles(0, 10); }},
        {"TcrClearRunProtocol", [] { return Kessrin().TcrClearRunProtocol(0, 1); }},
        {"TcrGetEstimatedTimeToComplete",
         [&] { return Kessrin().TcrGetEstimatedTimeToComplete(0, &seconds); }},
        {"TcrGetInstStatus", [&] { return Kessrin().TcrGetInstStatus(&word); }},
        {"TcrQuerySlotActive", [&] { return Kessrin().TcrQuerySlotActive(&active, 0, 0); }},
        {"TcrRequestHotStartMode", [] { return Kessrin().TcrRequestHotStartMode(1, 0, 92.5f); }},
        {"TcrRequestInstControl", [] { return Kessrin().TcrRequestInstControl(1); }},
        {"TcrRequestMeltPointMode", [] { return Kessrin().TcrRequestMeltPointMode(1, 0, 0.2f); }},
        {"TcrRequestTemperatureControlMode",
         [] { return Kessrin().TcrRequestTemperatureControlMode(8, 0, 50.0f); }},
        {"TcrResetHead", [] { return Kessrin().TcrResetHead(0); }},
        {"TcrSetCycles", [] { return Kessrin().TcrSetCycles(0, 10); }},
        {"TcrStoreRunProtocol", [] { return Kessrin().TcrStoreRunProtocol(1, 0, 0); }},
        {"TcrTerminateDwell", [] { return Kessrin().TcrTerminateDwell(0); }},
        // The firmware's string asks it through the link as well.
        {"TcbLoadString firmware",
         [] {
             char text[64] = {};
             std::int32_t length = sizeof text;
             const std::int32_t status = Kessrin().TcbLoadString(text, &length, 8, 0);
             return status * 1000 + length;
         }},
    };
    for (const Ask& ask : asks) {
        SCOPED_TRACE(ask.name);
        Kessrin().TcrClearRemoteError();
        active = word = 9;
        seconds = 9.0f;
        const std::int32_t real = ask.call();
        const std::int32_t realActive = active, realWord = word;
        const float realSeconds = seconds;
        ScopedStopAskingWhenSilent oneWait;
        Kessrin().TcrClearRemoteError();
        // Unanswered on the tests' link: the scope stops asking.
        EXPECT_EQ(Kessrin().TcrResetHead(0), 1009);
        ASSERT_TRUE(oneWait.Stopped());
        const std::int32_t error = Kessrin().TcrGetRemoteError();
        EXPECT_NE(error, 0);
        active = word = 9;
        seconds = 9.0f;
        EXPECT_EQ(ask.call(), real);
        EXPECT_EQ(active, realActive);
        EXPECT_EQ(word, realWord);
        EXPECT_EQ(seconds, realSeconds);
        // Nothing cleared the link's error.
        EXPECT_EQ(Kessrin().TcrGetRemoteError(), error);
    }
    // Cleared, the link's error comes back with the next ask, which is not sent either.
    ScopedStopAskingWhenSilent oneWait;
    Kessrin().TcrClearRemoteError();
    EXPECT_EQ(Kessrin().TcrResetHead(0), 1009);
    ASSERT_TRUE(oneWait.Stopped());
    const std::int32_t error = Kessrin().TcrGetRemoteError();
    Kessrin().TcrClearRemoteError();
    EXPECT_EQ(Kessrin().TcrGetRemoteError(), 0);
    EXPECT_EQ(Kessrin().TcrGetInstStatus(&word), 1009);
    EXPECT_EQ(Kessrin().TcrGetRemoteError(), error);
}

}  // namespace
}  // namespace kessrin
