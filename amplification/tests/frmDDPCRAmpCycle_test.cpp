// The amplification window's state: load, the chart build from the engine's
// data, the chart updates of a run and of a re-analysis, and the trace list.
#include "amp_window_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace amplification {
namespace {

using testing::WindowFixture;

// Drives the amplification window through its fixture and compares the chart, the trace list and
// the data grid after each action. Readings go into the engine, which builds or extends the chart
// through the window bound to it; other tests call the window's build and update methods directly.
// A chart must be built before it can be updated or its traces chosen. The trace list tests change
// the list of visible series, from which the chart, the list and the grid are shown again. Series
// numbers start at 1, while well indices and list rows start at 0.
std::vector<std::string> ItemTexts(const platform::ListModel& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.ListCount(); ++i) texts.push_back(list.List(i));
    return texts;
}

std::vector<std::int32_t> ShownSeries(const charts::ChartGroupModel& chart) {
    std::vector<std::int32_t> shown;
    // Counts from 1, so the result can be compared directly with the window's visible series
    // numbers.
    for (std::int32_t s = 1; s <= chart.SeriesCount(); ++s) {
        if (chart.Series(s).Shown) shown.push_back(s);
    }
    return shown;
}

TEST(AmpWindowLoad, BoxesStatusBarAndTimerAreSetUp) {
    WindowFixture f(4);
    frmDDPCRAmpCycle& w = f.window;
    EXPECT_EQ(w.m_TCCBaseLineCyclesBegin.TextType, common::kTextWholeNumber);
    // The limits are read by type: whole-number boxes hold integers, the threshold and multiplier
    // boxes hold doubles. Asking for the wrong type throws, so these lines check the stored type
    // as well as the value.
    EXPECT_EQ(std::get<std::int32_t>(w.m_TCCBaseLineCyclesBegin.Min), 2);
    EXPECT_EQ(std::get<std::int32_t>(w.m_TCCBaseLineCyclesEnd.Max), 600);
    EXPECT_EQ(w.m_TCCThresholdOverride.FormatMask, "#0.0");
    EXPECT_EQ(std::get<double>(w.m_TCCMultiplier.Max), 1000.0);
    // The unset threshold itself is no value the user can enter.
    EXPECT_GT(std::get<double>(w.m_TCCThresholdOverride.Min), analysis::kNoThreshold);
    EXPECT_EQ(w.tmrPCRQuantification.Interval(), 5000);
    EXPECT_FALSE(w.tmrPCRQuantification.Enabled());
    EXPECT_FALSE(w.fraDataDisplay.visible);
    EXPECT_EQ(w.picDataAndTCC.picture, "autocalcbaseline");
    EXPECT_EQ(w.m_Zoom->m_PlotScaleRec, (analysis::PlotScaleRec{0, 0.0, 50.0, -200.0, 5000.0}));
    EXPECT_EQ(w.vaspreadDD.Text(0, 0), "Well/\rCycle");
    EXPECT_TRUE(w.vaspreadTCC.ColHidden(2));
    // Load must end with repainting switched on again, or later changes to the chart would not be
    // drawn.
    EXPECT_FALSE(w.oc2dPCRAmpCycle.RepaintSuspended());
}

