// The link's own text log, "REMOTERR.LOG" in the program folder.
#pragma once

#include <cstdint>
#include <string>

namespace remote {

inline constexpr const char* kLogFileName = "REMOTERR.LOG";
inline constexpr const char* kLibraryVersionText = "2.007";

// Appends `text` and a line feed; the file is opened and closed for every entry.
// False when the file cannot be opened (the entry is lost).
bool AppendLogLine(const std::string& text, const std::string& file);

// The standard ctime form of a wall-clock second in local time, ending in a line
// feed ("Sun Dec 13 18:46:33 2026\n"), independent of the process locale.
std::string CtimeText(std::int64_t wallSeconds);

}  // namespace remote
