// The standard-curve page: the build (grid texts, series, ranges, texts, the
// unknowns' quantities for the View/Save page), the chart's pick, zoom and
// restore, and the pop-up menu's commands.
#include "dataanalysis/frmStdCurve.h"

#include "opd_fixture.h"
#include "std_curve_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace dataanalysis {
namespace {

using analysis::testing::kStd;
using analysis::testing::kUnk;
using analysis::testing::PlateWell;
using charts::ChartAxis;
using charts::ZoomRangeRec;

// Unit code stored with each well of the dilution series; the first page test expects it to
// surface as "nanograms" in the X axis title.
constexpr std::int32_t kNanograms = 9;

// Ct = -3.32 log q + 40.
double Ct(double logQuantity) {
    // The slope stands for nearly perfect doubling: 10^(1/3.32) - 1 is about 1.0008, hence the
    // 100.1 % efficiency expected in the chart header. As an example, Ct(3) = -9.96 + 40 = 30.04.
    return -3.32 * logQuantity + 40.0;
}

// Standards 10^1 .. 10^5 in wells 0, 2, 4, 6, 8 with two unknowns between them
// (wells 1 and 3) and a third unknown that never crossed (well 10).
std::vector<PlateWell> DilutionSeries() {
    std::vector<PlateWell> wells;
    for (int k = 1; k <= 5; ++k) {
        // k = 1..5 maps to wells 0, 2, 4, 6, 8, which leaves the odd wells free. The Ct lies
        // exactly on the line, so the fit must return the slope and intercept of Ct() itself.
        wells.push_back({static_cast<std::int16_t>(2 * (k - 1)), kStd, std::pow(10.0, k), Ct(k),
                         static_cast<std::int16_t>(k), 1, kNanograms});
    }
    // Quantity 0.0 because an unknown has none to give; the page has to derive it from the Ct. Log
    // 3.5 and 1.5 fall between two standards, so an unknown can't be confused with a standard at
    // the same spot.
    wells.push_back({1, kUnk, 0.0, Ct(3.5), 6, 1, kNanograms});
    wells.push_back({3, kUnk, 0.0, Ct(1.5), 7, 1, kNanograms});
    // A Ct of 0.0 marks the well that never crossed. It must still get a grid row, with N/A cells,
    // but no point in the chart.
    wells.push_back({10, kUnk, 0.0, 0.0, 8, 1, kNanograms});
    // A plate setup lists its wells in plate order.
    std::sort(wells.begin(), wells.end(),
              [](const PlateWell& a, const PlateWell& b) { return a.well < b.well; });
    return wells;
}

// Pixels: 100 per decade to the right, 10 per cycle upwards from 1000.
class LinearChart final : public charts::ChartCoordinates {
public:
    // Exact inverse of PixelFromData, so a test can turn a data point into a pixel and the page
    // can turn it back. Pixel y grows downwards, hence the subtraction from 1000: Ct 30 sits at y
    // = 700 and Ct 40 at y = 600.
    charts::ChartPoint DataFromPixel(charts::ChartPoint p) const override {
        return {p.x / 100.0, (1000.0 - p.y) / 10.0};
    }
    charts::ChartPoint PixelFromData(charts::ChartPoint v) const override {
        return {v.x * 100.0, 1000.0 - v.y * 10.0};
    }
};

// Stands in for the clipboard and the printer. Each call logs the page's footer as it is at that
// moment, which is the only way to see a footer that is hidden again before the command returns.
class RecordingOutput final : public StdCurveOutput {
public:
    explicit RecordingOutput(const modDDPCRStdCurveFrm& page) : page_(page) {}
    void CopyGraph() override { log.push_back("copy, footer " + footer()); }
    platform::PrintOutcome Print(charts::PrintJob job) override {
        log.push_back(std::string(job == charts::PrintJob::Graph ? "graph" : "data") + ", footer " +
                      footer());
        using Kind = platform::PrintOutcome::Kind;
        // The job is logged before this result is chosen, so an attempt without a printer still
        // appears in the log.
        return {printer ? Kind::Printed : Kind::NoPrinter, {}, {}};
    }
    std::vector<std::string> log;
    bool printer = true;

private:
    std::string footer() const { return page_.footer.Shown ? page_.footer.Text : "hidden"; }
    const modDDPCRStdCurveFrm& page_;
};

class StdCurvePageTest : public ::testing::Test, public testing::CoordinatorFixture {
protected:
    // The base fixture's objects exist before the page is built from them, and both chart and
    // output are complete by the time this body hands them over.
    StdCurvePageTest() {
        page.SetChartCoordinates(chart);
        page.SetOutput(output);
    }

