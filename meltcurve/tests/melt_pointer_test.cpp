// The melt chart's pointer, keys, markers, status bar and menus, with a chart whose
// plot area is 1000 x 500 pixels over the axes' ranges.
#include "charts/axes_range_dialog.h"
#include "charts/digital_filter_dialog.h"
#include "charts/plot_scale.h"
#include "common/messages.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "platform/vbnum.h"

#include "capture.h"
#include "fake_services.h"
#include "melt_fixture.h"

#include "fake_chart_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace meltcurve {
namespace {

using charts::ChartAxis;

// Maps pixels to data in a straight line over the axis ranges, which are read at every call, so a
// zoom takes effect at once. Pixel y grows downwards: with Y from 0 to 1000, pixel 125 is 1000 -
// 1000 * 125 / 500 = 750.
class LinearChart final : public MeltChartCoordinates {
public:
    // Only a reference is kept, so the chart model has to outlive this object.
    explicit LinearChart(const charts::ChartGroupModel& chart) : chart_(chart) {}
    void PixelToData(std::int32_t px, std::int32_t py, double& x, double& y, std::int32_t& region) override {
        const charts::ChartAxisState& ax = chart_.Axis(ChartAxis::X);
        const charts::ChartAxisState& ay = chart_.Axis(ChartAxis::Y);
        x = ax.Min + (ax.Max - ax.Min) * px / 1000.0;
        y = ay.Max - (ay.Max - ay.Min) * py / 500.0;
        // The edges belong to the plot area. Outside it the region is 0, but x and y are still
        // filled in by extending the same line.
        region = px >= 0 && px <= 1000 && py >= 0 && py <= 500 ? kRegionPlotArea : 0;
    }
    void DataToPixel(double x, double y, std::int32_t& px, std::int32_t& py) override {
        const charts::ChartAxisState& ax = chart_.Axis(ChartAxis::X);
        const charts::ChartAxisState& ay = chart_.Axis(ChartAxis::Y);
        // Rounding to whole pixels loses up to half a pixel, so a value sent to a pixel and back
        // is not exact. Tests that follow the pointer compare with a tolerance. The axis range
        // must not be zero, as it is the divisor.
        px = static_cast<std::int32_t>(std::lround((x - ax.Min) / (ax.Max - ax.Min) * 1000.0));
        py = static_cast<std::int32_t>(std::lround((ay.Max - y) / (ay.Max - ay.Min) * 500.0));
    }

private:
    const charts::ChartGroupModel& chart_;
};

struct RunState final : common::testing::FakeRun {
    std::int32_t HeadRunState() override { return state; }
    std::int32_t state = 0;
};

class MeltPointer : public ::testing::Test {
protected:
    // The data source and the coordinates are handed over before Form_Load. The wells are set
    // before the readings are made, since the fake builds one series per well. The 80 readings run
    // from 50.0 to 89.5 degrees in half-degree steps and cover both peaks of the curve.
    MeltPointer() {
        form.SetDataSource(data);
        form.SetChartCoordinates(chart);
        form.Form_Load();
        form.Visible = true;
        data.active = true;
        data.wells = {0, 1, 14};
        data.filePath = "C:\\Data\\melt run.odm";
        data.NextReadings(80, testing::TwoPeakCurve);
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_EQ(form.CreateChartMC(0, 3, data.wells), 0);
        EXPECT_EQ(form.UpdateChartMC(0, 3), 0);
    }
    // Goes through the tab strip as a user would, so the plot type, the axes and the markers
    // change together.
    void Derivative() { form.tabstripDDMCGraphs.Select(kPlotDerivative); }
    std::int32_t PxOfX(double x) {
        std::int32_t px = 0, py = 0;
        chart.DataToPixel(x, 0.0, px, py);
        return px;
    }
    std::int32_t PyOfY(double y) {
        std::int32_t px = 0, py = 0;
        // The pixel row does not depend on x; the axis minimum merely serves as an x value inside
        // the range.
        chart.DataToPixel(form.oc2dMeltCurve.Axis(ChartAxis::X).Min, y, px, py);
        return py;
    }
    // A left-button drag from one pixel to another.
    void Drag(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY) {
        // The move without a button comes first, as with a real mouse: it sets the pointer shape
        // that tells which marker, if any, is under the pointer.
        form.oc2dMeltCurve_MouseMove(0, 0, fromX, fromY);
        form.oc2dMeltCurve_MouseDown(kLeftButton, 0, fromX, fromY);
        form.oc2dMeltCurve_MouseMove(kLeftButton, 0, toX, toY);
        form.oc2dMeltCurve_MouseUp(kLeftButton, 0, toX, toY);
    }

