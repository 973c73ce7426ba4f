#include "process_link.h"

#include <algorithm>
#include <cstdlib>

#include "remote/remote_testing.h"

namespace remote {
namespace {

// The search's pauses at load time, when PARVEX_SCAN_PAUSE_MS gives a shorter one
// (test programs that load the library set it: a test cannot reach the clock
// before the load entry runs).
std::int64_t PauseAtLoad(std::int64_t ms) {
    const char* text = std::getenv("PARVEX_SCAN_PAUSE_MS");
    if (text == nullptr || *text == '\0') return ms;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0) return ms;
    return std::min<std::int64_t>(value, ms);
}

// Sleeps through a test's pause function when one is set.
class PausableClock final : public platform::Clock {
public:
    std::int64_t TickMs() override { return platform::SystemClock::Instance().TickMs(); }
    std::int64_t WallSeconds() override { return platform::SystemClock::Instance().WallSeconds(); }
    void SleepMs(std::int64_t ms) override {
        if (pause_ != nullptr) {
            pause_(static_cast<std::int32_t>(ms));
        } else {
            platform::SystemClock::Instance().SleepMs(PauseAtLoad(ms));
        }
    }
    void (*pause_)(std::int32_t) = nullptr;
};

// Made on first use and destroyed only by the unload entry, after it has closed
// the port: static destructors would run before it.
PausableClock* g_clock = nullptr;
PosixPortDriver* g_driver = nullptr;
Link* g_link = nullptr;

PausableClock& DefaultClock() {
    if (g_clock == nullptr) g_clock = new PausableClock;
    return *g_clock;
}

}  // namespace

PosixPortDriver& ProcessPortDriver() {
    if (g_driver == nullptr) g_driver = new PosixPortDriver;
    return *g_driver;
}

Link& ProcessLink() {
    if (g_link == nullptr) g_link = new Link(ProcessPortDriver(), DefaultClock());
    return *g_link;
}

void DestroyProcessLink() {
    delete g_link;
    delete g_driver;
    delete g_clock;
    g_link = nullptr;
    g_driver = nullptr;
    g_clock = nullptr;
}

void SetProcessClock(platform::Clock* clock) {
    ProcessLink().SetClock(clock != nullptr ? *clock : DefaultClock());
}

void SetProcessDriver(PortDriver* driver) {
    ProcessLink().SetDriver(driver != nullptr ? *driver : ProcessPortDriver());
}

}  // namespace remote

using remote::Guarded;
using remote::ProcessLink;

extern "C" {

REMOTE_API std::int32_t RemoteTestRescan(void) {
    return Guarded<std::int32_t>(0, [] {
        ProcessLink().Reset();
        return ProcessLink().ScanCommPorts();
    });
}

REMOTE_API void RemoteTestSetPause(void (*pause)(std::int32_t ms)) {
    remote::DefaultClock().pause_ = pause;
}

REMOTE_API void RemoteTestSetLogFile(const char* path) {
    Guarded<int>(0, [path] {
        ProcessLink().SetLogFile(path != nullptr ? path : remote::kLogFileName);
        return 0;
    });
}

REMOTE_API void RemoteTestSetReadWait(std::int32_t ms) {
    remote::ProcessPortDriver().SetWaitMs(ms < 0 ? 0 : ms);
}

}  // extern "C"
