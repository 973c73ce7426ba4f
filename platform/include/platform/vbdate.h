// Date and time texts in the program's fixed (English, locale-independent) form:
// the named formats ("General Date", "Long Date", "Medium Date", "Short Date",
// "Long Time", "Medium Time", "Short Time") and the patterns of d, m, y, h, n, s
// with AM/PM markers ("dddd, mmm d yyyy", "hh:mm:ss", "h:m:s", "hhmm").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::vb {

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    bool operator==(const DateParts&) const = default;
};

// The local date and time of a wall-clock reading (seconds since 1970 UTC).
DateParts LocalDateParts(std::int64_t wallSeconds);
// 0 Sunday .. 6 Saturday.
int Weekday(const DateParts& date);

// Date serials as the data files keep them: days since 1899-12-30, the fraction
// being the time of day (whole seconds, rounded).
double DateSerial(const DateParts& date);
DateParts FromDateSerial(double serial);

std::string FormatDate(const DateParts& date, std::string_view pattern);

}  // namespace platform::vb
