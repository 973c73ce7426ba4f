// The amplification window's reset before new data, the baseline options' access,
// the data-set list, the mode changes' effect on the Data Analysis window, the busy
// pointer and the public queries of its series and crossings.
#include "amp_window_fixture.h"

#include "analysis/data_analyst.h"
#include "od_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace amplification {
namespace {

using testing::WindowFixture;

// Keeps the calls in order, so a test can check that the pointer went busy first and was released
// last.
class RecordingPointer final : public common::BusyPointer {
public:
    void ShowBusy(bool busy) override { calls.push_back(busy); }
    std::vector<bool> calls;
};

class AmpUpkeepTest : public ::testing::Test {
protected:
    // Opening is left to each test, because the data-set tests build their own two-step record and
    // the mode-change test uses windows of its own.
    void Open(int cycles) { ASSERT_EQ(f.OpenFinished(cycles), 0); }
    bool Logged(const std::string& line) const {
        return std::count(f.fx.windows.log.begin(), f.fx.windows.log.end(), line) > 0;
    }
    WindowFixture f{4};
};

// ---- the reset before new data ----

// Everything a file, a refused Recalculate or a pick leaves behind.
void Dirty(frmDDPCRAmpCycle& w) {
    // The values set here differ from what CleanUp(true) must leave, so a field it forgets shows
    // up in the checks.
    w.SetRecalculateStatus(true);
    w.SetPrevAnalysisMode(2);
    w.g_dblBaselineThreshold = 123.4;
    w.m_CurveFitScaleRange = {1.0, 2.0, 3.0, 4.0};
    w.g_bFreezeAmpCycleChart = true;
    w.m_bPickStartAllCandidates = w.m_bPickStartDataGridShown = true;
    w.g_bSuppressBaselineOptionClick = w.g_bSuppressThresholdOptionClick = true;
    w.m_bChangingDisplayMode = true;
    w.m_bDraggingThreshold = w.m_bPlotAreaModified = w.m_bInputInvalid = w.m_bSettingThresholdControls = true;
    w.m_iPickedSeries = 2;
    w.m_lPickedPoint = 5;
    w.m_dblPickedX = 4.5;
    w.m_udtDatum.SeriesIndex = 2;
    w.m_udtDatum.Distance = 3;
    w.m_lMouseYPixels = 40;
    w.m_sngMouseYTwips = 600.0f;
    for (ControlState* input : {&w.cbNoiseReductionBaseLineState, &w.cbDataSelectDisplayModeState,
                                &w.txtBeginState, &w.txtEndState, &w.txtOverrideState, &w.chkbxTCSettings}) {
        input->enabled = false;
    }
    w.m_picRecalcThresholdCycle.SetPictureEnabled(false);
    for (std::size_t i = 0; i < 2; ++i) {
        w.optBaselineState[i].enabled = false;
        w.optThresholdState[i].enabled = false;
    }
    w.mnuDataHDisplay_Click();  // the data grid shown
}

TEST_F(AmpUpkeepTest, ACleanUpForANewFileLeavesNothingOfTheLastOne) {
    Open(20);
    common::CPictureBox analyze;
    analyze.SetFormLoadInProcess(true);
    analyze.SetPictureEnabled(true);
    // CleanUp(true) must also switch off this button, which is handed to the window here; it is
    // enabled first so that the change shows.
    f.window.SetAnalyzeSelectedWellsButton(analyze);
    Dirty(f.window);
    // Without this, the check that the data grid is hidden afterwards would pass even if the grid
    // had never been shown.
    ASSERT_TRUE(f.window.fraDataDisplay.visible);

    f.window.CleanUp(true);

    EXPECT_FALSE(f.window.GetRecalculateStatus());
    EXPECT_EQ(f.window.GetPrevAnalysisMode(), 0);
    EXPECT_EQ(f.window.g_dblBaselineThreshold, 0.0);
    EXPECT_EQ(f.window.m_CurveFitScaleRange, charts::ZoomRangeRec{});
    EXPECT_FALSE(f.window.g_bFreezeAmpCycleChart);
    EXPECT_FALSE(f.window.m_bPickStartAllCandidates);
    EXPECT_FALSE(f.window.m_bPickStartDataGridShown);
    EXPECT_FALSE(f.window.g_bSuppressBaselineOptionClick);
    EXPECT_FALSE(f.window.g_bSuppressThresholdOptionClick);
    EXPECT_FALSE(f.window.m_bChangingDisplayMode);
    EXPECT_FALSE(f.window.m_bDraggingThreshold);
    EXPECT_FALSE(f.window.m_bPlotAreaModified);
    EXPECT_FALSE(f.window.m_bInputInvalid);
    EXPECT_FALSE(f.window.m_bSettingThresholdControls);
    EXPECT_EQ(f.window.m_iPickedSeries, 0);
    EXPECT_EQ(f.window.m_lPickedPoint, 0);
    EXPECT_EQ(f.window.m_dblPickedX, 0.0);
    EXPECT_EQ(f.window.m_udtDatum.SeriesIndex, 0);
    EXPECT_EQ(f.window.m_udtDatum.Distance, 0);
    EXPECT_EQ(f.window.m_lMouseYPixels, 0);
    EXPECT_EQ(f.window.m_sngMouseYTwips, 0.0f);
    EXPECT_EQ(f.window.m_lNumPoints, 0);
    EXPECT_TRUE(f.window.m_aiVisibleSeries.empty());
    // The upper limit of the end cycle goes back to 10, although the file just dropped had 20
    // cycles.
    EXPECT_EQ(std::get<std::int32_t>(f.window.m_TCCBaseLineCyclesEnd.Max), 10);
    EXPECT_FALSE(analyze.PictureEnabled());
    // Every input a user works with is enabled again until the next file's rules apply.
    for (const ControlState* input :
         {&f.window.cbNoiseReductionBaseLineState, &f.window.cbDataSelectDisplayModeState,
          &f.window.txtBeginState, &f.window.txtEndState, &f.window.txtOverrideState,
          &f.window.chkbxTCSettings}) {
        EXPECT_TRUE(input->enabled);
    }
    EXPECT_TRUE(f.window.m_picRecalcThresholdCycle.PictureEnabled());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(f.window.optBaselineState[i].enabled) << i;
        EXPECT_TRUE(f.window.optThresholdState[i].enabled) << i;
    }
    EXPECT_FALSE(f.window.fraDataDisplay.visible);
    EXPECT_FALSE(f.window.mnuDataHDisplayChecked);
    // The scale is left empty, a state UpdateChartScale has to cope with: applied before new
    // readings arrive, it must leave the axes alone, as the "cleaned for a run" case below checks.
    EXPECT_EQ(f.window.m_Zoom->m_PlotScaleRec, analysis::PlotScaleRec{});
}