    common::testing::Capture capture;
    RunState run;
    testing::FakeMeltData data;
    NoMeltSettingsWindow settings;
    NoMeltHostWindow host;
    NoWellFactorApplication wellFactors;
    frmDDMeltCurve form{settings, host, wellFactors};
    // Declared after the form because it refers to the form's chart. The form receives it in the
    // constructor body, when both exist.
    LinearChart chart{form.oc2dMeltCurve};
};

TEST_F(MeltPointer, TheTemperatureBarDropSnapsToTheDataAndEditsTheActiveBeginCell) {
    Derivative();
    const double bar = form.oc2dMeltCurve.MarkerX.Value;
    const std::int32_t y = PyOfY(50.0);
    // The bar is taken within 2 pixels: at 2 the pointer changes, at 3 it stays the default.
    form.oc2dMeltCurve_MouseMove(0, 0, PxOfX(bar) + 2, y);
    EXPECT_EQ(form.MousePointer(), kPointerWestEast);
    form.oc2dMeltCurve_MouseMove(0, 0, PxOfX(bar) + 3, y);
    EXPECT_EQ(form.MousePointer(), kPointerDefault);  // 2 pixels, inclusive

    form.chkbxEditPeak.checked = true;
    form.chkbxEditPeak_Click();
    ASSERT_EQ(form.vaSpreadDDMCPeakID.Text(kColPeakId, 1), "A1.1");  // the 75-degree peak, begin 68.0
    // The active cell decides what the drop edits. Here it is the begin of the peak in row 1,
    // which is index 1 in the peak list.
    form.vaSpreadDDMCPeakID.SetActiveCell(kColBeginTemp, 1);
    form.oc2dMeltCurve_MouseMove(0, 0, PxOfX(bar), y);
    form.oc2dMeltCurve_MouseDown(kLeftButton, 0, PxOfX(bar), y);
    EXPECT_NE(form.m_ChartStateMP.bMarkerDragStarted, 0);
    form.oc2dMeltCurve_MouseMove(kLeftButton, 0, PxOfX(70.2), y);
    // While the button is down the bar is not snapped. The tolerance covers the rounding to whole
    // pixels.
    EXPECT_NEAR(form.oc2dMeltCurve.MarkerX.Value, 70.2, 0.1);  // follows the pointer
    form.oc2dMeltCurve_MouseUp(kLeftButton, 0, PxOfX(70.2), y);
    // Snapped to the temperature of the nearest reading (70.0 or 70.5).
    const double dropped = form.oc2dMeltCurve.MarkerX.Value;
    // Readings are half a degree apart, so twice a reading's temperature is a whole number: 70.5
    // gives 141.0 and remainder 0, whereas an unsnapped 70.2 gives 140.4 and remainder 0.4.
    EXPECT_EQ(std::fmod(dropped * 2.0, 1.0), 0.0);
    EXPECT_EQ(form.m_MeltPeakList[0].Peaks[1].BeginTempOverride, dropped);
    EXPECT_EQ(form.vaSpreadDDMCPeakID.Text(kColBeginTemp, 1), platform::vb::Format(dropped, "0.0"));
    EXPECT_NE(form.m_ControlFlags.bTemperatureBarMoved, 0);
    EXPECT_EQ(form.m_ChartStateMP.bMarkerDragStarted, 0);
    // The click that ends the drag selects nothing and clears the flag.
    const std::string well = form.lbltWellIdSelectedWell.text;
    // A click event follows the button release. The moved flag lets the form tell it from a real
    // selection, and it has to be cleared here or the next click would be swallowed too.
    form.oc2dMeltCurve_Click();
    EXPECT_EQ(form.lbltWellIdSelectedWell.text, well);
    EXPECT_EQ(form.m_ControlFlags.bTemperatureBarMoved, 0);
}

TEST_F(MeltPointer, TheThresholdLineMovesOnlyOnTheDerivativeChartAndNeverBelowZero) {
    // Fluorescence chart: the hidden line cannot be taken.
    const std::int32_t lineY = PyOfY(form.m_AutoPeakFindCriteria.Threshold);
    form.oc2dMeltCurve_MouseMove(0, 0, 600, lineY);
    EXPECT_NE(form.MousePointer(), kPointerNorthSouth);

    Derivative();
    // The row is computed again because the derivative chart has its own value axis, so the same
    // threshold lies at another pixel.
    const std::int32_t y = PyOfY(form.m_AutoPeakFindCriteria.Threshold);
    form.oc2dMeltCurve_MouseMove(0, 0, 600, y);
    EXPECT_EQ(form.MousePointer(), kPointerNorthSouth);
    Drag(600, y, 600, PyOfY(40.0));
    EXPECT_GT(form.m_AutoPeakFindCriteria.Threshold, 1.0);
    EXPECT_EQ(form.lblPositiveThreshold.text,
              platform::vb::Format(form.m_AutoPeakFindCriteria.Threshold, "0.00"));
    EXPECT_NE(form.m_ControlFlags.bThresholdLineMoved, 0);
    EXPECT_NE(form.m_ControlFlags.bApplyPending, 0);
    // The threshold after the drag is kept for comparison: a position below zero must leave it as
    // it is, not set it to zero.
    const double moved = form.m_AutoPeakFindCriteria.Threshold;
    // The pointer shape is set by hand, so that the call below acts as if the threshold line were
    // being dragged.
    form.SetMousePointer(kPointerNorthSouth);
    form.ManageMarkerPosition(600.0, -3.0);
    EXPECT_EQ(form.m_AutoPeakFindCriteria.Threshold, moved);
}

TEST_F(MeltPointer, ADropWithNoDataPointPutsTheMarkerBack) {
    Derivative();
    const double bar = form.oc2dMeltCurve.MarkerX.Value;
    // Series numbers start at 1, so a list holding only 0 matches no trace and hides them all.
    form.LoadVisibleSeriesList({0});
    form.ShowSelectedMeltCurveTraces();  // nothing shown: no nearest point
    const std::int32_t y = PyOfY(50.0);
    form.oc2dMeltCurve_MouseMove(0, 0, PxOfX(bar), y);
    form.oc2dMeltCurve_MouseDown(kLeftButton, 0, PxOfX(bar), y);
    form.oc2dMeltCurve_MouseMove(kLeftButton, 0, PxOfX(bar + 8.0), y);
    form.oc2dMeltCurve_MouseUp(kLeftButton, 0, PxOfX(bar + 8.0), y);
    // The bar was dragged 8 degrees away. Without a reading to snap to, it goes back to where the
    // drag began, and the drag state and pointer are reset as after a normal drop.
    EXPECT_NEAR(form.oc2dMeltCurve.MarkerX.Value, bar, 0.1);
    EXPECT_EQ(form.MousePointer(), kPointerDefault);
    EXPECT_EQ(form.m_ChartStateMP.bMarkerDragStarted, 0);
}

TEST_F(MeltPointer, ClicksSelectAWellAndDoubleClicksIsolateItsTrace) {
    // The third well's curve lies highest: a press on its first point.
    const analysis::PCRPointDataRec& p = form.m_MeltCurveData.Series[2].Points[0];
    std::int32_t px = 0, py = 0;
    chart.DataToPixel(p.Temp, p.Amp, px, py);
    // Click and double-click events carry no position, so the form has to take it from the button
    // press before them.
    form.oc2dMeltCurve_MouseDown(kLeftButton, 0, px, py);
    form.oc2dMeltCurve_MouseUp(kLeftButton, 0, px, py);
    form.oc2dMeltCurve_Click();
    EXPECT_EQ(form.lbltWellIdSelectedWell.text, "B3");
    EXPECT_EQ(form.lbltWellIdOrdinate.text, platform::vb::Format(p.Amp, "0.00"));
    // The series index counts from 1: the third curve is 3, although it is element 2 of the series
    // vector.
    EXPECT_EQ(form.m_LastDatum.SeriesIndex, 3);

    // The Shift state also comes from the press. With it held, the double-click leaves all three
    // traces visible.
    form.oc2dMeltCurve_MouseDown(kLeftButton, kShiftMask, px, py);
    form.oc2dMeltCurve_DblClick();
    EXPECT_EQ(form.m_VisibleSeriesList.size(), 3u);  // only the advisory
    form.oc2dMeltCurve_MouseDown(kLeftButton, 0, px, py);
    form.oc2dMeltCurve_DblClick();
    EXPECT_EQ(form.m_VisibleSeriesList, (std::vector<std::int16_t>{3}));
    // The key brings back the traces that the double-click has hidden.
    form.oc2dMeltCurve_KeyPress('s');
    EXPECT_EQ(form.m_VisibleSeriesList.size(), 3u);
}

TEST_F(MeltPointer, AMouseZoomStepsBackWithCtrlZAndRestoresWithR) {
    const analysis::PlotScaleRec full = form.m_PlotScaleMC;
    ASSERT_TRUE(form.IsChartAutoScaled());
    const double midX = (full.XBegin + full.XEnd) / 2, midY = (full.YBegin + full.YEnd) / 2;
    // The arguments are the X limits and then the Y limits. The zoom is centred in the full range,
    // so stepping back has room on all four sides.
    form.oc2dMeltCurve_ZoomAxisModify(midX - 2, midX + 2, midY - 100, midY + 100);
    EXPECT_NE(form.m_bZoomed, 0);
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::X).Min, midX - 2);
    form.oc2dMeltCurve_Click();  // a zoomed chart selects nothing
    // Index 0 means that no point is picked, as series numbers start at 1.
    EXPECT_EQ(form.m_LastDatum.SeriesIndex, 0);
    // Ctrl+Shift+Z is not the step-back key, so the range must stay as zoomed.
    form.oc2dMeltCurve_KeyDown('Z', kCtrlMask | kShiftMask);
    EXPECT_EQ(form.m_PlotScaleMC.XBegin, midX - 2);
    int steps = 0;
    // The limit of 20 keeps a step-back that stops making progress from hanging the test; the zoom
    // flag would then still be set and fail the check below.
    while (form.m_bZoomed != 0 && steps < 20) {
        form.oc2dMeltCurve_KeyDown('Z', kCtrlMask);
        ++steps;
    }
    EXPECT_GT(steps, 1);
    EXPECT_EQ(form.m_bZoomed, 0);
    EXPECT_TRUE(form.IsChartAutoScaled());

    form.oc2dMeltCurve_ZoomAxisModify(midX - 2, midX + 2, midY - 100, midY + 100);
    // One key press does what the repeated steps did, and the complete scale record has to match
    // the one saved at the start.
    form.oc2dMeltCurve_KeyPress('r');
    EXPECT_EQ(form.m_PlotScaleMC, full);
    EXPECT_EQ(form.m_bZoomed, 0);
}

