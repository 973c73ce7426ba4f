// A run on the simulated thermal cycler through the exports that the instrument
// library uses: store a protocol, start it, poll its head status, steer it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "link_fixture.h"
#include "remote/remote.h"

namespace remote::testing {
namespace {

// Builds one step of a cycle; the fields not named here stay zero.
RunProtocolStep Step(std::int16_t setpoint, std::int16_t dwell) {
    RunProtocolStep s{};
    s.incrementStart = 600;
    s.dwell = dwell;
    s.setpoint = setpoint;
    s.rampWord = 0x4000;  // no rate given
    return s;
}

// Three cycles run 1, 3 and 1 times with 1, 2 and 1 steps, so a whole run passes 1 + 3 * 2 + 1 = 8
// steps. The name is copied without its terminator, as the record starts out zeroed.
RunProtocolRec ThreeCycles() {
    RunProtocolRec rec{};
    std::memcpy(rec.name, "Three", 5);
    rec.cycleCount = 3;
    rec.cycles[0] = {1, 1, 0, {Step(950, 10)}};
    rec.cycles[1] = {3, 2, 0, {Step(950, 5), Step(600, 10)}};
    rec.cycles[2] = {1, 1, 0, {Step(720, 20)}};
    return rec;
}

class Run : public ::testing::Test {
protected:
    Run() : sim(Make(cycler)), link(sim) {}
    // Hands the cycler over as a plain Instrument and leaves a typed pointer in out, through which
    // the tests reach the model after the simulator has taken ownership.
    static std::unique_ptr<simulator::Instrument> Make(simulator::ThermalCycler*& out) {
        auto c = std::make_unique<simulator::ThermalCycler>();
        out = c.get();
        return c;
    }
    // Moves the model's time on by hand, so minutes of a run pass without waiting.
    void Advance(double ms) {
        sim.With([&](simulator::Instrument&) {
            cycler->Advance(ms);
            return 0;
        });
    }
    simulator::HeadReport Model() {
        return sim.With([&](simulator::Instrument&) { return cycler->Head(0).Report(); });
    }
    // One poll as the program makes it; checks the record against the model.
    RemoteHeadStatusRec2 Poll() {
        // Keeps an error left by an earlier call from being carried into this poll.
        ClearRemoteError();
        RemoteHeadStatusRec2 st{};
        EXPECT_EQ(GetHeadStatus2(&st, 0), 1);
        // The model is read after the record, so the comparison relies on no Advance coming
        // between the two.
        const simulator::HeadReport m = Model();
        EXPECT_EQ(st.runState, m.runState);
        EXPECT_EQ(st.stepState, m.stepState);
        EXPECT_EQ(st.slot, m.slot);
        EXPECT_EQ(st.stage, m.stage);
        EXPECT_EQ(st.step, m.step);
        EXPECT_EQ(st.repeat, m.repeat);
        EXPECT_EQ(st.setpoint, m.setpoint);
        EXPECT_EQ(st.dwellTime, m.dwellTime);
        EXPECT_EQ(st.dwellRemaining, m.dwellRemaining);
        EXPECT_EQ(st.temperature, m.temperature);
        EXPECT_EQ(st.gradientSetpoint, m.gradientSetpoint);
        const double remaining =
            sim.With([&](simulator::Instrument&) { return cycler->Head(0).RemainingMs(); });
        // Parameter 24 gives the remaining time in units of 100 ms, rounded up: 1250 ms reads as
        // 13 and 1 ms as 1, so 0 means that nothing is left.
        EXPECT_EQ(GetSlaveParameter(24, 0), static_cast<std::int32_t>(std::ceil(remaining / 100.0)));
        return st;
    }

