// The shared library as the program loads it: the search runs in its load entry,
// only the C functions are visible, and unloading closes the port.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "link_fixture.h"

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

TEST(LoadedLibrary, SearchesAtLoadAndClosesTheLineAtUnload) {
    ScopedEnv shortPauses("PARVEX_SCAN_PAUSE_MS", "5");
    platform::testing::TempFolder folder;
    simulator::Simulator sim;
    ASSERT_TRUE(sim.ok());
    ScopedPorts ports({"", "", sim.DevicePath(), ""});
    ScopedDirectory here(folder.path());  // the log goes to the current directory
    ASSERT_TRUE(here.ok());

    // The search pauses as PARVEX_SCAN_PAUSE_MS says (the test environment shortens them).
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

    sim.ClearFrames();
    EXPECT_EQ(getSlaveParameter(0, 0), 2032);
    EXPECT_EQ(getRemoteError(), 0);
    EXPECT_EQ(initRemoteComm(57600, 0), 1);  // cannot move the port
    EXPECT_EQ(getSlaveParameter(0, 0), 2032);
    EXPECT_EQ(sim.Frames().size(), 2u);

    std::string log = ReadText(folder.file("REMOTERR.LOG"));
    EXPECT_EQ(CountOf(log, "\nOpen comm port failed.\n"), 2);
    EXPECT_NE(log.find("COM3 opened at baudrate 57600"), std::string::npos);
    EXPECT_EQ(log.find("parvex-com4"), std::string::npos);

    ASSERT_EQ(::dlclose(library), 0);
    EXPECT_EQ(CountOf(ReadText(folder.file("REMOTERR.LOG")), "Comm port closed @"), 1);
}

}  // namespace
}  // namespace remote::testing
