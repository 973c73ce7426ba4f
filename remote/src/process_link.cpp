#include "process_link.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/paths.h"
#include "remote/remote.h"
#include "remote/remote_search_testing.h"
#include "remote_testing.h"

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

// Sleeps through a test's pause function when one is set. A pause ends early
// when the library is unloaded during the search. The search may still run while
// the process ends and its static objects go: this clock uses none.
class PausableClock final : public platform::Clock {
public:
    std::int64_t TickMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    std::int64_t WallSeconds() override {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
    void SleepMs(std::int64_t ms) override {
        if (auto* pause = pause_.load()) {
            pause(static_cast<std::int32_t>(ms));
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(PauseAtLoad(ms)), [this] { return abandoned_; });
    }
    void Abandon() {
        std::lock_guard<std::mutex> lock(mutex_);
        abandoned_ = true;
        wake_.notify_all();
    }
    std::atomic<void (*)(std::int32_t)> pause_{nullptr};

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool abandoned_ = false;
};

// The link log sits in the program folder beside the diagnostics file. The
// library loads before the program has made its folder, so the folder itself is
// made here (its subfolders and their default files are the program's business).
// A folder the program refuses is neither made nor written in: no log then.
std::string DefaultLogFile() {
    if (platform::paths::MakeProgramFolder() == platform::paths::kProgramFolderNotHeld) return {};
    return platform::paths::Join(platform::paths::ProgramFolder(), kLogFileName);
}

// Made on first use and destroyed only by the unload entry, after it has closed
// the port: static destructors would run before it.
PausableClock* g_clock = nullptr;
PosixPortDriver* g_driver = nullptr;
Link* g_link = nullptr;

// The search that the load entry starts runs on a thread of its own, so that the
// loading program can show a window while it pauses and waits for answers. Every
// export waits for it to end before it touches the link: nothing else reaches the
// port while the search runs, and the traffic on the line is that of a search
// made inside the load.
std::thread* g_search = nullptr;
std::mutex g_searchMutex;
// Set before the search thread starts and cleared when its search has ended.
std::atomic<bool> g_searching{false};

Link& TheLink();

PausableClock& DefaultClock() {
    if (g_clock == nullptr) g_clock = new PausableClock;
    return *g_clock;
}

// The test control of remote/remote_search_testing.h: the value of its variable
// when the library last searched (at load, or when a test asked again).
long SearchAgainValue() {
    const char* text = std::getenv(REMOTE_SEARCH_AGAIN_VARIABLE);
    return text != nullptr ? std::strtol(text, nullptr, 10) : 0;
}
std::atomic<long> g_searchedFor{0};

}  // namespace

PosixPortDriver& ProcessPortDriver() {
    if (g_driver == nullptr) g_driver = new PosixPortDriver;
    return *g_driver;
}

namespace {

Link& TheLink() {
    if (g_link == nullptr) {
        g_link = new Link(ProcessPortDriver(), DefaultClock(), DefaultLogFile());
        g_link->SetLogFileAtOpen(DefaultLogFile);
    }
    return *g_link;
}

void WaitForSearch() {
    std::lock_guard<std::mutex> lock(g_searchMutex);
    if (g_search == nullptr || g_search->get_id() == std::this_thread::get_id()) return;
    if (g_search->joinable()) g_search->join();
    delete g_search;
    g_search = nullptr;
}

}  // namespace

Link& ProcessLink() {
    WaitForSearch();
    return TheLink();
}

void StartSearchAtLoad() {
    Link& link = TheLink();
    g_searchedFor = SearchAgainValue();
    if (link.SelectedPort() != -1) return;
    std::lock_guard<std::mutex> lock(g_searchMutex);
    if (g_search != nullptr) return;
    g_searching = true;
    try {
        g_search = new std::thread([&link] {
            Guarded<int>(0, [&link] {
                link.ScanCommPorts();
                return 0;
            });
            g_searching = false;
        });
    } catch (...) {
        // No thread to be had: search here, as the load always did.
        g_search = nullptr;
        link.ScanCommPorts();
        g_searching = false;
    }
}

void SearchAgainWhenAsked() {
    const long asked = SearchAgainValue();
    if (asked == g_searchedFor) return;
    g_searchedFor = asked;
    Link& link = ProcessLink();
    // As a new load finds the line: no port, no choice, no link error.
    link.Reset();
    link.ScanCommPorts();
}

void StopSearch() {
    if (g_link != nullptr) g_link->Abandon();
    if (g_clock != nullptr) g_clock->Abandon();
    WaitForSearch();
}

std::int32_t SearchPort() {
    if (!g_searching || g_link == nullptr) return -1;
    return std::max(0, g_link->SearchPort());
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

std::int32_t RemoteTestRescan(void) {
    return Guarded<std::int32_t>(0, [] {
        ProcessLink().Reset();
        return ProcessLink().ScanCommPorts();
    });
}

void RemoteTestSetPause(void (*pause)(std::int32_t ms)) {
    remote::DefaultClock().pause_ = pause;
}

void RemoteTestSetLogFile(const char* path) {
    Guarded<int>(0, [path] {
        if (path != nullptr) {
            ProcessLink().SetLogFile(path);
        } else {
            ProcessLink().SetLogFile(remote::DefaultLogFile());
            ProcessLink().SetLogFileAtOpen(remote::DefaultLogFile);
        }
        return 0;
    });
}

std::int32_t RemoteSearchPort(void) {
    return remote::SearchPort();
}

void RemoteTestSetReadWait(std::int32_t ms) {
    remote::ProcessPortDriver().SetWaitMs(ms < 0 ? 0 : ms);
}

}  // extern "C"
