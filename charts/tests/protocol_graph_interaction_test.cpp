#include "charts/protocol_graph.h"

#include "protocol_fixture.h"

#include <gtest/gtest.h>

namespace charts {
namespace {

using testing::MakeProtocol;
using testing::RowSpec;

TextMeasure Measure() {
    return [](const std::string& text, std::int16_t) {
        return TextExtent{6.0 * static_cast<double>(text.size()), 10.0};
    };
}

// Ten one-minute steps: a ten-minute protocol.
protocol::TODocRec TenMinutes() {
    std::vector<RowSpec> rows;
    for (int i = 0; i < 10; ++i) rows.push_back({.cycle = static_cast<std::int16_t>(i + 1), .dwell = 60});
    return MakeProtocol(rows);
}

TEST(ProtocolGraphZoom, TheZoomedWindowSpansATenthToAllOfTheProtocol) {
    struct Case {
        double x1, x2;
        double xMin, xMax;
    };
    const Case cases[] = {
        {2.0, 5.0, 2.0, 5.0},     // inside the limits
        {2.0, 2.5, 2.0, 3.0},     // at least a tenth
        {2.0, 2.0, 2.0, 3.0},     // a click-sized rectangle
        {4.0, 1.0, 4.0, 5.0},     // reversed: from its first edge
        {-1.0, 30.0, -1.0, 9.0},  // at most the whole protocol
    };
    for (const Case& c : cases) {
        ProtocolGraphModel m(GraphInstance::Editor, Measure());
        m.DisplayProtocolGraph(TenMinutes(), 1000, 300, false);
        m.ZoomTo(c.x1, 0, c.x2, 100);
        EXPECT_TRUE(m.ZoomActive());
        EXPECT_DOUBLE_EQ(m.XMin(), c.xMin) << c.x1 << ".." << c.x2;
        EXPECT_DOUBLE_EQ(m.XMax(), c.xMax) << c.x1 << ".." << c.x2;
    }
}

TEST(ProtocolGraphZoom, TheLibraryBarAppearsWithAZoomAndScrollsTheWindow) {
    GraphScrollBar bar{1000, 0, 100, 10, 0, false};
    ProtocolGraphModel m(GraphInstance::Library, Measure());
    m.SetScrollBar(&bar);
    m.DisplayProtocolGraph(TenMinutes(), 1000, 300, false);
    EXPECT_FALSE(bar.Visible);
    m.ZoomTo(2.0, 0, 4.0, 100);
    EXPECT_TRUE(bar.Visible);
    EXPECT_EQ(bar.Value, 200);  // 1000 x 2 / 10
    // Moving the bar shifts the window by total x position / 1000, the width kept.
    bar.Value = 500;
    m.ScrollGraph();
    EXPECT_DOUBLE_EQ(m.XMin(), 5.0);
    EXPECT_DOUBLE_EQ(m.XMax(), 7.0);
    // Escape keeps the position off 0 and so the bar; a plain click resets both.
    EXPECT_TRUE(m.UnZoomKeepingScroll());
    EXPECT_TRUE(bar.Visible);
    EXPECT_DOUBLE_EQ(m.XMax(), 10.0);
    EXPECT_FALSE(m.UnZoomKeepingScroll());
    EXPECT_FALSE(m.UnZoomByClick());
    m.ZoomTo(2.0, 0, 4.0, 100);
    EXPECT_TRUE(m.UnZoomByClick());
    EXPECT_FALSE(bar.Visible);
    EXPECT_EQ(bar.Value, 0);
    EXPECT_DOUBLE_EQ(m.XMin(), 0.0);
    EXPECT_DOUBLE_EQ(m.XMax(), 10.0);
}

TEST(ProtocolGraphZoom, TheEditorBarStaysHiddenAndPagesForwardWithinItsMaximum) {
    GraphScrollBar bar{8000, 0, 100, 10, 0, false};
    ProtocolGraphModel m(GraphInstance::Editor, Measure());
    m.SetScrollBar(&bar);
    auto doc = TenMinutes();
    m.DisplayProtocolGraph(doc, 1000, 300, false);
    m.ZoomTo(2.0, 0, 4.0, 100);
    EXPECT_FALSE(bar.Visible);
    // A refresh that adds a step near the end of the window moves one page on.
    const int before = bar.Value;
    doc = MakeProtocol(std::vector<RowSpec>(11, RowSpec{.cycle = 1, .dwell = 60}));
    m.RefreshProtocolGraph(doc, 1000, 300, false);
    EXPECT_EQ(bar.Value, before + 100);
    // Never past the bar's maximum, however many pages follow.
    for (int page = 0; page < 100; ++page) m.ManageScrollBar(4);
    EXPECT_EQ(bar.Value, 8000);
}

TEST(ProtocolGraphZoom, CleanUpShrinksThePointLists) {
    ProtocolGraphModel m(GraphInstance::Editor, Measure());
    m.DisplayProtocolGraph(TenMinutes(), 1000, 300, false);
    EXPECT_EQ(m.X().size(), 21u);
    m.QCCleanUp();
    EXPECT_EQ(m.X().size(), 1u);
    EXPECT_EQ(m.Y2().size(), 1u);
}

}  // namespace
}  // namespace charts