TEST(AmpWindowLoad, StatusBarCodes) {
    WindowFixture f(2);
    frmDDPCRAmpCycle& w = f.window;
    // The first argument is not the panel number: (1, 5) writes panel 0, (0, 4) writes panel 3 and
    // (2, 2) writes panel 1.
    w.UpdateStatusBarDA(1, 5);
    EXPECT_EQ(w.StatusBarDA[0], "ACTION: Calibration Updated.");
    EXPECT_TRUE(w.tmrPCRQuantification.Enabled());
    // Ticks by hand instead of waiting out the interval. One tick reduces the action text to its
    // prefix and stops the timer, so a message is cleared once.
    w.tmrPCRQuantification.Tick();
    EXPECT_EQ(w.StatusBarDA[0], "ACTION: ");
    EXPECT_FALSE(w.tmrPCRQuantification.Enabled());
    w.UpdateStatusBarDA(0, 4);
    EXPECT_EQ(w.StatusBarDA[3], "Analysis: Real-Time");
    w.UpdateStatusBarDA(2, 2);
    EXPECT_EQ(w.StatusBarDA[1], "Data Window: ");
    EXPECT_FALSE(w.StatusBarDAEnabled[1]);
    w.UpdateStatusBarDA(9, 9);  // any other combination changes nothing
    EXPECT_EQ(w.StatusBarDA[1], "Data Window: ");
}

TEST(AmpChartBuild, NoSeriesAnswers1055AndChangesNothing) {
    WindowFixture f(3);
    // A filled chart is needed first; on an empty one, "nothing changed" would hold trivially.
    ASSERT_EQ(f.OpenFinished(20), 0);
    const charts::ChartGroupModel before = f.window.oc2dPCRAmpCycle;
    const auto items = ItemTexts(f.window.lstvwTraces);
    const auto wells = f.window.m_aiSeriesWellIndex;
    EXPECT_EQ(f.window.CreateChartAC(0, 0, {}), analysis::ampstatus::kNoNewPoints);
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.SeriesCount(), before.SeriesCount());
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.Series(1), before.Series(1));
    EXPECT_EQ(ItemTexts(f.window.lstvwTraces), items);
    EXPECT_EQ(f.window.m_aiSeriesWellIndex, wells);
}

TEST(AmpChartBuild, AnOpenedFileShowsEveryWellAsALineInItsDefaultColour) {
    WindowFixture f(12);
    ASSERT_EQ(f.OpenFinished(20), 0);
    const charts::ChartGroupModel& chart = f.window.oc2dPCRAmpCycle;
    ASSERT_EQ(chart.SeriesCount(), 12);
    EXPECT_EQ(f.window.m_lNumPoints, 20);
    EXPECT_EQ(chart.PointCount(12), 20);
    EXPECT_EQ(ShownSeries(chart).size(), 12U);
    const TraceStyleTable& styles = DefaultTraceStyles();
    EXPECT_EQ(chart.Series(1).Style.LineColor, styles[0].Color);
    // The default styles repeat every ten plate indices: index 10 gives 10 % 10 = 0, the first
    // style again, while series 5 is plate index 4 and takes the fifth.
    EXPECT_EQ(chart.Series(11).Style.LineColor, styles[0].Color);  // plate index 10
    EXPECT_EQ(chart.Series(5).Style.LineColor, styles[4].Color);
    // With no run active the traces are plain lines, so the symbol size is 0; the style test below
    // turns a run on to get symbols.
    for (std::int32_t s = 1; s <= 12; ++s) EXPECT_EQ(chart.Series(s).Style.SymbolSize, 0) << s;
    // The well table is rebuilt from the defaults.
    ASSERT_EQ(f.styles.WellsInfoArr.size(), 12U);
    // Colour indices in the well table start at 1, one above the position in the style table: well
    // 10 has style 0 and colour 1, well 4 has style 4 and colour 5.
    EXPECT_EQ(f.styles.WellsInfoArr[10].ColorIndex, 1);
    EXPECT_EQ(f.styles.WellsInfoArr[4].ColorIndex, 5);
    EXPECT_NE(f.styles.WellsInfoArr[4].Selected, 0);
    // The trace list names every well, with its colour's icon.
    ASSERT_EQ(f.window.lstvwTraces.ListCount(), 12);
    EXPECT_EQ(f.window.lstvwTraces.List(0), "A1");
    EXPECT_EQ(f.window.lstvwTraces.List(11), "A12");
    EXPECT_EQ(f.window.lstvwTraces.Item(10)->icon, "FirstTrace");
    EXPECT_EQ(f.window.lstvwTraces.Item(4)->icon, "FifthTrace");
    // Titles and lists follow the analysis state.
    EXPECT_EQ(chart.Axis(charts::ChartAxis::Y).Title, "PCR Base Line Subtracted RFU");
    EXPECT_EQ(f.window.cbNoiseReductionBaseLine.Text(), "PCR Base Line Subtracted");
    EXPECT_EQ(f.window.cbDataSelectDisplayMode.Text(), "Single Point");
    EXPECT_FALSE(f.window.m_bAnalysisModeSetByProgram);
    // Auto-scaled: the whole curve lies inside the axes.
    const charts::ChartAxisState& y = chart.Axis(charts::ChartAxis::Y);
    // Series 8 is well 7, which has the highest plateau of the twelve, 2000 + 7 * 100 = 2700, so
    // it is the hardest curve to fit into the axes.
    const auto [lo, hi] = std::minmax_element(chart.Series(8).Y.begin(), chart.Series(8).Y.end());
    EXPECT_LE(y.Min, *lo);
    EXPECT_GE(y.Max, *hi);
    EXPECT_TRUE(f.ui.ui.boxes.empty());
}