TEST_F(AmpUpkeepTest, ACleanUpThatKeepsTheDataStillDropsWhatIsPending) {
    Open(20);
    Dirty(f.window);
    const std::vector<std::int16_t> visible = f.window.m_aiVisibleSeries;
    const std::int32_t points = f.window.m_lNumPoints;
    // With no points to begin with, finding the same count afterwards would prove nothing.
    ASSERT_GT(points, 0);

    f.window.CleanUp(false);

    // The chart data, the visible series and the picked datum stay.
    EXPECT_EQ(f.window.m_lNumPoints, points);
    EXPECT_EQ(f.window.m_aiVisibleSeries, visible);
    EXPECT_EQ(f.window.m_iPickedSeries, 2);
    EXPECT_TRUE(f.window.g_bFreezeAmpCycleChart);
    // What decides the next analysis does not.
    EXPECT_FALSE(f.window.GetRecalculateStatus());
    EXPECT_EQ(f.window.GetPrevAnalysisMode(), 0);
    EXPECT_EQ(f.window.g_dblBaselineThreshold, 0.0);
    EXPECT_EQ(f.window.m_CurveFitScaleRange, charts::ZoomRangeRec{});
    EXPECT_EQ(f.window.m_Zoom->m_PlotScaleRec, analysis::PlotScaleRec{});
}

