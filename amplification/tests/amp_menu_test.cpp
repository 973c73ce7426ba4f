// The chart's pop-up menu commands: scale dialogs, the log view toggle, copying
// and printing, over a fake view that plays the user in the dialogs.
#include "amp_window_fixture.h"

#include "charts/adjust_chart_dialog.h"
#include "charts/axes_range_dialog.h"
#include "charts/digital_filter_dialog.h"
#include "charts/trace_style_dialog.h"
#include "common/messages.h"
#include "platesetup/ps_codes.h"

#include "fake_chart_window.h"

#include <gtest/gtest.h>

#include <functional>

namespace amplification {
namespace {

using testing::WindowFixture;

using FakeView = charts::testing::FakeChartWindow;
namespace ps = platesetup::modPSUtils;

// Opens 20 finished cycles and connects a fake view. The fake records print jobs and titles, and
// runs the script a test gives it whenever the window shows one of its dialogs.
class AmpMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(f.OpenFinished(20), 0);
        // The folder, the space and the extension matter to the title checks: the chart title
        // keeps "run 7.opd", while the proposed file names keep only "run 7".
        f.fx.analyst.SetODMasterRecFileName(0, "/home/lab/User1/run 7.opd");
        // The fake needs the chart itself to note which title it carries at the moment of printing
        // or copying.
        view.chart = &f.window.oc2dPCRAmpCycle;
        f.window.SetChartWindowOutput(view);
    }
    // Returns a reference into the chart, so each call sees the axis as the last command left it.
    const charts::ChartAxisState& Y() const { return f.window.oc2dPCRAmpCycle.Axis(charts::ChartAxis::Y); }
    WindowFixture f{4};
    FakeView view;
};

TEST_F(AmpMenuTest, PrintCommandsReachThePrinterOrAskForOne) {
    using J = charts::PrintJob;
    // A menu handler, held as a member pointer, and the job it must send to the view.
    struct Case {
        void (frmDDPCRAmpCycle::*command)();
        J job;
    };
    const Case cases[] = {{&frmDDPCRAmpCycle::mnuDataHPrintGraph_Click, J::Graph},
                          {&frmDDPCRAmpCycle::mnuDataHPrintData_Click, J::Data},
                          {&frmDDPCRAmpCycle::mnuDataHPrintThresholdResults_Click, J::ThresholdResults},
                          {&frmDDPCRAmpCycle::mnuDataHPrintForm_Click, J::Form}};
    for (const bool printer : {true, false}) {
        view.printer = printer;
        for (const Case& c : cases) {
            f.ui.ui.boxes.clear();
            view.jobs.clear();
            (f.window.*c.command)();
            // The job is handed over with or without a printer. Only the view's answer decides
            // whether the message box follows, so both rounds expect the same single job.
            ASSERT_EQ(view.jobs, std::vector<J>{c.job});
            if (printer) {
                EXPECT_TRUE(f.ui.ui.boxes.empty());
            } else {
                ASSERT_EQ(f.ui.ui.boxes.size(), 1U);
                EXPECT_EQ(f.ui.ui.boxes[0].text, common::modTCUtilities::GetErrorMessageText(1298));
            }
        }
    }
    // The chart carries its title only while it is printed or copied.
    view.titles.clear();
    f.window.mnuDataHPrintGraph_Click();
    f.window.mnuDataHCopyGraph_Click();
    EXPECT_EQ(view.titles, (std::vector<std::string>{"PCR Amplification vs Cycle: run 7.opd",
                                                     "PCR Amplification vs Cycle: run 7.opd"}));
    // The title has to be gone afterwards, or the chart on the screen would keep it.
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.HeaderTitle, "");
    // Both grids print with the chart title as page header and job name; each is
    // proposed as a file of its own.
    EXPECT_EQ(f.window.vaspreadDD.print.header, "PCR Amplification vs Cycle: run 7.opd");
    EXPECT_EQ(f.window.vaspreadDD.print.jobName, "PCR Amplification vs Cycle: run 7.opd");
    EXPECT_EQ(f.window.vaspreadDD.print.fileName, "run 7 PCR Base Line Subtracted Amplification Data");
    EXPECT_EQ(f.window.vaspreadTCC.print.header, "PCR Amplification vs Cycle: run 7.opd");
    EXPECT_EQ(f.window.vaspreadTCC.print.jobName, "PCR Amplification vs Cycle: run 7.opd");
    EXPECT_EQ(f.window.vaspreadTCC.print.fileName, "run 7 PCR Base Line Subtracted Threshold Results");
    EXPECT_FALSE(f.window.vaspreadDD.print.useDataMax);
}

