// The thermal-cycler exports over a fake serial link that records each call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "library_fixture.h"
#include "remote_api.h"

namespace kessrin::testing {
namespace {

// One call as the link received it, with arguments in order. Unused ones stay 0, so a whole call
// can be compared with ==.
struct RemoteCall {
    std::string name;
    std::int32_t a = 0, b = 0, c = 0;
    bool operator==(const RemoteCall&) const = default;
};

// GoogleTest finds this through the argument's namespace and uses it in failure messages, for
// example InstrumentControl(4, 1, 3).
void PrintTo(const RemoteCall& c, std::ostream* os) {
    *os << c.name << "(" << c.a << ", " << c.b << ", " << c.c << ")";
}

// What the fake link answers and what it was asked.
struct FakeLink {
    std::vector<RemoteCall> calls;
    // The answer to control, clear and store calls: 1 accepts and 0 refuses.
    std::int32_t reply = 1;
    // Separates a failed read from a real 0, since the parameter and status reads can return 0 in
    // both cases.
    std::int32_t linkError = 0;
    std::int32_t parameter = 0;
    std::int32_t instStatus = 0;
    bool headReadable = true;
    RemoteHeadStatusRec2 head{};
    RunProtocolRec stored{};
};

// The lambdas in FakeApi capture nothing, so they reach the running test's link through this
// pointer.
FakeLink* g_link = nullptr;

RemoteApi FakeApi() {
    RemoteApi api;
    api.InstrumentControl = [](std::int32_t c, std::int32_t h, std::int32_t v) {
        g_link->calls.push_back({"InstrumentControl", c, h, v});
        return g_link->reply;
    };
    api.ClearRunProtocol = [](std::int32_t h, std::int32_t s) {
        g_link->calls.push_back({"ClearRunProtocol", h, s, 0});
        return g_link->reply;
    };
    api.GetHeadStatus2 = [](RemoteHeadStatusRec2* rec, std::int32_t h) -> std::int32_t {
        g_link->calls.push_back({"GetHeadStatus2", h, 0, 0});
        // Returns before writing, so an unreadable head leaves the caller's record untouched.
        if (!g_link->headReadable) return 0;
        *rec = g_link->head;
        return 1;
    };
    api.StoreRunProtocol2 = [](const RunProtocolRec* rec, std::int32_t h, std::int32_t s) {
        g_link->calls.push_back({"StoreRunProtocol2", h, s, 0});
        g_link->stored = *rec;
        return g_link->reply;
    };
    api.GetSlaveParameter = [](std::int32_t p, std::int32_t i) {
        g_link->calls.push_back({"GetSlaveParameter", p, i, 0});
        return g_link->parameter;
    };
    api.GetInstrumentStatus = []() {
        g_link->calls.push_back({"GetInstrumentStatus", 0, 0, 0});
        return g_link->instStatus;
    };
    // Error queries are not recorded, so the exact call counts in the tests cover only commands
    // and reads.
    api.GetRemoteError = []() { return g_link->linkError; };
    api.ClearRemoteError = []() { return 0; };
    return api;
}

class Commands : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // Set before the fake API is installed and cleared after it is removed, so the fakes do
        // not run with a null link.
        g_link = &link_;
        remote_ = std::make_unique<ScopedRemoteApi>(FakeApi());
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the fake link is gone before the library fixture is torn down.
        remote_.reset();
        g_link = nullptr;
        LibraryTest::TearDown();
    }

    // Opens a buffer and fills it with the rows, but does not store it at a head. EXPECT is used
    // because ASSERT needs a function that returns void, so after a failure the handle is still
    // returned.
    std::int16_t OpenProtocol(const std::vector<ThermalTableB>& rows) {
        std::int16_t h = 0;
        EXPECT_EQ(TcbOpenBuffer(&h, 2), 0);
        EXPECT_EQ(TcbSetThermalTableB(h, rows.data(), static_cast<std::int32_t>(rows.size())), 0);
        return h;
    }

    // A protocol buffer stored at the head and slot.
    std::int16_t Stored(std::int32_t head, std::int32_t slot) {
        std::int16_t h = OpenProtocol({Row(1, 1, 0)});
        EXPECT_EQ(TcrStoreRunProtocol(h, head, slot), 0);
        // Drops the head status read and the store made by this setup, so a test sees only its own
        // calls.
        link_.calls.clear();
        return h;
    }

