#include "kessrin/api.h"
#include "kessrin/instrument_wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>

namespace kessrin {
namespace {

// A serial link as the fakes see it: its error register and the asks that reached it.
struct FakeLink {
    std::int32_t error = 0;
    // Set: the next ask is not answered (the link's response error).
    bool silent = false;
    std::map<std::string, int> asks;
    int Total() const {
        int n = 0;
        for (const auto& [name, count] : asks) n += count;
        return n;
    }
    // One ask of `name`: `answered` when the instrument answers it.
    std::int32_t Ask(const char* name, std::int32_t answered, std::int32_t unanswered) {
        ++asks[name];
        if (!silent) return answered;
        error = 6;
        return unanswered;
    }
};

FakeLink* g_link = nullptr;

std::int32_t LinkClearRemoteError() {
    ++g_link->asks["TcrClearRemoteError"];
    g_link->error = 0;
    return 0;
}
std::int32_t LinkGetRemoteError() {
    return g_link->error;
}
std::int32_t LinkQuerySlotActive(std::int32_t* active, std::int32_t, std::int32_t) {
    *active = g_link->silent ? 0 : 1;
    return g_link->Ask("TcrQuerySlotActive", 0, 1201);
}
std::int32_t LinkClearRunProtocol(std::int32_t, std::int32_t) {
    return g_link->Ask("TcrClearRunProtocol", 0, 1204);
}
std::int32_t LinkStoreRunProtocol(std::int32_t, std::int32_t, std::int32_t) {
    return g_link->Ask("TcrStoreRunProtocol", 0, 1201);
}
std::int32_t LinkResetHead(std::int32_t) {
    return g_link->Ask("TcrResetHead", 0, 1009);
}
// The buffer's protocol is not stored: refused before anything is asked.
std::int32_t LinkExecProtocolNotStored(std::int32_t, std::int32_t) {
    ++g_link->asks["TcrExecProtocol"];
    return 1205;
}
std::int32_t LinkGetInstStatus(std::int16_t* word) {
    *word = g_link->silent ? 0 : 6;
    return g_link->Ask("TcrGetInstStatus", 0, 1009);
}

class StopAskingWhenSilent : public ::testing::Test {
protected:
    void SetUp() override {
        g_link = &link_;
        fake_.TcrClearRemoteError = &LinkClearRemoteError;
        fake_.TcrGetRemoteError = &LinkGetRemoteError;
        fake_.TcrQuerySlotActive = &LinkQuerySlotActive;
        fake_.TcrClearRunProtocol = &LinkClearRunProtocol;
        fake_.TcrStoreRunProtocol = &LinkStoreRunProtocol;
        fake_.TcrResetHead = &LinkResetHead;
        fake_.TcrExecProtocol = &LinkExecProtocolNotStored;
        fake_.TcrGetInstStatus = &LinkGetInstStatus;
    }
    void TearDown() override { g_link = nullptr; }

    // The asks of a run start over five slots, each after the link's error was
    // cleared: a slot query each, a clear of each slot but the run's, the store.
    std::vector<std::int32_t> AskAsAStartDoes() {
        std::vector<std::int32_t> statuses;
        for (std::int32_t slot = 0; slot < 5; ++slot) {
            Kessrin().TcrClearRemoteError();
            std::int32_t active = 7;
            statuses.push_back(Kessrin().TcrQuerySlotActive(&active, 0, slot));
            EXPECT_EQ(active, link_.silent ? 0 : 1) << slot;
            if (slot == 0) continue;
            Kessrin().TcrClearRemoteError();
            statuses.push_back(Kessrin().TcrClearRunProtocol(0, slot));
        }
        Kessrin().TcrClearRemoteError();
        statuses.push_back(Kessrin().TcrStoreRunProtocol(1, 0, 0));
        return statuses;
    }

