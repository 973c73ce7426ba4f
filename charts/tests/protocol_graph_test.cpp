/*
 * Checks how a thermal protocol becomes a profile graph: temperature points over minutes, then
 * stages, steps, labels, boxes and camera markers. MakeProtocol builds the document from short row
 * specs, DisplayProtocolGraph works everything out from it and the window size, and the tests read
 * the result back from the model. Text widths come from FixedMeasure, so whether a label fits is
 * plain arithmetic and needs no font. Steps and stages refer to their label, box or marker by
 * one-based index, and 0 means there is no label or marker.
 */
#include "charts/protocol_graph.h"

#include "protocol_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace charts {
namespace {

using testing::MakeProtocol;
using testing::RowSpec;

// Every character is `charWidth` pixels wide and 10 high.
TextMeasure FixedMeasure(double charWidth = 6.0) {
    // Captures the width by value, because the returned function is used after this call has
    // ended.
    return [charWidth](const std::string& text, std::int16_t) {
        return TextExtent{charWidth * static_cast<double>(text.size()), 10.0};
    };
}

// Keeps the model's own order, so comparing the whole list also checks the order in which labels
// are made.
std::vector<std::string> TextsOf(const ProtocolGraphModel& m) {
    std::vector<std::string> out;
    for (const GraphText& t : m.Texts()) out.push_back(t.text);
    return out;
}

TEST(ProtocolGraph, AProtocolWithoutRowsIsAnEmptySixMinuteGraph) {
    ProtocolGraphModel m(GraphInstance::Editor, FixedMeasure());
    EXPECT_TRUE(m.DisplayProtocolGraph(MakeProtocol({}), 600, 300, false));
    // No points are counted, yet the coordinate lists still hold a single 0.0.
    EXPECT_EQ(m.PointCount(), 0);
    EXPECT_EQ(m.X(), std::vector<double>{0.0});
    EXPECT_EQ(m.Y2(), std::vector<double>{0.0});
    EXPECT_TRUE(m.Stages().empty());
    EXPECT_TRUE(m.Steps().empty());
    EXPECT_EQ(m.XMin(), 0);
    EXPECT_EQ(m.XMax(), 6);
    EXPECT_EQ(m.YMax(), 125);
    EXPECT_TRUE(m.Texts().empty() && m.Boxes().empty() && m.Markers().empty());
}

TEST(ProtocolGraph, OneRowLabelsItsSetpointAndHold) {
    ProtocolGraphModel m(GraphInstance::Editor, FixedMeasure());
    m.DisplayProtocolGraph(MakeProtocol({{.cycle = 1, .tempIncrement = 0.5f, .timeIncrement = -5}}), 600, 300,
                           false);
    EXPECT_EQ(m.PointCount(), 3);
    // The curve starts at 25 degrees. A ramp of 0 takes no time, so the rise to 95 is vertical at
    // minute 0, and the 30-second hold ends at 0.5.
    EXPECT_EQ(m.X(), (std::vector<double>{0, 0, 0.5}));
    EXPECT_EQ(m.Y(), (std::vector<double>{25, 95, 95}));
    ASSERT_EQ(m.Steps().size(), 1u);
    EXPECT_EQ(m.Steps()[0].HoldEndSec, 30);
    EXPECT_EQ(m.XMax(), 2.5);  // five times the first step
    // The signs come from the increments, + for 0.5 degrees and - for -5 seconds. The degree
    // literal is split because a hex escape takes in all hex digits that follow, and C is one.
    EXPECT_EQ(TextsOf(m), (std::vector<std::string>{"1",
                                                    "95\xBA"
                                                    "C+",
                                                    "0:30-"}));
    // Label rows: the stage band, then setpoint over hold above it.
    EXPECT_DOUBLE_EQ(m.StepLabelRow(), 10.0 / 300);
    // Heights are fractions of the 300-pixel window: 10 pixels for the stage band, 10 for each of
    // the two label lines, then 16 for the marker row below the plot.
    EXPECT_DOUBLE_EQ(m.Texts()[2].y, 20.0 / 300);
    EXPECT_DOUBLE_EQ(m.MarkerRowBottom(), 30.0 / 300);
    EXPECT_DOUBLE_EQ(m.PlotBottom(), 46.0 / 300);
    EXPECT_DOUBLE_EQ(m.Texts()[1].x, 0.1);  // the step's centre: 0.25 of 2.5 minutes
}

TEST(ProtocolGraph, GradientAndHoldRows) {
    ProtocolGraphModel m(GraphInstance::Editor, FixedMeasure());
    // In the second row beginCycle -1 makes the temperature increment a gradient, from 60 to 70
    // degrees, and a dwell of 32767 is a hold without end.
    const auto doc = MakeProtocol({
        {.cycle = 1, .ramp = 0x4000 | 20, .dwell = 60, .setpoint = 95.0f},
        {.cycle = 2,
         .ramp = 0x4000,
         .dwell = 32767,
         .setpoint = 60.0f,
         .tempIncrement = 10.0f,
         .timeIncrement = 5,
         .beginCycle = -1},
    });
    m.DisplayProtocolGraph(doc, 800, 300, false);
    // 70 degrees at 2 per second; then 35 degrees (the larger change) at the least rate 0.1.
    EXPECT_DOUBLE_EQ(modQCPlotMngrUtil::GetStepRampTimeSec(0, doc), 35.0);
    EXPECT_DOUBLE_EQ(modQCPlotMngrUtil::GetStepRampTimeSec(1, doc), 350.0);
    ASSERT_EQ(m.PointCount(), 5);
    // In seconds the points are 0, then 35 after the first ramp, 95 after its 60-second hold, 445
    // after the 350-second ramp and 505 at the end.
    const std::vector<double> x = {0, 35.0 / 60, 95.0 / 60, 445.0 / 60, 445.0 / 60 + 1};
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(m.X()[i], x[i], 1e-12) << i;
    EXPECT_EQ(m.Y(), (std::vector<double>{25, 95, 95, 60, 60}));
    // The second curve leaves the first only at the gradient step, where it follows the upper
    // temperature.
    EXPECT_EQ(m.Y2(), (std::vector<double>{25, 95, 95, 70, 70}));
    const GraphStepRec& hold = m.Steps()[1];
    EXPECT_TRUE(hold.InfiniteHold);
    // An endless hold still needs a width on the graph and is given 60 seconds, 445 to 505.
    EXPECT_EQ(hold.HoldEndSec, 505);
    EXPECT_EQ(hold.TempIncrement, 0);  // a gradient step carries no increment
    EXPECT_EQ(hold.TimeIncrement, 0);
    ASSERT_EQ(m.Stages().size(), 2u);
    // The stage starts where the previous hold ended, so the ramp leading into it belongs to it.
    EXPECT_EQ(m.Stages()[1].StartSec, 95);
    EXPECT_EQ(m.Stages()[1].EndSec, 505);
    const auto texts = TextsOf(m);
    // The match is exact, so a + added for the gradient's increment would make it fail.
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "60\xBA"
                        "C"),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Hold"), texts.end());
}