TEST_F(MeltPointer, ALogZoomStepsBackToAPositiveDecadeRangeWithoutADialogScale) {
    // A log value axis as the scale dialog leaves it, no range committed there.
    form.m_PlotScaleMC.YAxisLog = -1;
    // A logarithmic axis cannot start at zero or below, so the limits go out to whole decades: 3
    // to 345 becomes 1 to 1000.
    form.m_PlotScaleMC.YBegin = charts::LowDecade(form.m_PlotScaleMC.YBegin);
    form.m_PlotScaleMC.YEnd = charts::HighDecade(form.m_PlotScaleMC.YEnd);
    form.UpdateChartScale();
    ASSERT_TRUE(capture.boxes().empty());
    form.oc2dMeltCurve_ZoomAxisModify(60.0, 64.0, 300.0, 900.0);
    // A zoom on a logarithmic axis is tracked by its own flag; the ordinary zoom flag stays clear.
    EXPECT_NE(form.m_bLogZoomBack, 0);
    EXPECT_EQ(form.m_bZoomed, 0);
    int steps = 0;
    while (form.m_bLogZoomBack != 0 && steps < 20) {
        form.oc2dMeltCurve_KeyDown('Z', kCtrlMask);
        ++steps;
        // Checked after each step and not just at the end, because a lower limit of zero or less
        // has no place on a logarithmic axis even for one step.
        ASSERT_GT(form.m_PlotScaleMC.YBegin, 0.0) << "step " << steps;
    }
    EXPECT_EQ(form.m_bLogZoomBack, 0);
    // The last step ends on the decades around the automatic range, not on the raw automatic
    // limits.
    EXPECT_EQ(form.m_PlotScaleMC.YBegin, charts::LowDecade(form.g_zrAutoScaledMC.YMin));
    EXPECT_EQ(form.m_PlotScaleMC.YEnd, charts::HighDecade(form.g_zrAutoScaledMC.YMax));
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::Y).Min, form.m_PlotScaleMC.YBegin);
    EXPECT_TRUE(capture.boxes().empty());
}

