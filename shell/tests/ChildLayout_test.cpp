/*
 * Checks, with fixed sizes in twips, when the main window stays maximised, where a normal window
 * is placed, and which rectangle each kind of child gets.
 */
#include "ChildLayout.h"

#include <gtest/gtest.h>

namespace {

using shell::DecideWindowGeometry;

TEST(WindowGeometry, OnlyAScreenLargeInBothDirectionsGetsANormalWindow) {
    struct Case {
        double clientW, clientH;
        bool maximised;
        int w, h;
    } cases[] = {
        {18360, 12114, true, 18360, 12114},  // both limits must be exceeded
        {20000, 12000, true, 20000, 12000},  // the height limit is not exceeded
        {12000, 9000, true, 15300, 10095},   // a small screen lays out at the minimum
        {18361, 12115, false, 15300, 10095},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clientW);
        auto d = DecideWindowGeometry(c.clientW, c.clientH, c.clientW + 120, c.clientH + 900, 28800, 16200);
        EXPECT_EQ(d.keepMaximised, c.maximised);
        EXPECT_EQ(d.w, c.w);
        EXPECT_EQ(d.h, c.h);
    }
}

TEST(WindowGeometry, ANormalWindowKeepsItsFrameAndSitsAboutTheCentre) {
    auto d = DecideWindowGeometry(20000, 14000, 20120, 14900, 28800, 16200);
    ASSERT_FALSE(d.keepMaximised);
    // Left is half the screen less half the layout width, 14400 - 7650 = 6750; top is 8100 -
    // 5047.5 = 3052.5, rounded up to 3053. The frame's 120 and 900 are added to the size only and
    // do not shift the centre.
    EXPECT_EQ(d.window, (shell::TwipsRect{14400 - 7650, 3053, 15300 + 120, 10095 + 900}));
}

TEST(ChildLayout, NavigationBarAtTheLeftOthersBesideItPagesLeftAlone) {
    shell::TwipsRect place;
    ASSERT_TRUE(shell::ChildPlace(shell::ChildKind::NavigationBar, 15300, 10095, 1335, 1335, place));
    EXPECT_EQ(place, (shell::TwipsRect{0, 0, 1335, 9895}));
    ASSERT_TRUE(shell::ChildPlace(shell::ChildKind::Other, 15300, 10095, 1335, 0, place));
    // The left edge starts where the 1335 wide bar ends, and 200 + 9895 reaches the full height of
    // 10095.
    EXPECT_EQ(place, (shell::TwipsRect{1335, 200, 13865, 9895}));
    EXPECT_FALSE(shell::ChildPlace(shell::ChildKind::AnalysisPage, 15300, 10095, 1335, 0, place));
}

}  // namespace
