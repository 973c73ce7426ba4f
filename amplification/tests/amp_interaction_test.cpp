// The amplification chart under the mouse and the keys, over a linear fake of the
// drawn plot: 10 pixels per cycle, half an RFU per pixel, RFU 1000 at the top.
#include "amp_window_fixture.h"

#include <gtest/gtest.h>

namespace amplification {
namespace {

using testing::WindowFixture;

// Checks how the amplification window turns mouse and key events into threshold drags, trace picks
// and zooms. SetUp opens a finished run, hands the window a plot with simple arithmetic and puts
// the threshold marker at a known pixel, so each test can work out expected values by hand. The
// tests then call the window's event handlers directly, in the order a user would cause them, and
// read back the marker, the grids, the visible series and the axes.
class LinearPlot : public ChartCoordinates {
public:
    // Pixel y grows downwards while RFU grows upwards, hence the subtraction: pixel (100, 1500) is
    // cycle 10 at 1000 - 750 = 250 RFU. PixelFromData must stay the exact inverse, (1000 - 250) *
    // 2 = 1500, or the marker and the mouse would disagree.
    ChartPoint DataFromPixel(ChartPoint p) const override { return {p.x / 10.0, 1000.0 - p.y * 0.5}; }
    ChartPoint PixelFromData(ChartPoint v) const override { return {v.x * 10.0, (1000.0 - v.y) * 2.0}; }
    // Every pixel of the plot finds point 1 of series 1.
    NearestPoint NearestPointTo(ChartPoint p) const override {
        // A negative coordinate is the exception and returns a default-constructed result.
        if (p.x < 0 || p.y < 0) return {};
        return {1, 1, 0};
    }
};

// The mouse handlers take float twips, so the tests think in pixels and convert here.
float Twips(double pixels) {
    return static_cast<float>(pixels * kTwipsPerPixel);
}

class InteractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(f.OpenFinished(20), 0);
        f.window.SetChartCoordinates(plot);
        f.window.UpdateChartScale();
        // Cycles run from 0 to 50 and RFU from -200 to 1000, which puts pixel x 600 (cycle 60)
        // outside the plot. The scale is updated again after this change.
        f.window.m_Zoom->m_PlotScaleRec = {0, 0.0, 50.0, -200.0, 1000.0};
        f.window.UpdateChartScale();
        f.window.oc2dPCRAmpCycle.SetMarkerY(true, 250.0);  // pixel y 1500
        // Starts with the first option chosen, so a drag that switches to the second one is
        // visible in the test.
        f.window.optThreshold = {true, false};
        f.window.ZeroACMousePosition();
    }
    void Move(double x, double y) { f.window.oc2dPCRAmpCycle_MouseMove(0, 0, Twips(x), Twips(y)); }
    // Declared before the fixture because members are destroyed in reverse order: the plot then
    // outlives the window it was handed to.
    LinearPlot plot;
    WindowFixture f{3};
};

TEST_F(InteractionTest, TheThresholdLineIsGrabbedWithinTwoPixels) {
    struct Case {
        double y;
        std::int32_t pointer;
    };
    // The marker sits at pixel 1500, so 1498 and 1502 are the last pixels that still grab it, on
    // either side.
    for (const Case& c : {Case{1500, kPointerSizeNS}, Case{1502, kPointerSizeNS}, Case{1498, kPointerSizeNS},
                          Case{1503, kPointerDefault}, Case{1497, kPointerDefault}}) {
        Move(100, c.y);
        EXPECT_EQ(f.window.MousePointer(), c.pointer) << c.y;
    }
    // Not in Background Subtracted.
    f.window.SetNoiseReductionListIndex(0);
    Move(100, 1500);
    EXPECT_EQ(f.window.MousePointer(), kPointerDefault);
}