TEST(ProtocolGraph, SixRowsInThreeStages) {
    ProtocolGraphModel m(GraphInstance::Editor, FixedMeasure(1.0));
    // A row without a cycle number continues the stage above it. Stage 2 lasts 10+15+10+30+10+30 =
    // 105 seconds and so runs from 120 to 225, its 40 repeats being drawn once.
    const auto doc = MakeProtocol({
        {.cycle = 1, .dwell = 120},
        {.cycle = 2, .repeats = 40, .ramp = 10, .dwell = 15, .setpoint = 95.0f},
        {.ramp = 10, .dwell = 30, .setpoint = 60.0f},
        {.ramp = 10, .dwell = 30, .setpoint = 72.0f},
        {.cycle = 3, .dwell = 60},
        {.dwell = 60},
    });
    m.DisplayProtocolGraph(doc, 1000, 300, false);
    ASSERT_EQ(m.Stages().size(), 3u);
    EXPECT_EQ(m.Stages()[0].EndSec, 120);
    EXPECT_EQ(m.Stages()[1].Repeats, 40);
    EXPECT_EQ(m.Stages()[1].StartSec, 120);
    EXPECT_EQ(m.Stages()[1].EndSec, 225);
    EXPECT_EQ(m.Stages()[2].EndSec, 345);
    EXPECT_EQ(m.XMax(), 345.0 / 60);  // more than five steps: the protocol's length
    // Rows are numbered from 1 here, unlike the zero-based Steps list. Rows 0 and 7 lie outside
    // the six and give stage 0.
    const std::int16_t expected[] = {0, 1, 2, 2, 2, 3, 3, 0};
    for (std::int16_t row = 0; row <= 7; ++row) EXPECT_EQ(m.QueryStageNumber(row), expected[row]) << row;
    // The fourth row is the third of stage 2, as step numbers restart with each stage.
    EXPECT_EQ(m.Steps()[3].Step, 3);
}

