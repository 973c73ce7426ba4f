// The shared library as the program loads it: the search runs in its load entry,
// only the C functions are visible, and unloading closes the port.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dynamic_exports.h"
#include "link_fixture.h"
#include "platform/files.h"

namespace remote::testing {
namespace {

class ScopedDirectory {
public:
    explicit ScopedDirectory(const std::string& path) {
        char buf[4096];
        if (::getcwd(buf, sizeof buf) != nullptr) old_ = buf;
        ok_ = ::chdir(path.c_str()) == 0;
    }
    ~ScopedDirectory() {
        if (!old_.empty() && ::chdir(old_.c_str()) != 0) std::abort();
    }
    bool ok() const { return ok_; }

private:
    std::string old_;
    bool ok_ = false;
};

TEST(LoadedLibrary, SearchesBehindTheLoadAndClosesTheLineAtUnload) {
    // Pauses long enough that the search is still running when the load returns.
    ScopedEnv pauses("PARVEX_SCAN_PAUSE_MS", "150");
    platform::testing::TempFolder folder;
    platform::testing::TempFolder elsewhere;
    ScopedEnv home("PARVEX_HOME", (folder.path() + "/Parvex").c_str());
    simulator::Simulator sim;
    ASSERT_TRUE(sim.ok());
    ScopedPorts ports({"", "", sim.DevicePath(), ""});
    ScopedDirectory here(elsewhere.path());
    ASSERT_TRUE(here.ok());

    void* library = ::dlopen(REMOTE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    EXPECT_EQ(::dlsym(library, "ScanCommPorts"), nullptr);  // only the C interface is visible
    EXPECT_EQ(::dlsym(library, "_ZN6remote11ProcessLinkEv"), nullptr);
    auto getSlaveParameter =
        reinterpret_cast<std::int32_t (*)(std::int32_t, std::int32_t)>(::dlsym(library, "GetSlaveParameter"));
    auto initRemoteComm =
        reinterpret_cast<std::int32_t (*)(std::int32_t, std::int32_t)>(::dlsym(library, "InitRemoteComm"));
    auto getRemoteError = reinterpret_cast<std::int32_t (*)()>(::dlsym(library, "GetRemoteError"));
    ASSERT_NE(getSlaveParameter, nullptr);
    ASSERT_NE(initRemoteComm, nullptr);
    ASSERT_NE(getRemoteError, nullptr);

    // The load has returned within the first pause: the search has not reached COM3 yet.
    EXPECT_TRUE(sim.Frames().empty());

    // A call waits for the search; the line saw only the search's one query.
    EXPECT_EQ(getRemoteError(), 0);
    ASSERT_EQ(sim.Frames().size(), 1u);
    EXPECT_EQ(sim.Frames()[0], (std::vector<std::uint8_t>{0x02, 0x00, 0x00}));

    sim.ClearFrames();
    EXPECT_EQ(getSlaveParameter(0, 0), 2032);
    EXPECT_EQ(getRemoteError(), 0);
    EXPECT_EQ(initRemoteComm(57600, 0), 1);  // cannot move the port
    EXPECT_EQ(getSlaveParameter(0, 0), 2032);
    EXPECT_EQ(sim.Frames().size(), 2u);

    // The log is in the program folder, not in the current directory.
    const std::string logFile = folder.path() + "/Parvex/REMOTERR.LOG";
    EXPECT_FALSE(platform::files::Exists(elsewhere.file("REMOTERR.LOG")));
    std::string log = ReadText(logFile);
    EXPECT_EQ(CountOf(log, "\nOpen comm port failed.\n"), 2);
    EXPECT_NE(log.find("COM3 opened at baudrate 57600"), std::string::npos);
    EXPECT_EQ(log.find("parvex-com4"), std::string::npos);

    ASSERT_EQ(::dlclose(library), 0);
    EXPECT_EQ(CountOf(ReadText(logFile), "Comm port closed @"), 1);
}

TEST(LoadedLibrary, AnUnloadDuringTheSearchEndsItWithoutWaitingForIt) {
    // Pauses that would take a minute if the unload waited for them.
    ScopedEnv pauses("PARVEX_SCAN_PAUSE_MS", "15000");
    platform::testing::TempFolder folder;
    ScopedEnv home("PARVEX_HOME", folder.path().c_str());
    ScopedPorts ports({});

    void* library = ::dlopen(REMOTE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    ASSERT_EQ(::dlclose(library), 0);
    // The unload came during the first pause: no port was tried.
    const std::string log = ReadText(folder.file("REMOTERR.LOG"));
    EXPECT_EQ(log.rfind("----------------", 0), 0u);
    EXPECT_EQ(CountOf(log, "OpenCommPort called"), 0);
}

// The interface: the ten operations the instrument library binds, then the 25 with
// no caller in the program, then the asking latch the program sets around an action.
constexpr const char* kInterface[] = {
    "InitRemoteComm",    "GetSlaveParameter", "InstrumentControl", "GetInstrumentStatus", "ClearRunProtocol",
    "GetHeadStatus2",    "StoreRunProtocol2", "GetRemoteError",    "ClearRemoteError",    "GetDLLName",
    "SetSlaveParameter", "GetHeadStatus",     "StoreRunProtocol",  "StoreProtocol",       "StoreProtocol2",
    "InsertProtocol",    "InsertProtocol2",   "InsertFolder",      "InsertUser",          "GetProtocol",
    "GetProtocol2",      "GetUser",           "GetFolder",         "GetFolderHandle",     "GetProtocolHandle",
    "GetUserHandle",     "GetItemCount",      "GetItemList",       "GetItemName",         "GetItemType",
    "DeleteItem",        "GetPCRVersion",     "GetPCRSerNum",      "GetDLLVersion",       "GetDLLName2",
    "SetAskingLatch",    "GetAskingLatch"};

TEST(LoadedLibrary, ExportsExactlyTheOperationsOfItsInterface) {
    const std::set<std::string> exported = platform::testing::DynamicExportsOf(REMOTE_LIBRARY_PATH);
    const std::set<std::string> interface(std::begin(kInterface), std::end(kInterface));
    ASSERT_EQ(interface.size(), 37U);
    for (const std::string& name : exported)
        EXPECT_TRUE(interface.count(name) != 0) << "exported beyond the interface: " << name;
    for (const std::string& name : interface)
        EXPECT_TRUE(exported.count(name) != 0) << "not exported: " << name;
}

}  // namespace
}  // namespace remote::testing
