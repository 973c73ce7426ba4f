/*
 * Checks the drawing of two views against their models: the protocol graph, as an image, a
 * clipboard copy and a PDF, and the real-time graph, as two temperature traces. The protocol view
 * passes its size to a callback that lays the model out again. The real-time view is refreshed
 * from the model's Changed callback, so a sample or a new run given to the model reaches the
 * traces without a further call. Pictures and PDFs go to the artifacts folder.
 */
#include "protocol_graph_view.h"
#include "realtime_graph_view.h"

#include "../protocol_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

namespace charts {
namespace {

using testing::MakeProtocol;

// Makes the folder at each call; mkpath also succeeds when it already exists, so the tests can run
// alone or in any order.
QString Artifact(const char* name) {
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    return QString(PARVEX_BINARY_DIR "/artifacts/") + name;
}

// The two flagged rows, one RealTime and one MeltCurve, account for the two markers the first test
// expects.
protocol::TODocRec PcrProtocol() {
    using namespace protocol::dcflag;
    return MakeProtocol({
        {.cycle = 1, .ramp = 0x4000 | 30, .dwell = 180, .setpoint = 95.0f},
        {.cycle = 2, .repeats = 40, .ramp = 0x4000 | 30, .dwell = 15, .setpoint = 95.0f},
        {.ramp = 0x4000 | 30,
         .dwell = 30,
         .setpoint = 60.0f,
         .tempIncrement = 10.0f,
         .beginCycle = -1,
         .flags = RealTime},
        {.ramp = 0x4000 | 30, .dwell = 30, .setpoint = 72.0f, .tempIncrement = 0.5f, .timeIncrement = 2},
        {.cycle = 3, .repeats = 1, .ramp = 0x4000 | 5, .dwell = 10, .setpoint = 55.0f, .flags = MeltCurve},
        {.cycle = 4, .dwell = 32767, .setpoint = 4.0f},
    });
}

TEST(ProtocolGraphView, DrawsTheProfileAndCopiesAndPrintsIt) {
    ProtocolGraphModel model(GraphInstance::Library, MeasureGraphText);
    const auto doc = PcrProtocol();
    ProtocolGraphView view(model, [&](int w, int h) { model.Recreate(w, h); });
    view.resize(900, 320);
    model.DisplayProtocolGraph(doc, view.width(), view.height(), false);
    model.ChangeSelectedStage(2);
    ASSERT_FALSE(model.Texts().empty());
    ASSERT_EQ(model.Markers().size(), 2u);

    const QImage image = view.GraphImage();
    // The selected stage's box is drawn in the highlight colour.
    const GraphBox& box = model.Boxes()[static_cast<std::size_t>(model.Stages()[1].Box - 1)];
    // Box edges are fractions of the image width. The 0.02 steps inside the left edge, 18 pixels
    // on this 900 pixel image.
    const int x = static_cast<int>((box.x1 + 0.02) * image.width());
    const int y = image.height() - 2;
    EXPECT_EQ(image.pixelColor(x, y), QColor(0, 0, 255));
    ASSERT_TRUE(image.save(Artifact("protocol_graph.png")));

    view.CopyGraph();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), view.size());