    FakeLink link_;
    KessrinApi fake_ = RealKessrinApi();
};

TEST_F(StopAskingWhenSilent, OneUnansweredAskStopsTheLaterOnesWhichAnswerAsTheSilentInstrumentWould) {
    ScopedKessrinApi scoped(fake_);
    std::vector<std::int32_t> silentStart;
    {
        ScopedStopAskingWhenSilent oneWait;
        link_.silent = true;
        silentStart = AskAsAStartDoes();
        EXPECT_TRUE(oneWait.Stopped());
        // The first clear and the first slot query went out; nothing after them.
        EXPECT_EQ(link_.asks,
                  (std::map<std::string, int>{{"TcrClearRemoteError", 1}, {"TcrQuerySlotActive", 1}}));
        // The link's error stays for the caller to find, as after every unanswered ask.
        EXPECT_EQ(Kessrin().TcrGetRemoteError(), 6);
        std::int16_t word = 5;
        EXPECT_EQ(Kessrin().TcrGetInstStatus(&word), 1009);
        EXPECT_EQ(word, 0);
        EXPECT_EQ(Kessrin().TcrResetHead(0), 1009);
        EXPECT_EQ(link_.Total(), 2);
    }
    // Every status as the start got it when each ask waited for the silent instrument.
    FakeLink waitedEach;
    waitedEach.silent = true;
    g_link = &waitedEach;
    EXPECT_EQ(AskAsAStartDoes(), silentStart);
    EXPECT_EQ(waitedEach.asks, (std::map<std::string, int>{{"TcrClearRemoteError", 10},
                                                           {"TcrQuerySlotActive", 5},
                                                           {"TcrClearRunProtocol", 4},
                                                           {"TcrStoreRunProtocol", 1}}));
    // Once the scope ends, the instrument is asked again.
    g_link = &link_;
    link_.silent = false;
    link_.asks.clear();
    EXPECT_EQ(AskAsAStartDoes(), std::vector<std::int32_t>(10, 0));
    EXPECT_EQ(link_.Total(), 20);
}

TEST_F(StopAskingWhenSilent, AnAnsweringInstrumentAndAFailureOfTheCallItselfStopNothing) {
    ScopedKessrinApi scoped(fake_);
    ScopedStopAskingWhenSilent oneWait;
    EXPECT_EQ(AskAsAStartDoes(), std::vector<std::int32_t>(10, 0));
    // Refused for what it is, with no word of the link: the next ask still goes out.
    EXPECT_EQ(Kessrin().TcrExecProtocol(1, 3), 1205);
    EXPECT_EQ(Kessrin().TcrResetHead(0), 0);
    EXPECT_FALSE(oneWait.Stopped());
    EXPECT_EQ(link_.asks["TcrResetHead"], 1);
    // An error the link held before the ask is no silence of this ask.
    link_.error = 6;
    EXPECT_EQ(Kessrin().TcrResetHead(0), 0);
    EXPECT_EQ(Kessrin().TcrResetHead(0), 0);
    EXPECT_FALSE(oneWait.Stopped());
    EXPECT_EQ(link_.asks["TcrResetHead"], 3);
}

TEST_F(StopAskingWhenSilent, OnlyTheThreadOfTheScopeStopsAsking) {
    ScopedKessrinApi scoped(fake_);
    ScopedStopAskingWhenSilent oneWait;
    link_.silent = true;
    EXPECT_EQ(Kessrin().TcrResetHead(0), 1009);
    ASSERT_TRUE(oneWait.Stopped());
    std::thread other([] { EXPECT_EQ(Kessrin().TcrResetHead(0), 1009); });
    other.join();
    EXPECT_EQ(link_.asks["TcrResetHead"], 2);
    EXPECT_EQ(Kessrin().TcrResetHead(0), 1009);
    EXPECT_EQ(link_.asks["TcrResetHead"], 2);
}

// What the display was told. Always still waiting, so every ask that goes out is
// shown at once, however fast the fake answers: only an ask not sent is not shown.
class WaitsShown final : public InstrumentWaitDisplay {
public:
    bool StillWaiting() const override { return true; }
    void BeginWait() override { ++begun; }
    void WhileWaiting() override {}
    void EndWait() override {}
    int begun = 0;
};

TEST_F(StopAskingWhenSilent, AStoppedAskHoldsTheWindowNoMoreThanAnAnsweredOne) {
    ScopedKessrinApi scoped(fake_);
    WaitsShown display;
    ScopedInstrumentWait wait(display);
    ScopedStopAskingWhenSilent oneWait;
    link_.silent = true;
    Kessrin().TcrClearRemoteError();
    EXPECT_EQ(Kessrin().TcrResetHead(0), 1009);
    const int shown = display.begun;
    EXPECT_GE(shown, 1);
    EXPECT_EQ(Kessrin().TcrStoreRunProtocol(1, 0, 0), 1201);
    Kessrin().TcrClearRemoteError();
    std::int32_t active = 1;
    EXPECT_EQ(Kessrin().TcrQuerySlotActive(&active, 0, 0), 1201);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(display.begun, shown);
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
        {"TcrClearRemoteError", [] { return Kessrin().TcrClearRemoteError(); }},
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
}

}  // namespace
}  // namespace kessrin