// States 0 and 3 allow copying and printing, 1 and 2 do not. Printing data also needs the data
// grid to be shown: state 0 without the grid refuses it, and so does state 1 with the grid.
TEST_F(MeltPointer, MenuItemsFollowTheRunStateAndTheChart) {
    struct Case {
        std::int32_t runState;
        bool dataShown;
        bool copy, printData, print, filter;
    };
    for (const Case c :
         {Case{0, false, true, false, true, true}, Case{3, true, true, true, true, true},
          Case{1, true, false, false, false, false}, Case{2, false, false, false, false, false}}) {
        run.state = c.runState;
        form.fraDataDisplay.visible = c.dataShown;
        int shown = 0;
        const int id = form.PopupMenuRequested.Connect([&] { ++shown; });
        form.oc2dMeltCurve_MouseDown(kRightButton, 0, 10, 10);
        // The handler refers to a counter local to this pass, so it is disconnected before the
        // counter goes out of scope.
        form.PopupMenuRequested.Disconnect(id);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(form.mnuDataHCopyGraph.enabled, c.copy) << c.runState;
        EXPECT_EQ(form.mnuDataHPrintData.enabled, c.printData) << c.runState;
        EXPECT_EQ(form.mnuDataHPrintGraph.enabled, c.print) << c.runState;
        EXPECT_EQ(form.mnuAdjustColor.enabled, c.print) << c.runState;
        EXPECT_EQ(form.mnuDataHDigitalFilter.enabled, c.filter) << c.runState;
        EXPECT_EQ(form.mnuDataHDisplay.checked, c.dataShown);
        // All traces are visible and the chart is at its full range, so there is nothing to show
        // again or to restore.
        EXPECT_FALSE(form.mnuDataHShowAllTraces.enabled);
        EXPECT_FALSE(form.mnuDataHRestoreGraph.enabled);
    }
    run.state = 0;
    form.oc2dMeltCurve_PlotAreaModify(false);
    // With one of three traces visible, the item that shows all of them becomes available.
    form.LoadVisibleSeriesList({1});
    form.ManageMenuAccess();
    EXPECT_TRUE(form.mnuDataHRestoreGraph.enabled);
    EXPECT_FALSE(form.mnuDataHAdjustGraph.enabled);
    EXPECT_TRUE(form.mnuDataHShowAllTraces.enabled);
    // The edit boxes only with peak rows, and not both modes at once.
    Derivative();
    form.chkbxEditPeak.checked = true;
    form.chkbxEditPeak_Click();
    EXPECT_FALSE(form.chkbxDeletePeak.enabled);
    EXPECT_TRUE(form.chkbxEditPeak.enabled);
    run.state = 1;
    // A change of run state is picked up only when access is worked out again, hence the explicit
    // call.
    form.ManageControlAccess();
    EXPECT_FALSE(form.chkbxEditPeak.enabled);
    EXPECT_FALSE(form.m_picMCSelectWell->PictureEnabled());
}

