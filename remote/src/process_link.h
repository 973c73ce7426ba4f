// The one link that the library's C exports work on, and the controls that let
// tests point it at a simulated instrument.
#pragma once

#include <cstdint>

#include "link.h"
#include "platform/clock.h"

namespace remote {

// The link of the exports; waits for a search started at load to end.
Link& ProcessLink();

// The low word of the instrument's reply to `code`.
inline std::int32_t Reply16(int code, std::int32_t a1 = 0, std::int32_t a2 = 0, std::int32_t a3 = 0) {
    return static_cast<std::int32_t>(ProcessLink().RemoteCall(code, a1, a2, a3) & 0xFFFF);
}
// The load entry's search, started on a thread of its own unless a port is chosen.
void StartSearchAtLoad();
// Searches COM1..COM4 again, as at load, when a test has asked for it since the
// last search (remote/remote_search_testing.h).
void SearchAgainWhenAsked();
// Ends a running search early and waits for it (the unload entry).
void StopSearch();
// The port index that a running search tries, -1 when none runs. Never waits.
std::int32_t SearchPort();
PosixPortDriver& ProcessPortDriver();
// Frees the link (the unload entry, after closing the port).
void DestroyProcessLink();

// Replaces the clock of the process link (nullptr: the system clock).
void SetProcessClock(platform::Clock* clock);
// Replaces the driver of the process link (nullptr: the POSIX driver).
void SetProcessDriver(PortDriver* driver);

// Runs `body` and answers its result; an exception becomes `failure`, so none
// crosses the C boundary.
template <typename Result, typename Body>
Result Guarded(Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

}  // namespace remote