    void Build(const std::vector<PlateWell>& wells) {
        analysis::testing::LoadStdCurvePlate(amp.analyst, wells);
        // A failed ASSERT leaves only this helper, not the calling test, so later failures in a
        // test may merely follow from this one.
        ASSERT_EQ(page.CreateStdCurve(true), 0);
    }

    std::vector<std::string> GridRow(int row) const {
        std::vector<std::string> cells;
        // The bound is inclusive because column 0, the well name, is read along with columns 1 to
        // kGridColumns.
        for (int c = 0; c <= modDDPCRStdCurveFrm::kGridColumns; ++c)
            cells.push_back(page.vaspreadPCRStdCurve.Text(c, row));
        return cells;
    }

    // A left click at the pixel of a data point.
    void ClickAt(double logQuantity, double ct, std::int16_t shift = 0) {
        const charts::ChartPoint p = chart.PixelFromData({logQuantity, ct});
        // The press is 2 pixels right and 1 pixel up of the point, that is 0.02 decades and 0.1
        // cycles off, so the pick has to accept a near miss. Click carries no position or shift
        // state, so the press must come first.
        page.oc2dPCRStdCurve_MouseDown(1, shift, p.x + 2.0, p.y - 1.0);
        page.oc2dPCRStdCurve_Click();
    }

    // Ctrl+Z as the chart sees it: key down, then key up.
    void CtrlZ(std::int16_t shift = 2) {
        // 90 is the key code of Z; in the shift argument 1 is Shift, 2 is Ctrl and 3 is both. Both
        // events are sent because each one makes its own zoom step.
        page.oc2dPCRStdCurve_KeyDown(90, shift);
        page.oc2dPCRStdCurve_KeyUp(90, shift);
    }

