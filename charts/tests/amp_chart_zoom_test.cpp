/*
 * Checks how the amplification chart's visible range moves through zooming in, stepping out,
 * restoring, a typed-in scale and the log view. A recording chart stands in for the real one and
 * throws on ranges that cannot be drawn, so a bad range shows up at the call that sets it. The
 * zoom object first needs the full range through updatePCRPlotScaleAC and then the tick steps
 * through AutoScaled; the Amp fixture makes both calls, and tests that build their own zoom object
 * repeat them. Log and linear zooms keep separate flags, and the last test follows these through
 * their changes.
 */
#include "charts/amp_chart_zoom.h"

#include "capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace charts {
namespace {

// Keeps what the chart was given; refuses a log range that is not positive.
class RecordingChart final : public ChartAdapter {
public:
    std::int32_t SeriesCount() const override { return 0; }
    void SetSeriesLineColor(std::int32_t, platform::VbColor) override {}
    void SetSeriesSymbolShape(std::int32_t, std::int32_t) override {}
    void SetSeriesSymbolColor(std::int32_t, platform::VbColor) override {}
    void SetSeriesSymbolSize(std::int32_t, std::int32_t) override {}
    void SetAxisRange(ChartAxis axis, double min, double max) override {
        // Written as a negated less-than, so equal ends and NaN are refused too. The log test uses
        // the flag as it stands at this call, which makes the order of SetAxisLogarithmic and
        // SetAxisRange matter.
        if (!(min < max) || (axis == ChartAxis::Y && log && !(min > 0)))
            throw std::out_of_range("axis range");
        (axis == ChartAxis::X ? x : y) = {min, max};
    }
    void SetAxisLogarithmic(ChartAxis, bool on) override { log = on; }
    void SetAxisSpacing(ChartAxis axis, const analysis::TickSpacingRec& s) override {
        (axis == ChartAxis::X ? xSpacing : ySpacing) = s;
    }
    std::pair<double, double> x, y;
    bool log = false;
    analysis::TickSpacingRec xSpacing, ySpacing;
};

struct Amp {
    Amp() {
        zoom.updatePCRPlotScaleAC(0, 42, -500, 5500);
        zoom.AutoScaled({{1, 2, 1}, {250, 500, 250}});
    }
    // Members are initialised in the order they are declared, so chart and shared must stay above
    // zoom, which is built with them.
    RecordingChart chart;
    ZoomUtilState shared;
    AmpChartZoom zoom{chart, shared, nullptr};
    // Drops the log flag of the scale so that the four ends can be compared with a plain range.
    ZoomRangeRec now() const {
        const auto& s = zoom.m_PlotScaleRec;
        return {s.XBegin, s.XEnd, s.YBegin, s.YEnd};
    }
};

TEST(AmpChartZoom, LinearZoomOutStepsBackToTheAutoRange) {
    Amp a;
    a.zoom.ZoomAxisModify(10, 20, 1000, 2000);
    EXPECT_TRUE(a.zoom.m_bLinearZoom);
    EXPECT_TRUE(a.zoom.RestoreGraphEnabled);
    // Each step adds half the present width on both sides and cuts at the full range. From 10 to
    // 20 this gives 5 to 25, then -5 to 35 cut to 0 to 35, then a top of 52.5 cut to 42. On Y,
    // 1000 to 2000 grows to 500 to 2500, then -500 to 3500, then 5500 at the top.
    const ZoomRangeRec steps[] = {
        {5, 25, 500, 2500},
        {0, 35, -500, 3500},  // the left sides stop at the limit; no excess passes over
        {0, 42, -500, 5500},
    };
    for (const ZoomRangeRec& expected : steps) {
        a.zoom.ZoomOut();
        EXPECT_EQ(a.now(), expected);
    }
    // Reaching the full range ends the zoom by itself, without a call to restore.
    EXPECT_FALSE(a.zoom.m_bLinearZoom);
    EXPECT_FALSE(a.zoom.RestoreGraphEnabled);
    EXPECT_EQ(a.zoom.m_TickSpacing[1], (analysis::TickSpacingRec{250, 500, 250}));
    EXPECT_EQ(a.chart.x, std::make_pair(0.0, 42.0));
    a.zoom.ZoomOut();  // nothing more
    EXPECT_EQ(a.now(), (ZoomRangeRec{0, 42, -500, 5500}));
    EXPECT_TRUE(a.zoom.IsChartAutoScaled());
}

TEST(AmpChartZoom, AfterACommittedScaleTheZoomUtilityPassesTheExcessOver) {
    Amp a;
    platform::ScopedRecordingUi ui;
    // A second zoom object on the same chart and shared state, because the fixture's own one was
    // built without a callback to answer the dialog.
    AmpChartZoom zoom(a.chart, a.shared, [](frmAxesRangeDefinition& d) {
        using Box = frmAxesRangeDefinition::Box;
        for (const auto& [box, text] : {std::pair{Box::XMin, "10"}, std::pair{Box::XMax, "60"},
                                        std::pair{Box::YMin, "0"}, std::pair{Box::YMax, "8000"}}) {
            d.text(box).SetText(text);
            d.Box_Change(box);
        }
        d.m_picOK_Click();
    });
    zoom.updatePCRPlotScaleAC(0, 42, -500, 5500);
    zoom.AutoScaled({{1, 2, 1}, {250, 500, 250}});
    zoom.ScalePCRAMPCycleCurve(true);
    EXPECT_TRUE(zoom.m_bUserScale);
    EXPECT_TRUE(zoom.m_bFixedScale);
    EXPECT_EQ(zoom.m_UserScaleRange, (ZoomRangeRec{10, 60, 0, 8000}));
    EXPECT_EQ(a.chart.x, std::make_pair(10.0, 60.0));
    // The Y window of 0 to 1000 widens to -500 to 1500, which just meets the lower limit, so only
    // the X side has an excess to pass over.
    zoom.ZoomAxisModify(2, 12, 0, 1000);
    zoom.ZoomOut();
    // The low X side meets the union's 0 and passes 3 to the top: 0 to 20.
    EXPECT_EQ(zoom.m_ZoomUnionRange, (ZoomRangeRec{0, 60, -500, 8000}));
    EXPECT_EQ(zoom.m_ZoomResultRange, (ZoomRangeRec{0, 20, -500, 1500}));
    // The committed scale holds until Restore Graph brings the full extent back.
    EXPECT_TRUE(zoom.m_bFixedScale);
    zoom.RestoreFullScale();
    // Back to the auto-scaled 0 to 42, not to the typed 10 to 60.
    EXPECT_EQ(a.chart.x, std::make_pair(0.0, 42.0));
    EXPECT_FALSE(zoom.m_bFixedScale);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST(AmpChartZoom, CancellingTheDialogChangesNothing) {
    Amp a;
    AmpChartZoom zoom(a.chart, a.shared, [](frmAxesRangeDefinition& d) { d.m_picCancel_Click(); });
    zoom.updatePCRPlotScaleAC(0, 42, -500, 5500);
    zoom.AutoScaled({{1, 2, 1}, {250, 500, 250}});
    zoom.ScalePCRAMPCycleCurve(true);
    EXPECT_FALSE(zoom.m_bUserScale);
    EXPECT_EQ(zoom.m_PlotScaleRec, (analysis::PlotScaleRec{0, 0, 42, -500, 5500}));
}

TEST(AmpChartZoom, RestoreOnALogChartAfterItsLogZoomEndedGivesAValidLogRange) {
    common::testing::Capture capture;
    Amp a;
    a.zoom.SetLogView(true);
    // The linear -500 to 5500 widens to whole decades: a low end that is not positive becomes 1,
    // and 5500 rises to 10000.
    EXPECT_EQ(a.zoom.m_PlotScaleRec, (analysis::PlotScaleRec{-1, 0, 42, 1, 10000}));
    EXPECT_TRUE(a.chart.log);
    EXPECT_TRUE(a.zoom.m_bLogRange);
    EXPECT_FALSE(a.zoom.m_bFixedScale);
    EXPECT_TRUE(a.zoom.IsChartAutoScaled());

    a.zoom.ZoomAxisModify(10, 20, 100, 1000);
    EXPECT_TRUE(a.zoom.m_bLogZoom);
    a.zoom.ZoomOut();
    // The same half-width step as in the linear view: 1000 plus 450 gives 1450, and 100 minus 450
    // is cut to 1, the lowest end of the log range.
    EXPECT_EQ(a.now(), (ZoomRangeRec{5, 25, 1, 1450}));
    // The step limit makes a zoom that never ends fail at the next check instead of looping
    // forever.
    for (int step = 0; step < 20 && a.zoom.m_bLogRange; ++step) a.zoom.ZoomOut();
    EXPECT_FALSE(a.zoom.m_bLogRange);
    EXPECT_EQ(a.now(), (ZoomRangeRec{0, 42, 1, 10000}));

    a.zoom.ZoomAxisModify(10, 20, 100, 1000);
    a.zoom.m_bLogRange = false;  // as after a log zoom that ran to its end before
    a.zoom.RestoreFullScale();
    EXPECT_EQ(a.now(), (ZoomRangeRec{0, 42, 1, 10000}));
    // The recording chart would have thrown had it been given the linear low end of -500 while its
    // log flag was on.
    EXPECT_EQ(a.chart.y, std::make_pair(1.0, 10000.0));
    EXPECT_TRUE(a.zoom.IsChartAutoScaled());
    EXPECT_TRUE(capture.boxes().empty());

    // Back to the linear view: the auto-scaled range again.
    a.zoom.SetLogView(false);
    EXPECT_EQ(a.now(), (ZoomRangeRec{0, 42, -500, 5500}));
    EXPECT_FALSE(a.chart.log);
    EXPECT_FALSE(a.zoom.m_bLogRange);
}

}  // namespace
}  // namespace charts