TEST_F(AmpMenuTest, TheHiddenChartScaleDialogOpensWithTheChartsRangeAndAppliesAChange) {
    // Copied before the dialog runs, because applying the change overwrites the record in m_Zoom.
    const analysis::PlotScaleRec shown = f.window.m_Zoom->m_PlotScaleRec;
    analysis::PlotScaleRec opened;
    view.adjustUser = [&](charts::frmAdjustChart& d) {
        // Taken before the first click, so it holds the range the dialog opened with and not one
        // the script chose.
        opened = d.Selected();
        d.lstvwMin_ItemClick(d.lstvwMin.ListCount() - 1);  // -200
        d.ckLog_Click(true);                               // 1 to the decade above
        d.updnEnd_Change(30);
        d.pbOK_Click();
    };
    f.window.mnuDataHAdjustGraph_Click();
    EXPECT_EQ(opened.XEnd, shown.XEnd);
    EXPECT_EQ(opened.YEnd, shown.YEnd);
    EXPECT_TRUE(Y().Logarithmic);
    // The script chose -200, but a logarithmic axis cannot show zero or negative values, so the
    // minimum becomes 1. The record marks the logarithmic axis with -1, which the code uses as
    // true.
    EXPECT_EQ(Y().Min, 1.0);
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.Axis(charts::ChartAxis::X).Max, 30.0);
    EXPECT_EQ(f.window.m_Zoom->m_PlotScaleRec.YAxisLog, -1);
    // Cancel changes nothing.
    view.adjustUser = [](charts::frmAdjustChart& d) {
        // The script changes the scale before cancelling, so the axis staying logarithmic shows
        // that the edit was thrown away.
        d.ckLog_Click(false);
        d.pbCancel_Click();
    };
    f.window.mnuDataHAdjustGraph_Click();
    EXPECT_TRUE(Y().Logarithmic);
}

TEST_F(AmpMenuTest, AdjustGraphAppliesTheAxisRangeDialog) {
    using Box = charts::frmAxesRangeDefinition::Box;
    std::string caption;
    view.axesUser = [&](charts::frmAxesRangeDefinition& d) {
        caption = d.Caption;
        d.text(Box::YMax).SetText("3000");
        // SetText only fills the box here; the script reports the edit itself, as typing would,
        // before OK reads the range.
        d.Box_Change(Box::YMax);
        d.m_picOK_Click();
    };
    f.window.mnuDataHScaleChart_Click();
    EXPECT_EQ(caption, "PCR Amp Cycle Axes Range Definition");
    EXPECT_EQ(Y().Max, 3000.0);
    // An accepted range also marks the scale as the user's own, in addition to changing the axis.
    EXPECT_TRUE(f.window.m_Zoom->m_bUserScale);
    // Cancelled: nothing changes.
    view.axesUser = [](charts::frmAxesRangeDefinition& d) {
        d.text(Box::YMax).SetText("9000");
        d.Box_Change(Box::YMax);
        d.m_picCancel_Click();
    };
    f.window.mnuDataHScaleChart_Click();
    EXPECT_EQ(Y().Max, 3000.0);
}

TEST_F(AmpMenuTest, TheViewToggleSwitchesTheRFUAxisAndTheAccessRulesDoNotRescale) {
    // Kept so that the return to the linear view can be compared exactly. The logarithmic maximum
    // may be higher, since it only has to reach at least as far as the linear one.
    const double linearMax = Y().Max;
    f.window.m_picToggleChartView.SetPictureChecked(true);
    EXPECT_TRUE(Y().Logarithmic);
    EXPECT_GT(Y().Min, 0.0);
    EXPECT_GE(Y().Max, linearMax);
    f.window.m_picToggleChartView.SetPictureChecked(false);
    EXPECT_FALSE(Y().Logarithmic);
    EXPECT_EQ(Y().Max, linearMax);
    // The rules set the toggle to the axis in use without scaling again.
    f.window.m_Zoom->m_PlotScaleRec.YAxisLog = -1;
    // The value 123 works as a marker: had setting the toggle run the scaling again, the end of
    // the axis would have been recomputed and the marker lost.
    f.window.m_Zoom->m_PlotScaleRec.YEnd = 123.0;
    f.window.ManageControlAccess();
    EXPECT_TRUE(f.window.m_picToggleChartView.PictureChecked());
    EXPECT_EQ(f.window.m_Zoom->m_PlotScaleRec.YEnd, 123.0);
}

TEST_F(AmpMenuTest, TheDigitalFilterDialogReprocessesOnlyAfterAChange) {
    analysis::PCRDataAnalysisRec before;
    f.fx.analyst.QueryPCRDataAnalysisRec(before);
    view.filterUser = [](charts::frmSetDigitalFilters& d) { d.CancelClick(); };
    // Processing the data writes this panel, so the marker text survives only if the cancelled
    // dialog started no work.
    f.window.StatusBarDA[2] = "unchanged";
    f.window.mnuDataHDigitalFilter_Click();
    EXPECT_EQ(f.window.StatusBarDA[2], "unchanged");
    view.filterUser = [](charts::frmSetDigitalFilters& d) {
        d.rbICWeightedMean_Click();
        d.OKClick();
    };
    f.window.mnuDataHDigitalFilter_Click();
    analysis::PCRDataAnalysisRec after;
    f.fx.analyst.QueryPCRDataAnalysisRec(after);
    EXPECT_EQ(after.PCRDigitalFilter, analysis::filter::kWeightedMean);
    EXPECT_NE(f.window.StatusBarDA[2], "unchanged");
    // The reprocessing must leave the pointer and the chart's repaint as it found them, or the
    // window would look busy and its chart would stay frozen.
    EXPECT_EQ(f.window.MousePointer(), kPointerDefault);
    EXPECT_FALSE(f.window.oc2dPCRAmpCycle.RepaintSuspended());
}