TEST(AmpChartBuild, DefaultStylesByPlateIndex) {
    struct Case {
        std::int16_t plate;
        platform::VbColor color;
        std::int32_t shape, size;
        const char* icon;
    };
    const Case cases[] = {
        {10, platform::VbRgb(255, 0, 0), 2, 3, "FirstTrace"},
        {94, platform::VbRgb(0, 0, 255), 6, 7, "FifthTrace"},
        {95, platform::VbRgb(255, 0, 255), 9, 5, "SixthTrace"},
    };
    WindowFixture f(96);
    f.fx.services.running = true;  // a run: each trace shows its symbol
    f.AddCycles(1, 3);
    std::vector<std::int16_t> wells;
    // Three of the 96 wells become series 1 to 3. Their styles must follow the plate index, not
    // the series number: 94 gives the fifth style and 95 the sixth, although they are series 2 and
    // 3.
    for (const Case& c : cases) wells.push_back(c.plate);
    ASSERT_EQ(f.window.CreateChartAC(0, 3, wells), 0);
    for (std::size_t i = 0; i < 3; ++i) {
        const charts::ChartSeries& s = f.window.oc2dPCRAmpCycle.Series(static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(s.Style.LineColor, cases[i].color) << cases[i].plate;
        EXPECT_EQ(s.Style.SymbolShape, cases[i].shape) << cases[i].plate;
        EXPECT_EQ(s.Style.SymbolSize, cases[i].size) << cases[i].plate;
        // The image list counts from 1 and the style table from 0, so the two mappings must stay
        // exactly one apart.
        EXPECT_EQ(f.window.MapPlateIndexToImageListIndex(cases[i].plate),
                  f.window.MapPlateIndexToTSRIndex(cases[i].plate) + 1);
    }
    // Once symbols are hidden a rebuilt chart draws lines.
    f.window.HidePlotSymbolVisibility(true);
    // The run is still on, so the hidden state has to win over the rule that a run shows symbols,
    // and it has to survive a rebuild.
    ASSERT_EQ(f.window.CreateChartAC(0, 3, wells), 0);
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.Series(1).Style.SymbolSize, 0);
}