// The category picks the panel: 0 goes to panel 3, 1 to panel 0, 3 to panel 2 and 4 to panel 1.
// The action picks the text, and some actions clear the panel, such as 2 in category 4.
TEST_F(MeltPointer, StatusBarPanelsAndTheSevenSecondReset) {
    struct Case {
        std::int16_t category, action;
        int panel;
        const char* text;
    };
    for (const Case c :
         {Case{0, 3, 3, "Analysis: Post-Run"}, Case{0, 4, 3, "Analysis: Real-Time"},
          Case{4, 9, 1, "Editing Peaks."}, Case{4, 10, 1, "Deleting Peaks."}, Case{4, 2, 1, ""},
          Case{3, 2, 2, "Filtering: "}, Case{3, 1, 2, ""}, Case{1, 2, 0, "ACTION: "}}) {
        form.UpdateStatusBarMC(c.category, c.action);
        EXPECT_EQ(form.StatusBarMC[static_cast<std::size_t>(c.panel)], c.text)
            << c.category << "," << c.action;
    }
    form.UpdateStatusBarMC(2, 1);  // not the melt window's
    form.UpdateStatusBarMC(1, 8);
    EXPECT_EQ(form.StatusBarMC[0], "ACTION: PCR Correction Applied.");
    EXPECT_TRUE(form.tmrMeltCurveStatusBar.Enabled());
    EXPECT_EQ(form.tmrMeltCurveStatusBar.Interval(), 7000);
    // The tick is fired by hand in place of waiting 7000 milliseconds. It puts the bare prefix
    // back and stops the timer, so each message is reset once.
    form.tmrMeltCurveStatusBar.Tick();
    EXPECT_EQ(form.StatusBarMC[0], "ACTION: ");
    EXPECT_FALSE(form.tmrMeltCurveStatusBar.Enabled());
}

