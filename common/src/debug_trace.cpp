/*
 * Sends trace lines to one installed hook, or to the standard error stream while none is set.
 */
#include "common/debug_trace.h"

#include <cstdio>
#include <utility>

namespace common {

namespace {
DebugTraceHook& hook() {
    static DebugTraceHook installed;
    return installed;
}
}  // namespace

void DebugTrace(const std::string& line) {
    if (const DebugTraceHook& h = hook()) {
        h(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// Answers the previous hook so that a caller can restore it.
DebugTraceHook SetDebugTraceHook(DebugTraceHook next) {
    return std::exchange(hook(), std::move(next));
}

}  // namespace common