TEST(AmpChartBuild, AStyleTheTableCannotNameFallsBackToTheDefault) {
    WindowFixture f(3);
    ASSERT_EQ(f.OpenFinished(8), 0);
    // The trace style dialog's table: well 0 colour 49, well 1 colour 0, well 2 missing.
    f.styles.WellsInfoArr = {{0, 0, 0, 3, 4, 49, -1}, {1, 0, 0, 3, 4, 0, -1}};
    // Usable colours run from 1 to 48, so 49 and 0 lie just outside either end. The third well has
    // no row at all, and the build must not read past the table for it. Each of the three falls
    // back to the default of its plate index.
    ASSERT_EQ(f.window.CreateChartAC(0, 3, {0, 1, 2}), 0);
    const TraceStyleTable& styles = DefaultTraceStyles();
    for (std::int32_t s = 1; s <= 3; ++s) {
        EXPECT_EQ(f.window.oc2dPCRAmpCycle.Series(s).Style.LineColor,
                  styles[static_cast<std::size_t>(s - 1)].Color)
            << s;
        EXPECT_EQ(f.window.lstvwTraces.Item(s - 1)->icon, kTraceIconKeys[static_cast<std::size_t>(s - 1)])
            << s;
    }
    // A colour the table can name is used: colour 12 of 48.
    f.styles.WellsInfoArr[0].ColorIndex = 12;
    ASSERT_EQ(f.window.CreateChartAC(0, 3, {0, 1, 2}), 0);
    // Chart and list must change together: well 0 now has the twelfth trace colour, and its icon
    // key carries the same number instead of "FirstTrace".
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.Series(1).Style.LineColor, charts::TraceColor(12));
    EXPECT_EQ(f.window.lstvwTraces.Item(0)->icon, "TraceColor12");
}

TEST(AmpChartBuild, ABaselineModeNeedsFiveClosedCycles) {
    for (const int cycles : {4, 6}) {
        WindowFixture f(2);
        f.AddCycles(1, cycles);  // cycles - 1 closed
        f.fx.DA().AnalysisMode = analysis::mode::kBaselineSubtracted;
        // The marker is set before the build, so that its removal along with the baseline mode can
        // be seen.
        f.window.oc2dPCRAmpCycle.SetMarkerY(true, 100.0);
        ASSERT_EQ(f.window.CreateChartAC(0, 2, {0, 1}), 0);
        // Four cycles leave 3 closed, so the mode drops to background subtraction, list row 0, and
        // the marker goes. Six leave exactly 5, the smallest number that keeps the baseline mode,
        // list row 1.
        const bool kept = cycles - 1 >= 5;
        EXPECT_EQ(f.fx.DA().AnalysisMode,
                  kept ? analysis::mode::kBaselineSubtracted : analysis::mode::kBackgroundSubtracted)
            << cycles;
        EXPECT_EQ(f.window.cbNoiseReductionBaseLine.ListIndex(), kept ? 1 : 0) << cycles;
        EXPECT_EQ(f.window.oc2dPCRAmpCycle.MarkerY.Shown, kept) << cycles;
    }
}

TEST(AmpChartBuild, TheDataSetListIsShownOnlyForTwoCollectSteps) {
    using opticaldata::testing::Reading;
    const std::int16_t flags = opticaldata::collect::kCollect;
    for (const int steps : {1, 2}) {
        WindowFixture f(2);
        opticaldata::ODDocRec& rec = f.fx.analyst.Record();
        // Emptied first, so that the steps added here are the only ones the list can find.
        rec.OpticalDataList.clear();
        for (int s = 1; s <= steps; ++s) {
            // The readings use step numbers 2 and 3; visibility depends on how many different
            // steps collect data, not on their numbers.
            opticaldata::testing::AddReadings(rec, {Reading(1, static_cast<std::int16_t>(s + 1), 1, flags)});
        }
        ASSERT_EQ(f.window.CreateChartAC(0, 2, {0, 1}), 0);
        EXPECT_EQ(f.window.cbDataSelectReadingState.visible, steps == 2) << steps;
        EXPECT_EQ(f.window.lblDataSelectReading.visible, steps == 2) << steps;
    }
}

// ---- updates ----

