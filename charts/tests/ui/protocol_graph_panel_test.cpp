// The Library's graph with its scroll bar, as the user works it.
#include "protocol_graph_panel.h"

#include "../protocol_fixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace charts {
namespace {

using testing::MakeProtocol;
using testing::RowSpec;

TEST(ProtocolGraphPanel, AZoomShowsTheBarWhichScrollsTheZoomedWindowAndAClickHidesIt) {
    std::vector<RowSpec> rows;
    for (int i = 0; i < 10; ++i) rows.push_back({.cycle = static_cast<std::int16_t>(i + 1), .dwell = 60});
    ProtocolGraphModel model(GraphInstance::Library, MeasureGraphText);
    GraphScrollBar bar{1000, 0, 100, 10, 0, false};
    // The model and the panel are given the same bar record, so the zoom state written by one can
    // be seen by the other.
    model.SetScrollBar(&bar);
    ProtocolGraphPanel panel(model, &bar, [&model](int w, int h) { model.Recreate(w, h); });
    panel.resize(1000, 320);
    panel.show();
    QApplication::processEvents();
    // The graph's real width and height are read only after the panel is shown and its events have
    // run, so the mouse positions below fit the layout.
    model.DisplayProtocolGraph(MakeProtocol(rows), panel.Graph().width(), panel.Graph().height(), false);
    panel.ModelChanged();
    ASSERT_NE(panel.ScrollBar(), nullptr);
    EXPECT_FALSE(panel.ScrollBar()->isVisible());

    ProtocolGraphView& graph = panel.Graph();
    QTest::mousePress(&graph, Qt::LeftButton, Qt::ControlModifier, QPoint(200, 100));
    QTest::mouseMove(&graph, QPoint(500, 150));
    QTest::mouseRelease(&graph, Qt::LeftButton, Qt::ControlModifier, QPoint(500, 150));
    ASSERT_TRUE(panel.ScrollBar()->isVisible());
    EXPECT_EQ(panel.ScrollBar()->maximum(), 1000);
    // Kept to show that scrolling moves both ends of the window together and leaves the zoom as it
    // was.
    const double width = model.XMax() - model.XMin();

    // Ten minutes in all: position 300 starts the window at 3 minutes.
    panel.ScrollBar()->setValue(300);
    EXPECT_NEAR(model.XMin(), 3.0, 1e-9);
    EXPECT_NEAR(model.XMax() - model.XMin(), width, 1e-9);

    QTest::mouseClick(&graph, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(panel.ScrollBar()->isVisible());
    // The click resets the bar along with the window: position 0 belongs to a window that starts
    // at minute 0.
    EXPECT_EQ(panel.ScrollBar()->value(), 0);
    EXPECT_DOUBLE_EQ(model.XMin(), 0.0);
}

}  // namespace
}  // namespace charts