    const QString pdf = Artifact("protocol_graph.pdf");
    {
        // The inner scope destroys the writer, so the PDF is complete before its size is read.
        QPdfWriter writer(pdf);
        EXPECT_TRUE(view.PrintGraph(writer));
    }
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST(ProtocolGraphView, AResizeDrawsTheGraphAgainAtTheNewSize) {
    ProtocolGraphModel model(GraphInstance::Editor, MeasureGraphText);
    std::vector<std::pair<int, int>> sizes;
    ProtocolGraphView view(model, [&](int w, int h) {
        sizes.emplace_back(w, h);
        model.Recreate(w, h);
    });
    // With no width or height there is nothing to lay out, so the texts stay empty until the
    // resize supplies a size.
    model.DisplayProtocolGraph(PcrProtocol(), 0, 0, false);
    EXPECT_TRUE(model.Texts().empty());
    view.resize(700, 300);
    view.show();
    QApplication::processEvents();
    ASSERT_FALSE(sizes.empty());
    // Only the last call counts, as showing a widget may bring more than one resize.
    EXPECT_EQ(sizes.back(), std::make_pair(700, 300));
    EXPECT_FALSE(model.Texts().empty());
    // Nothing to copy or print without a graph.
    ProtocolGraphModel none(GraphInstance::Editor, MeasureGraphText);
    ProtocolGraphView empty(none, nullptr);
    QPdfWriter writer(Artifact("no_graph.pdf"));
    EXPECT_FALSE(empty.PrintGraph(writer));
}

// Run-Time Central refreshes its graph at every change of its own (a status text, a
// button): the traces are given their points again only when the graph changed, and a
// new run of as many samples as the last still shows its own.
TEST(RealTimeGraphView, ARefreshWithNothingNewLeavesTheTracesAlone) {
    double clock = 10.0;
    RealTimeGraphModel model([&clock] { return clock; });
    model.StartGraphRT(0);
    RealTimeGraphView view(model, 0);
    model.Changed = [&view](std::int16_t) { view.Refresh(); };
    int replaced = 0;
    QObject::connect(&view.trace1(), &QXYSeries::pointsReplaced, [&replaced] { ++replaced; });
    // Every pass adds one sample and then asks for five more refreshes. Ten passes thus make at
    // least fifty refreshes, but only ten may replace the points.
    for (int s = 1; s <= 10; ++s) {
        model.UpdateGraphRT(50.0 + s, 50.0 + s, 10.0 + s / 60.0, 0);
        for (int other = 0; other < 5; ++other) view.Refresh();
    }
    EXPECT_EQ(replaced, 10);
    ASSERT_EQ(view.trace1().count(), 10);

    clock = 20.0;
    model.StartGraphRT(0);
    // The same number of samples as the first run, but all at 90 instead of 51 to 60. A view that
    // compared counts alone would keep the old points.
    for (int s = 1; s <= 10; ++s) model.UpdateGraphRT(90.0, 90.0, 20.0 + s / 60.0, 0);
    view.Refresh();
    ASSERT_EQ(view.trace1().count(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(view.trace1().at(i).y(), 90.0) << i;
}

TEST(RealTimeGraphView, ShowsBothTracesAndScrollsWithTheRun) {
    double clock = 300.0;
    RealTimeGraphModel model([&clock] { return clock; });
    model.StartGraphRT(0);
    RealTimeGraphView view(model, 0);
    model.Changed = [&view](std::int16_t) { view.Refresh(); };
    view.resize(640, 360);
    // A two-step cycle with a gradient on the second step.
    for (int s = 0; s <= 18 * 60; s += 5) {
        // Even minutes hold both traces at 95; odd minutes part them, at 60 and 70.
        const bool high = (s / 60) % 2 == 0;
        const double t1 = high ? 95.0 : 60.0;
        model.UpdateGraphRT(t1, high ? t1 : 70.0, 300.0 + s / 60.0, 0);
    }
    // The traces hold what the window shows, from the sample left of it on.
    const RealTimeHeadGraph& g = model.Head(0);
    ASSERT_EQ(view.trace1().count(), static_cast<int>(g.samples.size()));
    ASSERT_EQ(view.trace2().count(), static_cast<int>(g.samples.size()));
    // Samples come every 5 seconds, 12 a minute, so 18 minutes and the one at zero make 217.
    // Holding fewer shows that those left of the window were dropped.
    EXPECT_LT(g.samples.size(), 18u * 12 + 1);
    // The first point lies on or before the left edge and the second after it, so the line enters
    // from the edge without a gap.
    EXPECT_LE(view.trace1().at(0).x(), view.timeAxis().min());
    EXPECT_GT(view.trace1().at(1).x(), view.timeAxis().min());
    for (int i = 0; i < view.trace1().count(); ++i) {
        const RealTimeSample& s = g.samples[static_cast<std::size_t>(i)];
        ASSERT_EQ(view.trace1().at(i), QPointF(s.minutes, s.temp1)) << i;
        ASSERT_EQ(view.trace2().at(i), QPointF(s.minutes, s.temp2)) << i;
    }
    // Minute 17 is a gradient step: the traces part.
    const int minute17 = static_cast<int>(17 * 12 - g.firstIndex);
    EXPECT_EQ(view.trace1().at(minute17).y(), 60.0);
    EXPECT_EQ(view.trace2().at(minute17).y(), 70.0);
    // The window ends 0.15 minutes beyond the last sample, which is at minute 18.
    EXPECT_NEAR(view.timeAxis().max(), 18.0 + 0.15, 1e-9);
    // Whole-minute ticks, not fractions of the scrolled window.
    EXPECT_EQ(view.timeAxis().tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(view.timeAxis().tickAnchor(), 0.0);
    EXPECT_EQ(view.timeAxis().tickInterval(), 1.0);
    ASSERT_TRUE(view.grab().save(Artifact("realtime_graph.png")));

    // A new run on the head draws afresh.
    clock = 400.0;
    model.StartGraphRT(0);
    // No Refresh call is needed here: starting the run reports a change, and that clears the
    // trace.
    EXPECT_EQ(view.trace1().count(), 0);
    model.UpdateGraphRT(30.0, 30.0, 400.5, 0);
    ASSERT_EQ(view.trace1().count(), 1);
    // Times are plotted from the start of the run: 400.5 - 400 = 0.5 minutes.
    EXPECT_EQ(view.trace1().at(0), QPointF(0.5, 30.0));
    EXPECT_EQ(view.tempAxis().max(), 110.0);
    EXPECT_NE(view.trace1().pen().color(), view.trace2().pen().color());
    EXPECT_EQ(view.chart()->title(), "Head 0");
}

}  // namespace
}  // namespace charts