TEST(ProtocolGraph, StageLabelsFallBackToShorterTextsAndThenToNone) {
    // A two-minute window; stage 2 spans 0.1 to 1.0 of it, 900 of 1000 pixels.
    const auto doc = MakeProtocol({{.cycle = 1, .dwell = 12}, {.cycle = 2, .repeats = 40, .dwell = 108}});
    struct Case {
        double charWidth;
        std::string label;  // empty: none
        std::int16_t alignment;
    };
    // Texts are tried from longest to shortest against the 900 pixels of stage 2. At 200 per
    // character the five of "2 40x" need 1000, so only the number is left, and at 1000 even that
    // is too wide.
    const Case cases[] = {
        {30.0, "2   40 Cycles", kAlignEnd},  // 13 x 30 = 390
        {80.0, "2 40x", kAlignCentre},       // 1040 too wide; 400 fits
        {200.0, "2", kAlignCentre},
        {1000.0, "", 0},
    };
    for (const Case& c : cases) {
        ProtocolGraphModel m(GraphInstance::Editor, FixedMeasure(c.charWidth));
        m.DisplayProtocolGraph(doc, 1000, 300, false);
        ASSERT_EQ(m.Boxes().size(), 2u) << c.charWidth;  // boxes stay
        const GraphStageRec& stage = m.Stages()[1];
        // Has to leave the loop body here, since a label index of 0 less one would point outside
        // the list.
        if (c.label.empty()) {
            EXPECT_EQ(stage.Label, 0) << c.charWidth;
            continue;
        }
        ASSERT_NE(stage.Label, 0) << c.charWidth;
        const GraphText& t = m.Texts()[static_cast<std::size_t>(stage.Label - 1)];
        EXPECT_EQ(t.text, c.label);
        EXPECT_EQ(t.alignment, c.alignment);
        // The full text ends at the stage's right edge, 1.0, while the shorter ones are centred
        // between 0.1 and 1.0, at 0.55.
        EXPECT_DOUBLE_EQ(t.x, c.alignment == kAlignEnd ? 1.0 : 0.55);
    }
    // A stage of one repeat has its number or nothing.
    ProtocolGraphModel narrow(GraphInstance::Editor, FixedMeasure(600.0));
    // Stage 1 is only 100 pixels wide, too narrow for a single 600-pixel character.
    narrow.DisplayProtocolGraph(doc, 1000, 300, false);
    EXPECT_EQ(narrow.Stages()[0].Label, 0);
}

TEST(ProtocolGraph, CameraMarkersFollowTheRuleOfEachGraph) {
    using namespace protocol::dcflag;
    // The first row carries two flags, to show which one wins in each graph.
    const std::int16_t flags[] = {RealTime | MeltCurve, MeltCurve,      Collect,
                                  WellFactorCollect,    WellFactorStep, 0};
    struct Case {
        GraphInstance instance;
        bool wellFactor;
        std::int16_t usage;
        std::vector<std::int16_t> codes;  // per row, 0 none
    };
    // With both flags set, the run preparation graph shows the melt marker 103 where the other two
    // show 101. A Collect row gets 101 or 102 depending on the graph, the well factor argument and
    // the protocol usage. The two well factor flags give no marker in these cases.
    const Case cases[] = {
        {GraphInstance::Editor, false, 0, {101, 103, 101, 0, 0, 0}},
        {GraphInstance::Library, true, 0, {101, 103, 102, 0, 0, 0}},
        {GraphInstance::RunPrep, false, 2, {103, 103, 102, 0, 0, 0}},
        {GraphInstance::RunPrep, false, 5, {103, 103, 102, 0, 0, 0}},
        {GraphInstance::RunPrep, true, 1, {103, 103, 101, 0, 0, 0}},
    };
    std::vector<RowSpec> rows;
    for (const std::int16_t f : flags)
        rows.push_back({.cycle = static_cast<std::int16_t>(rows.size() + 1), .flags = f});
    auto doc = MakeProtocol(rows);
    for (const Case& c : cases) {
        doc.Header.ProtocolUsage = c.usage;
        ProtocolGraphModel m(c.instance, FixedMeasure());
        m.DisplayProtocolGraph(doc, 900, 300, c.wellFactor);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::int16_t marker = m.Steps()[i].Marker;
            const std::int16_t code =
                marker == 0 ? 0 : m.Markers()[static_cast<std::size_t>(marker - 1)].code;
            EXPECT_EQ(code, c.codes[i]) << "row " << i << " usage " << c.usage;
        }
    }
    // A step narrower than the marker has none.
    ProtocolGraphModel m(GraphInstance::Editor, FixedMeasure());
    // Six equal steps share 60 pixels, 10 each, which is less than the 16-pixel width of a camera
    // bitmap.
    m.DisplayProtocolGraph(doc, 60, 300, false);
    EXPECT_TRUE(m.Markers().empty());
}