// Only the file name from the data path goes into the title; the folder is left out. The prefix
// follows the selected tab, and passing false clears the title again.
TEST_F(MeltPointer, ThePrintTitleNamesTheChartAndTheFile) {
    form.UpdateChartPrinterTitle(true);
    EXPECT_EQ(form.oc2dMeltCurve.HeaderTitle, "Melt Curve: melt run.odm");
    Derivative();
    form.UpdateChartPrinterTitle(true);
    EXPECT_EQ(form.oc2dMeltCurve.HeaderTitle, "Melt Peak: melt run.odm");
    form.UpdateChartPrinterTitle(false);
    EXPECT_EQ(form.oc2dMeltCurve.HeaderTitle, "");
}

using FakeView = charts::testing::FakeChartWindow;

// The fluorescence chart drawn with automatic range X 50 to 100, Y 0 to 1000.
class MeltScale : public MeltPointer {
protected:
    // The base constructor has already drawn the fixture's curves. Here the computed ranges are
    // replaced by round numbers, so that each zoom step can be worked out by hand.
    MeltScale() {
        form.SetZoomState(zoom);
        form.SetChartWindowOutput(view);
        form.g_zrAutoScaledMC = {50, 100, 0, 1000};
        // The first value is the logarithmic flag, followed by the X and Y limits. It equals the
        // automatic range above, so the chart starts out unzoomed.
        form.m_PlotScaleMC = {0, 50, 100, 0, 1000};
        form.m_AutoTickSpacingMC = {{10, 10, 5}, {200, 200, 100}};
        form.m_TickSpacingMC = form.m_AutoTickSpacingMC;
        form.UpdateChartScale();
    }
    // Turns the scale record into a zoom range so that tests can compare all four limits at once.
    // The logarithmic flag is dropped.
    charts::ZoomRangeRec Shown() const {
        const analysis::PlotScaleRec& s = form.m_PlotScaleMC;
        return {s.XBegin, s.XEnd, s.YBegin, s.YEnd};
    }
    void CtrlZ() { form.oc2dMeltCurve_KeyDown('Z', kCtrlMask); }
    charts::ZoomUtilState zoom;
    FakeView view;
};

// A step moves each side out by half the shown width and stops at the automatic range. X 60-70
// becomes 55-75; then 45-85 is cut to 50-85; the third step reaches 50-100. Y goes from 200-400 to
// 100-500, then to 0-700 and 0-1000.
TEST_F(MeltScale, CtrlZStepsOutWithinTheAutomaticRangeOneSideAtATime) {
    form.oc2dMeltCurve_ZoomAxisModify(60, 70, 200, 400);
    // The item is enabled by hand so that the last step has something to switch off when it
    // reaches the full range.
    form.mnuDataHRestoreGraph.enabled = true;
    const charts::ZoomRangeRec steps[] = {{55, 75, 100, 500}, {50, 85, 0, 700}, {50, 100, 0, 1000}};
    for (const charts::ZoomRangeRec& expected : steps) {
        CtrlZ();
        EXPECT_EQ(Shown(), expected) << expected.XMin << ".." << expected.XMax;
    }
    EXPECT_EQ(form.m_bZoomed, 0);
    EXPECT_FALSE(form.mnuDataHRestoreGraph.enabled);
    EXPECT_EQ(form.m_TickSpacingMC, form.m_AutoTickSpacingMC);
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::Y).Max, 1000.0);
    CtrlZ();
    EXPECT_EQ(Shown(), (charts::ZoomRangeRec{50, 100, 0, 1000}));
    // A full extent reached in the other window stops the steps here too.
    form.oc2dMeltCurve_ZoomAxisModify(60, 70, 200, 400);
    // The flag is in the zoom state handed to the form, not in the form itself. Once it is set,
    // the step does nothing, although this chart is still zoomed in.
    zoom.g_bZoomFullExtent = true;
    CtrlZ();
    EXPECT_EQ(Shown(), (charts::ZoomRangeRec{60, 70, 200, 400}));
}

