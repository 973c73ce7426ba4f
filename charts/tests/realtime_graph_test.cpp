/*
 * Drives RealTimeGraphModel with a clock the test owns, so the start time StartGraphRT takes is
 * known and the elapsed time of each sample can be checked exactly. The tests follow the samples
 * into the head's graph, then the change notices, the sliding X window and the dropping of old
 * samples. A head has to be started before UpdateGraphRT stores anything for it.
 */
#include "charts/realtime_graph.h"

#include <gtest/gtest.h>

namespace charts {
namespace {

TEST(RealTimeGraph, SamplesCarryTheTimeSinceTheStart) {
    double clock = 120.0;
    RealTimeGraphModel model([&clock] { return clock; });
    std::vector<std::int16_t> told;
    model.Changed = [&told](std::int16_t head) { told.push_back(head); };
    EXPECT_EQ(model.StartGraphRT(1), 2);
    const RealTimeHeadGraph& g = model.Head(1);
    EXPECT_EQ(g.title, "Head 1");
    EXPECT_EQ(g.pageName, "Page1");
    EXPECT_EQ(g.startTime, 120.0);
    // The third argument is a clock reading, not an elapsed time: 120.5 less the start at 120.0 is
    // stored as 0.5.
    model.UpdateGraphRT(94.5, 94.5, 120.5, 1);
    EXPECT_EQ(g.lastElapsed, 0.5);
    model.UpdateGraphRT(60.0, 70.0, 121.0, 1);
    model.UpdateGraphRT(60.1, 70.1, 121.0, 1);  // same instrument time: step 0
    EXPECT_EQ(g.samples,
              (std::deque<RealTimeSample>{{0.5, 94.5, 94.5}, {1.0, 60.0, 70.0}, {1.0, 60.1, 70.1}}));
    // One notice comes from the start and one from each of the three updates.
    EXPECT_EQ(told, (std::vector<std::int16_t>{1, 1, 1, 1}));
    EXPECT_EQ(model.Head(0).graph, 0);
    // Head 2 gets 0, the same value the graph field holds on a head that was not started.
    EXPECT_EQ(model.StartGraphRT(2), 0);
}

TEST(RealTimeGraph, TheWindowFollowsTheNewestSample) {
    double clock = 0.0;
    RealTimeGraphModel model([&clock] { return clock; });
    model.StartGraphRT(0);
    const RealTimeHeadGraph& g = model.Head(0);
    for (int s = 1; s <= 14 * 60; ++s) model.UpdateGraphRT(95, 95, s / 60.0, 0);
    EXPECT_EQ(g.xMin, 0.0);
    EXPECT_EQ(g.xMax, 15.0);
    for (int s = 14 * 60 + 1; s <= 20 * 60; ++s) model.UpdateGraphRT(95, 95, s / 60.0, 0);
    // The newest sample sits 99% of the way across the 15 wide window: at 20 the left edge is 20 -
    // 14.85 = 5.15 and the right edge 20.15.
    EXPECT_NEAR(g.xMin, 20.0 - 0.99 * 15.0, 1e-9);
    EXPECT_NEAR(g.xMax, g.xMin + 15.0, 1e-9);
    EXPECT_EQ(g.yMin, 0.0);
    EXPECT_EQ(g.yMax, 110.0);
    // Only the window and the sample where the trace enters it are kept.
    ASSERT_FALSE(g.samples.empty());
    EXPECT_LE(g.samples.front().minutes, g.xMin);
    EXPECT_GT(g.samples[1].minutes, g.xMin);
    EXPECT_NEAR(g.samples.back().minutes, 20.0, 1e-9);
    // firstIndex counts the samples dropped from the front, so together with those kept it still
    // gives the 1200 that were added.
    EXPECT_EQ(g.firstIndex + g.samples.size(), 1200u);
    EXPECT_EQ(g.samples.size(), 1200u - g.firstIndex);
    EXPECT_LT(g.samples.size(), 15u * 60 + 2);

    // A new run on the head starts a new graph at 0.
    clock = 50.0;
    model.StartGraphRT(0);
    EXPECT_TRUE(g.samples.empty());
    EXPECT_EQ(g.firstIndex, 0u);
    EXPECT_EQ(g.xMin, 0.0);
    model.UpdateGraphRT(25, 25, 50.25, 0);
    EXPECT_EQ(g.samples.front().minutes, 0.25);
}

TEST(RealTimeGraph, AHeadWithoutAGraphTakesNoSamples) {
    RealTimeGraphModel model([] { return 0.0; });
    model.UpdateGraphRT(25, 25, 1.0, 0);
    EXPECT_TRUE(model.Head(0).samples.empty());
}

}  // namespace
}  // namespace charts
