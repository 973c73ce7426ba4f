// Between the table the program calls through and the wait of its instrument calls.
#pragma once

#include <cstdint>
#include <functional>

namespace kessrin::detail {

// Runs `call` through the installed wait; as it is when none is installed.
std::int32_t CallInstrument(const std::function<std::int32_t()>& call);

// Whether a wait is installed: the table then leads the instrument's calls through it.
bool InstrumentWaitInstalled();

// Builds the table the program calls through again (the wait or the replaced
// table has changed).
void RebindTable();

}  // namespace kessrin::detail