TEST(AmpChartUpdate, DuringARunEachPassAppendsItsNewPoints) {
    WindowFixture f(3);
    f.fx.dcs.running = true;
    f.fx.services.running = true;
    f.fx.DA().DCSCount = 0;
    // The run builds the chart as PCR data begins.
    ASSERT_EQ(f.window.CreateChartAC(0, 3, {0, 1, 2}), 0);
    std::vector<std::int32_t> points;
    for (int c = 1; c <= 8; ++c) {
        f.AddCycles(c, c);
        // The first pass has no closed set and adds no point, yet still answers 0: having nothing
        // to draw yet is not an error during a run.
        ASSERT_EQ(f.fx.amp.UpdatePCRChart(0, 1), 0) << c;
        points.push_back(f.window.m_lNumPoints);
        if (f.window.m_lNumPoints > 0) {
            EXPECT_EQ(f.window.oc2dPCRAmpCycle.PointCount(1), f.window.m_lNumPoints) << c;
        }
    }
    // The last set stays open: cycle c closes set c - 1, one point each.
    EXPECT_EQ(points, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    const std::vector<double>& x = f.window.oc2dPCRAmpCycle.Series(1).X;
    // Points are appended at the end, so passes that arrived out of order or overlapped would
    // break the rising x values.
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
    // The axes grew with the data and never fell below 5.
    EXPECT_GE(f.window.oc2dPCRAmpCycle.Axis(charts::ChartAxis::X).Max, 5.0);
    EXPECT_GE(f.window.oc2dPCRAmpCycle.Axis(charts::ChartAxis::Y).Max, 5.0);
    EXPECT_EQ(f.window.m_iAutoScaleState, 1);
    EXPECT_TRUE(f.ui.ui.boxes.empty());
}

TEST(AmpChartUpdate, AReanalysisReplacesThePointsAndALateCycleIsAppended) {
    WindowFixture f(3);
    ASSERT_EQ(f.OpenFinished(12), 0);
    ASSERT_EQ(f.window.m_lNumPoints, 12);
    const std::vector<double> x = f.window.oc2dPCRAmpCycle.Series(2).X;

    // The whole set prepared again (a recalculation) without a new chart.
    f.fx.amp.PreparePCRAmpCycleDataAll(3);
    ASSERT_EQ(f.window.UpdateChartAC(0, 3), 0);
    EXPECT_EQ(f.window.m_lNumPoints, 12);
    // Still 12 points with the same x values. Had the recalculated set been appended, there would
    // be 24.
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.Series(2).X, x);

    // One late cycle after the last one held.
    analysis::PCRAmpCycleData& data = f.fx.analyst.State().DisplayData;
    // Cuts the prepared data down to a single point one cycle after the last one charted. The time
    // base, the point count and every series must shrink together, since they describe the same
    // points.
    data.TmBs = {x.back() + 1.0};
    data.PPSer = 1;
    for (auto& s : data.Series) s.Points.resize(1);
    f.fx.services.running = true;
    ASSERT_EQ(f.window.UpdateChartAC(0, 3), 0);
    // The later x marks the point as new, so it is added to the 12 held rather than replacing
    // them.
    EXPECT_EQ(f.window.m_lNumPoints, 13);
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.Series(2).X.back(), x.back() + 1.0);
}

TEST(AmpChartUpdate, MismatchAndCurveFitLoadNothing) {
    WindowFixture f(3);
    ASSERT_EQ(f.OpenFinished(10), 0);
    const charts::ChartSeries before = f.window.oc2dPCRAmpCycle.Series(1);
    // Four wells against a chart of three series: the call is refused before anything is written,
    // so both the points and the point count stay.
    EXPECT_EQ(f.window.UpdateChartAC(0, 4), kSeriesCountMismatch);
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.Series(1), before);
    EXPECT_EQ(f.window.m_lNumPoints, 10);
    f.window.SetNoiseReductionListIndex(kListCurveFit);
    // The curve-fit choice also loads nothing, but answers 0. A caller cannot take 0 to mean that
    // the chart received new points.
    EXPECT_EQ(f.window.UpdateChartAC(0, 3), 0);
    EXPECT_EQ(f.window.oc2dPCRAmpCycle.Series(1).X, before.X);
    EXPECT_EQ(f.window.m_lNumPoints, 10);
}

