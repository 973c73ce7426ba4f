/*
 * Converts between calendar dates, day serials and formatted text. A serial counts days from
 * 1899-12-30 and holds the time of day as a fraction; both directions go through a day count from
 * 1970-01-01. FormatDate works in passes: it swaps a named format for its pattern, cuts the
 * pattern into tokens, settles which m runs mean minutes, and only then writes the text, since a
 * token's meaning can depend on ones that come later.
 */
#include "platform/vbdate.h"

#include "text_case.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <vector>

namespace platform::vb {

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d) {
    // The year is taken to begin in March, so that a leap day falls at its end. January and
    // February therefore belong to the year before.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: -1 falls in era -1, not 0.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    // With March as month 0, this yields the days before the month: 1 March gives 0 and 1 April
    // 31.
    std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves the zero point from 0000-03-01 to
    // 1970-01-01.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, by the same eras and March-based years.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last day of an era, 146096, becomes
    // 145999 and so stays in year 399 instead of spilling into 400.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Months 10 and 11 of the March-based year are January and February, which is why the next
    // line adds a year for them.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

const std::int64_t kSerialEpoch = daysFromCivil(1899, 12, 30);

std::string two(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// at must not exceed the text's length, or the unsigned subtraction wraps round.
bool startsNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) !=
            std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

struct DateToken {
    char kind;  // d m y h n s, 'a' AM/PM marker, 'L' literal
    int width;  // letters in a run
    std::string text;
};

}  // namespace