// A run's data window shows the chart before a scale is drawn from its readings (the
// window cleaned at the run's start, its first cycle not yet charted): a scale that
// spans no range leaves the axes as they were, with no fault box mid-run.
TEST(AmpChartScale, AScaleThatSpansNoRangeLeavesTheAxesAsTheyWere) {
    struct Case {
        const char* road;
        void (*apply)(frmDDPCRAmpCycle&);
    };
    // The five values of a scale are a log flag, then X minimum and maximum, then Y minimum and
    // maximum, as the last scale of this test shows: {0, 0.0, 25.0, -100.0, 3000.0} gives X a
    // maximum of 25 and Y a minimum of -100.
    const Case cases[] = {
        {"cleaned for a run", [](frmDDPCRAmpCycle& w) { w.CleanUp(true); }},
        {"a single cycle",
         [](frmDDPCRAmpCycle& w) {
             // X runs from 1.0 to 1.0, which gives the axis no width.
             w.m_Zoom->m_PlotScaleRec = {0, 1.0, 1.0, -200.0, 5000.0};
         }},
        {"a log axis through zero",
         [](frmDDPCRAmpCycle& w) {
             // With the log flag up, Y from -200 to 5000 takes in values that have no logarithm.
             w.m_Zoom->m_PlotScaleRec = {1, 0.0, 50.0, -200.0, 5000.0};
         }},
        {"no amplitude",
         [](frmDDPCRAmpCycle& w) {
             // A comparison with NaN is false either way: asking whether 0.0 >= NaN does not
             // reject this scale, so a check has to ask whether minimum < maximum holds.
             w.m_Zoom->m_PlotScaleRec = {0, 0.0, 50.0, 0.0, std::numeric_limits<double>::quiet_NaN()};
         }},
    };
    for (const Case& c : cases) {
        WindowFixture window{4};
        ASSERT_EQ(window.OpenFinished(20), 0) << c.road;
        const charts::ChartAxisState x = window.window.oc2dPCRAmpCycle.Axis(charts::ChartAxis::X);
        const charts::ChartAxisState y = window.window.oc2dPCRAmpCycle.Axis(charts::ChartAxis::Y);
        ASSERT_LT(x.Min, x.Max) << c.road;
        ASSERT_LT(y.Min, y.Max) << c.road;

        c.apply(window.window);
        window.window.UpdateChartScale();

        // The text of the first box is read only when the check fails, because the macro evaluates
        // what is streamed into it only then; on an empty list front() would be undefined.
        EXPECT_TRUE(window.ui.ui.boxes.empty()) << c.road << ": " << window.ui.ui.boxes.front().text;
        const charts::ChartAxisState& xNow = window.window.oc2dPCRAmpCycle.Axis(charts::ChartAxis::X);
        const charts::ChartAxisState& yNow = window.window.oc2dPCRAmpCycle.Axis(charts::ChartAxis::Y);
        EXPECT_EQ(xNow.Min, x.Min) << c.road;
        EXPECT_EQ(xNow.Max, x.Max) << c.road;
        EXPECT_EQ(yNow.Min, y.Min) << c.road;
        EXPECT_EQ(yNow.Max, y.Max) << c.road;
        EXPECT_EQ(yNow.Logarithmic, y.Logarithmic) << c.road;

        // The next scale drawn from readings reaches the axes again.
        window.window.m_Zoom->m_PlotScaleRec = {0, 0.0, 25.0, -100.0, 3000.0};
        window.window.UpdateChartScale();
        EXPECT_EQ(window.window.oc2dPCRAmpCycle.Axis(charts::ChartAxis::X).Max, 25.0) << c.road;
        EXPECT_EQ(window.window.oc2dPCRAmpCycle.Axis(charts::ChartAxis::Y).Min, -100.0) << c.road;
    }
}

// ---- the baseline options ----

