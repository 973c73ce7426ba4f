/*
 * Checks that while a ScopedInstrumentWait is alive, instrument calls made through Kessrin() from
 * its thread run on another thread, and the calling thread tells the display when the wait begins,
 * goes on and ends. Fakes replace entries in a copy of the real table, which ScopedKessrinApi
 * installs for a block. The wait's second argument is a threshold: 0ms lets the wait show at once,
 * and 1h keeps it hidden for a quick call. The fakes report through globals that the fixture
 * resets before each test, and a Gate lets a paint decide when the slow call returns.
 */
#include "kessrin/instrument_wait.h"

#include "kessrin/api.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace kessrin {
namespace {

using namespace std::chrono_literals;

// What the display was told, in order, and on which thread.
class RecordingDisplay final : public InstrumentWaitDisplay {
public:
    // A fixed answer chosen by the test. The callbacks never change it, so EndWait does not turn
    // it off.
    bool StillWaiting() const override { return stillWaiting; }
    void BeginWait() override { record("begin"); }
    void WhileWaiting() override {
        record("while");
        ++paints;
        // Called after the count is raised, so the first paint passes 1. It runs inside the wait,
        // which lets a test open a gate or make a nested call from here.
        if (onPaint) onPaint(paints);
    }
    void EndWait() override { record("end"); }

    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& s : seen)
            if (s == what) ++n;
        return n;
    }

    std::vector<std::string> seen;
    // Runs parallel to seen: entry i is the thread that made callback i.
    std::vector<std::thread::id> threads;
    int paints = 0;
    std::function<void(int paint)> onPaint;
    bool stillWaiting = false;

private:
    // Takes no lock, so the callbacks must not arrive from two threads at once.
    void record(const char* what) {
        seen.emplace_back(what);
        threads.push_back(std::this_thread::get_id());
    }
};

// A call the instrument holds until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    // The flag changes under the mutex, so a thread that has just found the gate closed cannot
    // miss the notification and sleep on.
    void Open() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    // The condition is checked before sleeping, so a gate opened early lets the call straight
    // through and a spurious wakeup goes back to waiting. Nothing closes the gate again.
    void Pass() {
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
};

// Points at a gate on the running test's stack, or is null when the fake should answer at once.
// TearDown clears it so that it does not outlive that gate.
Gate* g_gate = nullptr;
// Written by a fake on whichever thread runs it, without a lock, so a test reads it only after the
// call has returned.
std::thread::id g_ranOn;
int g_calls = 0;

std::int32_t SlowInstStatus(std::int16_t* word) {
    g_ranOn = std::this_thread::get_id();
    ++g_calls;
    // The word is written only after the gate opens, so a caller that reads 6 has waited for the
    // whole call.
    if (g_gate != nullptr) g_gate->Pass();
    *word = 6;
    return 0;
}

// Shares g_calls with SlowInstStatus, so the count covers both entries.
std::int32_t CountedResetHead(std::int32_t) {
    ++g_calls;
    return 0;
}

std::int32_t ThrowingResetHead(std::int32_t) {
    throw std::runtime_error("broken fake");
}

// Each test gets a copy of the real table with two entries faked. The copy has no effect until the
// test hands it to ScopedKessrinApi, so entries can still be changed before that.
class InstrumentWait : public ::testing::Test {
protected:
    void SetUp() override {
        g_gate = nullptr;
        g_ranOn = {};
        g_calls = 0;
        fake_.TcrGetInstStatus = &SlowInstStatus;
        fake_.TcrResetHead = &CountedResetHead;
    }
    void TearDown() override { g_gate = nullptr; }

    KessrinApi fake_ = RealKessrinApi();
    RecordingDisplay display_;
};

TEST_F(InstrumentWait, ASlowCallShowsTheWaitPaintsUntilItReturnsAndEndsIt) {
    ScopedKessrinApi scoped(fake_);
    ScopedInstrumentWait wait(display_, 0ms);
    Gate gate;
    g_gate = &gate;
    // The instrument answers once the waiting window has painted three times.
    display_.onPaint = [&](int paint) {
        // The call cannot return before the third paint. A wait that painted only after the call
        // had returned would hang here instead of passing.
        if (paint == 3) gate.Open();
    };
    std::int16_t word = 0;
    EXPECT_EQ(Kessrin().TcrGetInstStatus(&word), 0);
    EXPECT_EQ(word, 6);

    // One begin, at least three paints and one end make five entries. ASSERT stops the test here
    // because front and back need a vector that is not empty.
    ASSERT_GE(display_.seen.size(), 5u);
    EXPECT_EQ(display_.seen.front(), "begin");
    EXPECT_EQ(display_.seen.back(), "end");
    EXPECT_EQ(display_.Count("begin"), 1);
    EXPECT_EQ(display_.Count("end"), 1);
    EXPECT_GE(display_.paints, 3);
    // The window's thread shows the wait; the call runs elsewhere.
    for (const auto& thread : display_.threads) EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_NE(g_ranOn, std::this_thread::get_id());
    EXPECT_EQ(g_calls, 1);
}

