// The port layer: the search, the open sequence and its log, the bounded writes
// and drains.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "link_fixture.h"
#include "link_log.h"
#include "remote/function_table.h"
#include "remote/remote.h"

namespace remote::testing {
namespace {

// 1700000000 is Tue Nov 14 22:13:20 2023 UTC (the tests run with TZ=UTC); the
// fake clock's wall time moves with its ticks.
std::string At(int seconds) {
    // Good for 0 to 39 seconds only, as the minute is fixed: At(4) gives 22:13:24. The line feed
    // belongs to the text, as with ctime.
    return "Tue Nov 14 22:13:" + std::to_string(20 + seconds) + " 2023\n";
}

TEST(PortLayer, SearchSkipsAbsentPortsAndStopsAtTheInstrument) {
    platform::testing::TempFolder folder;
    simulator::Simulator sim;
    ASSERT_TRUE(sim.ok());
    ScopedPorts ports({"", "", sim.DevicePath(), ""});
    CountingDriver driver;
    platform::FakeClock clock(0, 1'700'000'000);
    Link link(driver, clock, folder.file("REMOTERR.LOG"));

    EXPECT_EQ(link.ScanCommPorts(), 1);
    // Port numbers count from 0, so 2 is COM3.
    EXPECT_EQ(link.SelectedPort(), 2);
    EXPECT_TRUE(link.PortOpen());
    EXPECT_FALSE(link.Scanning());
    EXPECT_EQ(clock.TickMs(), 4000);  // 1 s before each port, 1 s before the query
    ASSERT_EQ(driver.opened.size(), 3u);
    EXPECT_EQ(driver.opened[0], "/nonexistent/parvex-com1");
    EXPECT_EQ(driver.opened[1], "/nonexistent/parvex-com2");
    EXPECT_EQ(driver.opened[2], sim.DevicePath());

    std::string open = "InitRemoteComm called\n\nOpenCommPort called @";
    std::string expected = "----------------\n";
    expected += open + At(1) + " (2.007)\n\n/nonexistent/parvex-com1\n\nOpen comm port failed.\n\n";
    expected += open + At(2) + " (2.007)\n\n/nonexistent/parvex-com2\n\nOpen comm port failed.\n\n";
    expected += open + At(3) + " (2.007)\n\n" + sim.DevicePath() + "\nCOM3 opened at baudrate 57600\n\n";
    // Only the start of the log is compared, because the text after it holds a handle number that
    // the system chooses.
    EXPECT_EQ(ReadText(folder.file("REMOTERR.LOG")).substr(0, expected.size()), expected);
    EXPECT_EQ(CountOf(ReadText(folder.file("REMOTERR.LOG")), "Comm Handle is "), 1);

    // The query the search made: slave parameter 0, index 0.
    auto frames = sim.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (std::vector<std::uint8_t>{0x02, 0x00, 0x00}));

    // Afterwards InitRemoteComm neither reopens nor moves the port.
    EXPECT_EQ(link.InitRemoteComm(57600, 0), 1);
    EXPECT_EQ(driver.opened.size(), 3u);

    // The close line ends with its own line feed, then the entry's.
    EXPECT_TRUE(link.CloseCommPort());
    const std::string log = ReadText(folder.file("REMOTERR.LOG"));
    // Still 4 seconds in: nothing since the query has moved the fake clock.
    const std::string closed = "\nComm port closed @" + At(4) + "\n\n";
    ASSERT_GE(log.size(), closed.size());
    EXPECT_EQ(log.substr(log.size() - closed.size()), closed);
}

TEST(PortLayer, NoDeviceAtAllLeavesEveryRequestFailingWithLinkError1) {
    platform::testing::TempFolder folder;
    ScopedPorts ports({});
    CountingDriver driver;
    platform::FakeClock clock;
    Link link(driver, clock, folder.file("REMOTERR.LOG"));

    EXPECT_EQ(link.ScanCommPorts(), 0);
    EXPECT_EQ(link.SelectedPort(), -1);
    // One second before each of the four ports. No port opened, so there is no extra second before
    // a query.
    EXPECT_EQ(clock.TickMs(), 4000);
    std::string log = ReadText(folder.file("REMOTERR.LOG"));
    EXPECT_EQ(CountOf(log, "\nOpen comm port failed.\n"), 4);
    EXPECT_EQ(CountOf(log, "Link error"), 0);

    // Nothing was opened, and nothing is opened afterwards: the search's word stands.
    EXPECT_EQ(link.InitRemoteComm(57600, 1), 0);
    EXPECT_EQ(driver.opened.size(), 4u);
    // Asked to open it again, the port asked for is tried and is still missing.
    EXPECT_EQ(link.InitRemoteComm(57600, 1 | REMOTE_OPEN_AGAIN), 0);
    ASSERT_EQ(driver.opened.size(), 5u);
    EXPECT_EQ(driver.opened[4], "/nonexistent/parvex-com2");
    EXPECT_FALSE(link.PortOpen());
    for (int code : {2, 72, 73}) {
        // A result of 0 can also be a proper answer, so the link error is what marks the failure.
        EXPECT_EQ(link.RemoteCall(code, 1, 1), 0u);
        EXPECT_EQ(link.GetLinkError(), LINK_ERROR_WRITE);
    }
    std::uint8_t block[8] = {};
    EXPECT_EQ(link.ReadTransferBuffer(sizeof block, block), 0);
    EXPECT_NE(ReadText(folder.file("REMOTERR.LOG")).find("Link error #1 in function 73 @"),
              std::string::npos);
    // With no port open the calls fail before the driver is asked to write.
    EXPECT_EQ(driver.writes, 0);
}

class AnswerOf final : public simulator::Instrument {
public:
    explicit AnswerOf(std::uint32_t version) { SetFirmwareVersion(version); }
};

// The version is judged as a signed 32-bit number: 0x80000000 is the lowest value there is and
// 0xFFFFFFFF is -1, so both fall below zero.
TEST(PortLayer, AFirmwareVersionOfZeroOrBelowCountsAsNoInstrument) {
    for (std::uint32_t version : {0u, 0x80000000u, 0xFFFFFFFFu}) {
        platform::testing::TempFolder folder;
        simulator::Simulator sim(std::make_unique<AnswerOf>(version));
        ScopedPorts ports({sim.DevicePath()});
        CountingDriver driver;
        platform::FakeClock clock;
        Link link(driver, clock, folder.file("REMOTERR.LOG"));
        EXPECT_EQ(link.ScanCommPorts(), 0) << version;
        EXPECT_EQ(link.SelectedPort(), -1);
        EXPECT_FALSE(link.PortOpen());
        // The port did open, so the search has to close it again when the answer does not count;
        // the other three never opened and log no close.
        EXPECT_EQ(CountOf(ReadText(folder.file("REMOTERR.LOG")), "Comm port closed @"), 1);
    }
}

// A driver whose every step can be made to fail.
class ScriptedDriver final : public PortDriver {
public:
    // The handle is a made-up number that no system call ever sees; 7 is what the log is expected
    // to show.
    int Open(const std::string&) override { return failOpen ? -1 : 7; }
    bool Close(int) override {
        ++closes;
        return true;
    }
    bool SetTimeouts(int) override { return !failTimeouts; }
    bool SetLineSettings(int, const LineSettings& s) override {
        // Recorded even when the step is told to fail, so a test can see what the link asked for.
        settings = s;
        return !failState;
    }
    bool GetProperties(int) override { return !failProperties; }
    bool SetQueues(int, std::uint32_t in, std::uint32_t out) override {
        queues = {in, out};
        return !failQueues;
    }
    bool SetEventMask(int) override { return !failMask; }
    long Read(int, std::uint8_t* b, std::size_t) override {
        ++reads;
        // Zero bytes means a silent line. When babbling, each read brings one more byte, so
        // silence never comes.
        if (!babble) return 0;
        b[0] = 0x55;
        return 1;
    }
    // Stale reads go through Read, so `reads` counts both kinds together.
    long ReadStale(int h, std::uint8_t* b, std::size_t n) override { return Read(h, b, n); }
    long Write(int, const std::uint8_t*, std::size_t n) override {
        ++writes;
        // A stuck line takes 0 bytes without reporting an error, which leaves it to the link to
        // decide when to give up.
        return stuck ? 0 : static_cast<long>(n);
    }
    bool HungUp(int) override { return hungUp; }