    std::int32_t StoredFlag(std::int16_t h) {
        // Starting from -1 makes a query that writes nothing stand out from both 0 and 1.
        std::int32_t stored = -1, head = -1, slot = -1;
        EXPECT_EQ(doc().QueryStoredRunProtocol(h, stored, head, slot), 0);
        return stored;
    }

    FakeLink link_;
    std::unique_ptr<ScopedRemoteApi> remote_;
};

// Each case sets the link's reply and expects exactly one InstrumentControl call and one status.
// Hot start and melt point temperatures go out in tenths and are cut, not rounded: 94.99 becomes
// 949. The control mode value is sent unscaled, so 50.0 stays 50. A refusal gives 1009 for some
// commands and 1013 for the cycle and dwell ones.
TEST_F(Commands, ControlCommandsTable) {
    // The execute cases pass only this handle, and the head 1 and slot 3 they expect in the sent
    // call come from where the buffer was stored.
    std::int16_t h = Stored(1, 3);
    struct Case {
        const char* name;
        // Cases that need no buffer ignore the handle, which lets one signature serve the whole
        // table.
        std::int32_t (*call)(std::int16_t handle);
        std::int32_t reply;
        RemoteCall sent;
        Status status;
    } cases[] = {
        {"take control",
         [](std::int16_t) { return TcrRequestInstControl(5); },
         1,
         {"InstrumentControl", 1, 0, 0},
         0},
        {"release refused",
         [](std::int16_t) { return TcrRequestInstControl(0); },
         0,
         {"InstrumentControl", 0, 0, 0},
         1009},
        {"pause", [](std::int16_t b) { return TcrExecProtocol(b, 1); }, 1, {"InstrumentControl", 4, 1, 3}, 0},
        {"continue",
         [](std::int16_t b) { return TcrExecProtocol(b, 2); },
         1,
         {"InstrumentControl", 2, 1, 3},
         0},
        {"start", [](std::int16_t b) { return TcrExecProtocol(b, 3); }, 1, {"InstrumentControl", 3, 1, 3}, 0},
        {"terminate",
         [](std::int16_t b) { return TcrExecProtocol(b, 4); },
         1,
         {"InstrumentControl", 5, 1, 3},
         0},
        {"start refused",
         [](std::int16_t b) { return TcrExecProtocol(b, 3); },
         0,
         {"InstrumentControl", 3, 1, 3},
         1009},
        {"hot start 95.0",
         [](std::int16_t) { return TcrRequestHotStartMode(1, 0, 95.0f); },
         1,
         {"InstrumentControl", 6, 0, 950},
         0},
        {"hot start 94.99",
         [](std::int16_t) { return TcrRequestHotStartMode(2, 0, 94.99f); },
         1,
         {"InstrumentControl", 6, 0, 949},
         0},
        {"hot start off",
         [](std::int16_t) { return TcrRequestHotStartMode(0, 1, 0.0f); },
         0,
         {"InstrumentControl", 7, 1, 0},
         1009},
        {"melt point on",
         [](std::int16_t) { return TcrRequestMeltPointMode(1, 0, 60.5f); },
         1,
         {"InstrumentControl", 16, 0, 605},
         0},
        {"melt point off",
         [](std::int16_t) { return TcrRequestMeltPointMode(0, 0, 0.0f); },
         1,
         {"InstrumentControl", 17, 0, 0},
         0},
        {"control mode unscaled",
         [](std::int16_t) { return TcrRequestTemperatureControlMode(8, 0, 50.0f); },
         1,
         {"InstrumentControl", 8, 0, 50},
         0},
        {"reset head", [](std::int16_t) { return TcrResetHead(1); }, 0, {"InstrumentControl", 5, 1, 0}, 1009},
        {"skip repeats",
         [](std::int16_t) { return TcrSetCycles(0, 0); },
         1,
         {"InstrumentControl", 14, 0, 0},
         0},
        {"set refused",
         [](std::int16_t) { return TcrSetCycles(0, 4); },
         0,
         {"InstrumentControl", 14, 0, 4},
         1013},
        {"add 10", [](std::int16_t) { return TcrAddCycles(0, 10); }, 1, {"InstrumentControl", 13, 0, 10}, 0},
        {"add refused",
         [](std::int16_t) { return TcrAddCycles(0, 10); },
         0,
         {"InstrumentControl", 13, 0, 10},
         1013},
        {"end dwell",
         [](std::int16_t) { return TcrTerminateDwell(0); },
         0,
         {"InstrumentControl", 15, 0, 0},
         1013},
    };
    for (const Case& c : cases) {
        link_.calls.clear();
        link_.reply = c.reply;
        EXPECT_EQ(c.call(h), c.status) << c.name;
        // Stops before calls[0] is read if nothing was sent, and also catches a command that sends
        // more than one call.
        ASSERT_EQ(link_.calls.size(), 1u) << c.name;
        EXPECT_EQ(link_.calls[0], c.sent) << c.name;
    }
}