TEST_F(AmpUpkeepTest, AutoCalculatedBaselineIsOfferedAgainAfterUserDefined) {
    Open(20);
    f.window.ManageControlAccess();
    EXPECT_TRUE(f.window.optBaselineState[0].enabled);
    // User Defined switches the automatic baseline off and shows the cycle boxes, but the
    // automatic option must stay enabled, or there would be no way back to it.
    f.window.optBaseline_Click(1);
    ASSERT_EQ(f.fx.analyst.QueryAutoBaselineState(), 0);
    EXPECT_TRUE(f.window.optBaselineState[0].enabled);
    EXPECT_TRUE(f.window.txtBeginState.visible);

    f.window.optBaseline_Click(0);
    EXPECT_NE(f.fx.analyst.QueryAutoBaselineState(), 0);
    EXPECT_TRUE(f.window.optBaseline[0]);
    EXPECT_FALSE(f.window.txtBeginState.visible);

    // Only All Candidates takes the automatic choice away; Single Point gives it back.
    f.window.mnuDisplayAllCandidates_Click();
    f.window.ManageControlAccess();
    EXPECT_FALSE(f.window.optBaselineState[0].enabled);
    f.window.mnuDisplaySinglePoint_Click();
    f.window.ManageControlAccess();
    EXPECT_TRUE(f.window.optBaselineState[0].enabled);
    // Outside the baseline modes neither option is offered.
    f.window.SetNoiseReductionListIndex(0);
    // Set after the list, so that the access rules see background subtracted whatever the list
    // call left in the record.
    f.fx.DA().AnalysisMode = analysis::mode::kBackgroundSubtracted;
    f.window.ManageControlAccess();
    EXPECT_FALSE(f.window.optBaselineState[0].enabled);
    EXPECT_FALSE(f.window.optBaselineState[1].enabled);
}

// ---- the data-set list ----

// The reading-select codes of steps 2 and 3.
constexpr std::int32_t kStep2 = 6;

// The program's raw-data filter starts the candidate sets again before a new
// analysis of the loaded data; the fixture's leaves that to the test.
void StartTheSetsAgain(analysis::PCRDataAnalysisRec& da) {
    da.DCSCount = da.ClosedDCSCount = da.ClosedQCDCSCount = da.ClosedMCDCSCount = 0;
    da.LastScannedODB = da.LastAnalysedDCS = 0;
}

// Readings of step 2 in every cycle, of step 3 in the first four only.
void OpenTwoSteps(WindowFixture& w) {
    using opticaldata::testing::Reading;
    opticaldata::ODDocRec& rec = w.fx.analyst.Record();
    const std::int16_t flags = opticaldata::collect::kCollect;
    for (std::int16_t c = 1; c <= 20; ++c) {
        for (const std::int16_t step : {2, 3}) {
            // Step 3 ends with cycle 4, so its set holds four cycles, one fewer than the five that
            // decide whether a baseline can be used.
            if (step == 3 && c > 4) continue;
            for (int p = 0; p < testing::kReadingsPerCycle; ++p) {
                opticaldata::OpticalDataListEntry e = Reading(1, step, c, flags);
                // Cycles count from 1 but the curve from 0, and each reading sits in the middle of
                // its share of the cycle: with four readings, cycle 3 would give 2.125, 2.375,
                // 2.625 and 2.875. The 0.5 also keeps the division in floating point.
                const double x = (c - 1) + (p + 0.5) / testing::kReadingsPerCycle;
                for (std::int16_t well = 0; well < 4; ++well) {
                    // Both steps get the same curve, so the two sets differ in how many cycles
                    // they have and not in their shape.
                    e.Wells.push_back({well, static_cast<float>(testing::CurveValue(well, x)), 0.0f, 0});
                }
                rec.OpticalDataList.push_back(e);
            }
        }
    }
    rec.DataCount = rec.QCDataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());
    rec.UserDataAnalysis.DyeLayerParams.resize(1);
    // Analysed on the readings of step 2.
    rec.UserDataAnalysis.DyeLayerParams[0].PCRDA.ReadingSelect = kStep2;
    w.fx.DA().ReadingSelect = kStep2;
    w.fx.DA().DCSCount = 0;
    // The flag is up for this first draw only and lowered again below, so later redraws in the
    // test do not ask for a rebuild.
    w.styles.RebuildWellsInfoArr = true;
    ASSERT_EQ(w.fx.amp.RedrawPCRChart(0), 0);
    w.styles.RebuildWellsInfoArr = false;
}

