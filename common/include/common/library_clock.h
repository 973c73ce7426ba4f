// The instrument library's clock (whole seconds since 1970-01-01 UTC), which run
// times and timed diagnostics lines are measured on. The program binds it to the
// library at start-up; until then, and in tests, it reads a platform clock.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {
class Clock;
}

namespace common {

std::int64_t LibrarySystemTime();

// Installs the source; an empty function goes back to the system clock.
void SetLibrarySystemTimeSource(std::function<std::int64_t()> source);

// Reads `clock`'s wall seconds (tests; the clock must outlive its use).
void SetLibrarySystemTimeClock(platform::Clock& clock);

}  // namespace common
