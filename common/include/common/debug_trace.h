// The debugger's trace output: short lines that say where the program is ("Ruxo:
// frmLibrary:Form_Load"), for a developer watching it. Every layer writes through
// the one hook; with none installed the lines go to the standard error stream.
#pragma once

#include <functional>
#include <string>

namespace common {

using DebugTraceHook = std::function<void(const std::string&)>;

void DebugTrace(const std::string& line);
// Installs `hook` (empty: the standard error stream again); answers the previous one.
DebugTraceHook SetDebugTraceHook(DebugTraceHook hook);

}  // namespace common
