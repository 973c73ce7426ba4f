// Between the table the program calls through and the wait of its instrument calls.
#pragma once

#include <cstdint>
#include <functional>

namespace kessrin::detail {

// Runs `call` through the installed wait; as it is when none is installed.
std::int32_t CallInstrument(const std::function<std::int32_t()>& call);

// Whether a wait is installed: the table then leads the instrument's calls through it.
bool InstrumentWaitInstalled();

// Whether a ScopedStopAskingWhenSilent is installed: the table then looks at the
// link's error around each ask.
bool AskingLatchInstalled();
// True when the calling thread's asks are no longer sent (an earlier ask of its
// scope left the link's error).
bool AskingStopped();
// An ask of the calling thread was sent: the link's error before and after it.
void Asked(std::int32_t errorBefore, std::int32_t errorAfter);

// Builds the table the program calls through again (the wait or the replaced
// table has changed).
void RebindTable();

}  // namespace kessrin::detail