    LinearChart chart;
    modDDPCRStdCurveFrm page{amp.analyst, coordinator, data};
    RecordingOutput output{page};
};

TEST_F(StdCurvePageTest, ADilutionSeriesGivesItsGridRangeTextsAndSeries) {
    Build(DilutionSeries());
    EXPECT_TRUE(capture.boxes().empty());

    // Counted rows first in well order, then the unknown that never crossed.
    ASSERT_EQ(page.vaspreadPCRStdCurve.MaxRows(), 8);
    // Columns 4 to 7 show Ct, log quantity, quantity and mean quantity; 8 to 10 show the
    // quantity's deviation, the mean Ct and its deviation. For A2, (28.38 - 40) / -3.32 = 3.5 and
    // 10^3.5 gives 3.16E+03. Each well is alone in its replicate group, so both deviations are
    // N/A.
    const std::vector<std::vector<std::string>> expected = {
        {"A1", "Standard", "S0", "1", "36.68", "1.000", "1.00E+01", "1.00E+01", "N/A", "36.68", "N/A", ""},
        {"A2", "Unknown", "S1", "6", "28.38", "3.500", "3.16E+03", "3.16E+03", "N/A", "28.38", "N/A", ""},
        {"A3", "Standard", "S2", "2", "33.36", "2.000", "1.00E+02", "1.00E+02", "N/A", "33.36", "N/A", ""},
        {"A4", "Unknown", "S3", "7", "35.02", "1.500", "3.16E+01", "3.16E+01", "N/A", "35.02", "N/A", ""},
        {"A5", "Standard", "S4", "3", "30.04", "3.000", "1.00E+03", "1.00E+03", "N/A", "30.04", "N/A", ""},
        {"A7", "Standard", "S6", "4", "26.72", "4.000", "1.00E+04", "1.00E+04", "N/A", "26.72", "N/A", ""},
        {"A9", "Standard", "S8", "5", "23.40", "5.000", "1.00E+05", "1.00E+05", "N/A", "23.40", "N/A", ""},
        {"A11", "Unknown", "S10", "8", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", ""},
    };
    for (int r = 1; r <= 8; ++r)
        EXPECT_EQ(GridRow(r), expected[static_cast<std::size_t>(r - 1)]) << "row " << r;
    EXPECT_EQ(page.vaspreadPCRStdCurve.Text(4, 0), "Threshold Cycle (Ct)");

    // Whole decades on X, multiples of 5 cycles on Y, the unknowns inside; the standard
    // of log 1 a decade clear of the left edge.
    EXPECT_EQ(page.PlotRange(), (ZoomRangeRec{0, 6, 20, 40}));
    EXPECT_EQ(page.HomeRange(), page.PlotRange());
    EXPECT_EQ(page.oc2dPCRStdCurve.Axis(ChartAxis::X).Min, 0.0);
    EXPECT_EQ(page.oc2dPCRStdCurve.Axis(ChartAxis::Y).Max, 40.0);
    EXPECT_EQ(page.oc2dPCRStdCurve.Axis(ChartAxis::X).Title, "Log Starting Quantity, nanograms");
    EXPECT_EQ(page.oc2dPCRStdCurve.Axis(ChartAxis::Y).Title, "Threshold Cycle");
    const std::string& header = page.oc2dPCRStdCurve.HeaderTitle;
    EXPECT_NE(header.find("Slope: -3.320   Intercept: 40.000"), std::string::npos) << header;
    EXPECT_NE(header.find("\r\nPCR Efficiency: 100.1 %"), std::string::npos) << header;

    // Unknowns, standards, then the line's two ends; counted points only.
    const charts::ChartGroupModel& c = page.oc2dPCRStdCurve;
    // Must stop the test on failure, since the checks below index series 1 to 3.
    ASSERT_EQ(c.SeriesCount(), 3);
    // Two points, not three: the unknown in A11 has no Ct to plot.
    EXPECT_EQ(c.Series(1).X.size(), 2u);
    ASSERT_EQ(c.Series(2).X.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(c.Series(2).X[k], k + 1.0, 1e-12);
    EXPECT_NEAR(c.Series(3).X[0], 1.0, 1e-9);  // at the highest Ct
    EXPECT_NEAR(c.Series(3).X[1], 5.0, 1e-9);
    EXPECT_EQ(c.Series(1).Style.LinePattern, charts::line::None);
    EXPECT_EQ(c.Series(2).Style.SymbolColor, platform::vbcolor::Blue);
    EXPECT_EQ(c.Series(3).Style.LinePattern, charts::line::Solid);
    EXPECT_EQ(c.Series(3).Style.SymbolShape, charts::symbol::None);
    EXPECT_FALSE(page.ctrlLeftZooms);

    // The View/Save page gets the unknowns' quantities.
    double quantity = 0.0;
    ASSERT_EQ(coordinator.GetUnknownStartingQuantity(1, quantity), 0);
    // Compared as logs, so the tolerance is relative to the quantity of about 3162 rather than
    // absolute.
    EXPECT_NEAR(std::log10(quantity), 3.5, 1e-9);
}

TEST_F(StdCurvePageTest, RebuildingRecreatesTheSameChartAndGrid) {
    Build(DilutionSeries());
    std::vector<charts::ChartSeries> first;
    // Copies, not references, because the second build rewrites the chart's own series.
    for (std::int32_t s = 1; s <= 3; ++s) first.push_back(page.oc2dPCRStdCurve.Series(s));
    const auto cells = page.vaspreadPCRStdCurve.ExportArray();
    ASSERT_EQ(page.CreateStdCurve(true), 0);
    // A build that appended instead of replacing would leave six series, and the comparison of the
    // first three alone wouldn't show it.
    ASSERT_EQ(page.oc2dPCRStdCurve.SeriesCount(), 3);
    for (std::int32_t s = 1; s <= 3; ++s) EXPECT_EQ(page.oc2dPCRStdCurve.Series(s), first[s - 1]) << s;
    EXPECT_EQ(page.vaspreadPCRStdCurve.ExportArray(), cells);
}

TEST_F(StdCurvePageTest, ReplicateGroupsShowTheirMeansAndDeviations) {
    // Two standards of one replicate group; an unknown alone.
    Build({{0, kStd, 10.0, 36.0, 1},
           {1, kStd, 10.0, 37.0, 1},
           {2, kStd, 1000.0, 30.0, 2},
           {3, kUnk, 0.0, 33.0, 3}});
    EXPECT_EQ(GridRow(1)[7], "1.00E+01");
    // Two equal quantities of 10 have a real deviation of zero, which is shown as a number. A
    // group of one has none and shows N/A, as row 3 does.
    EXPECT_EQ(GridRow(1)[8], "0.00E+00");
    EXPECT_EQ(GridRow(1)[9], "36.50");
    EXPECT_EQ(GridRow(1)[10], "7.07E-01");
    EXPECT_EQ(GridRow(3)[8], "N/A");
    EXPECT_EQ(GridRow(4)[1], "Unknown");
    EXPECT_EQ(GridRow(4)[10], "N/A");
}

TEST_F(StdCurvePageTest, NoStandardsTellsTheUserAndKeepsWhatWasShown) {
    Build(DilutionSeries());
    const auto cells = page.vaspreadPCRStdCurve.ExportArray();
    const charts::ChartSeries standards = page.oc2dPCRStdCurve.Series(2);
    analysis::testing::LoadStdCurvePlate(amp.analyst, {{1, kUnk, 0.0, 30.0}});
    // The return value is the error code. The missing standards have to be noticed before grid or
    // chart is touched, or the old contents compared below would be gone.
    EXPECT_EQ(page.CreateStdCurve(true), 1043);
    ASSERT_EQ(capture.boxes().size(), 1u);
    // rfind with start position 0 can match only at the front, so this checks the prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(capture.boxes()[0].text.rfind("CreateStdCurve: No standards defined for ", 0), 0u);
    EXPECT_EQ(page.vaspreadPCRStdCurve.ExportArray(), cells);
    EXPECT_EQ(page.oc2dPCRStdCurve.Series(2), standards);
    // Without messages nothing is shown.
    EXPECT_EQ(page.CreateStdCurve(false), 1043);
    // Still the one box from the first attempt; the error code is returned either way.
    EXPECT_EQ(capture.boxes().size(), 1u);
}

TEST_F(StdCurvePageTest, AClickOnAPlottedPointActivatesItsGridRow) {
    Build(DilutionSeries());
    struct Case {
        const char* what;
        double x, y;
        std::int16_t shift;
        bool zoomed;
        int row;  // 0: the active cell stays
    };
    for (const Case& c : std::vector<Case>{
             {"third standard, unknowns between", 3.0, Ct(3), 0, false, 5},
             {"second unknown", 1.5, Ct(1.5), 0, false, 4},
             {"Ctrl held at the press", 3.0, Ct(3), 2, false, 0},
             {"Shift held at the press", 3.0, Ct(3), 1, false, 0},
             {"while zoomed", 3.0, Ct(3), 0, true, 0},
         }) {
        SCOPED_TRACE(c.what);
        // Arguments are column, then row. Resetting to a cell that no case picks makes "nothing
        // happened" distinguishable from a pick.
        page.vaspreadPCRStdCurve.SetActiveCell(2, 8);
        // Only the flag is set and the axes stay put, so the click still lands on the point and
        // the flag alone must block the pick.
        data.bStandardCurveAxisZoomFlag = c.zoomed;
        ClickAt(c.x, c.y, c.shift);
        EXPECT_EQ(page.vaspreadPCRStdCurve.ActiveRow(), c.row == 0 ? 8 : c.row);
        EXPECT_EQ(page.vaspreadPCRStdCurve.ActiveCol(), c.row == 0 ? 2 : 1);
    }
}

TEST_F(StdCurvePageTest, AClickOnTheLinesEndOrOnAHiddenSeriesSelectsNoRow) {
    // Only the line's end lies here once the standards are hidden.
    analysis::testing::LoadStdCurvePlate(amp.analyst, DilutionSeries());
    ASSERT_EQ(page.CreateStdCurve(true), 0);
    // Log 1 at Ct 36.68 is shared by the first standard and the line's first end. With series 2
    // hidden, a pick of either would be wrong: one isn't visible and the other has no grid row.
    page.oc2dPCRStdCurve.SetSeriesShown(2, false);
    page.vaspreadPCRStdCurve.SetActiveCell(2, 8);
    ClickAt(1.0, Ct(1));
    EXPECT_EQ(page.vaspreadPCRStdCurve.ActiveRow(), 8);
}

TEST_F(StdCurvePageTest, ZoomOutStepsDoubleTheSpanInsideTheHomeRange) {
    Build(DilutionSeries());
    struct Case {
        const char* what;
        ZoomRangeRec zoomed;
        ZoomRangeRec step;
        bool stillZoomed;
    };
    for (const Case& c : std::vector<Case>{
             {"about the centre", {3, 4, 28, 30}, {2.5, 4.5, 27, 31}, true},
             {"clamped on one side", {1.5, 2.5, 21, 23}, {1, 3, 20, 24}, true},
             {"reaches home", {1.5, 5.5, 21, 39}, {0, 6, 20, 40}, false},
             {"beyond home keeps max above min", {7, 8, 28, 30}, {6.5, 7.5, 27, 31}, true},
         }) {
        SCOPED_TRACE(c.what);
        page.oc2dPCRStdCurve_ZoomAxisModify(c.zoomed.XMin, c.zoomed.XMax, c.zoomed.YMin, c.zoomed.YMax);
        ASSERT_TRUE(data.bStandardCurveAxisZoomFlag);
        EXPECT_EQ(page.oc2dPCRStdCurve.Axis(ChartAxis::X).Max, c.zoomed.XMax);
        // Enabled by hand so the check after the step shows its effect: the item is switched off
        // on arriving home and otherwise left alone.
        page.mnuDataQRestoreGraph.enabled = true;
        page.ZoomOutStdCurve();
        EXPECT_EQ(page.PlotRange(), c.step);
        EXPECT_EQ(page.oc2dPCRStdCurve.Axis(ChartAxis::Y).Min, c.step.YMin);
        EXPECT_EQ(data.bStandardCurveAxisZoomFlag, c.stillZoomed);
        EXPECT_EQ(page.mnuDataQRestoreGraph.enabled, c.stillZoomed);
    }
}

TEST_F(StdCurvePageTest, CtrlZStepsOutTwicePerKeystrokeOnlyWhenZoomedWithCtrlAlone) {
    Build(DilutionSeries());
    page.oc2dPCRStdCurve_ZoomAxisModify(3.25, 3.75, 29, 30);
    CtrlZ(3);  // Ctrl+Shift
    EXPECT_EQ(page.PlotRange(), (ZoomRangeRec{3.25, 3.75, 29, 30}));
    CtrlZ();  // down and up: two steps
    // X goes 3.25..3.75, 3..4, 2.5..4.5, and Y goes 29..30, 28.5..30.5, 27.5..31.5.
    EXPECT_EQ(page.PlotRange(), (ZoomRangeRec{2.5, 4.5, 27.5, 31.5}));
    CtrlZ();
    // X passes 1.5..5.5 and is then cut to 0..6, while Y has only reached 21.5..37.5. One axis at
    // home isn't enough, so the chart still counts as zoomed.
    EXPECT_EQ(page.PlotRange(), (ZoomRangeRec{0, 6, 21.5, 37.5}));
    EXPECT_TRUE(data.bStandardCurveAxisZoomFlag);
    // The key down already reaches home and clears the flag, so the key up finds nothing to do.
    CtrlZ();
    EXPECT_EQ(page.PlotRange(), page.HomeRange());
    EXPECT_FALSE(data.bStandardCurveAxisZoomFlag);
    // Unzoomed: nothing moves.
    page.oc2dPCRStdCurve.SetAxisRange(ChartAxis::X, 2, 3);
    CtrlZ();
    EXPECT_EQ(page.oc2dPCRStdCurve.Axis(ChartAxis::X).Min, 2.0);
}

TEST_F(StdCurvePageTest, RestoreReturnsHomeOnlyFromAZoomedChart) {
    Build(DilutionSeries());
    // Not zoomed, even with the plot area changed: nothing.
    page.oc2dPCRStdCurve_PlotAreaModify(false);
    page.SetStdCurvePopupMenuState();
    EXPECT_TRUE(page.mnuDataQRestoreGraph.enabled);
    page.oc2dPCRStdCurve.SetAxisRange(ChartAxis::X, 2, 3);
    page.oc2dPCRStdCurve_KeyPress('r');
    EXPECT_EQ(page.oc2dPCRStdCurve.Axis(ChartAxis::X).Min, 2.0);

    page.oc2dPCRStdCurve_ZoomAxisModify(2, 3, 25, 30);
    page.SetStdCurvePopupMenuState();
    EXPECT_TRUE(page.mnuDataQRestoreGraph.enabled);
    EXPECT_FALSE(page.mnuDataQRestoreGraph.checked);
    page.oc2dPCRStdCurve_KeyPress('R');
    EXPECT_EQ(page.PlotRange(), page.HomeRange());
    EXPECT_EQ(page.oc2dPCRStdCurve.Axis(ChartAxis::X).Min, 0.0);
    EXPECT_FALSE(data.bStandardCurveAxisZoomFlag);
    // Restoring disables the item itself; the menu state isn't refreshed in between.
    EXPECT_FALSE(page.mnuDataQRestoreGraph.enabled);

    // Unchanged plot area and no zoom: checked and disabled.
    page.oc2dPCRStdCurve_PlotAreaModify(true);
    page.SetStdCurvePopupMenuState();
    EXPECT_TRUE(page.mnuDataQRestoreGraph.checked);
    EXPECT_FALSE(page.mnuDataQRestoreGraph.enabled);
    EXPECT_TRUE(page.mnuDataQCopyGraph.enabled && page.mnuDataQPrintData.enabled &&
                page.mnuDataQPrintGraph.enabled);
}

TEST_F(StdCurvePageTest, CopiesAndPrintsCarryTheTitleAsFooterAndNoPrinterIsTold) {
    Build(DilutionSeries());
    // Set after the build, so the title has to be read from the record when a command runs. The
    // folder is dropped from the title, and the proposed file name loses the extension too.
    amp.analyst.Record().FilePath = "C:\\Data\\Run 7.odm";
    page.CopyStdCurveGraph();
    page.PrintStdCurveGraph();
    // Only the data job meets a missing printer, so exactly one message box is expected at the
    // end.
    output.printer = false;
    page.PrintStdCurveData();
    // The footer is shown just for the graph jobs. The data job prints the grid, which carries the
    // title in its own header.
    EXPECT_EQ(output.log, (std::vector<std::string>{"copy, footer PCR Standard Curve: Run 7.odm",
                                                    "graph, footer PCR Standard Curve: Run 7.odm",
                                                    "data, footer hidden"}));
    // The footer must be hidden again after each job, or the title would stay on the page's chart.
    EXPECT_FALSE(page.footer.Shown);
    EXPECT_EQ(page.footer.FontSize, 6);
    EXPECT_EQ(page.vaspreadPCRStdCurve.print.header, "PCR Standard Curve: Run 7.odm");
    // The job goes under the title; it is proposed as a file of its own, apart from the graph.
    EXPECT_EQ(page.vaspreadPCRStdCurve.print.jobName, "PCR Standard Curve: Run 7.odm");
    EXPECT_EQ(page.vaspreadPCRStdCurve.print.fileName, "Run 7 PCR Base Line Subtracted Standard Curve Data");
    EXPECT_FALSE(page.vaspreadPCRStdCurve.print.useDataMax);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text.rfind("Before you can print, you need to install a printer.", 0), 0u);
}

}  // namespace
}  // namespace dataanalysis