TEST_F(AmpUpkeepTest, PickingTheDataSetInForceAnalysesNothing) {
    OpenTwoSteps(f);
    ASSERT_EQ(f.window.cbDataSelectReading.ListCount(), 2);
    ASSERT_GE(f.window.cbDataSelectReading.ListIndex(), 0);
    // A value no analysis would leave: a re-analysis would redraw it.
    const double x = f.window.oc2dPCRAmpCycle.Series(1).X.at(0);
    f.window.oc2dPCRAmpCycle.SetPoint(1, 1, x, -12345.0);
    RecordingPointer pointer;
    f.window.SetBusyPointer(pointer);

    f.window.cbDataSelectReading.UserSelect(f.window.cbDataSelectReading.ListIndex());

    EXPECT_EQ(f.window.oc2dPCRAmpCycle.Series(1).Y.at(0), -12345.0);
    // Leaving early must still release the chart, and the busy pointer too if it was shown at all.
    EXPECT_FALSE(f.window.oc2dPCRAmpCycle.RepaintSuspended());
    EXPECT_TRUE(pointer.calls.empty() || !pointer.calls.back());
}

TEST_F(AmpUpkeepTest, ADataSetOfFewerThanFiveCyclesIsShownBackgroundSubtracted) {
    OpenTwoSteps(f);
    ASSERT_EQ(f.window.cbDataSelectReading.ListCount(), 2);
    ASSERT_EQ(f.fx.DA().AnalysisMode, analysis::mode::kBaselineSubtracted);
    // A threshold is computed first, so that the change of set has something to take away. The
    // label is then overwritten, so that any write to it during the pick would show.
    f.window.ComputeThreshold();
    f.window.lblTCCComputedThreshold.text = "unchanged";
    // Takes whichever of the two entries is not chosen now, so the test does not depend on the
    // order of the list.
    const int shortSet = f.window.cbDataSelectReading.ListIndex() == 0 ? 1 : 0;
    StartTheSetsAgain(f.fx.DA());

    f.window.cbDataSelectReading.UserSelect(shortSet);

    EXPECT_EQ(f.fx.DA().ReadingSelect, f.window.cbDataSelectReading.ItemData(shortSet));
    // The four cycles of step 3 are too few for the baseline mode in force until now, so the
    // program changes the mode itself.
    EXPECT_LT(f.fx.DA().ClosedQCDCSCount, 5);
    EXPECT_EQ(f.fx.DA().AnalysisMode, analysis::mode::kBackgroundSubtracted);
    EXPECT_EQ(f.window.cbNoiseReductionBaseLine.Text(), kBackgroundSubtracted);
    EXPECT_FALSE(f.window.m_bAnalysisModeSetByProgram);
    // No threshold is computed for it, and none is shown.
    EXPECT_EQ(f.window.lblTCCComputedThreshold.text, "unchanged");
    EXPECT_FALSE(f.window.oc2dPCRAmpCycle.MarkerY.Shown);
}

// ---- mode changes and the Data Analysis window ----

TEST_F(AmpUpkeepTest, AnAnalysisModeChangeResetsTheDataAnalysisControls) {
    struct Case {
        bool running;
        const char* line;
    };
    for (const Case& c : {Case{false, "controls post-run"}, Case{true, "controls real-time"}}) {
        WindowFixture w(3);
        ASSERT_EQ(w.OpenFinished(20), 0);
        // Cleared so that the count below covers the mode change alone and nothing logged while
        // the file was opened.
        w.fx.windows.log.clear();
        w.fx.services.running = c.running;
        std::string name = kBackgroundSubtracted;
        w.window.SetNoiseReductionBaseLine(name);
        EXPECT_EQ(std::count(w.fx.windows.log.begin(), w.fx.windows.log.end(), c.line), 1) << c.line;
        // A refused mode leaves them alone.
        w.fx.windows.log.clear();
        // Four closed sets are one short of the five a baseline mode needs, so the change back is
        // refused and the controls must not be reset.
        w.fx.DA().ClosedQCDCSCount = 4;
        name = kBaselineSubtracted;
        w.window.SetNoiseReductionBaseLine(name);
        EXPECT_EQ(std::count(w.fx.windows.log.begin(), w.fx.windows.log.end(), c.line), 0) << c.line;
    }
}

