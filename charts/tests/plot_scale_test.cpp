/*
 * Checks how axis limits for the amplification plot are chosen: the default scale, the lists of
 * permitted limits, the widening of a data range to values on those lists, and the decade
 * arithmetic for logarithmic axes. The functions fill a record or list that the caller passes in,
 * so the tests start these with junk to expose a field or entry left behind.
 */
#include "charts/plot_scale.h"

#include "capture.h"

#include <gtest/gtest.h>

namespace charts {
namespace {

using namespace modDDPCRAmpCycle;

TEST(PlotScale, AFreshAmplificationScaleIsLinearFiftyCyclesAndMinus200To5000) {
    PlotScaleRec scale{-1, 1, 2, 3, 4};
    InitPlotScaleRecAC(scale);
    EXPECT_EQ(scale, (PlotScaleRec{0, 0, 50, -200, 5000}));
}

TEST(PlotScale, ExtentListsReplaceWhatTheCallerHeld) {
    // Three leftover entries: a function that appended instead of replacing would give 123.
    std::vector<double> list(3, 42.0);
    LoadRepeatExtentListAC(list, kExtentBegin);
    ASSERT_EQ(list.size(), 120u);
    EXPECT_EQ(list.front(), 0);
    EXPECT_EQ(list[1], 5);
    EXPECT_EQ(list.back(), 595);
    // The other kind of list is shifted by one step of 5, so it runs from 5 to 600 instead of 0 to
    // 595.
    LoadRepeatExtentListAC(list, 7);
    ASSERT_EQ(list.size(), 120u);
    EXPECT_EQ(list.front(), 5);
    EXPECT_EQ(list.back(), 600);

    struct Case {
        std::int16_t kind, log;
        std::size_t count;
        double first, last;
    };
    // Kind 1 lists lower limits and kind 2 upper ones. With the log flag at -1 both hold six
    // decades, the second starting one decade higher.
    for (const Case c : {Case{1, -1, 6, 1, 100000}, Case{2, -1, 6, 10, 1000000}, Case{1, 0, 21, -200, 500000},
                         Case{2, 0, 16, 10, 1000000}}) {
        LoadRFUExtentListAC(list, c.kind, c.log);
        ASSERT_EQ(list.size(), c.count) << c.kind << " " << c.log;
        EXPECT_EQ(list.front(), c.first);
        EXPECT_EQ(list.back(), c.last);
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    }
    LoadRFUExtentListAC(list, 1, 0);
    EXPECT_EQ(std::vector<double>(list.begin(), list.begin() + 7),
              (std::vector<double>{-200, -100, -50, -20, -10, 0, 10}));
}

TEST(PlotScale, ADataRangeWidensOutwardToListValues) {
    struct Case {
        std::int16_t log;
        PlotRangeRec range;  // enabled, XMax, XMin, YMax, YMin
        PlotScaleRec expected;
    };
    // The range lists each maximum before its minimum, the scale the other way round. In the first
    // row 41.7 goes up to 45, 3.2 down to 0 and 4200 up to 5000, while -250 stops at -200, the
    // lowest value on the list. In the third row the reversed X limits are fitted separately,
    // giving 595 and 5.
    const Case cases[] = {
        {0, {-1, 41.7, 3.2, 4200, -250}, {0, 0, 45, -200, 5000}},
        {0, {-1, 40, 0, 2000000, -15}, {0, 0, 40, -20, 1000000}},
        {0, {-1, 0, 612, 4200, 0}, {0, 595, 5, 0, 5000}},
        {0, {-1, 612, 0, 10, -1000}, {0, 0, 600, -200, 10}},
        {-1, {-1, 30, 10, 350, 0.5}, {-1, 10, 30, 1, 1000}},
        {-1, {-1, 30, 10, 1000, 350}, {-1, 10, 30, 100, 1000}},
        {-1, {-1, 30, 10, 5e6, 10}, {-1, 10, 30, 10, 1000000}},
    };
    for (const Case& c : cases) {
        PlotScaleRec scale{c.log, 9, 9, 9, 9};
        EXPECT_EQ(SetPlotScaleRecACFromPlotRangeRec(scale, c.range), 0);
        EXPECT_EQ(scale, c.expected) << c.range.XMin << ".." << c.range.XMax << ", " << c.range.YMin << ".."
                                     << c.range.YMax;
    }
}

TEST(DecadeRule, PowersOfTenComeFromTheLogarithmNotFromTheText) {
    struct Case {
        double v;
        std::int32_t power;
        double low, high;
    };
    // An exact power is its own low and high decade, while 1001 lies between 1000 and 10000. For
    // 0.35 the power is -1 but both decades stop at 1, and zero or negative input, which has no
    // logarithm, gives power 0 and decades 1 and 10.
    const Case cases[] = {
        {1000, 3, 1000, 1000}, {1001, 3, 1000, 10000},
        {350, 2, 100, 1000},   {9.5, 0, 1, 10},
        {10, 1, 10, 10},       {1, 0, 1, 1},
        {0.35, -1, 1, 1},      {0, 0, 1, 10},
        {-5, 0, 1, 10},        {999999, 5, 100000, 1000000},
        {1e6, 6, 1e6, 1e6},    {12.5, 1, 10, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PowerOfTen(c.v), c.power) << c.v;
        EXPECT_DOUBLE_EQ(LowDecade(c.v), c.low) << c.v;
        EXPECT_DOUBLE_EQ(HighDecade(c.v), c.high) << c.v;
    }
}

}  // namespace
}  // namespace charts