TEST(ProtocolGraph, AWindowWithoutSizeOrAProtocolWithoutTimeDrawsNoLabels) {
    const auto timed = MakeProtocol({{.cycle = 1, .flags = 1}});
    // No ramp and no dwell, so the total time is 0 and cannot serve as a divisor.
    const auto timeless = MakeProtocol({{.cycle = 1, .dwell = 0, .flags = 1}, {.dwell = 0}});
    struct Case {
        const protocol::TODocRec* doc;
        int width, height;
    };
    for (const Case c : {Case{&timed, 0, 0}, Case{&timed, 400, 0}, Case{&timeless, 400, 300}}) {
        ProtocolGraphModel m(GraphInstance::Editor, FixedMeasure());
        EXPECT_TRUE(m.DisplayProtocolGraph(*c.doc, c.width, c.height, false));
        EXPECT_TRUE(m.Texts().empty() && m.Boxes().empty() && m.Markers().empty()) << c.width;
        // A division by a zero width, height or duration would show up here as infinity or NaN.
        for (double v : {m.PlotBottom(), m.MarkerWidth(), m.XMax(), m.NormX(1.0)}) {
            EXPECT_TRUE(std::isfinite(v)) << c.width;
        }
    }
}

TEST(ProtocolGraph, SelectingAStageHighlightsItsBoxAndItsStepLabels) {
    ProtocolGraphModel m(GraphInstance::Library, FixedMeasure());
    m.DisplayProtocolGraph(
        MakeProtocol(
            {{.cycle = 1, .dwell = 60}, {.cycle = 2, .dwell = 60}, {.dwell = 60}, {.cycle = 3, .dwell = 60}}),
        1200, 300, false);
    m.ChangeSelectedStage(2);
    EXPECT_EQ(m.SelectedStage(), 2);
    // Takes a zero-based stage, so 1 means stage 2, and looks the box up in the model on each
    // call, so it also sees the boxes rebuilt by a redraw.
    const auto boxFill = [&](std::size_t stage) {
        return m.Boxes()[static_cast<std::size_t>(m.Stages()[stage].Box - 1)].fill;
    };
    EXPECT_EQ(boxFill(1), 0xFF0000);
    EXPECT_EQ(boxFill(0), 0x808000);
    for (const GraphStepRec& step : m.Steps()) {
        // Relies on the steps being wide enough to have a setpoint label; an index of 0 would wrap
        // round to a huge one.
        const GraphText& label = m.Texts()[static_cast<std::size_t>(step.SetpointLabel - 1)];
        EXPECT_EQ(label.selected, step.Stage == 2) << step.Row;
    }
    // A redraw keeps the selection; 0 removes it.
    m.Recreate(1000, 300);
    EXPECT_EQ(boxFill(1), 0xFF0000);
    m.ChangeSelectedStage(0);
    EXPECT_EQ(boxFill(1), 0x808000);
    for (const GraphText& t : m.Texts()) EXPECT_FALSE(t.selected);
}

TEST(ProtocolGraph, UtilityTables) {
    CameraBitmapInfoRec info{"keep", 1, 2};
    // A code without a bitmap leaves the caller's record as it was, which the "keep" name shows.
    modQCPlotMngrUtil::GetCameraBitmapInfo(104, info);
    EXPECT_EQ(info.FileName, "keep");
    modQCPlotMngrUtil::GetCameraBitmapInfo(103, info);
    EXPECT_EQ(info.FileName, "CameraGreen.bmp");
    EXPECT_EQ(info.Width, 16);
    // Starting at -1 shows whether a call wrote anything: kind 3 leaves the colour alone, kind 2
    // fills it in.
    std::int32_t colour = -1, a = -1, b = -1, c = -1;
    modQCPlotMngrUtil::GetTextAttributes(3, colour, a, b, c, true);
    EXPECT_EQ(colour, -1);
    modQCPlotMngrUtil::GetTextAttributes(2, colour, a, b, c, true);
    EXPECT_EQ(colour, 0xFF0000);
    EXPECT_EQ(a, 48);
    EXPECT_EQ(b, 10);
    modQCPlotMngrUtil::GetTextAttributes(1, colour, a, b, c, false);
    EXPECT_EQ(colour, 15);
}

}  // namespace
}  // namespace charts