TEST_F(MeltScale, AfterAdjustGraphCtrlZStepsWithinTheJoinedRange) {
    using Box = charts::frmAxesRangeDefinition::Box;
    std::string caption;
    // The callback plays the user while the dialog is open. Each text is followed by its change
    // handler, and OK commits the range.
    view.axesUser = [&](charts::frmAxesRangeDefinition& d) {
        caption = d.Caption;
        d.text(Box::XMin).SetText("0");
        d.Box_Change(Box::XMin);
        d.text(Box::XMax).SetText("120");
        d.Box_Change(Box::XMax);
        d.m_picOK_Click();
    };
    form.mnuDataHScaleChart_Click();
    EXPECT_EQ(caption, "PCR Melt Curve Axes Range Definition");
    ASSERT_EQ(Shown(), (charts::ZoomRangeRec{0, 120, 0, 1000}));
    EXPECT_NE(form.m_bUserScaleApplied, 0);
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::X).Max, 120.0);

    form.oc2dMeltCurve_ZoomAxisModify(10, 30, 0, 1000);
    form.mnuDataHRestoreGraph.enabled = true;
    // From 10-30 the first step adds 10 on each side and gives 0-40. The lower side is then at its
    // limit, and the upper one moves by the whole width of 40 to 80. The third step stops at 120,
    // the end of the range set in the dialog.
    for (const double xMax : {40.0, 80.0, 120.0}) {
        CtrlZ();
        EXPECT_EQ(Shown(), (charts::ZoomRangeRec{0, xMax, 0, 1000}));
    }
    EXPECT_TRUE(zoom.g_bZoomFullExtent);
    // The full extent here is the dialog's 0-120, wider than the automatic 50-100. The chart
    // therefore still counts as zoomed and can be restored.
    EXPECT_TRUE(form.mnuDataHRestoreGraph.enabled);
    EXPECT_NE(form.m_bZoomed, 0);
}

TEST_F(MeltScale, AdjustGraphAtTheAutomaticRangeKeepsTheAutomaticSpacing) {
    view.axesUser = [](charts::frmAxesRangeDefinition& d) {
        d.SetUserChangePlotScaleRecord(true);
        d.m_picOK_Click();
    };
    // The spacing is made to differ from the automatic one first; otherwise the final comparison
    // would hold even if the dialog changed nothing.
    form.m_TickSpacingMC = {{1, 2, 1}, {1, 2, 1}};  // numbers not on every tick
    form.mnuDataHScaleChart_Click();
    EXPECT_EQ(Shown(), (charts::ZoomRangeRec{50, 100, 0, 1000}));
    EXPECT_EQ(form.m_TickSpacingMC, form.m_AutoTickSpacingMC);
}

TEST_F(MeltScale, ALogChartIsAutoScaledOnlyAtItsDecadesAndRestoresToThem) {
    // The automatic Y range of 3 to 345 lies within the decades 1 to 1000. On a logarithmic axis
    // only the decades count as automatic, and the X limits have to match as well.
    form.g_zrAutoScaledMC = {50, 100, 3, 345};
    form.m_PlotScaleMC = {-1, 50, 100, 3, 345};
    EXPECT_FALSE(form.IsChartAutoScaled());
    form.m_PlotScaleMC = {-1, 50, 100, 1, 1000};
    EXPECT_TRUE(form.IsChartAutoScaled());
    form.m_PlotScaleMC = {-1, 55, 100, 1, 1000};
    EXPECT_FALSE(form.IsChartAutoScaled());
    // A log zoom whose steps have ended: Restore still gives the decades.
    form.oc2dMeltCurve_ZoomAxisModify(60, 70, 20, 40);
    // Clearing the flag puts the form in the state after the last step back. Restoring must not
    // depend on the flag.
    form.m_bLogZoomBack = 0;
    form.oc2dMeltCurve_KeyPress('r');
    EXPECT_EQ(Shown(), (charts::ZoomRangeRec{50, 100, 1, 1000}));
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::Y).Min, 1.0);
    EXPECT_TRUE(capture.boxes().empty());
}

TEST_F(MeltScale, TheHiddenScaleDialogSetsTheShownChartsScale) {
    Derivative();
    // The fluorescence scale is saved to show that a change made on the derivative tab goes to
    // that chart's own record and leaves this one alone.
    const analysis::PlotScaleRec curve = form.m_PlotScaleMC;
    std::string caption;
    view.adjustUser = [&](charts::frmAdjustChart& d) {
        caption = d.Caption;
        d.updnBegin_Change(60);
        d.pbOK_Click();
    };
    form.mnuDataHAdjustGraph_Click();
    EXPECT_EQ(caption, "Adjust  Melt Peak Chart");
    EXPECT_EQ(form.m_PlotScaleMP.XBegin, 60.0);
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::X).Min, 60.0);
    EXPECT_EQ(form.m_PlotScaleMC, curve);
}