TEST(AmpChartUpdate, TheDataGridListsTheVisibleSeries) {
    WindowFixture f(4);
    ASSERT_EQ(f.OpenFinished(6), 0);
    // The frame is hidden after load, so it is opened before the traces are shown.
    f.window.fraDataDisplay.visible = true;
    // Setting the list and showing it are two steps: this call stores the series numbers, and the
    // next applies them to the chart, the trace list and the grid.
    f.window.LoadVisibleSeriesList({2, 4});
    f.window.ShowACTracesFromVisibleSeriesList();
    const platform::SpreadModel& grid = f.window.vaspreadDD;
    EXPECT_EQ(grid.MaxCols(), 2);
    EXPECT_EQ(grid.MaxRows(), 6);
    EXPECT_EQ(grid.Text(1, 0), "A2");
    EXPECT_EQ(grid.Text(2, 0), "A4");
    // Column 2, row 3 is the second visible series, number 4, at its third point, index 2. The
    // tolerance is half a unit of the second decimal, because the grid shows two decimals.
    EXPECT_NEAR(grid.Value(2, 3), f.window.oc2dPCRAmpCycle.Series(4).Y[2], 0.005);
    EXPECT_EQ(f.window.vaspreadDD.Format(1, 1).decimals, 2);
}

// ---- trace list ----

class TraceListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(f.OpenFinished(8), 0); }
    // `item` counts from 1 as the click event does, while the list rows count from 0. A `shift` of
    // 2 means Ctrl is held.
    void Click(int item, std::int16_t shift = 0) {
        // The order matters: the mouse press records the shift state, the list then changes its
        // selection, and the click handler works from both.
        f.window.lstvwTraces_MouseDown(1, shift);
        f.window.lstvwTraces.UserSelect(item - 1);
        f.window.lstvwTraces_ItemClick(item);
    }
    WindowFixture f{5};
};