// The chart's series colours as the trace table styles them.
std::vector<platform::VbColor> LineColors(const charts::ChartGroupModel& chart) {
    std::vector<platform::VbColor> colors;
    for (std::int32_t n = 1; n <= chart.SeriesCount(); ++n) colors.push_back(chart.Series(n).Style.LineColor);
    return colors;
}

TEST_F(AmpMenuTest, TheTraceStyleDialogRestylesTheChartAndCancelPutsTheStylesBack) {
    ASSERT_EQ(f.styles.WellsInfoArr.size(), 4U);
    // Two unknowns, two standards.
    for (std::size_t w = 0; w < 4; ++w)
        f.styles.WellsInfoArr[w].SampleType = w < 2 ? ps::kSampleTypeUnknown : ps::kSampleTypeStandard;
    const std::vector<platform::VbColor> before = LineColors(f.window.oc2dPCRAmpCycle);
    // How the dialog is closed, and whether the previewed styles must survive it.
    struct Case {
        const char* what;
        void (charts::frmColorDefiniton::*close)();
        bool kept;
    };
    const Case cases[] = {{"apply", &charts::frmColorDefiniton::m_picApply_Click, true},
                          {"cancel after a preview", &charts::frmColorDefiniton::m_picCancel_Click, false}};
    for (const Case& c : cases) {
        // Copied anew for each case, because the applied case keeps its styles and cancel has to
        // restore those in force when its own dialog opened.
        const std::vector<charts::WellsInfoArrRec> opened = f.styles.WellsInfoArr;
        std::vector<platform::VbColor> previewed;
        f.window.oc2dPCRAmpCycle.SetRepaintSuspended(false);
        view.traceStyleUser = [&](charts::frmColorDefiniton& d) {
            EXPECT_TRUE(d.Visible);
            // The picture index counts from 0 and the colour index from 1, so picture 4 gives
            // colour 5.
            d.Picture96_Click(4);
            d.optApply_Click(charts::frmColorDefiniton::ApplyOption::AllUnknowns);
            d.m_picPreview_Click();
            // Read while the dialog is still open, since closing it with Cancel repaints the chart
            // in the old colours.
            previewed = LineColors(f.window.oc2dPCRAmpCycle);
            (d.*c.close)();
        };
        f.window.mnuAdjustColor_Click();
        // The preview painted the unknowns only.
        ASSERT_EQ(previewed.size(), 4U) << c.what;
        EXPECT_EQ(previewed[0], charts::TraceColor(5)) << c.what;
        EXPECT_EQ(previewed[1], charts::TraceColor(5)) << c.what;
        // The last well is a standard, so restyling the unknowns must leave its colour alone.
        EXPECT_EQ(previewed[3], before[3]) << c.what;
        if (c.kept) {
            EXPECT_EQ(f.styles.WellsInfoArr[0].ColorIndex, 5) << c.what;
            EXPECT_EQ(LineColors(f.window.oc2dPCRAmpCycle), previewed) << c.what;
        } else {
            EXPECT_EQ(f.styles.WellsInfoArr, opened) << c.what;
            EXPECT_EQ(LineColors(f.window.oc2dPCRAmpCycle)[0], charts::TraceColor(opened[0].ColorIndex))
                << c.what;
        }
        // The trace list is filled again after the dialog. Four entries show that the old ones
        // were replaced and not added to.
        EXPECT_EQ(f.window.lstvwTraces.ListCount(), 4) << c.what;
        EXPECT_FALSE(f.window.oc2dPCRAmpCycle.RepaintSuspended()) << c.what;
    }
}

TEST_F(AmpMenuTest, TheSelectWellsToggleShowsAndHidesTheWellSelection) {
    struct Switch final : dataanalysis::SelectWellsSwitch {
        void SetSelectWellsState(std::int32_t state) override { states.push_back(state); }
        std::vector<std::int32_t> states;
    } wells;
    f.window.SetSelectWellsSwitch(wells);
    f.window.m_picPCRSelectWell.SetPictureChecked(true);
    f.window.m_picPCRSelectWell.SetPictureChecked(false);
    // The state is the reverse of the button: checked sends 0 and unchecked sends 1.
    EXPECT_EQ(wells.states, (std::vector<std::int32_t>{0, 1}));
}

TEST_F(AmpMenuTest, ARightClickPopsTheMenuUpWithItsRules) {
    int popups = 0;
    // Counts the requests to open the menu. ManageMenuAccess sets the entries by their rules and
    // also asks for the menu, and it must ask only once.
    f.window.PopupMenuRequested.Connect([&] { ++popups; });
    f.window.ManageMenuAccess();
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(f.window.mnuDataH.mnuDataHPrintGraph.enabled);
    // The entry is hidden, but its handler still works, and another test calls it directly.
    EXPECT_FALSE(f.window.mnuDataH.mnuDataHAdjustGraph.visible);
}

}  // namespace
}  // namespace amplification