    bool failOpen = false, failTimeouts = false, failState = false, failProperties = false;
    bool failQueues = false, failMask = false, babble = false, stuck = false, hungUp = false;
    LineSettings settings;
    std::pair<std::uint32_t, std::uint32_t> queues;
    int closes = 0;
    long reads = 0, writes = 0;
};

// A link over a scripted driver, logging into a temporary folder.
struct ScriptedLink {
    std::string Log() const { return ReadText(folder.file("REMOTERR.LOG")); }

    platform::testing::TempFolder folder;
    ScriptedDriver driver;
    platform::FakeClock clock;
    // Must stay last: it is built from the members above, and being destroyed first it can still
    // use the driver and the log folder.
    Link link{driver, clock, folder.file("REMOTERR.LOG")};
};

struct OpenCase {
    const char* name;
    // The ScriptedDriver flag to raise, or null where the baud rate alone causes the failure.
    bool ScriptedDriver::*failure;
    std::uint32_t baud;
    bool opened;
    // What PortOpen says afterwards; a handle may exist even when this is false.
    bool usable;
    const char* logged;
};

// Without a handle, line settings or time-outs the open fails. The later steps are logged when
// refused, and the port is used all the same.
TEST(PortLayer, EachRefusedOpenStepIsLoggedAndOnlyTheFirstThreeStopTheOpen) {
    const OpenCase cases[] = {
        {"open", &ScriptedDriver::failOpen, 57600, false, false, "\nOpen comm port failed.\n\n"},
        {"line text", nullptr, 12345, false, false, "\nBuildCommDCB error.\n\n"},
        {"time-outs", &ScriptedDriver::failTimeouts, 57600, false, false, "\nSetCommTimeouts failed\n\n"},
        {"state", &ScriptedDriver::failState, 57600, true, true, "\nSetCommState failed \n\n"},
        {"properties", &ScriptedDriver::failProperties, 57600, true, true, "\nGetCommProperties failed \n\n"},
        {"queues", &ScriptedDriver::failQueues, 57600, true, true, "\nSetUpComm failed \n\n"},
        {"event mask", &ScriptedDriver::failMask, 57600, true, true, "\nSetCommMask failed \n\n"},
    };
    for (const OpenCase& c : cases) {
        ScriptedLink s;
        Link& link = s.link;
        ScriptedDriver& driver = s.driver;
        if (c.failure) driver.*c.failure = true;
        EXPECT_EQ(link.OpenCommPort(c.baud, 0), c.opened) << c.name;
        EXPECT_EQ(link.PortOpen(), c.usable) << c.name;
        std::string log = s.Log();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(CountOf(log, "Comm Handle is 7\n\n"), c.usable ? 1 : 0) << c.name;
        // A handle left by a half-finished open is closed by the next open.
        if (c.failure != &ScriptedDriver::failOpen) {
            link.OpenCommPort(57600, 0);
            EXPECT_NE(s.Log().find("Calling CloseCommPort from OpenCommPort\n\nComm port closed @"),
                      std::string::npos)
                << c.name;
            EXPECT_EQ(driver.closes, 1) << c.name;
        }
    }
}

TEST(PortLayer, OpenSetsTheLineForTheScanRate) {
    ScriptedLink s;
    Link& link = s.link;
    ScriptedDriver& driver = s.driver;
    ASSERT_TRUE(link.OpenCommPort(57600, 1));
    EXPECT_EQ(driver.settings.baud, 57600u);
    EXPECT_EQ(driver.settings.parity, 'n');
    EXPECT_EQ(driver.settings.dataBits, 8);
    EXPECT_EQ(driver.settings.stopBits, 1);
    // Both queues, in and out, are asked for at 512 bytes.
    EXPECT_EQ(driver.queues, std::make_pair(512u, 512u));
    EXPECT_NE(s.Log().find("COM2 opened at baudrate 57600\n\n"), std::string::npos);
    EXPECT_TRUE(link.CloseCommPort());
    // The second close finds nothing open and says so by returning false.
    EXPECT_FALSE(link.CloseCommPort());
    EXPECT_FALSE(link.PortOpen());
}

TEST(PortLayer, LineSettingsText) {
    LineSettings s;
    EXPECT_TRUE(BuildLineSettings("COM3:57600,n,8,1", s));
    EXPECT_EQ(s.baud, 57600u);
    // Most of these spoil the good text in one place: a field missing, an unknown rate or parity,
    // no port number, nine data bits, a trailing comma, another kind of port.
    for (const char* bad : {"COM3:57600,n,8", "COM3:57601,n,8,1", "COM3:57600,x,8,1", "COM:57600,n,8,1",
                            "COM3:57600,n,9,1", "COM3:57600,n,8,1,", "LPT1:57600,n,8,1", ""}) {
        EXPECT_FALSE(BuildLineSettings(bad, s)) << bad;
    }
}

TEST(PortLayer, WriteRefusesOversizeRequestsAndClosedPorts) {
    ScriptedLink s;
    Link& link = s.link;
    ScriptedDriver& driver = s.driver;
    std::vector<std::uint8_t> bytes(257, 1);
    EXPECT_FALSE(link.WritePortBytes(bytes.data(), 4));  // no port open
    ASSERT_TRUE(link.OpenCommPort(57600, 0));
    // 256 bytes is the most one request may hold. 257 is refused whole, not cut, so the driver
    // sees no write at all.
    EXPECT_FALSE(link.WritePortBytes(bytes.data(), 257));
    EXPECT_EQ(driver.writes, 0);
    EXPECT_TRUE(link.WritePortBytes(bytes.data(), 256));
    // The driver took all 256 bytes at once; a further write would follow only if some were left
    // over.
    EXPECT_EQ(driver.writes, 1);
}

TEST(PortLayer, AWriteThatNeverProgressesEndsWithLinkError1) {
    ScriptedLink s;
    Link& link = s.link;
    ScriptedDriver& driver = s.driver;
    ASSERT_TRUE(link.OpenCommPort(57600, 0));
    driver.stuck = true;
    EXPECT_EQ(link.RemoteCall(72), 0u);
    EXPECT_EQ(link.GetLinkError(), LINK_ERROR_WRITE);
    // The limit is a number of attempts, not a time, so it also holds on a fake clock that stands
    // still.
    EXPECT_EQ(driver.writes, kWriteBudget);
}

// Before sending, the link reads away old bytes until the line is silent. If silence does not come
// the request is not sent, since leftover bytes could be taken for its answer.
TEST(PortLayer, ALineThatNeverFallsSilentEndsTheDrainsWithLinkError1) {
    ScriptedLink s;
    Link& link = s.link;
    ScriptedDriver& driver = s.driver;
    ASSERT_TRUE(link.OpenCommPort(57600, 0));
    driver.babble = true;
    EXPECT_EQ(link.RemoteCall(72), 0u);
    EXPECT_EQ(link.GetLinkError(), LINK_ERROR_WRITE);
    EXPECT_EQ(driver.writes, 0);
    // The drain before the write and the one after the error, each bounded.
    EXPECT_EQ(driver.reads, 2 * (kDrainBudget + 1));

    // Clearing drains the line first, so on a babbling line the error stays. The return value is 0
    // either way; only GetLinkError shows whether it worked.
    EXPECT_EQ(link.ClearLinkError(), 0);
    EXPECT_EQ(link.GetLinkError(), LINK_ERROR_WRITE);
    driver.babble = false;
    EXPECT_EQ(link.ClearLinkError(), 0);
    EXPECT_EQ(link.GetLinkError(), 0);
}

TEST(PortLayer, LogEntriesGoNowhereWhenTheFileCannotBeOpened) {
    ScriptedDriver driver;
    platform::FakeClock clock;
    Link link(driver, clock, "/nonexistent/folder/REMOTERR.LOG");
    EXPECT_FALSE(link.AppendLog("x"));
    // A log that cannot be written must not keep the port from opening.
    EXPECT_TRUE(link.OpenCommPort(57600, 0));
}

TEST(PortLayer, PortsAreTheEnvironmentsDevicesElseTheUsualOnes) {
    const char* defaults[] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB1"};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "PARVEX_COM" + std::to_string(i + 1);
        {
            // Takes away a value the machine may have set, so the default shows. The inner block
            // restores it before the next ScopedEnv saves the old value in its turn.
            ScopedEnv unset(name, std::nullopt);
            EXPECT_EQ(ComPortDevice(i), defaults[i]);
        }
        ScopedEnv set(name, "/dev/pts/77");
        EXPECT_EQ(ComPortDevice(i), "/dev/pts/77");
    }
    // Indexes run from 0 to 3; outside them there is no device, and the answer is an empty path.
    EXPECT_EQ(ComPortDevice(4), "");
    EXPECT_EQ(ComPortDevice(-1), "");
}

// The wait for stale bytes is set as the port's time-outs are applied: only ever
// shortened by the environment, never lengthened, and a malformed value is ignored.
// The wait of the reads that await an answer is never shortened.
TEST(PortLayer, OnlyTheStaleByteWaitIsShortenedAndOnlyByAValidValueWhenThePortOpens) {
    struct Case {
        std::optional<std::string> value;
        int staleWait;
    };
    // 10 ms is the built-in wait. "2" and "0" shorten it, "50" would lengthen it and is held at
    // 10, and "-1" and "2ms" are not valid numbers here.
    const Case cases[] = {{std::nullopt, 10}, {"2", 2},    {"0", 0}, {"50", 10},
                          {"-1", 10},         {"2ms", 10}, {"", 10}};
    simulator::Simulator sim;
    ASSERT_TRUE(sim.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        ScopedEnv wait("PARVEX_COM_READ_WAIT_MS", c.value);
        PosixPortDriver driver;
        const int handle = driver.Open(sim.DevicePath());
        ASSERT_GE(handle, 0);
        // The variable is already set at this point, yet the wait is still 10: it is read by
        // SetTimeouts, not by Open.
        EXPECT_EQ(driver.StaleWaitMs(), 10) << "before the time-outs";
        EXPECT_TRUE(driver.SetTimeouts(handle));
        EXPECT_EQ(driver.StaleWaitMs(), c.staleWait);
        // The wait for an answer stays at 10 whatever the variable says.
        EXPECT_EQ(driver.WaitMs(), 10);
        driver.Close(handle);
    }
}

// An instrument that answers each request a while after it came.
class LateAnswer final : public simulator::Instrument {
protected:
    std::uint32_t Call(int code, const std::vector<std::uint32_t>& args) override {
        // A real sleep, since the driver waits in real time even when the link runs on a fake
        // clock. At 10 ms a read, some 30 reads may come back empty before the answer starts, and
        // the link has to keep listening.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return Instrument::Call(code, args);
    }
};

// With no wait at all for stale bytes, an answer that takes its time is still heard.
TEST(PortLayer, ALateAnswerIsHeardWhateverTheStaleByteWait) {
    platform::testing::TempFolder folder;
    simulator::Simulator sim(std::make_unique<LateAnswer>());
    ASSERT_TRUE(sim.ok());
    ScopedPorts ports({sim.DevicePath()});
    ScopedEnv wait("PARVEX_COM_READ_WAIT_MS", "0");
    PosixPortDriver driver;
    platform::FakeClock clock;
    Link link(driver, clock, folder.file("REMOTERR.LOG"));
    // Opened directly, without the search, so the two calls below are the first requests on the
    // line.
    ASSERT_TRUE(link.OpenCommPort(57600, 0));
    // Asked twice because an answer given up on too early would arrive during the second call and
    // spoil it.
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_EQ(link.RemoteCall(kGetSlaveParameter, kFirmwareVersion, 0), 2032u) << ask;
        EXPECT_EQ(link.GetLinkError(), 0) << ask;
    }
}

TEST(PortLayer, CtimeTextIsTheStandardForm) {
    EXPECT_EQ(CtimeText(1'700'000'000), "Tue Nov 14 22:13:20 2023\n");
    // A day below ten is padded with a space, not a zero, so two spaces stand before the 3. Both
    // texts depend on the tests running with TZ=UTC.
    EXPECT_EQ(CtimeText(1'701'608'400), "Sun Dec  3 13:00:00 2023\n");
}

}  // namespace
}  // namespace remote::testing