TEST_F(Commands, ExecuteNeedsAModeAndAStoredProtocol) {
    std::int16_t h = OpenProtocol({Row(1, 1, 0)});
    // The buffer is not stored yet, but these modes give 1116 and not 1205, so the mode is checked
    // before the stored mark.
    for (std::int32_t mode : {0, 5, -1}) EXPECT_EQ(TcrExecProtocol(h, mode), 1116) << mode;
    EXPECT_EQ(TcrExecProtocol(h, 3), 1205);
    EXPECT_EQ(TcrExecProtocol(9, 3), status::kBadHandle);
    HeadStatusRec rec{};
    EXPECT_EQ(TcrGetHeadStatus(h, &rec), 1205);
    // Each refusal above is decided without asking the link, including the head status of a buffer
    // that has no head yet.
    EXPECT_TRUE(link_.calls.empty());
}

TEST_F(Commands, StoreBuildsTheRecordAndMarksTheBuffer) {
    std::int16_t h = OpenProtocol({Row(1, 1, 0), Row(2, 1, 0)});
    ASSERT_EQ(TcrStoreRunProtocol(h, 1, 3), 0);
    ASSERT_EQ(link_.calls.size(), 2u);
    // The head is read before the protocol is sent, because a running head must refuse the store.
    EXPECT_EQ(link_.calls[0], (RemoteCall{"GetHeadStatus2", 1, 0, 0}));
    EXPECT_EQ(link_.calls[1], (RemoteCall{"StoreRunProtocol2", 1, 3, 0}));
    EXPECT_EQ(link_.stored.cycleCount, 2);
    // The cycles count from 0, so cycles[1] is the second of the two.
    EXPECT_EQ(link_.stored.cycles[1].steps[0].setpoint, 600);
    std::int32_t stored = 0, head = 0, slot = 0;
    ASSERT_EQ(doc().QueryStoredRunProtocol(h, stored, head, slot), 0);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(head, 1);
    EXPECT_EQ(slot, 3);
}

TEST_F(Commands, StoreRefusals) {
    std::int16_t h = OpenProtocol({Row(1, 1, 0)});
    link_.head.runState = HEAD_RUNNING;
    EXPECT_EQ(TcrStoreRunProtocol(h, 0, 1), 1206);
    link_.head.runState = HEAD_COMPLETE;
    link_.headReadable = false;
    EXPECT_EQ(TcrStoreRunProtocol(h, 0, 1), 1201);
    link_.headReadable = true;
    // Neither the running head nor the unreadable one let the record go out.
    for (const auto& c : link_.calls) EXPECT_NE(c.name, "StoreRunProtocol2");
    link_.reply = 0;
    EXPECT_EQ(TcrStoreRunProtocol(h, 0, 1), 1009);
    // The buffer is marked as stored only once the link has accepted the record, so a refused
    // store leaves the flag at 0.
    EXPECT_EQ(StoredFlag(h), 0);
    link_.reply = 1;
    // Without the Row(1, 1, 0) that the accepted protocols here start with, no record can be
    // built, so the head is read but nothing is stored.
    std::int16_t broken = OpenProtocol({Row(2, 1, 0)});
    link_.calls.clear();
    EXPECT_EQ(TcrStoreRunProtocol(broken, 0, 1), status::kBadImage);
    EXPECT_EQ(link_.calls.size(), 1u);  // only the busy check
    EXPECT_EQ(StoredFlag(broken), 0);
    EXPECT_EQ(TcrStoreRunProtocol(9, 0, 1), status::kBadHandle);
}

