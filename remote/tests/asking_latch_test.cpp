// The asking latch: an action of many requests waits once for a silent instrument.
// Armed, the first failed exchange stops every later one, whatever operation asks
// it; the requests not sent fail at once with the link error of the one that failed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "link_fixture.h"
#include "remote/function_table.h"
#include "remote/remote.h"

namespace remote::testing {
namespace {

class AskingLatch : public ::testing::Test {
protected:
    void SetUp() override {
        s = std::make_unique<SimulatedLink>();
        ASSERT_TRUE(s->sim.ok());
        ASSERT_EQ(s->link.ScanCommPorts(), 1);
        s->sim.ClearFrames();
    }
    Link& link() { return s->link; }
    std::size_t Frames() { return s->sim.Frames().size(); }

    std::unique_ptr<SimulatedLink> s;
};

// Each kind of request the library makes, after the latch stopped: nothing reaches
// the instrument, nothing waits, and the link error is the stopping one's (or the
// block transfer's own, which the caller sees as for an unanswered chunk).
struct NotSentCase {
    const char* name;
    std::function<bool(Link&)> request;  // true when it succeeded
    std::int32_t error;
};

TEST_F(AskingLatch, AfterOneUnansweredRequestNoRequestIsSentAndEachFailsAtOnce) {
    const std::uint8_t block[300] = {1, 2, 3};
    std::uint8_t read[300] = {};
    const NotSentCase cases[] = {
        {"firmware version", [](Link& l) { return l.RemoteCall(kGetSlaveParameter, 0, 0) != 0; },
         LINK_ERROR_RESPONSE},
        {"instrument control", [](Link& l) { return l.RemoteCall(kInstrumentControl, 5, 0, 0) != 0; },
         LINK_ERROR_RESPONSE},
        {"memory write", [&](Link& l) { return l.WriteRemoteMemory(block, 0x4000, 300); },
         LINK_ERROR_MEMORY_WRITE},
        {"memory read", [&](Link& l) { return l.ReadRemoteMemory(0x4000, read, 300); },
         LINK_ERROR_MEMORY_READ},
        {"transfer buffer", [&](Link& l) { return l.WriteTransferBuffer(300, block) != 0; },
         LINK_ERROR_MEMORY_WRITE},
    };
    // The transfer address is known, as after any earlier block.
    ASSERT_EQ(link().ReadTransferBuffer(4, read), 1);
    EXPECT_EQ(link().SetAskingLatch(REMOTE_ASKING_ARMED), REMOTE_ASKING_OFF);
    s->sim.InjectFault(simulator::Fault::Silence, kInstrumentStatus);
    EXPECT_EQ(link().RemoteCall(kInstrumentStatus), 0u);
    EXPECT_EQ(link().GetLinkError(), LINK_ERROR_RESPONSE);
    EXPECT_EQ(link().AskingLatch(), REMOTE_ASKING_STOPPED | LINK_ERROR_RESPONSE);
    const std::size_t sent = Frames();
    for (const NotSentCase& c : cases) {
        link().ClearLinkError();
        s->driver.writes = 0;
        s->driver.reads = 0;
        EXPECT_FALSE(c.request(link())) << c.name;
        EXPECT_EQ(link().GetLinkError(), c.error) << c.name;
        EXPECT_EQ(s->driver.writes, 0) << c.name;
        // No wait for an answer: at most the drains of the block's own error.
        EXPECT_LT(s->driver.reads, 5) << c.name;
    }
    EXPECT_EQ(Frames(), sent);
    // Off again: the instrument is asked, and answers.
    link().SetAskingLatch(REMOTE_ASKING_OFF);
    link().ClearLinkError();
    EXPECT_EQ(link().RemoteCall(kGetSlaveParameter, 0, 0), 2032u);
    EXPECT_EQ(Frames(), sent + 1);
}

TEST_F(AskingLatch, AnsweredRequestsAndAnErrorFromBeforeDoNotStopIt) {
    // Off, a failed request stops nothing.
    s->sim.InjectFault(simulator::Fault::Silence, kInstrumentStatus);
    EXPECT_EQ(link().RemoteCall(kInstrumentStatus), 0u);
    EXPECT_EQ(link().AskingLatch(), REMOTE_ASKING_OFF);
    // An error left from before the latch was armed is no failure of its requests.
    ASSERT_EQ(link().GetLinkError(), LINK_ERROR_RESPONSE);
    link().SetAskingLatch(REMOTE_ASKING_ARMED);
    EXPECT_EQ(link().RemoteCall(kGetSlaveParameter, 0, 0), 2032u);
    std::uint8_t block[300] = {};
    link().ClearLinkError();
    EXPECT_EQ(link().WriteTransferBuffer(300, block), 1);
    EXPECT_EQ(link().ReadTransferBuffer(300, block), 1);
    EXPECT_EQ(link().AskingLatch(), REMOTE_ASKING_ARMED);
    // A wrong answer is a failed request like silence.
    s->sim.InjectFault(simulator::Fault::WrongEcho, kGetSlaveParameter);
    EXPECT_EQ(link().RemoteCall(kGetSlaveParameter, 0, 0), 0u);
    EXPECT_EQ(link().AskingLatch(), REMOTE_ASKING_STOPPED | LINK_ERROR_RESPONSE);
}

TEST_F(AskingLatch, ARequestThatCannotBeWrittenStopsItWithItsOwnError) {
    link().SetAskingLatch(REMOTE_ASKING_ARMED);
    ASSERT_TRUE(link().CloseCommPort());
    EXPECT_EQ(link().RemoteCall(kInstrumentStatus), 0u);
    EXPECT_EQ(link().AskingLatch(), REMOTE_ASKING_STOPPED | LINK_ERROR_WRITE);
    link().ClearLinkError();
    EXPECT_EQ(link().RemoteCall(kGetSlaveParameter, 0, 0), 0u);
    EXPECT_EQ(link().GetLinkError(), LINK_ERROR_WRITE);
}

// Through the library's operations: the firmware-version text is one more request
// like any other, stopped with the rest.
TEST(AskingLatchExports, StopTheOperationsThatAskTheInstrumentAfterOneWait) {
    simulator::Simulator sim;
    ASSERT_TRUE(sim.ok());
    ScopedProcessLink process(sim);
    ASSERT_TRUE(process.found);
    ASSERT_EQ(GetAskingLatch(), REMOTE_ASKING_OFF);
    EXPECT_EQ(SetAskingLatch(REMOTE_ASKING_ARMED), REMOTE_ASKING_OFF);
    char text[64] = {};
    EXPECT_GT(GetPCRVersion(text, sizeof text), 0);
    EXPECT_STREQ(text, "Torvane Version 2.032");
    sim.InjectFault(simulator::Fault::Silence, kInstrumentStatus);
    EXPECT_EQ(GetInstrumentStatus(), 0);
    EXPECT_EQ(GetAskingLatch(), REMOTE_ASKING_STOPPED | LINK_ERROR_RESPONSE);
    sim.ClearFrames();
    ClearRemoteError();
    std::memset(text, 0, sizeof text);
    EXPECT_EQ(GetPCRVersion(text, sizeof text), 0);
    EXPECT_EQ(GetRemoteError(), LINK_ERROR_RESPONSE);
    ClearRemoteError();
    EXPECT_EQ(InstrumentControl(5, 0, 0), 0);
    EXPECT_EQ(ClearRunProtocol(0, 1), 0);
    EXPECT_TRUE(sim.Frames().empty());
    EXPECT_EQ(SetAskingLatch(REMOTE_ASKING_OFF), REMOTE_ASKING_STOPPED | LINK_ERROR_RESPONSE);
    ClearRemoteError();
    EXPECT_GT(GetPCRVersion(text, sizeof text), 0);
    EXPECT_EQ(sim.Frames().size(), 1u);
}

}  // namespace
}  // namespace remote::testing