TEST_F(TraceListTest, APlainClickIsolatesATraceAndSShowsAllAgain) {
    Click(3);
    EXPECT_EQ(ShownSeries(f.window.oc2dPCRAmpCycle), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(ItemTexts(f.window.lstvwTraces), (std::vector<std::string>{"A3"}));
    // The list now has a single row, A3, so item 1 is that trace and not series 1.
    Click(1);  // one trace left: nothing happens
    EXPECT_EQ(ShownSeries(f.window.oc2dPCRAmpCycle), (std::vector<std::int32_t>{3}));
    f.window.lstvwTraces_KeyPress('S');
    // A capital S is ignored; the lower-case key below brings the traces back.
    EXPECT_EQ(f.window.m_aiVisibleSeries.size(), 1U);
    f.window.lstvwTraces_KeyPress('s');
    EXPECT_EQ(ShownSeries(f.window.oc2dPCRAmpCycle).size(), 5U);
    EXPECT_EQ(f.window.lstvwTraces.ListCount(), 5);
    f.window.lstvwTraces_KeyPress('s');  // all visible: nothing to do
    EXPECT_EQ(f.window.lstvwTraces.ListCount(), 5);
    EXPECT_FALSE(f.window.oc2dPCRAmpCycle.RepaintSuspended());
    EXPECT_TRUE(f.ui.ui.boxes.empty());
}

TEST_F(TraceListTest, ACtrlSelectionIsAppliedWhenCtrlIsReleased) {
    for (int item : {1, 3, 5}) {
        f.window.lstvwTraces_MouseDown(1, 2);
        f.window.lstvwTraces.SetSelected(item - 1, true);
        // With Ctrl recorded by the mouse press, the click changes nothing yet. Otherwise the
        // first click would isolate series 1 and remove the rows still to be selected.
        f.window.lstvwTraces_ItemClick(item);  // left to the key release
    }
    EXPECT_EQ(ShownSeries(f.window.oc2dPCRAmpCycle).size(), 5U);
    // 17 is the key code of Ctrl. Its release applies the three selected rows together and clears
    // the recorded shift state, so the next click is a plain one.
    f.window.lstvwTraces_KeyUp(17, 0);
    EXPECT_EQ(ShownSeries(f.window.oc2dPCRAmpCycle), (std::vector<std::int32_t>{1, 3, 5}));
    EXPECT_EQ(ItemTexts(f.window.lstvwTraces), (std::vector<std::string>{"A1", "A3", "A5"}));
    EXPECT_EQ(f.window.m_iShiftState, 0);
}

TEST_F(TraceListTest, SelectingAllOrReleasingCtrlWithoutHoldingItChangesNothing) {
    f.window.lstvwTraces_MouseDown(1, 2);
    for (int i = 0; i < 5; ++i) f.window.lstvwTraces.SetSelected(i, true);
    // Five of five rows are selected, which is what is already visible, so there is nothing to
    // isolate.
    f.window.lstvwTraces_KeyUp(17, 0);
    EXPECT_EQ(f.window.m_aiVisibleSeries.size(), 5U);

    f.window.lstvwTraces_MouseDown(1, 0);
    // Four of the five rows stay selected. If this release were applied, series 1 would disappear;
    // it is ignored because the last mouse press recorded no Ctrl.
    f.window.lstvwTraces.SetSelected(0, false);
    f.window.lstvwTraces_KeyUp(17, 0);
    EXPECT_EQ(f.window.m_aiVisibleSeries.size(), 5U);
}

TEST(TraceList, ListsTheVisibleSeriesInOrder) {
    WindowFixture f(24);
    ASSERT_EQ(f.OpenFinished(6), 0);
    f.window.LoadVisibleSeriesList({2, 5, 9});
    f.window.ShowACTracesFromVisibleSeriesList();
    EXPECT_EQ(ItemTexts(f.window.lstvwTraces), (std::vector<std::string>{"A2", "A5", "A9"}));
    std::int16_t series = -1;
    // Plate index 40 is beyond the 24 wells. The answer is 0, which no series has, and it replaces
    // the -1 set above.
    f.window.MapPlateIndexToSeriesNumber(series, 40);
    EXPECT_EQ(series, 0);
    EXPECT_FALSE(f.window.IsInVisibleList(3));
    // The engine hears which wells are displayed.
    std::int16_t count = 0;
    std::vector<std::int16_t> displayed;
    f.fx.analyst.GetSDLActiveWellListDisplay(count, displayed);
    // The returned list may be longer than the count, so it is cut to the valid entries before
    // comparing.
    displayed.resize(static_cast<std::size_t>(count));
    // The engine is given well indices, not series numbers. Wells start at 0 here, so series 2, 5
    // and 9 are wells 1, 4 and 8.
    EXPECT_EQ(displayed, (std::vector<std::int16_t>{1, 4, 8}));
}

TEST(TraceList, WellsWithoutASeriesAreDroppedFromAWellList) {
    WindowFixture f(6);
    ASSERT_EQ(f.OpenFinished(6), 0);
    // Neither well has a series. The visible list stays as it was instead of becoming empty, which
    // would leave no trace on the chart.
    f.window.ShowACTracesFromWellIndexList({40, 41});
    EXPECT_EQ(f.window.m_aiVisibleSeries.size(), 6U);
    f.window.ShowACTracesFromWellIndexList({40, 3, 1});
    // Well 40 is dropped, and wells 3 and 1 become series 4 and 2 in the order given; the list is
    // not sorted.
    EXPECT_EQ(f.window.m_aiVisibleSeries, (std::vector<std::int16_t>{4, 2}));
}

}  // namespace
}  // namespace amplification