TEST_F(Commands, BusyHeadKeepsTheRecordAndTheMarks) {
    std::int16_t stored = Stored(0, 1);
    // Three rows against the single row of the stored buffer: if the record were rebuilt before
    // the busy check, the cycle count below would be 3 and not 1.
    std::int16_t other = OpenProtocol({Row(1, 1, 0), Row(2, 1, 0), Row(3, 1, 0)});
    link_.head.runState = HEAD_RUNNING;
    EXPECT_EQ(TcrStoreRunProtocol(other, 1, 4), 1206);
    EXPECT_EQ(app().command->RunProtocol().cycleCount, 1);  // still the stored one's
    EXPECT_EQ(StoredFlag(other), 0);
    EXPECT_EQ(StoredFlag(stored), 1);
}

TEST_F(Commands, ClearForgetsEveryBufferStoredThere) {
    // Two buffers may be marked as stored at the same head and slot, so clearing has to visit all
    // buffers and not stop at the first match.
    std::int16_t a = Stored(0, 2);
    std::int16_t b = Stored(0, 2);
    std::int16_t other = Stored(0, 3);
    link_.reply = 0;
    // When the link refuses the clear, the marks stay, because the instrument still holds the
    // protocol.
    EXPECT_EQ(TcrClearRunProtocol(0, 2), 1204);
    EXPECT_EQ(StoredFlag(a), 1);
    link_.reply = 1;
    EXPECT_EQ(TcrClearRunProtocol(0, 2), 0);
    EXPECT_EQ(StoredFlag(a), 0);
    EXPECT_EQ(StoredFlag(b), 0);
    EXPECT_EQ(StoredFlag(other), 1);
    EXPECT_EQ(TcrClearRunProtocol(1, 4), 0);  // none stored there
    // The clear is sent even though no buffer is marked at this head and slot.
    EXPECT_EQ(link_.calls.back(), (RemoteCall{"ClearRunProtocol", 1, 4, 0}));
}

TEST_F(Commands, HeadStatusReadsAtTheBuffersHead) {
    std::int16_t h = Stored(1, 2);
    // Stage, step and repeat arrive counted from 0 and are reported from 1, so 0, 2 and 4 become
    // 1, 3 and 5. Temperatures arrive in tenths, so 943 becomes 94.3.
    link_.head.stage = 0;
    link_.head.step = 2;
    link_.head.repeat = 4;
    link_.head.setpoint = 950;
    link_.head.temperature = 943;
    link_.head.gradientTemperature = 951;
    PCRHeadStatusB b{};
    ASSERT_EQ(TcrGetHeadStatusGradient(h, &b), 0);
    // The caller passes only the handle, and head 1 comes from where the buffer was stored.
    EXPECT_EQ(link_.calls.back(), (RemoteCall{"GetHeadStatus2", 1, 0, 0}));
    EXPECT_EQ(b.Stage, 1);
    EXPECT_EQ(b.Step, 3);
    EXPECT_EQ(b.Repeat, 5);
    EXPECT_FLOAT_EQ(b.Setpoint, 95.0f);
    EXPECT_FLOAT_EQ(b.Temperature, 94.3f);
    EXPECT_FLOAT_EQ(b.GradientTemperature, 95.1f);
    HeadStatusRec rec{};
    ASSERT_EQ(TcrGetHeadStatus(h, &rec), 0);
    EXPECT_EQ(rec.Repeat, 5);

    // The camera reads the last status the command object got.
    PCRHeadStatusB camera{};
    app().command->FillPCRHeadStatusB(camera);
    EXPECT_EQ(camera.Repeat, 5);

    // A failed read leaves the caller's record and the last status as they were.
    link_.headReadable = false;
    // Changed so that a status taken in spite of the failure would show up as 9.
    link_.head.repeat = 9;
    PCRHeadStatusB untouched{};
    untouched.Repeat = 77;
    EXPECT_EQ(TcrGetHeadStatusGradient(h, &untouched), 1009);
    EXPECT_EQ(untouched.Repeat, 77);
    // The last status is kept as the link sent it, so the repeat reported as 5 is still 4 here.
    EXPECT_EQ(app().command->LastHeadStatus().repeat, 4);
}