TEST_F(InteractionTest, ADragSetsAUserThresholdAndADropOutsidePutsItBack) {
    Move(100, 1500);
    f.window.oc2dPCRAmpCycle_MouseDown(1, 0, Twips(100), Twips(1500));
    EXPECT_TRUE(f.window.m_bDraggingThreshold);
    Move(100, 1499);
    // One pixel up is half an RFU: 1000 - 1499 * 0.5 = 250.5.
    EXPECT_DOUBLE_EQ(f.window.oc2dPCRAmpCycle.MarkerY.Value, 250.5);
    EXPECT_EQ(f.window.txtTCCThresholdOverride.Text(), "250.5");
    EXPECT_TRUE(f.window.optThreshold[1]);
    EXPECT_EQ(f.fx.BaseLine().AutoThreshold, 0);
    // Released inside: the line stays, Recalculate becomes available.
    f.window.oc2dPCRAmpCycle_MouseUp(1, 0, Twips(100), Twips(1499));
    EXPECT_FALSE(f.window.m_bDraggingThreshold);
    EXPECT_DOUBLE_EQ(f.window.oc2dPCRAmpCycle.MarkerY.Value, 250.5);
    EXPECT_TRUE(f.window.m_bUserFieldChanged);
    EXPECT_TRUE(f.window.m_picRecalcThresholdCycle.PictureEnabled());

    // A second drag released outside the plot (beyond cycle 50) goes back to 250.5.
    Move(100, 1499);
    f.window.oc2dPCRAmpCycle_MouseDown(1, 0, Twips(100), Twips(1499));
    Move(100, 1400);
    EXPECT_DOUBLE_EQ(f.window.oc2dPCRAmpCycle.MarkerY.Value, 300.0);
    // Only x is out of range here, since pixel 600 is cycle 60 while y 1400 is a valid 300 RFU.
    // The marker returns to where this drag began, not to the 250 set in SetUp.
    f.window.oc2dPCRAmpCycle_MouseUp(1, 0, Twips(600), Twips(1400));
    EXPECT_DOUBLE_EQ(f.window.oc2dPCRAmpCycle.MarkerY.Value, 250.5);
    EXPECT_EQ(f.window.MousePointer(), kPointerDefault);
    EXPECT_TRUE(f.ui.ui.boxes.empty());
}

TEST_F(InteractionTest, AFrozenChartIgnoresPressesAndKeys) {
    f.window.g_bFreezeAmpCycleChart = true;
    Move(100, 1500);
    f.window.oc2dPCRAmpCycle_MouseDown(1, 0, Twips(100), Twips(1500));
    EXPECT_FALSE(f.window.m_bDraggingThreshold);
    // Narrowing to one series first makes the key's effect measurable: the count stays 1 while
    // frozen and becomes 3 afterwards.
    f.window.LoadVisibleSeriesList({1});
    f.window.oc2dPCRAmpCycle_KeyPress('s');
    EXPECT_EQ(f.window.m_aiVisibleSeries.size(), 1U);
    f.window.g_bFreezeAmpCycleChart = false;
    f.window.oc2dPCRAmpCycle_KeyPress('s');
    EXPECT_EQ(f.window.m_aiVisibleSeries.size(), 3U);
}

TEST_F(InteractionTest, ADoubleClickIsolatesTheTraceUnlessAModifierIsHeld) {
    // The double-click handler receives no arguments, so the modifier has to come from the press
    // before it. Shift value 2 is the Ctrl state also used for Ctrl+Z below.
    f.window.oc2dPCRAmpCycle_MouseDown(1, 2, Twips(100), Twips(1500));
    f.window.oc2dPCRAmpCycle_DblClick();
    EXPECT_EQ(f.window.m_aiVisibleSeries.size(), 3U);
    // The advisory is the host window's timed box of five seconds, not an error-bar line.
    const common::frmDataAnalyst& box = f.window.AnalystWindow();
    EXPECT_TRUE(box.MessageVisible());
    EXPECT_EQ(box.MessageText(),
              "Double-clicking in the plot area with any of the \r\nshift keys down may produce an error "
              "condition. \r\nTo isolate a trace, double-click with no keys down.");
    EXPECT_EQ(box.tmrMessageBox.Interval(), 5000);
    EXPECT_TRUE(box.tmrMessageBox.Enabled());
    EXPECT_TRUE(f.ui.ui.barLines.empty());
    f.window.oc2dPCRAmpCycle_MouseDown(1, 0, Twips(100), Twips(1500));
    f.window.BaselineCycleWindow.visible = true;
    f.window.oc2dPCRAmpCycle_DblClick();
    EXPECT_EQ(f.window.m_aiVisibleSeries, (std::vector<std::int16_t>{1}));
    EXPECT_EQ(f.window.lbltWellIdSelectedWell, "A1");
    EXPECT_FALSE(f.window.BaselineCycleWindow.visible);
    // Repainting must be running again once the trace is isolated, or the chart would stay stale.
    EXPECT_FALSE(f.window.oc2dPCRAmpCycle.RepaintSuspended());
}

