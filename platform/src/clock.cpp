/*
 * Supplies monotonic milliseconds for measuring intervals, wall-clock seconds since the epoch and
 * a sleep, through one shared instance built on first use.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {

std::int64_t SystemClock::TickMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::WallSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMs(std::int64_t ms) {
    // Zero and negative waits return at once.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

SystemClock& SystemClock::Instance() {
    static SystemClock clock;
    return clock;
}

}  // namespace platform
