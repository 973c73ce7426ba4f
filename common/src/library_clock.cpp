/*
 * Answers wall-clock seconds from a replaceable source, or from the platform's system clock while
 * none is set; setting an empty function restores that fallback.
 */
#include "common/library_clock.h"

#include "platform/clock.h"

#include <utility>

namespace common {

namespace {

std::function<std::int64_t()>& source() {
    static std::function<std::int64_t()> s;
    return s;
}

}  // namespace

std::int64_t LibrarySystemTime() {
    if (source()) return source()();
    return platform::SystemClock::Instance().WallSeconds();
}

void SetLibrarySystemTimeSource(std::function<std::int64_t()> s) {
    source() = std::move(s);
}

// Captures the clock by reference, so it must outlive its use here.
void SetLibrarySystemTimeClock(platform::Clock& clock) {
    source() = [&clock] { return clock.WallSeconds(); };
}

}  // namespace common