    // Must stay declared before sim. Members are initialised in this order, and Make sets the
    // pointer while sim is built; declared later, it would be reset to null afterwards.
    simulator::ThermalCycler* cycler = nullptr;  // owned by the simulator
    simulator::Simulator sim;
    ScopedProcessLink link;
};

TEST_F(Run, StoreStartPollPauseContinueSkipAndStop) {
    ASSERT_TRUE(link.found);
    const RunProtocolRec rec = ThreeCycles();
    ASSERT_EQ(StoreRunProtocol2(&rec, 0, 2), 1);
    sim.With([&](simulator::Instrument&) {
        const auto& stored = cycler->Stored(0, 2);
        // An ASSERT returns without a value and so cannot stand in this lambda, which returns an
        // int; the if below guards the access instead.
        EXPECT_TRUE(stored.has_value());
        if (stored) {
            EXPECT_EQ(stored->name, "Three");
            EXPECT_EQ(stored->cycles.size(), 3u);
            EXPECT_EQ(stored->cycles[1].repeats, 3);
        }
        return 0;
    });
    // The store ends with code 0x5F, which names the head and the slot.
    EXPECT_EQ(sim.Frames().back(), (std::vector<std::uint8_t>{0x5F, 0x00, 0x02}));

    EXPECT_EQ(InstrumentControl(IC_START, 0, 2), 1);
    EXPECT_EQ(InstrumentControl(IC_START, 0, 2), 0);  // already running
    RemoteHeadStatusRec2 st = Poll();
    EXPECT_EQ(st.runState, HEAD_RUNNING);
    EXPECT_EQ(st.stepState, STEP_RAMPING);
    EXPECT_EQ(st.slot, 2);
    EXPECT_EQ(st.setpoint, 950);
    EXPECT_EQ(ClearRunProtocol(0, 2), 0);  // not while it runs

    int polls = 0;
    // Stages count from 0. The limit of 200 polls ends the loop if the run gets stuck, and the
    // assertion after it then fails.
    while (st.stage < 1 && polls++ < 200) {
        Advance(1000);
        st = Poll();
        EXPECT_EQ(st.runState, HEAD_RUNNING);
    }
    ASSERT_EQ(st.stage, 1);  // the second cycle
    EXPECT_EQ(st.repeat, 0);

    EXPECT_EQ(InstrumentControl(IC_PAUSE, 0, 2), 1);
    const RemoteHeadStatusRec2 paused = Poll();
    EXPECT_EQ(paused.runState, HEAD_PAUSED);
    Advance(60'000);
    st = Poll();
    EXPECT_EQ(st.runState, HEAD_PAUSED);
    EXPECT_EQ(st.temperature, paused.temperature);
    EXPECT_EQ(st.dwellRemaining, paused.dwellRemaining);
    EXPECT_EQ(st.step, paused.step);

    EXPECT_EQ(InstrumentControl(IC_CONTINUE, 0, 2), 1);
    EXPECT_EQ(Poll().runState, HEAD_RUNNING);

    const RemoteHeadStatusRec2 before = Poll();
    EXPECT_EQ(InstrumentControl(IC_END_DWELL, 0, 0), 1);
    st = Poll();
    // Stage, repeat and step are packed into one number, so a difference of 1 means the next step
    // of the same repeat: 100 becomes 101. That needs a cycle with a step left, which the second
    // one has, as the run was paused when its first repeat had just begun.
    EXPECT_EQ(st.stage * 100 + st.repeat * 10 + st.step,
              before.stage * 100 + before.repeat * 10 + before.step + 1);

    EXPECT_EQ(InstrumentControl(IC_TERMINATE, 0, 2), 1);
    st = Poll();
    EXPECT_EQ(st.runState, HEAD_IDLE);
    Advance(600'000);
    EXPECT_EQ(Poll().runState, HEAD_IDLE);  // the run has ended
    EXPECT_EQ(GetSlaveParameter(24, 0), 0);
    // The same call was refused during the run; with the run ended it empties the slot.
    EXPECT_EQ(ClearRunProtocol(0, 2), 1);
    EXPECT_FALSE(sim.With([&](simulator::Instrument&) { return cycler->Stored(0, 2).has_value(); }));
}

TEST_F(Run, ARunCompletesWithAddedAndSkippedRepeats) {
    const RunProtocolRec rec = ThreeCycles();
    ASSERT_EQ(StoreRunProtocol2(&rec, 1, 0), 1);
    EXPECT_EQ(InstrumentControl(IC_START, 1, 4), 0);  // nothing stored there
    ASSERT_EQ(InstrumentControl(IC_START, 1, 0), 1);
    ClearRemoteError();
    const std::int32_t planned = GetSlaveParameter(24, 1);
    EXPECT_GT(planned, 0);
    // No model time passes between these calls, so the remaining time changes through the repeats
    // alone and can be compared exactly with the planned one.
    EXPECT_EQ(InstrumentControl(IC_ADD_REPEATS, 1, 10), 1);
    EXPECT_GT(GetSlaveParameter(24, 1), planned);
    EXPECT_EQ(InstrumentControl(IC_SET_REPEATS, 1, 0), 1);
    EXPECT_EQ(GetSlaveParameter(24, 1), planned);  // the first cycle runs once anyway

    // One above the plan, so the first comparison in the loop cannot fail at the boundary; from
    // then on the remaining time must never grow.
    std::int32_t last = planned + 1;
    RemoteHeadStatusRec2 st{};
    for (int polls = 0; polls < 500; ++polls) {
        sim.With([&](simulator::Instrument&) {
            cycler->Advance(1000);
            return 0;
        });
        ClearRemoteError();
        // Poll looks at head 0 only, so this run on head 1 is polled here directly.
        ASSERT_EQ(GetHeadStatus2(&st, 1), 1);
        const std::int32_t remaining = GetSlaveParameter(24, 1);
        EXPECT_LE(remaining, last);
        last = remaining;
        if (st.runState == HEAD_COMPLETE) break;
    }
    EXPECT_EQ(st.runState, HEAD_COMPLETE);
    EXPECT_EQ(last, 0);
    // The run ends in its third cycle, and the head is left at that cycle's setpoint of 720.
    EXPECT_EQ(st.stage, 2);
    EXPECT_EQ(st.temperature, 720);
}

TEST_F(Run, AnOversizeProtocolNeverReachesTheInstrument) {
    RunProtocolRec rec = ThreeCycles();
    // The count is refused before any traffic, so slot 0 stays empty and the start below has
    // nothing to run.
    rec.cycleCount = 13;
    EXPECT_EQ(StoreRunProtocol2(&rec, 0, 0), 0);
    EXPECT_TRUE(sim.Frames().empty());
    EXPECT_EQ(InstrumentControl(IC_START, 0, 0), 0);
}

}  // namespace
}  // namespace remote::testing