TEST_F(InstrumentWait, ACallThatAnswersBeforeTheThresholdShowsNothing) {
    ScopedKessrinApi scoped(fake_);
    ScopedInstrumentWait wait(display_, 1h);
    std::int16_t word = 0;
    EXPECT_EQ(Kessrin().TcrGetInstStatus(&word), 0);
    EXPECT_EQ(word, 6);
    EXPECT_TRUE(display_.seen.empty());
}

TEST_F(InstrumentWait, ACallRightAfterAShownWaitShowsAtOnce) {
    ScopedKessrinApi scoped(fake_);
    ScopedInstrumentWait wait(display_, 1h);
    // The display reports a wait as still showing, which overrides the one-hour threshold: the
    // fake answers at once, yet one begin and one end are recorded.
    display_.stillWaiting = true;
    std::int16_t word = 0;
    EXPECT_EQ(Kessrin().TcrGetInstStatus(&word), 0);
    EXPECT_EQ(display_.Count("begin"), 1);
    EXPECT_EQ(display_.Count("end"), 1);
    EXPECT_EQ(display_.seen.back(), "end");
}

TEST_F(InstrumentWait, ACallMadeDuringTheWaitIsRefusedAndNeverSent) {
    ScopedKessrinApi scoped(fake_);
    ScopedInstrumentWait wait(display_, 0ms);
    Gate gate;
    g_gate = &gate;
    std::vector<std::int32_t> refused;
    display_.onPaint = [&](int paint) {
        // These calls come from the thread that is already waiting. If the status call were run
        // here, it would block on the gate that only the second paint opens.
        if (paint == 1) {
            refused.push_back(Kessrin().TcrResetHead(0));
            std::int16_t word = 0;
            refused.push_back(Kessrin().TcrGetInstStatus(&word));
        }
        if (paint == 2) gate.Open();
    };
    std::int16_t word = 0;
    EXPECT_EQ(Kessrin().TcrGetInstStatus(&word), 0);
    EXPECT_EQ(refused, (std::vector<std::int32_t>{kInstrumentCallRefused, kInstrumentCallRefused}));
    // Only the outer call reached a fake. Had the two refused calls been sent, the count would be
    // 3.
    EXPECT_EQ(g_calls, 1);
    // Once the wait is over the next call goes through.
    EXPECT_EQ(Kessrin().TcrResetHead(0), 0);
    EXPECT_EQ(g_calls, 2);
}

TEST_F(InstrumentWait, CallsRunWhereTheyAreMadeWithoutAWaitAndFromOtherThreads) {
    ScopedKessrinApi scoped(fake_);
    std::int16_t word = 0;
    Kessrin().TcrGetInstStatus(&word);
    EXPECT_EQ(g_ranOn, std::this_thread::get_id());
    {
        // The wait applies to the thread that created it. The same call runs in place on the other
        // thread, but is moved elsewhere when this thread makes it.
        ScopedInstrumentWait wait(display_, 0ms);
        std::thread::id other;
        std::thread([&] {
            other = std::this_thread::get_id();
            std::int16_t w = 0;
            Kessrin().TcrGetInstStatus(&w);
        }).join();
        // The join has finished, so reading both ids here does not race with the other thread.
        EXPECT_EQ(g_ranOn, other);
        Kessrin().TcrGetInstStatus(&word);
        EXPECT_NE(g_ranOn, std::this_thread::get_id());
    }
    Kessrin().TcrGetInstStatus(&word);
    EXPECT_EQ(g_ranOn, std::this_thread::get_id());
    // With a threshold of 0ms, so short a call may or may not show the wait. Either nothing was
    // recorded or each begin has its end.
    EXPECT_TRUE(display_.seen.empty() || display_.Count("begin") == display_.Count("end"));
}

