/*
 * Checks how an axis span becomes grid, number and tick spacings in the full amplification view,
 * the zoomed views and the standard curve. Each procedure receives a vector already sized to two
 * and fills element 0 for X and element 1 for Y. Most tests are tables of a range and the two
 * records expected from it, and the failure text prints the span or range of the case that broke.
 */
#include "charts/tick_spacing.h"

#include "capture.h"

#include <gtest/gtest.h>

namespace charts {
namespace {

using Spacings = std::vector<TickSpacingRec>;

TEST(TickSpacing, FullViewAmplificationTable) {
    struct Case {
        // The values are the log flag (-1 is on), XBegin, XEnd, YBegin and YEnd. Each spacing
        // record lists grid, numbers, ticks.
        PlotScaleRec scale;
        TickSpacingRec x, y;
    };
    const Case cases[] = {
        {{0, 0, 50, -200, 5000}, {1, 2, 1}, {250, 500, 250}},
        {{0, 0, 40, 0, 1500}, {1, 2, 1}, {100, 200, 100}},  // 1.5 rounds to 2
        {{0, 0, 600, -200, 500000}, {10, 20, 10}, {25000, 50000, 25000}},
        {{0, 7, 7, 0, 0}, {1, 1, 1}, {1, 1, 1}},                     // zero spans
        {{0, 0, 50.9, 0, 5.9}, {1, 2, 1}, {1, 1, 1}},                // spans truncated: 50 and 5
        {{-1, 0, 94, 1, 100000}, {1, 5, 1}, {10000, 10000, 10000}},  // log axis computed too
    };
    for (const Case& c : cases) {
        Spacings sp(2);
        modDDPCRAmpCycle::DetermineTickSpacingAC(sp, c.scale);
        EXPECT_EQ(sp[0], c.x) << c.scale.XEnd - c.scale.XBegin;
        EXPECT_EQ(sp[1], c.y) << c.scale.YEnd - c.scale.YBegin;
    }
}

// The span is expressed as one rounded digit times a decade: 57 is 5.7 tens, so 6 and 10. 96 would
// round to ten tens and moves up to 1 and 100 instead. Below one the decade stays at 1, so the
// digit can become 0.
TEST(TickSpacing, ZoomedDecadeHasNoBranchBelowOne) {
    struct Case {
        double span, lead, decade;
    };
    // 0.5 gives 0 while 0.6 gives 1, because an exact half goes to the even neighbour.
    for (const Case c : {Case{57, 6, 10}, Case{96, 1, 100}, Case{5200, 5, 1000}, Case{9.5, 1, 10},
                         Case{11.8, 1, 10}, Case{0.4, 0, 1}, Case{0.6, 1, 1}, Case{0.5, 0, 1}}) {
        // Neither -1 is a possible answer, so an output that was not written fails the check.
        double lead = -1, decade = -1;
        modZoomUtils::DetermineRangeDecade_ZoomIn(lead, decade, c.span);
        EXPECT_EQ(lead, c.lead) << c.span;
        EXPECT_EQ(decade, c.decade) << c.span;
    }
}

TEST(TickSpacing, ZoomedAmplificationAndMeltViews) {
    struct Case {
        PlotScaleRec scale;
        TickSpacingRec x, y;
    };
    const Case cases[] = {
        {{0, 10.5, 22.3, -200, 5000}, {1, 1, 1}, {250, 500, 250}},
        {{0, 60, 70, 0, 0.4}, {1, 1, 1}, {0, 1, 1}},  // small Y: grid stays 0
        {{0, 7, 7, 5, 5}, {1, 1, 1}, {0, 1, 1}},      // zero spans become 1
        {{0, 0, 5, 0, 30}, {1, 1, 1}, {2, 5, 2}},     // lead 3, decade 10
    };
    for (const Case& c : cases) {
        // Both zoomed procedures have to agree on every row, so a change to one of them alone
        // shows up here.
        for (auto* procedure :
             {&modZoomUtils::DetermineTickSpacingAC, &modZoomUtils::DetermineTickSpacingMC}) {
            Spacings sp(2);
            procedure(sp, c.scale);
            EXPECT_EQ(sp[0], c.x) << c.scale.XEnd - c.scale.XBegin;
            EXPECT_EQ(sp[1], c.y) << c.scale.YEnd - c.scale.YBegin;
        }
    }
}

TEST(TickSpacing, ZoomedLogAxisLeavesTheYElementAlone) {
    Spacings sp = {{7, 7, 7}, {3, 4, 5}};
    // With the log flag on, X is still worked out from its span of 50, but Y keeps what the caller
    // had put there. The full view differs: it computes Y on a log axis too.
    modZoomUtils::DetermineTickSpacingAC(sp, {-1, 0, 50, 1, 100000});
    EXPECT_EQ(sp[0], (TickSpacingRec{1, 2, 1}));
    EXPECT_EQ(sp[1], (TickSpacingRec{3, 4, 5}));
}

TEST(TickSpacing, StandardCurveThinsCrowdedLabels) {
    struct Case {
        ZoomRangeRec range;
        TickSpacingRec x, y;
    };
    const Case cases[] = {
        {{0, 8, 15, 35}, {1, 1, 1}, {1, 2, 1}},
        {{0, 8, 15, 15}, {1, 1, 1}, {0, 1, 1}},            // zero Y span
        {{-2, 1000, 10, 20}, {100, 200, 100}, {1, 1, 1}},  // X "1000" is crowded
        {{1, 9, 30, 1005.5}, {1, 1, 1}, {100, 200, 100}},  // span 975 truncated, "1005.5" crowded
        {{0, 8, 0, 7}, {1, 1, 1}, {0, 1, 1}},
        {{0, 8, 100, 400}, {1, 1, 1}, {25, 50, 25}},
    };
    for (const Case& c : cases) {
        Spacings sp(2);
        modChartAutoScale::DetermineTickSpacingStdCurve(sp, c.range);
        EXPECT_EQ(sp[0], c.x) << c.range.XMin << ".." << c.range.XMax;
        EXPECT_EQ(sp[1], c.y) << c.range.YMin << ".." << c.range.YMax;
    }
}

TEST(TickSpacing, ZoomedStandardCurveNumbersEverySecondTickOnLongLabels) {
    // Y 990 to 1000: span 10, decade 10, digit 1: numbers equal ticks, and "1000"
    // has four characters.
    Spacings sp(2);
    modZoomUtils::DetermineTickSpacingAD(sp, {0.5, 3.5, 990, 1000});
    EXPECT_EQ(sp[0], (TickSpacingRec{1, 1, 1}));
    EXPECT_EQ(sp[1], (TickSpacingRec{1, 2, 1}));
    // The span is again 10, but "100" has only three characters, so every tick keeps its number.
    modZoomUtils::DetermineTickSpacingAD(sp, {0.5, 3.5, 90, 100});
    EXPECT_EQ(sp[1], (TickSpacingRec{1, 1, 1}));
}

TEST(TickSpacing, ASpanBeyondTheIntegerRangeIsReportedAndWritesNothing) {
    common::testing::Capture capture;
    Spacings sp = {{7, 7, 7}, {8, 8, 8}};
    // The X span of 1e12 cannot be held as an integer. The failure also leaves Y unwritten,
    // although its span of 10 is fine, and the user gets one message box.
    modDDPCRAmpCycle::DetermineTickSpacingAC(sp, {0, 0, 1e12, 0, 10});
    EXPECT_EQ(sp[0], (TickSpacingRec{7, 7, 7}));
    EXPECT_EQ(sp[1], (TickSpacingRec{8, 8, 8}));
    ASSERT_EQ(capture.boxes().size(), 1u);
}

}  // namespace
}  // namespace charts