// Breaks the seconds down in the process's local time zone. tm counts years from 1900 and months
// from 0, hence the additions.
DateParts LocalDateParts(std::int64_t wallSeconds) {
    std::time_t t = static_cast<std::time_t>(wallSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int Weekday(const DateParts& date) {
    std::int64_t days = daysFromCivil(date.year, date.month, date.day);
    // Sunday is 0. The remainder can be negative, so 11, which is 4 for Thursday plus 7, lifts it
    // above zero: day 0 gives 4 and day -1 gives 3.
    return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

double DateSerial(const DateParts& date) {
    double days = static_cast<double>(daysFromCivil(date.year, date.month, date.day) - kSerialEpoch);
    double time = (date.hour * 3600.0 + date.minute * 60.0 + date.second) / 86400.0;
    // Before the epoch the fraction still counts forward from midnight.
    return days >= 0 ? days + time : days - time;
}

DateParts FromDateSerial(double serial) {
    double whole = std::trunc(serial);
    // Undoes DateSerial's sign rule: -1.25 splits into day -1 and 0.25, which is 06:00.
    double fraction = std::fabs(serial - whole);
    // Rounding can reach a full day: 1.999999 leaves 86399.9 seconds, which becomes 86400 and is
    // carried to midnight of day 2.
    auto seconds = static_cast<std::int64_t>(std::llround(fraction * 86400.0));
    auto days = static_cast<std::int64_t>(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += serial >= 0 ? 1 : -1;
    }
    DateParts p;
    civilFromDays(days + kSerialEpoch, p.year, p.month, p.day);
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    return p;
}

std::string FormatDate(const DateParts& t, std::string_view pattern) {
    // Names match in any letter case. For 14:07:09 on 5 March 2024 this one gives "3/5/2024
    // 2:07:09 PM".
    if (detail::EqualsNoCase(pattern, "General Date")) pattern = "m/d/yyyy h:mm:ss AM/PM";
    if (detail::EqualsNoCase(pattern, "Long Date")) pattern = "dddd, mmmm d, yyyy";
    if (detail::EqualsNoCase(pattern, "Medium Date")) pattern = "dd-mmm-yy";
    if (detail::EqualsNoCase(pattern, "Short Date")) pattern = "m/d/yyyy";
    if (detail::EqualsNoCase(pattern, "Long Time")) pattern = "h:mm:ss AM/PM";
    if (detail::EqualsNoCase(pattern, "Medium Time")) pattern = "hh:mm AM/PM";
    if (detail::EqualsNoCase(pattern, "Short Time")) pattern = "hh:mm";

    std::vector<DateToken> toks;
    bool twelveHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        // The marker is taken whole, so that the m inside it is not read as a month.
        if (startsNoCase(pattern, i, "am/pm") || startsNoCase(pattern, i, "a/p")) {
            std::size_t len = startsNoCase(pattern, i, "am/pm") ? 5 : 3;
            toks.push_back({'a', static_cast<int>(len), std::string(pattern.substr(i, len))});
            twelveHour = true;
            i += len;
        } else if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's') {
            std::size_t j = i;
            while (j < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[j])) == c) ++j;
            toks.push_back({c, static_cast<int>(j - i), {}});
            i = j;
        } else if (c == '"') {
            std::size_t end = pattern.find('"', i + 1);
            // An unclosed quote runs to the end of the pattern.
            if (end == std::string_view::npos) end = pattern.size();
            toks.push_back({'L', 0, std::string(pattern.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            // The character after a backslash is literal; a backslash at the very end stands for
            // itself.
            toks.push_back({'L', 0, std::string(1, pattern[i + 1])});
            i += 2;
        } else {
            toks.push_back({'L', 0, std::string(1, pattern[i])});
            ++i;
        }
    }
    // An m right after an hour or right before seconds is minutes.
    for (std::size_t i = 0; i < toks.size(); ++i) {
        // Runs of three or more name a month and stay so. In "m/d/yyyy h:mm:ss" the first m is
        // followed by d and remains the month, while mm follows h and becomes n.
        if (toks[i].kind != 'm' || toks[i].width > 2) continue;
        // Literals are skipped on both sides, so a colon does not hide the neighbouring hour or
        // seconds.
        int prev = static_cast<int>(i) - 1;
        while (prev >= 0 && toks[static_cast<std::size_t>(prev)].kind == 'L') --prev;
        std::size_t next = i + 1;
        while (next < toks.size() && toks[next].kind == 'L') ++next;
        if ((prev >= 0 && toks[static_cast<std::size_t>(prev)].kind == 'h') ||
            (next < toks.size() && toks[next].kind == 's'))
            toks[i].kind = 'n';
    }

    std::string out;
    // Hours 0 and 12 both show as 12, and 13 as 1.
    int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    for (const DateToken& k : toks) {
        switch (k.kind) {
            case 'd':
                if (k.width == 1)
                    out += std::to_string(t.day);
                else if (k.width == 2)
                    out += two(t.day);
                else if (k.width == 3)
                    out += std::string(kDays[Weekday(t)]).substr(0, 3);
                else
                    out += kDays[Weekday(t)];
                break;
            case 'm':
                if (k.width == 1)
                    out += std::to_string(t.month);
                else if (k.width == 2)
                    out += two(t.month);
                else if (k.width == 3)
                    out += std::string(kMonths[(t.month - 1) % 12]).substr(0, 3);
                else
                    out += kMonths[(t.month - 1) % 12];
                break;
            case 'y':
                // One or two letters give two digits, 2005 as 05; longer runs give the full year.
                if (k.width <= 2)
                    out += two(t.year % 100);
                else
                    out += std::to_string(t.year);
                break;
            case 'h': {
                // A marker anywhere in the pattern, even after the hour, switches to the 12-hour
                // form.
                int h = twelveHour ? hour12 : t.hour;
                out += k.width == 1 ? std::to_string(h) : two(h);
                break;
            }
            case 'n':
                out += k.width == 1 ? std::to_string(t.minute) : two(t.minute);
                break;
            case 's':
                out += k.width == 1 ? std::to_string(t.second) : two(t.second);
                break;
            case 'a': {
                bool pm = t.hour >= 12;
                // The first letter of the marker sets the case for the whole of it.
                bool upper = std::isupper(static_cast<unsigned char>(k.text[0])) != 0;
                // Width 5 is the am/pm form, width 3 the a/p form.
                std::string marker = k.width == 5 ? (pm ? "PM" : "AM") : (pm ? "P" : "A");
                if (!upper)
                    for (char& ch : marker)
                        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                out += marker;
                break;
            }
            default:
                out += k.text;
                break;
        }
    }
    return out;
}

}  // namespace platform::vb