TEST_F(InteractionTest, APickPointsTheShownGridsAtThePickedWellAndPoint) {
    struct Case {
        bool dataGrid, thresholdGrid;
        std::vector<std::int16_t> visible;
        // The expected row or column is the picked series' position in the visible list, not its
        // number: with {3, 1}, series 1 is second, giving 2.
        int tccRow, ddCol;  // 0: the grid's active cell is left alone
    };
    // The fake finds point 1 of series 1 everywhere.
    const Case cases[] = {
        {false, true, {1, 2, 3}, 1, 0},
        {true, true, {3, 1}, 2, 2},
        {true, false, {1}, 0, 1},
        {true, true, {2, 3}, 0, 0},  // the picked series is not visible
    };
    for (const Case& c : cases) {
        f.window.LoadVisibleSeriesList(c.visible);
        f.window.fraDataDisplay.visible = c.dataGrid;
        f.window.fraTC.visible = c.thresholdGrid;
        f.window.vaspreadTCC.SetMaxRows(3);
        f.window.vaspreadDD.SetMaxRows(20);
        f.window.vaspreadDD.SetMaxCols(3);
        // Cell (3, 3) is a marker value that no expected pick produces, so an untouched grid can
        // be told from a moved one. It is reset on each round to keep the cases independent.
        f.window.vaspreadTCC.SetActiveCell(3, 3);
        f.window.vaspreadDD.SetActiveCell(3, 3);
        // Pixel y 1000 is 500 RFU, well away from the threshold line at 1500, so this press picks
        // a trace instead of starting a drag.
        f.window.oc2dPCRAmpCycle_MouseDown(1, 0, Twips(100), Twips(1000));
        f.window.oc2dPCRAmpCycle_MouseUp(1, 0, Twips(100), Twips(1000));
        ASSERT_EQ(f.window.m_iPickedSeries, 1);
        EXPECT_EQ(f.window.vaspreadTCC.ActiveRow(), c.tccRow != 0 ? c.tccRow : 3) << c.visible.size();
        EXPECT_EQ(f.window.vaspreadTCC.ActiveCol(), c.tccRow != 0 ? 1 : 3) << c.visible.size();
        EXPECT_EQ(f.window.vaspreadDD.ActiveCol(), c.ddCol != 0 ? c.ddCol : 3) << c.visible.size();
        EXPECT_EQ(f.window.vaspreadDD.ActiveRow(), c.ddCol != 0 ? 1 : 3) << c.visible.size();
    }
    // A double click isolates the trace and points the grids at it.
    f.window.LoadVisibleSeriesList({2, 3, 1});
    f.window.fraTC.visible = true;
    f.window.vaspreadTCC.SetActiveCell(3, 3);
    f.window.oc2dPCRAmpCycle_MouseDown(1, 0, Twips(100), Twips(1000));
    f.window.oc2dPCRAmpCycle_DblClick();
    EXPECT_EQ(f.window.m_aiVisibleSeries, (std::vector<std::int16_t>{1}));
    EXPECT_EQ(f.window.vaspreadTCC.ActiveRow(), 1);
    EXPECT_EQ(f.window.vaspreadTCC.ActiveCol(), 1);
}

TEST_F(InteractionTest, ZoomsAreRecordedAndCtrlZAndRStepBack) {
    // Kept as the reference that the 'r' key must restore exactly.
    const analysis::PlotScaleRec full = f.window.m_Zoom->m_PlotScaleRec;
    f.window.m_Zoom->AutoScaled(f.window.m_Zoom->m_TickSpacing);
    f.window.oc2dPCRAmpCycle_ZoomAxisModify(10.0, 20.0, 0.0, 500.0);
    EXPECT_TRUE(f.window.m_Zoom->m_bLinearZoom);
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.Axis(charts::ChartAxis::X).Min, 10.0);
    f.window.oc2dPCRAmpCycle_KeyDown(90, 2);  // Ctrl+Z: one step out
    // Checks only the direction of the step: the left edge must move below the zoomed 10.
    EXPECT_LT(f.window.oc2dPCRAmpCycle.Axis(charts::ChartAxis::X).Min, 10.0);
    f.window.oc2dPCRAmpCycle_KeyPress('r');
    EXPECT_EQ(f.window.m_Zoom->m_PlotScaleRec, full);
    EXPECT_TRUE(f.window.m_Zoom->IsChartAutoScaled());
    f.window.oc2dPCRAmpCycle_PlotAreaModify(false);
    EXPECT_TRUE(f.window.m_bPlotAreaModified);
}

}  // namespace
}  // namespace amplification