TEST_F(MeltPointer, TheDataGridListsThePlottedPointsOfTheVisibleTraces) {
    form.mnuDataHDisplay_Click();
    ASSERT_TRUE(form.fraDataDisplay.visible);
    const platform::SpreadModel& grid = form.vaspreadDD;
    EXPECT_EQ(grid.MaxRows(), form.m_lNumPointsDisplayed);
    EXPECT_EQ(grid.MaxCols(), 3);
    EXPECT_EQ(grid.Text(3, 0), "B3");  // plate well 14
    const charts::ChartSeries& third = form.oc2dMeltCurve.Series(3);
    // Row 0 and column 0 hold the headers and the temperatures, so point 4 of the series is in row
    // 5. The tolerance is half of the last decimal shown.
    EXPECT_NEAR(platform::vb::Val(grid.Text(3, 5)), third.Y[4], 0.005);  // shown to 2 decimals
    EXPECT_NEAR(platform::vb::Val(grid.Text(0, 5)), third.X[4], 0.005);  // shown to 2 decimals
    EXPECT_TRUE(grid.Format(3, 5).locked);
    EXPECT_EQ(grid.Format(3, 5).decimals, 2);
    // A trace isolated from the list leaves one column; the -dF/dT tab its values.
    form.LoadVisibleSeriesList({2});
    form.ShowMCTracesFromVisibleSeriesList();
    // Columns follow the visible traces, not the series numbers: series 2 is now in column 1,
    // while the chart still knows it as series 2.
    EXPECT_EQ(grid.MaxCols(), 1);
    EXPECT_EQ(grid.Text(1, 0), "A2");
    Derivative();
    EXPECT_NEAR(platform::vb::Val(grid.Text(1, 3)), form.oc2dMeltCurve.Series(2).Y[2],
                0.005);  // shown to 2 decimals
    // The picked point becomes the grid's active cell; a hidden trace's does not.
    form.m_LastDatum.SeriesIndex = 2;
    form.m_LastDatum.PointIndex = 7;
    // The point index counts from 1 and equals the grid row, and series 2 has to be translated to
    // column 1.
    form.SetDataDisplayGridActiveCell();
    EXPECT_EQ(grid.ActiveCol(), 1);
    EXPECT_EQ(grid.ActiveRow(), 7);
    form.m_LastDatum.SeriesIndex = 3;
    form.m_LastDatum.PointIndex = 9;
    form.SetDataDisplayGridActiveCell();
    // Series 3 has no column now, so the active cell stays in row 7 instead of going to row 9.
    EXPECT_EQ(grid.ActiveRow(), 7);
    form.mnuDataHDisplay_Click();
    EXPECT_FALSE(form.fraDataDisplay.visible);
}

TEST_F(MeltScale, CopyAndPrintGoToTheViewOrAskForAPrinter) {
    form.mnuDataHCopyGraph_Click();
    EXPECT_EQ(view.copies, 1);
    form.mnuDataHPrintGraph_Click();
    form.mnuDataHPrintForm_Click();
    // Both requests reach the view even without a printer, and each one brings up its own message
    // box.
    EXPECT_EQ(view.jobs, (std::vector<charts::PrintJob>{charts::PrintJob::Graph, charts::PrintJob::Form}));
    ASSERT_EQ(capture.boxes().size(), 2U);
    EXPECT_EQ(capture.boxes()[0].text, common::modTCUtilities::GetErrorMessageText(1298));
    // The title is put on the chart for printing only and has to be gone afterwards.
    EXPECT_EQ(form.oc2dMeltCurve.HeaderTitle, "");
    view.printer = true;
    form.mnuDataHPrintData_Click();
    // With a printer present the count stays at the two earlier boxes.
    EXPECT_EQ(capture.boxes().size(), 2U);
    EXPECT_EQ(form.vaspreadDD.print.header, "Melt Curve: melt run.odm");
    EXPECT_EQ(form.vaspreadDD.print.jobName, "Melt Curve: melt run.odm");
    // The suggested file name drops the extension of the data file and adds the chart's name,
    // whereas the header and the job name keep the extension.
    EXPECT_EQ(form.vaspreadDD.print.fileName, "melt run Melt Curve Data");
}

}  // namespace
}  // namespace meltcurve
