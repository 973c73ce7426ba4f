// The assembled program with a data file of PCR and melt readings opened through
// the Library: a melt chart zoomed to a fractional span, by a mouse drag or by a
// zoom-out step, shows the grid, number and tick spacings of the zoom routine,
// which rounds the span where the full view's routine truncates it.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "pcr_and_melt_opened.h"
#include "quantification_run.h"

#include "analysis/melt_curve.h"
#include "charts/chart_group.h"
#include "charts/tick_spacing.h"
#include "dataanalysis/frmData.h"
#include "frmDDMeltCurveView.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "platform/paths.h"

#include <QTabBar>
#include <QTest>
#include <QtCharts/QChartView>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using analysis::PlotScaleRec;
using analysis::TickSpacingRec;

class MeltZoomSpacingTest : public shell::testing::PcrAndMeltOpenedTest {
protected:
    QWidget* Area() { return MeltView()->ChartView()->viewport(); }
    QPoint Pixel(double x, double y) {
        std::int32_t px = 0, py = 0;
        MeltView()->DataToPixel(x, y, px, py);
        return {px, py};
    }
    // A left drag over the chart from (x0, y1) to (x1, y0), as a user draws the zoom box.
    void DragBox(double x0, double x1, double y0, double y1) {
        const QPoint from = Pixel(x0, y1);
        const QPoint to = Pixel(x1, y0);
        QTest::mouseMove(Area(), from);
        ASSERT_EQ(Melt().MousePointer(), 0) << "the drag would start on a marker";
        QTest::mousePress(Area(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Area(), (from + to) / 2);
        QTest::mouseMove(Area(), to);
        QTest::mouseRelease(Area(), Qt::LeftButton, {}, to);
    }
    // A mouse zoom from the full view to a box `span` degrees wide about `middle`: the
    // box the chart takes from the drag's pixels is a little off the one asked for,
    // so a drag that misses [low, high) is made again with the width corrected.
    void ZoomToSpan(double middle, double span, double low, double high, double y0, double y1) {
        double asked = span;
        for (int attempt = 0; attempt < 4; ++attempt) {
            QTest::keyClick(MeltView()->ChartView(), 'r');
            DragBox(middle - asked / 2.0, middle + asked / 2.0, y0, y1);
            if (HasFatalFailure()) return;
            const charts::ChartAxisState& x = Melt().oc2dMeltCurve.Axis(charts::ChartAxis::X);
            const double got = x.Max - x.Min;
            if (got >= low && got < high) return;
            asked += span - got;
        }
        FAIL() << "no drag gave a box " << low << " to " << high << " degrees wide";
    }
    std::string Shown() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        return text;
    }
};

PlotScaleRec ShownScale(const charts::ChartGroupModel& chart) {
    const charts::ChartAxisState& x = chart.Axis(charts::ChartAxis::X);
    const charts::ChartAxisState& y = chart.Axis(charts::ChartAxis::Y);
    return {0, x.Min, x.Max, y.Min, y.Max};
}

std::string Text(const TickSpacingRec& t) {
    return std::to_string(t.GridSpacing) + "/" + std::to_string(t.LabelSpacing) + "/" +
           std::to_string(t.TickSpacing);
}

TEST_F(MeltZoomSpacingTest, AZoomedMeltChartTakesTheZoomRoutinesSpacingsOnEachRoad) {
    QTabBar* dataTabs = program->MainView().findChild<QTabBar*>("tabstripData");
    ClickTab(dataTabs, dataanalysis::kTabMeltCurve - 1);
    ASSERT_NE(MeltView(), nullptr);
    ClickTab(MeltView()->findChild<QTabBar*>(), meltcurve::kPlotFluorescence - 1);
    meltcurve::frmDDMeltCurve& melt = Melt();
    const charts::ChartGroupModel& chart = melt.oc2dMeltCurve;
    const PlotScaleRec full = ShownScale(chart);
    const double middleX = (full.XBegin + full.XEnd) / 2.0;
    const double h = full.YEnd - full.YBegin;

    // The spans are chosen where the two routines part: a box 19.75 degrees wide gets
    // numbers every 2 degrees when its span is rounded to 20, every degree when it is
    // truncated to 19.
    struct Road {
        const char* name;
        std::function<void()> zoom;
    };
    const Road roads[] = {
        {"a mouse zoom",
         [&] { ZoomToSpan(middleX, 19.75, 19.5, 20.0, full.YBegin + 0.2 * h, full.YBegin + 0.7 * h); }},
        {"a zoom-out step (Ctrl+Z)",
         [&] {
             // A box half as wide, then one step out doubles its span about its centre.
             ZoomToSpan(middleX, 9.875, 9.75, 10.0, full.YBegin + 0.3 * h, full.YBegin + 0.6 * h);
             if (HasFatalFailure()) return;
             ASSERT_NE(melt.m_bZoomed, 0);
             QTest::keyClick(MeltView()->ChartView(), Qt::Key_Z, Qt::ControlModifier);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Each road starts from the full view ("r" restores it).
        QTest::keyClick(MeltView()->ChartView(), 'r');
        ASSERT_DOUBLE_EQ(ShownScale(chart).XBegin, full.XBegin);
        road.zoom();
        if (HasFatalFailure()) return;
        const PlotScaleRec zoomed = ShownScale(chart);
        const double span = zoomed.XEnd - zoomed.XBegin;
        ASSERT_GE(span, 19.5);
        ASSERT_LT(span, 20.0);
        ASSERT_NE(melt.m_bZoomed, 0);

        std::vector<TickSpacingRec> zoom(2), fullView(2);
        charts::modZoomUtils::DetermineTickSpacingMC(zoom, zoomed);
        analysis::modDDMeltCurve::DetermineTickSpacingMC(fullView, zoomed);
        // The case tells the routines apart.
        ASSERT_NE(zoom[0], fullView[0]) << Text(zoom[0]);
        EXPECT_EQ(chart.Axis(charts::ChartAxis::X).Spacing, zoom[0])
            << Text(chart.Axis(charts::ChartAxis::X).Spacing) << " against " << Text(zoom[0]);
        EXPECT_EQ(chart.Axis(charts::ChartAxis::Y).Spacing, zoom[1])
            << Text(chart.Axis(charts::ChartAxis::Y).Spacing) << " against " << Text(zoom[1]);
        EXPECT_EQ(melt.m_TickSpacingMC[0], zoom[0]);
        EXPECT_EQ(melt.m_TickSpacingMC[1], zoom[1]);
    }
    // The full view keeps its own spacings.
    QTest::keyClick(MeltView()->ChartView(), 'r');
    EXPECT_EQ(melt.m_TickSpacingMC, melt.m_AutoTickSpacingMC);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

}  // namespace