TEST_F(InstrumentWait, TheTableOfTheMomentIsCalledWhicheverWasSetFirst) {
    {
        ScopedInstrumentWait wait(display_, 1h);
        // The table is replaced after the wait was set up. A wait that kept the table it found at
        // construction would call the real entry and get 1009 instead of 0.
        ScopedKessrinApi scoped(fake_);
        EXPECT_EQ(Kessrin().TcrResetHead(0), 0);
        EXPECT_EQ(g_calls, 1);
    }
    {
        ScopedKessrinApi scoped(fake_);
        ScopedInstrumentWait wait(display_, 1h);
        EXPECT_EQ(Kessrin().TcrResetHead(0), 0);
        EXPECT_EQ(g_calls, 2);
    }
    // No instrument answers the tests: the real command is refused.
    ScopedInstrumentWait wait(display_, 1h);
    EXPECT_EQ(Kessrin().TcrResetHead(0), 1009);
    EXPECT_EQ(g_calls, 2);
}

TEST_F(InstrumentWait, AFailureOfTheCallReachesTheCallerAndTheNextCallGoesThrough) {
    fake_.TcrResetHead = &ThrowingResetHead;
    ScopedKessrinApi scoped(fake_);
    ScopedInstrumentWait wait(display_, 1h);
    // The fake throws on the thread that runs the call, and the exception must still arrive here.
    // The status call that follows shows that the failure does not leave later calls refused.
    EXPECT_THROW(Kessrin().TcrResetHead(0), std::runtime_error);
    std::int16_t word = 0;
    EXPECT_EQ(Kessrin().TcrGetInstStatus(&word), 0);
    EXPECT_EQ(word, 6);
}

// Every export that talks to the instrument, and only those, goes through the wait.
std::thread::id g_entryRanOn;

// Only declared, because the specialization below takes the parameter types from the entry's
// pointer type. An entry that does not return std::int32_t would fail to compile. Having Entry as
// a parameter gives each table member its own Call function.
template <auto Entry, class Fn>
struct Recorded;

template <auto Entry, class... Args>
struct Recorded<Entry, std::int32_t (*)(Args...)> {
    static std::int32_t Call(Args...) {
        g_entryRanOn = std::this_thread::get_id();
        return 0;
    }
};

// One table entry: record puts the fake into a table, call invokes the entry through Kessrin(),
// and the flag says whether it must leave the calling thread.
struct EntryCase {
    const char* name;
    void (*record)(KessrinApi&);
    std::function<void()> call;
    bool talksToTheInstrument;
};

template <auto Entry>
void RecordEntry(KessrinApi& table) {
    // The reference has to be stripped because decltype of this lvalue expression is a reference
    // type, which would not match the function pointer specialization.
    table.*Entry = &Recorded<Entry, std::remove_reference_t<decltype(table.*Entry)>>::Call;
}

