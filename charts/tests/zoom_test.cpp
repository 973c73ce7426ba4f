#include "charts/zoom.h"

#include "capture.h"

#include <gtest/gtest.h>

namespace charts {
namespace {

using namespace modZoomUtils;

TEST(Zoom, ZoomOutDoublesAboutTheCentreAndPassesOverflowToTheOtherSide) {
    struct Case {
        double low, high;
        double outLow, outHigh;
    };
    const ZoomRangeRec limit{0, 100, 0, 100};
    const Case cases[] = {
        {10, 20, 5, 25},    // inside
        {2, 12, 0, 20},     // low side overflows by 3: the top takes it
        {80, 98, 64, 100},  // top overflows by 7: the bottom takes it
        {5, 95, 0, 100},    // both sides: the limit
        {7, 7, 7, 7},       // zero width stays
        {9, 3, 15, 16},     // reversed: not halved, then set one above
        {-20, 130, 0, 100},
    };
    for (const Case& c : cases) {
        ZoomRangeRec x{}, y{};
        ZoomOutX({c.low, c.high, 40, 60}, limit, x);
        EXPECT_EQ(x.XMin, c.outLow) << c.low << ".." << c.high;
        EXPECT_EQ(x.XMax, c.outHigh) << c.low << ".." << c.high;
        ZoomOutY({40, 60, c.low, c.high}, limit, y);
        EXPECT_EQ(y.YMin, c.outLow) << c.low << ".." << c.high;
        EXPECT_EQ(y.YMax, c.outHigh) << c.low << ".." << c.high;
    }
}

TEST(Zoom, AZoomOutStepReachesTheFullExtent) {
    const ZoomRangeRec data{0, 40, -200, 5000};
    const ZoomRangeRec start{0, 50, -100, 4000};
    ZoomRangeRec limit;
    UnionZoomRangeRec(data, start, limit);
    EXPECT_EQ(limit, (ZoomRangeRec{0, 50, -200, 5000}));

    bool full = false;
    ZoomRangeRec view{20, 30, 1000, 2000};
    std::vector<ZoomRangeRec> steps;
    for (int i = 0; i < 6 && !full; ++i) {
        ZoomRangeRec next;
        ZoomOutX(view, limit, next);
        ZoomOutY(view, limit, next);
        TestFullExtent(full, limit, next);
        steps.push_back(next);
        view = next;
    }
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0], (ZoomRangeRec{15, 35, 500, 2500}));
    EXPECT_EQ(steps[1], (ZoomRangeRec{5, 45, -200, 3800}));  // low overflow 300 goes up
    EXPECT_EQ(steps[2], (ZoomRangeRec{0, 50, -200, 5000}));
    EXPECT_TRUE(full);
    // Only the step that produced the limit sets the flag; nothing clears it.
    TestFullExtent(full, limit, ZoomRangeRec{1, 2, 3, 4});
    EXPECT_TRUE(full);
    ClearZoomRangeRec(view);
    EXPECT_EQ(view, ZoomRangeRec{});
}

TEST(Zoom, AdvisoriesOfTheAmplificationChart) {
    platform::ScopedRecordingUi ui;
    common::frmDataAnalyst analyst;
    ui.ui.boxAnswers = {platform::mb::IdOK, platform::mb::IdCancel, platform::mb::IdOK, platform::mb::IdOK};
    EXPECT_EQ(AdviseUserAC(analyst, 2, 35), 1);
    EXPECT_EQ(AdviseUserAC(analyst, 3, 0), 2);
    EXPECT_EQ(AdviseUserAC(analyst, 4, 0), 1);
    EXPECT_EQ(AdviseUserAC(analyst, 5, 60), 1);
    EXPECT_EQ(AdviseUserAC(analyst, 9, 60), 3);
    ASSERT_EQ(ui.ui.boxes.size(), 4u);
    EXPECT_EQ(ui.ui.boxes[0].text, "About to set data analysis window at 35% of full cycle.");
    EXPECT_EQ(ui.ui.boxes[0].style, platform::mb::OKCancel | platform::mb::Information);
    EXPECT_EQ(ui.ui.boxes[0].title, "Parvex");
    EXPECT_EQ(ui.ui.boxes[1].text,
              " Selected position was too close to end of cycle and was corrected.\r\n"
              "About to set data analysis window at end of full cycle.");
    EXPECT_EQ(ui.ui.boxes[2].text,
              " Selected position was too close to beginning of cycle and was corrected.\r\n"
              "About to set data analysis window at beginning of full cycle.");
    EXPECT_EQ(ui.ui.boxes[3].text,
              " Selected position was identical to existing position, 60% of full cycle.");

    EXPECT_EQ(AdviseUserAC(analyst, 1, 0), 0);
    EXPECT_EQ(ui.ui.boxes.size(), 4u);
    EXPECT_TRUE(analyst.MessageVisible());
    EXPECT_EQ(analyst.MessageText(),
              "Double-clicking in the plot area with any of the \r\nshift keys down may produce an error "
              "condition. \r\nTo isolate a trace, double-click with no keys down.");
    EXPECT_TRUE(analyst.tmrMessageBox.Enabled());
    EXPECT_EQ(analyst.tmrMessageBox.Interval(), 5000);
}

}  // namespace
}  // namespace charts
