/*
 * Appends entries to a text log and renders wall-clock seconds as local-time stamps.
 */
#include "link_log.h"

#include "platform/files.h"

#include <cstdio>
#include <ctime>

namespace remote {

bool AppendLogLine(const std::string& text, const std::string& file) {
    std::FILE* f = std::fopen(platform::files::SystemPath(file).c_str(), "a+");
    if (f == nullptr) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fputc('\n', f) != EOF;
    // Buffered text may be written out only at the close, so its result counts too; fclose stands
    // first so that a failed write still closes the file.
    return std::fclose(f) == 0 && ok;
}

std::string CtimeText(std::int64_t wallSeconds) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = static_cast<std::time_t>(wallSeconds);
    std::tm tm{};
    if (::localtime_r(&t, &tm) == nullptr || tm.tm_wday < 0 || tm.tm_wday > 6 || tm.tm_mon < 0 ||
        tm.tm_mon > 11) {
        return "??? ??? ?? ??:??:?? ????\n";
    }
    char buf[64];
    // The day is padded with spaces, the time with zeros: 7 o'clock on 5 December gives "Dec  5
    // 07:00:00".
    std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[tm.tm_wday], kMonths[tm.tm_mon],
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
    return buf;
}

}  // namespace remote
