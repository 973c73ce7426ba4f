/*
 * Checks date formatting by pattern and by name, and the conversion between calendar parts and
 * serial numbers, which count days from 30 December 1899 with the time of day as the fraction.
 */
#include "platform/vbdate.h"

#include <gtest/gtest.h>

using namespace platform::vb;

TEST(VbDate, PatternsAndNamedFormats) {
    DateParts afternoon{2003, 3, 12, 13, 5, 9};
    DateParts morning{2026, 12, 3, 0, 7, 30};
    // "mm" means minutes right after an hour and the month elsewhere, so "hhmm" gives 1305 but
    // "dd-mm-yyyy" gives 03-12-2026; "nn" is minutes anywhere. Names match in any case.
    struct Case {
        DateParts date;
        const char* pattern;
        const char* text;
    } cases[] = {
        {afternoon, "dddd, mmm d yyyy", "Wednesday, Mar 12 2003"},
        {afternoon, "hh:mm:ss", "13:05:09"},
        {afternoon, "h:m:s", "13:5:9"},
        {afternoon, "hhmm", "1305"},
        {afternoon, "nn:ss", "05:09"},
        {afternoon, "Medium Date", "12-Mar-03"},
        {afternoon, "medium date", "12-Mar-03"},
        {afternoon, "Long Date", "Wednesday, March 12, 2003"},
        {afternoon, "Short Date", "3/12/2003"},
        {afternoon, "Medium Time", "01:05 PM"},
        {afternoon, "Long Time", "1:05:09 PM"},
        {afternoon, "Short Time", "13:05"},
        {afternoon, "General Date", "3/12/2003 1:05:09 PM"},
        {morning, "Medium Time", "12:07 AM"},
        {morning, "h:mm a/p", "12:07 a"},
        {morning, "dd-mm-yyyy", "03-12-2026"},
        {morning, "ddd d \"of\" mmmm", "Thu 3 of December"},
        {morning, "m/d/yy", "12/3/26"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDate(c.date, c.pattern), c.text) << c.pattern;
}

TEST(VbDate, SerialsAndWeekdays) {
    EXPECT_EQ(DateSerial({1899, 12, 30, 0, 0, 0}), 0.0);
    EXPECT_EQ(DateSerial({1900, 1, 1, 12, 0, 0}), 2.5);
    EXPECT_EQ(DateSerial({2003, 3, 12, 0, 0, 0}), 37692.0);
    DateParts back = FromDateSerial(DateSerial({2003, 3, 12, 13, 5, 9}));
    EXPECT_EQ(back, (DateParts{2003, 3, 12, 13, 5, 9}));
    // The fraction is about 86399.999 seconds, which rounds to 86400 and so carries into the next
    // day.
    EXPECT_EQ(FromDateSerial(37692.99999999), (DateParts{2003, 3, 13, 0, 0, 0})) << "rounds to whole seconds";
    // The fraction counts forward from midnight even below zero: day -1 is 29 December, and 0.25
    // of a day is 06:00.
    EXPECT_EQ(FromDateSerial(-1.25), (DateParts{1899, 12, 29, 6, 0, 0}));
    // Weekdays count from Monday as 1, so this Wednesday is 3 and a Saturday is 6.
    EXPECT_EQ(Weekday({2003, 3, 12, 0, 0, 0}), 3);
    EXPECT_EQ(Weekday({1970, 1, 1, 0, 0, 0}), 4);
    EXPECT_EQ(Weekday({1899, 12, 30, 0, 0, 0}), 6);
    EXPECT_EQ(LocalDateParts(0), (DateParts{1970, 1, 1, 0, 0, 0})) << "tests run with TZ=UTC";
}
