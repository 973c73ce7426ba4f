// A lost line found again: asked to (Initialize Instrument), InitRemoteComm opens
// the port again once its device has gone, or when none was open, and never moves a
// port that still answers; unasked (the program's start-up) it opens nothing.
#include <gtest/gtest.h>

#include <memory>

#include "link_fixture.h"
#include "remote/function_table.h"
#include "remote/remote.h"

namespace remote::testing {
namespace {

struct ReopenCase {
    const char* name;
    // The instrument at load: on COM2, or on no port.
    bool foundAtLoad;
    // It died and started again (a new terminal), or it stayed.
    bool restarted;
    // Afterwards: the port (0 = COM1) it answers on, and the port of another
    // instrument; -1 for none.
    int answering;
    int other;
    // The port the caller asks for, and whether it asks to open it again.
    std::int32_t asked;
    bool again;
    // What InitRemoteComm answers, the port chosen afterwards, whether a device was
    // opened, whether the held port was closed before and whether a port is open
    // after the call.
    std::int32_t result;
    std::int32_t selected;
    bool opened;
    bool closedFirst;
    bool openAfter;
};

class Reopen : public ::testing::TestWithParam<ReopenCase> {};

TEST_P(Reopen, OpensTheSamePortAgainOnlyWhenItsLineIsGone) {
    const ReopenCase& c = GetParam();
    platform::testing::TempFolder folder;
    CountingDriver driver;
    platform::FakeClock clock;
    Link link(driver, clock, folder.file("REMOTERR.LOG"));
    auto instrument = std::make_unique<simulator::Simulator>();
    ASSERT_TRUE(instrument->ok());
    {
        ScopedPorts ports({"", c.foundAtLoad ? instrument->DevicePath() : ""});
        ASSERT_EQ(link.ScanCommPorts(), c.foundAtLoad ? 1 : 0);
    }
    if (c.restarted) instrument = std::make_unique<simulator::Simulator>();
    simulator::Simulator other;
    ASSERT_TRUE(instrument->ok() && other.ok());
    std::vector<std::string> devices(4);
    if (c.answering >= 0) devices[static_cast<std::size_t>(c.answering)] = instrument->DevicePath();
    if (c.other >= 0) devices[static_cast<std::size_t>(c.other)] = other.DevicePath();
    ScopedPorts ports(devices);
    const std::size_t opens = driver.opened.size();

    EXPECT_EQ(link.InitRemoteComm(57600, c.asked | (c.again ? REMOTE_OPEN_AGAIN : 0)), c.result);
    EXPECT_EQ(link.SelectedPort(), c.selected);
    EXPECT_EQ(link.PortOpen(), c.openAfter);
    const std::string log = ReadText(folder.file("REMOTERR.LOG"));
    EXPECT_EQ(CountOf(log, "Calling CloseCommPort from OpenCommPort"), c.closedFirst ? 1 : 0) << log;
    EXPECT_EQ(driver.opened.size(), opens + (c.opened ? 1u : 0u));
    if (c.result == 1) {
        // The instrument on the chosen port answers, and a second call keeps that port.
        link.ClearLinkError();
        EXPECT_EQ(link.RemoteCall(kGetSlaveParameter, kFirmwareVersion, 0), 2032u);
        EXPECT_EQ(link.GetLinkError(), 0);
        EXPECT_EQ(link.InitRemoteComm(57600, 3), 1);
        EXPECT_EQ(link.SelectedPort(), c.selected);
    }
    // The port was never moved to the other instrument.
    EXPECT_TRUE(other.Frames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Roads, Reopen,
    ::testing::Values(
        // Still there: nothing is opened, whichever port is asked for.
        ReopenCase{"AnsweringPortKept", true, false, 1, 0, 0, true, 1, 1, false, false, true},
        ReopenCase{"AnsweringPortKeptUnasked", true, false, 1, 0, 0, false, 1, 1, false, false, true},
        // Died and started again: its own port opened again, not the one asked for.
        ReopenCase{"RestartedFoundOnItsPort", true, true, 1, 0, 0, true, 1, 1, true, true, true},
        // ... but only when asked to: the dead port answers 0 and stays as it is.
        ReopenCase{"RestartedUnaskedNothingOpened", true, true, 1, 0, 0, false, 0, 1, false, false, true},
        // Died and not back yet: the dead port is closed, no other is tried.
        ReopenCase{"RestartedNotBackYet", true, true, -1, 0, 0, true, 0, 1, true, true, false},
        // Nothing found at load: the port asked for is opened ...
        ReopenCase{"NoneAtLoadAskedPortOpened", false, false, 1, -1, 1, true, 1, 1, true, false, true},
        // ... and only that one ...
        ReopenCase{"NoneAtLoadAskedPortMissing", false, false, 0, -1, 2, true, 0, -1, true, false, false},
        // ... and only when asked to: the search's word stands.
        ReopenCase{"NoneAtLoadUnaskedNothingOpened", false, false, 1, -1, 1, false, 0, -1, false, false,
                   false}),
    [](const ::testing::TestParamInfo<ReopenCase>& c) { return std::string(c.param.name); });

// A port whose device is not back yet stays closed and is tried again at the next call.
TEST(Reopen, ADeviceNotBackYetIsTriedAgainAtTheNextCall) {
    platform::testing::TempFolder folder;
    CountingDriver driver;
    platform::FakeClock clock;
    Link link(driver, clock, folder.file("REMOTERR.LOG"));
    {
        simulator::Simulator gone;
        ScopedPorts ports({gone.DevicePath()});
        ASSERT_EQ(link.ScanCommPorts(), 1);
    }
    EXPECT_TRUE(link.HungUp());
    {
        ScopedPorts nothing({});
        EXPECT_EQ(link.InitRemoteComm(57600, REMOTE_OPEN_AGAIN), 0);
        EXPECT_FALSE(link.PortOpen());
        // Requests fail at once, as with no port.
        EXPECT_EQ(link.RemoteCall(kGetSlaveParameter, kFirmwareVersion, 0), 0u);
        EXPECT_EQ(link.GetLinkError(), LINK_ERROR_WRITE);
    }
    simulator::Simulator back;
    ScopedPorts ports({back.DevicePath()});
    EXPECT_EQ(link.InitRemoteComm(57600, REMOTE_OPEN_AGAIN), 1);
    link.ClearLinkError();
    EXPECT_EQ(link.RemoteCall(kGetSlaveParameter, kFirmwareVersion, 0), 2032u);
    EXPECT_EQ(link.SelectedPort(), 0);
}

// The transfer buffer's address is asked of the instrument found again, which may
// have started afresh.
TEST(Reopen, TheTransferAddressIsAskedAgainAfterAReopen) {
    platform::testing::TempFolder folder;
    CountingDriver driver;
    platform::FakeClock clock;
    Link link(driver, clock, folder.file("REMOTERR.LOG"));
    std::uint8_t bytes[4] = {};
    {
        simulator::Simulator gone;
        ScopedPorts ports({gone.DevicePath()});
        ASSERT_EQ(link.ScanCommPorts(), 1);
        ASSERT_EQ(link.ReadTransferBuffer(sizeof bytes, bytes), 1);
        ASSERT_NE(link.TransferAddress(), 0u);
    }
    simulator::Simulator back;
    ScopedPorts ports({back.DevicePath()});
    ASSERT_EQ(link.InitRemoteComm(57600, REMOTE_OPEN_AGAIN), 1);
    EXPECT_EQ(link.TransferAddress(), 0u);
    EXPECT_EQ(link.ReadTransferBuffer(sizeof bytes, bytes), 1);
    const auto frames = back.Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], (std::vector<std::uint8_t>{kGetSlaveParameter, kTransferAddress, 0x00}));
}

}  // namespace
}  // namespace remote::testing