TEST(InstrumentWaitEntries, EveryCallThatTalksToTheInstrumentRunsOffTheWindowThread) {
    // The fakes ignore their arguments and write nothing, so one set of output variables serves
    // every case.
    std::int16_t word = 0;
    std::int32_t value = 0;
    float number = 0;
    PCRHeadStatusB gradient{};
    HeadStatusRec status{};
    char text[64] = {};
    std::int32_t length = sizeof text;
    const std::vector<EntryCase> cases = {
        {"TcbLoadString", &RecordEntry<&KessrinApi::TcbLoadString>,
         [&] { Kessrin().TcbLoadString(text, &length, 8, 0); }, true},
        {"TcrAddCycles", &RecordEntry<&KessrinApi::TcrAddCycles>, [] { Kessrin().TcrAddCycles(0, 10); },
         true},
        {"TcrClearRemoteError", &RecordEntry<&KessrinApi::TcrClearRemoteError>,
         [] { Kessrin().TcrClearRemoteError(); }, true},
        {"TcrClearRunProtocol", &RecordEntry<&KessrinApi::TcrClearRunProtocol>,
         [] { Kessrin().TcrClearRunProtocol(0, 0); }, true},
        {"TcrExecProtocol", &RecordEntry<&KessrinApi::TcrExecProtocol>,
         [] { Kessrin().TcrExecProtocol(1, 3); }, true},
        {"TcrGetEstimatedTimeToComplete", &RecordEntry<&KessrinApi::TcrGetEstimatedTimeToComplete>,
         [&] { Kessrin().TcrGetEstimatedTimeToComplete(0, &number); }, true},
        {"TcrGetHeadStatus", &RecordEntry<&KessrinApi::TcrGetHeadStatus>,
         [&] { Kessrin().TcrGetHeadStatus(1, &status); }, true},
        {"TcrGetHeadStatusGradient", &RecordEntry<&KessrinApi::TcrGetHeadStatusGradient>,
         [&] { Kessrin().TcrGetHeadStatusGradient(1, &gradient); }, true},
        {"TcrGetInstStatus", &RecordEntry<&KessrinApi::TcrGetInstStatus>,
         [&] { Kessrin().TcrGetInstStatus(&word); }, true},
        {"TcrGetRemoteError", &RecordEntry<&KessrinApi::TcrGetRemoteError>,
         [] { Kessrin().TcrGetRemoteError(); }, true},
        {"TcrInitRemoteComm", &RecordEntry<&KessrinApi::TcrInitRemoteComm>,
         [] { Kessrin().TcrInitRemoteComm(57600, 0); }, true},
        {"TcrQuerySlotActive", &RecordEntry<&KessrinApi::TcrQuerySlotActive>,
         [&] { Kessrin().TcrQuerySlotActive(&value, 0, 0); }, true},
        {"TcrRequestHotStartMode", &RecordEntry<&KessrinApi::TcrRequestHotStartMode>,
         [] { Kessrin().TcrRequestHotStartMode(1, 0, 95.0f); }, true},
        {"TcrRequestInstControl", &RecordEntry<&KessrinApi::TcrRequestInstControl>,
         [] { Kessrin().TcrRequestInstControl(0); }, true},
        {"TcrRequestMeltPointMode", &RecordEntry<&KessrinApi::TcrRequestMeltPointMode>,
         [] { Kessrin().TcrRequestMeltPointMode(1, 0, 0.0f); }, true},
        {"TcrRequestTemperatureControlMode", &RecordEntry<&KessrinApi::TcrRequestTemperatureControlMode>,
         [] { Kessrin().TcrRequestTemperatureControlMode(10, 0, 0.0f); }, true},
        {"TcrResetHead", &RecordEntry<&KessrinApi::TcrResetHead>, [] { Kessrin().TcrResetHead(0); }, true},
        {"TcrSetCycles", &RecordEntry<&KessrinApi::TcrSetCycles>, [] { Kessrin().TcrSetCycles(0, 0); }, true},
        {"TcrStoreRunProtocol", &RecordEntry<&KessrinApi::TcrStoreRunProtocol>,
         [] { Kessrin().TcrStoreRunProtocol(1, 0, 0); }, true},
        {"TcrTerminateDwell", &RecordEntry<&KessrinApi::TcrTerminateDwell>,
         [] { Kessrin().TcrTerminateDwell(0); }, true},
        // The library's own work stays on the window's thread.
        {"TclGetSystemTime", &RecordEntry<&KessrinApi::TclGetSystemTime>,
         [&] { Kessrin().TclGetSystemTime(&value); }, false},
        {"TcdQueryEmulationMode", &RecordEntry<&KessrinApi::TcdQueryEmulationMode>,
         [&] { Kessrin().TcdQueryEmulationMode(&value); }, false},
        {"TcbIsDirty", &RecordEntry<&KessrinApi::TcbIsDirty>, [] { Kessrin().TcbIsDirty(1); }, false},
    };
    RecordingDisplay display;
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so only the entry under test is faked.
        KessrinApi fake = RealKessrinApi();
        c.record(fake);
        ScopedKessrinApi scoped(fake);
        ScopedInstrumentWait wait(display, 1h);
        // A default id belongs to no thread, so finding it after the call means the fake never
        // ran.
        g_entryRanOn = {};
        c.call();
        ASSERT_NE(g_entryRanOn, std::thread::id()) << "the fake was not called";
        EXPECT_EQ(g_entryRanOn != std::this_thread::get_id(), c.talksToTheInstrument);
        // Where an entry lives is still told by the entry itself.
        KessrinApi plain = RealKessrinApi();
        c.record(plain);
        // Even while a wait is active, KessrinEntries() must give the installed table byte for
        // byte, with the fake itself in place and not a function that moves the call to another
        // thread.
        EXPECT_EQ(std::memcmp(&KessrinEntries(), &plain, sizeof plain), 0);
    }
}

}  // namespace
}  // namespace kessrin
