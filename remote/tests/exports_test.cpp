// The C exports of the port layer and the test controls, on the process link.
#include <gtest/gtest.h>

#include "link_fixture.h"
#include "process_link.h"
#include "remote/remote.h"
#include "remote/remote_search_testing.h"
#include "remote_testing.h"

namespace remote::testing {
namespace {

std::int64_t g_paused = 0;
void CountPause(std::int32_t ms) {
    g_paused += ms;
}

// Leaves the process link as a fresh load would find it.
class ProcessLinkTest : public ::testing::Test {
protected:
    void SetUp() override { RemoteTestSetLogFile(folder.file("REMOTERR.LOG").c_str()); }
    void TearDown() override {
        SetProcessClock(nullptr);  // the test's clock is gone by now
        ProcessLink().Reset();
        RemoteTestSetPause(nullptr);
        RemoteTestSetLogFile(nullptr);
    }
    platform::testing::TempFolder folder;
};

TEST_F(ProcessLinkTest, RescanFindsASimulatorAndTheExportsTalkToIt) {
    simulator::Simulator sim;
    ASSERT_TRUE(sim.ok());
    ScopedPorts ports({"", sim.DevicePath()});
    platform::FakeClock clock;
    SetProcessClock(&clock);

    EXPECT_EQ(RemoteTestRescan(), 1);
    EXPECT_EQ(ProcessLink().SelectedPort(), 1);
    EXPECT_EQ(GetSlaveParameter(0, 0), 2032);
    EXPECT_EQ(InitRemoteComm(57600, 3), 1);
    EXPECT_EQ(ProcessLink().SelectedPort(), 1);

    sim.ClearFrames();
    EXPECT_EQ(SetSlaveParameter(0x101, 0x0203, 0x0405), 0);
    EXPECT_EQ(GetRemoteError(), 0);
    ASSERT_EQ(sim.Frames().size(), 1u);
    EXPECT_EQ(sim.Frames()[0], (std::vector<std::uint8_t>{0x03, 0x01, 0x02, 0x03, 0x04, 0x05}));

    sim.InjectFault(simulator::Fault::WrongEcho, 3);
    EXPECT_EQ(SetSlaveParameter(1, 2, 3), 0);
    EXPECT_EQ(GetRemoteError(), LINK_ERROR_RESPONSE);
    EXPECT_EQ(ClearRemoteError(), 0);
    EXPECT_EQ(GetRemoteError(), 0);
}

TEST_F(ProcessLinkTest, WithoutAnInstrumentThePausesAreTheTestsAndEveryCallFails) {
    ScopedPorts ports({});
    g_paused = 0;
    RemoteTestSetPause(&CountPause);
    EXPECT_EQ(RemoteTestRescan(), 0);
    EXPECT_EQ(g_paused, 4000);
    // No port is open: the program learns it here and runs in edit mode.
    EXPECT_EQ(InitRemoteComm(57600, 0), 0);
    EXPECT_EQ(RemoteSearchPort(), -1);
    EXPECT_EQ(GetSlaveParameter(0, 0), 0);
    EXPECT_EQ(GetRemoteError(), LINK_ERROR_WRITE);
}

// A test process starts the program many times after one load of the library: a
// start asked for through the environment is preceded by the search a load makes,
// once, whatever the program then asks.
TEST_F(ProcessLinkTest, ASearchAskedForInTheEnvironmentPrecedesTheNextInitRemoteCommOnce) {
    simulator::Simulator sim;
    ASSERT_TRUE(sim.ok());
    ScopedPorts ports({"", sim.DevicePath()});
    RemoteTestSetPause([](std::int32_t) {});
    ProcessLink().Reset();
    // Not asked: the link is as its last search left it, and nothing is opened.
    EXPECT_EQ(InitRemoteComm(57600, 1), 0);
    EXPECT_TRUE(sim.Frames().empty());

    RemoteTestSearchAgain();
    EXPECT_EQ(InitRemoteComm(57600, 0), 1);
    EXPECT_EQ(ProcessLink().SelectedPort(), 1);
    // The search asked the instrument its firmware version, and nothing else.
    ASSERT_EQ(sim.Frames().size(), 1u);
    EXPECT_EQ(sim.Frames()[0], (std::vector<std::uint8_t>{0x02, 0x00, 0x00}));
    // Once: the next call keeps the port and searches nothing.
    EXPECT_EQ(InitRemoteComm(57600, 0), 1);
    EXPECT_EQ(sim.Frames().size(), 1u);
    const std::string log = ReadText(folder.file("REMOTERR.LOG"));
    EXPECT_EQ(CountOf(log, "----------------"), 1) << log;
    EXPECT_EQ(CountOf(log, "Comm Handle is "), 1) << log;
}

// The port opened again by InitRemoteComm logs in the program folder of that time.
TEST(ProcessLinkReopen, LogsInTheProgramFolderOfTheTimeItOpens) {
    platform::testing::TempFolder folder;
    simulator::Simulator sim;
    ASSERT_TRUE(sim.ok());
    ScopedPorts ports({sim.DevicePath()});
    ScopedEnv home("PARVEX_HOME", folder.path() + "/Parvex");
    RemoteTestSetLogFile(nullptr);
    ProcessLink().Reset();
    EXPECT_EQ(InitRemoteComm(57600, REMOTE_OPEN_AGAIN), 1);
    EXPECT_EQ(GetSlaveParameter(0, 0), 2032);
    const std::string log = ReadText(folder.path() + "/Parvex/REMOTERR.LOG");
    EXPECT_NE(log.find("OpenCommPort called @"), std::string::npos) << log;
    ProcessLink().Reset();
}

}  // namespace
}  // namespace remote::testing