TEST_F(AmpUpkeepTest, AllCandidatesHidesTheBaselineCycleWindow) {
    Open(20);
    // User Defined for both, set without the click handlers, so that the menu click below is what
    // changes the window.
    f.window.optBaseline = {false, true};
    f.window.optThreshold = {false, true};
    f.window.BaselineCycleWindow.visible = true;
    f.window.mnuDisplayAllCandidates_Click();
    EXPECT_FALSE(f.window.BaselineCycleWindow.visible);
    // Shown again by hand: the check is that Single Point leaves the window alone, not that it
    // brings it back.
    f.window.BaselineCycleWindow.visible = true;
    f.window.mnuDisplaySinglePoint_Click();
    EXPECT_TRUE(f.window.BaselineCycleWindow.visible);
}

// ---- the busy pointer ----

TEST_F(AmpUpkeepTest, TheHourglassShowsOverTheProgramForTheWholeRecomputation) {
    Open(20);
    RecordingPointer pointer;
    // Attached after the file is open, so the first recorded call belongs to the menu click.
    f.window.SetBusyPointer(pointer);
    f.window.mnuDisplayAllCandidates_Click();
    ASSERT_FALSE(pointer.calls.empty());
    EXPECT_TRUE(pointer.calls.front());
    EXPECT_FALSE(pointer.calls.back());
    EXPECT_EQ(f.window.MousePointer(), kPointerDefault);
    // The sizing pointer over the threshold line is the chart's own.
    pointer.calls.clear();
    f.window.SetMousePointer(kPointerSizeNS);
    EXPECT_TRUE(pointer.calls.empty());
    // The hourglass and the return to the default are passed on, as true and then false, unlike
    // the sizing pointer above.
    f.window.SetMousePointer(kPointerHourglass);
    f.window.SetMousePointer(kPointerDefault);
    EXPECT_EQ(pointer.calls, (std::vector<bool>{true, false}));
}

// ---- the public queries ----

TEST_F(AmpUpkeepTest, TheQueriesAnswerTheSeriesAndEveryCrossingVisibleOrNot) {
    Open(20);
    std::int32_t points = -1;
    f.window.QueryPCRAmpCycleNumPoints(points);
    EXPECT_EQ(points, f.window.m_lNumPoints);
    f.window.LoadVisibleSeriesList({2, 4});
    // Starts with a stray 9 to show that the query replaces the list instead of adding to it.
    std::vector<std::int16_t> visible{9}, wells;
    f.window.QueryPCRAmpCycleParams(points, visible, wells);
    EXPECT_EQ(points, f.window.m_lNumPoints);
    EXPECT_EQ(visible, (std::vector<std::int16_t>{2, 4}));
    EXPECT_EQ(wells, f.window.m_aiSeriesWellIndex);

    struct Case {
        std::vector<PCRThresholdGridRowRec> rows;
        std::int16_t pop;
        std::vector<std::int16_t> plates;
        std::vector<double> cts;
    };
    // The third value of a row decides whether it counts, not its crossing: -1 keeps 23.456 for 5
    // and even 0.0 for 9, while 0 drops 6. With nothing crossed the count is 0 but both lists
    // still hold a single 0, so a caller has to go by the count and not by the size of the lists.
    const Case cases[] = {
        {{{0, 0, -1, 23.456, 5, ""}, {0, 0, 0, 0.0, 6, ""}, {0, 0, -1, 0.0, 9, ""}},
         2,
         {5, 9},
         {23.456, 0.0}},
        {{{0, 0, 0, 0.0, 1, ""}}, 0, {0}, {0.0}},
        {{}, 0, {0}, {0.0}},
    };
    for (const Case& c : cases) {
        // Series 2 and 4 are still the visible ones here, yet the query answers from these rows
        // without regard to that list.
        f.window.m_audtThresholdCrossing = c.rows;
        std::vector<std::int16_t> plates{7, 7, 7};
        std::vector<double> cts;
        std::int16_t pop = -1;
        f.window.QueryPCRThresholdCrossingList(plates, cts, pop);
        EXPECT_EQ(pop, c.pop);
        EXPECT_EQ(plates, c.plates);
        EXPECT_EQ(cts, c.cts);
    }
}

}  // namespace
}  // namespace amplification