TEST_F(Commands, SlotActiveWhenItsProtocolRuns) {
    // A slot is active only if the head is running and its current slot is the one asked about.
    // With slot 2 running, asking for 3 gives 0, and so does asking for 2 while paused.
    struct Case {
        std::int32_t runState;
        std::uint8_t slot;
        std::int32_t asked, active;
    } cases[] = {{HEAD_RUNNING, 2, 2, 1}, {HEAD_RUNNING, 2, 3, 0}, {HEAD_PAUSED, 2, 2, 0}};
    for (const Case& c : cases) {
        link_.head.runState = c.runState;
        link_.head.slot = c.slot;
        std::int32_t active = -1;
        EXPECT_EQ(TcrQuerySlotActive(&active, 1, c.asked), 0);
        EXPECT_EQ(active, c.active);
        EXPECT_EQ(link_.calls.back(), (RemoteCall{"GetHeadStatus2", 1, 0, 0}));
    }
    link_.headReadable = false;
    std::int32_t active = -1;
    EXPECT_EQ(TcrQuerySlotActive(&active, 0, 2), 1201);
    // A failed read still writes the output: it goes from -1 to 0, so callers must check the
    // status to tell this from an inactive slot.
    EXPECT_EQ(active, 0);
}

TEST_F(Commands, EstimatedTimeAndInstrumentStatus) {
    float seconds = -1;
    // The link gives tenths of a second, so 1234 becomes 123.4.
    link_.parameter = 1234;
    EXPECT_EQ(TcrGetEstimatedTimeToComplete(1, &seconds), 0);
    EXPECT_FLOAT_EQ(seconds, 123.4f);
    EXPECT_EQ(link_.calls.back(), (RemoteCall{"GetSlaveParameter", 24, 1, 0}));
    link_.parameter = 0;
    EXPECT_EQ(TcrGetEstimatedTimeToComplete(0, &seconds), 0);  // nothing left
    EXPECT_EQ(seconds, 0);
    // The parameter is still 0, as in the call before. Only the link error turns the same answer
    // from success into 1009.
    link_.linkError = 6;
    seconds = -1;
    EXPECT_EQ(TcrGetEstimatedTimeToComplete(0, &seconds), 1009);  // the link failed
    EXPECT_EQ(seconds, 0);

    std::int16_t word = -1;
    // The link error set above is still in place, so a status of 0 counts as a failed read. Once
    // the error is cleared, the same 0 is a valid status.
    link_.instStatus = 0;
    EXPECT_EQ(TcrGetInstStatus(&word), 1009);
    EXPECT_EQ(word, 0);
    link_.linkError = 0;
    EXPECT_EQ(TcrGetInstStatus(&word), 0);
    EXPECT_EQ(word, 0);
    link_.instStatus = INST_STATUS_REMOTE | INST_STATUS_DUAL_HEAD;
    EXPECT_EQ(TcrGetInstStatus(&word), 0);
    // The two flags combine to 10, and the word reaches the caller unchanged.
    EXPECT_EQ(word, 10);
}

TEST_F(Commands, WithoutTheCommandObject) {
    // From here each export must answer 1000 without using the link. TcrExecProtocol does so
    // although this test opens no buffer, so the command object is checked before the handle.
    app().command.reset();
    std::int16_t word = 0;
    float seconds = 0;
    std::int32_t active = 0;
    EXPECT_EQ(TcrGetInstStatus(&word), 1000);
    EXPECT_EQ(TcrGetEstimatedTimeToComplete(0, &seconds), 1000);
    EXPECT_EQ(TcrQuerySlotActive(&active, 0, 0), 1000);
    EXPECT_EQ(TcrExecProtocol(1, 3), 1000);
    EXPECT_EQ(TcrResetHead(0), 1000);
    EXPECT_TRUE(link_.calls.empty());
}

}  // namespace
}  // namespace kessrin::testing
