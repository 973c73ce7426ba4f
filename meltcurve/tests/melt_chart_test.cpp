// The melt window's data fetch, peak generation, drawing and trace list.
#include "analysis/melt_curve.h"
#include "meltcurve/frmDDMeltCurve.h"

#include "capture.h"
#include "melt_fixture.h"

#include <gtest/gtest.h>

namespace meltcurve {
namespace {

using charts::ChartAxis;
using testing::FakeMeltData;
using testing::TwoPeakCurve;

class MeltChart : public ::testing::Test {
protected:
    MeltChart() {
        form.SetDataSource(data);
        form.SetTraceStyles(styles);
        form.Form_Load();
    }
    void Start(std::vector<std::int16_t> wells) {
        // The data source and the chart get the same wells, so the series count of the next
        // readings agrees with the chart. A different count is refused by UpdateChartMC.
        data.wells = wells;
        ASSERT_EQ(form.CreateChartMC(0, static_cast<std::int16_t>(wells.size()), wells), 0);
    }
    // One acquisition of `count` readings, then the engine's chart update.
    std::int32_t Acquire(std::int32_t count) {
        data.NextReadings(count, TwoPeakCurve);
        // Painting is held around the update. The status is returned and not asserted here, so
        // painting is released even when the update is refused.
        form.SetRepaintSuspendedMC(true);
        const std::int32_t status = form.UpdateChartMC(0, data.fresh.NmSer);
        form.SetRepaintSuspendedMC(false);
        return status;
    }
    // Chart series count from 1, while the series of the data records count from 0.
    std::vector<double> ChartX(std::int32_t series) const { return form.oc2dMeltCurve.Series(series).X; }

    NoMeltSettingsWindow settings;
    NoMeltHostWindow host;
    NoWellFactorApplication wellFactors;
    FakeMeltData data;
    charts::TraceStyleState styles;
    common::testing::Capture capture;
    // Declared last because its constructor takes the three windows above. It is therefore also
    // destroyed first, while the data and styles attached to it still exist.
    frmDDMeltCurve form{settings, host, wellFactors};
};

TEST_F(MeltChart, ReadingsOfARunAreAppendedInOrderAndTheCountersStayEqual) {
    data.running = true;
    Start({0, 10, 20});
    std::vector<double> expected;
    for (const std::int32_t count : {1, 2, 3}) {
        ASSERT_EQ(Acquire(count), 0);
        // NextReadings has already moved data.next on, so a batch begins at next - count. For the
        // second batch next is 3 and count is 2, which gives readings 1 and 2, at 50.5 and 51.0.
        for (std::int32_t j = 0; j < count; ++j) expected.push_back(50.0 + (data.next - count + j) / 2.0);
        // Points held, points drawn and rows of the sheet must agree after every update. A
        // difference would make the next update skip readings or draw them twice.
        EXPECT_EQ(form.m_lNumPointsDisplayed, form.m_MeltCurveData.PPSer);
        EXPECT_EQ(form.vaspreadDD.MaxRows(), form.m_lNumPointsDisplayed);
        for (std::int32_t s = 1; s <= 3; ++s) EXPECT_EQ(ChartX(s), expected) << "series " << s;
    }
    // No peaks while the run goes on.
    EXPECT_EQ(form.m_MeltCurveDisplay.bMPDisplayable, 0);
    // 1 + 2 + 3 readings make six, so the last has index 5, and Series(2) is curve 1.
    EXPECT_EQ(form.oc2dMeltCurve.Series(2).Y.back(), TwoPeakCurve(1, 5));
}

TEST_F(MeltChart, ReadingsFetchedButNotDrawnAreNotOverwrittenByTheNextFetch) {
    Start({0, 1});
    data.NextReadings(2, TwoPeakCurve);
    // This leaves two readings in the record while the displayed count lags behind. The next
    // update must append its three after them and then draw all five.
    ASSERT_EQ(form.FetchMCData(), 0);  // fetched, not drawn
    ASSERT_EQ(Acquire(3), 0);
    ASSERT_EQ(form.m_MeltCurveData.PPSer, 5);
    EXPECT_EQ(ChartX(1), (std::vector<double>{50.0, 50.5, 51.0, 51.5, 52.0}));
    EXPECT_EQ(form.m_lNumPointsDisplayed, 5);
}

TEST_F(MeltChart, RunSymbolsShowOnTheFirstUpdateOnlyAndWellsTenApartShareAStyle) {
    data.running = true;
    // Styles repeat every ten wells: 0, 10 and 20 all leave 0 when divided by ten, so the three
    // series must look the same.
    Start({0, 10, 20});
    for (std::int32_t s = 1; s <= 3; ++s) {
        EXPECT_EQ(form.oc2dMeltCurve.Series(s).Style,
                  (charts::ChartSeriesStyle{.LineColor = platform::VbRgb(255, 0, 0),
                                            .SymbolShape = 2,
                                            .SymbolSize = 3,
                                            .SymbolColor = platform::VbRgb(255, 0, 0)}));
    }
    ASSERT_EQ(Acquire(1), 0);
    // A line needs two points, so a lone reading would be invisible without its symbol. From the
    // second reading on the line is enough and the symbol size drops to 0.
    EXPECT_EQ(form.oc2dMeltCurve.Series(1).Style.SymbolSize, 3);  // one point: visible
    ASSERT_EQ(Acquire(1), 0);
    EXPECT_EQ(form.oc2dMeltCurve.Series(1).Style.SymbolSize, 0);
    ASSERT_EQ(styles.g_aiWellSymbolShape.size(), 96u);
    // The table covers 96 wells and repeats by tens too: well 13 uses the fourth style, whose
    // symbol shape is 5.
    EXPECT_EQ(styles.g_aiWellSymbolShape[13], 5);
}

TEST_F(MeltChart, RunRangeReachesFiveAndNeverShrinks) {
    data.running = true;
    Start({0});
    data.NextReadings(1, [](int, std::int32_t) { return 3.0; });
    // The temperature is overwritten before the fetch. At 2.0 the reading lies well below 5, so
    // the X end can reach 5 only through the lower bound on the range.
    data.fresh.Series[0].Points[0].Temp = 2.0;
    ASSERT_EQ(form.UpdateChartMC(0, 1), 0);
    EXPECT_GE(form.m_PlotScaleMC.XEnd, 5.0);
    // A single reading has no height of its own, yet the Y range must not collapse to zero width.
    EXPECT_LT(form.m_PlotScaleMC.YBegin, form.m_PlotScaleMC.YEnd);
    // A copy, since the next update changes the form's range in place.
    const analysis::PlotScaleRec first = form.m_PlotScaleMC;
    data.NextReadings(1, [](int, std::int32_t) { return 2.5; });
    ASSERT_EQ(form.UpdateChartMC(0, 1), 0);
    // The second reading is lower than the first, so the upper Y end would drop if the range were
    // fitted to the newest value. During a run each end may only move outwards.
    EXPECT_LE(form.m_PlotScaleMC.XBegin, first.XBegin);
    EXPECT_LE(form.m_PlotScaleMC.YBegin, first.YBegin);
    EXPECT_GE(form.m_PlotScaleMC.YEnd, first.YEnd);
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::X).Max, form.m_PlotScaleMC.XEnd);
}

// While a run goes on the automatic range follows the readings: a zoom stays on
// screen as they arrive, and Ctrl+Z steps out to the range that holds them all.
TEST_F(MeltChart, ARunsZoomStepsOutWithinTheRangeOfItsReadings) {
    data.running = true;
    Start({0, 1});
    ASSERT_EQ(Acquire(10), 0);
    // Copied because the automatic range grows with each update, and the growth is measured
    // against this state.
    const ZoomRangeRec first = form.g_zrAutoScaledMC;
    EXPECT_EQ(first, (ZoomRangeRec{form.m_PlotScaleMC.XBegin, form.m_PlotScaleMC.XEnd,
                                   form.m_PlotScaleMC.YBegin, form.m_PlotScaleMC.YEnd}));
    const double mid = (first.XMin + first.XMax) / 2.0;
    // Simulates the user dragging a zoom two degrees wide around the middle, with the full Y range
    // kept.
    form.oc2dMeltCurve_ZoomAxisModify(mid - 1.0, mid + 1.0, first.YMin, first.YMax);
    ASSERT_NE(form.m_bZoomed, 0);
    ASSERT_EQ(Acquire(10), 0);
    // The zoom stays; the automatic range takes the new readings in.
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::X).Min, mid - 1.0);
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::X).Max, mid + 1.0);
    const ZoomRangeRec grown = form.g_zrAutoScaledMC;
    EXPECT_GT(grown.XMax, first.XMax);
    // Twenty readings end at 59.5, and the automatic range has to include that point although the
    // screen still shows the zoom.
    EXPECT_GE(grown.XMax, form.oc2dMeltCurve.Series(1).X.back());
    // The limit of ten steps turns a zoom that never ends into a failed check instead of an
    // endless loop.
    for (int step = 0; step < 10 && form.m_bZoomed != 0; ++step) form.ZoomBack();
    EXPECT_EQ(form.m_bZoomed, 0);
    // Stepping out leads to the range as it is now, not to the one in force when the zoom was
    // made, which would cut off the later readings.
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::X).Min, grown.XMin);
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::X).Max, grown.XMax);
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::Y).Max, grown.YMax);
    // Unzoomed, the next readings fit the axes again.
    ASSERT_EQ(Acquire(10), 0);
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::X).Max, form.g_zrAutoScaledMC.XMax);
    EXPECT_TRUE(capture.boxes().empty());
}

TEST_F(MeltChart, RefusalsOfTheFetchAndTheChartBuild) {
    Start({0, 1});
    EXPECT_EQ(form.UpdateChartMC(0, 2), kStatusNothingToFetch);  // nothing new
    data.NextReadings(2, TwoPeakCurve);
    // The refusal comes before anything is taken over. The two readings stay available, and the
    // update with the right count further down fetches them without new ones being made.
    EXPECT_EQ(form.UpdateChartMC(0, 3), kStatusSeriesCountMismatch);
    EXPECT_EQ(form.m_MeltCurveData.PPSer, 0);
    // A chart of no series: display record and flags cleared, data kept.
    ASSERT_EQ(form.UpdateChartMC(0, 2), 0);
    // Both flags are set by hand so that their clearing can be seen.
    form.m_MeltCurveDisplay.bMCDisplayable = -1;
    form.m_ControlFlags.bApplyPending = -1;
    // The call fails but still has an effect: the display record and the control flags are reset,
    // while the readings and the two series on the chart stay.
    EXPECT_EQ(form.CreateChartMC(0, 0, {}), kStatusNoSeries);
    EXPECT_EQ(form.m_MeltCurveDisplay, (MeltCurveDisplayRec{0, 0, kPlotFluorescence}));
    EXPECT_EQ(form.m_ControlFlags, MeltControlFlagsRec{});
    EXPECT_EQ(form.m_MeltCurveData.PPSer, 2);
    EXPECT_EQ(form.oc2dMeltCurve.SeriesCount(), 2);
}

// The engine's own way to the peaks of a fluorescence set.
std::vector<analysis::MeltPeakListRec> EnginePeaks(analysis::PCRAmpCycleData melt, std::int32_t smooth,
                                                   double threshold) {
    using namespace analysis::modDDMeltCurve;
    // The set is filtered before the derivative is taken from it, with the same smoothing in both
    // steps. It was passed by value, so the caller's readings stay unfiltered.
    EXPECT_EQ(PrefilterMeltCurveDataSet(melt, analysis::kMeltPrefilterLastPerDCS, smooth), 0);
    analysis::PCRAmpCycleData peaks;
    ComputeMeltPeakDataSetForDyeLayer(peaks, melt, smooth);
    std::vector<analysis::MeltPeakListRec> lists(static_cast<std::size_t>(peaks.NmSer));
    for (std::size_t s = 0; s < lists.size(); ++s) {
        // Each series starts from its own copy of the threshold, so whatever the call leaves in t
        // cannot influence the next series.
        double t = threshold;
        LoadMeltPeakListRec(lists[s], peaks.Series[s], t);
    }
    return lists;
}

TEST_F(MeltChart, PeaksOfTheRealMeltDataMatchTheEngines) {
    // Without the real curves there is nothing to compare, so the test reports that and stops
    // here.
    if (!data.LoadRealCurves("cre_melt_50wells.csv")) {
        analysis::testing::RealDataMissing("real melt data");
        return;
    }
    data.active = true;
    // Must equal the smoothing given to EnginePeaks below, or the two peak lists would differ for
    // a reason that has nothing to do with the window.
    data.smooth = 6;
    // Copied before the window fetches, so the expected peaks come from the same unprocessed
    // readings whatever happens to data.fresh.
    const analysis::PCRAmpCycleData all = data.fresh;
    ASSERT_EQ(form.CreateChartMC(0, all.NmSer, data.wells), 0);
    ASSERT_EQ(form.UpdateChartMC(0, all.NmSer), 0);
    EXPECT_EQ(form.m_MeltPeakList, EnginePeaks(all, 6, 1.0));
    EXPECT_NE(form.m_MeltCurveDisplay.bMCDisplayable, 0);
    EXPECT_NE(form.m_MeltCurveDisplay.bMPDisplayable, 0);
    EXPECT_EQ(form.m_ControlFlags.bUndoAvailable, 0);  // threshold 1, nothing stored
    EXPECT_EQ(form.m_lNumPointsDisplayed, form.m_MeltCurveData.PPSer);
    // The temperature bar at a tenth of the -dF/dT range.
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    charts::modChartAutoScale::GetChartRangeMeltCurve(form.m_MeltPeakData, xMin, xMax, yMin, yMax);
    // The bar is placed by the range of the derivative set and not by the fluorescence. A range
    // from 50 to 90 would put it at 54.
    EXPECT_DOUBLE_EQ(form.oc2dMeltCurve.MarkerX.Value, xMin + 0.1 * (xMax - xMin));
    EXPECT_EQ(form.lblPositiveThreshold.text, "1.00");
}

TEST_F(MeltChart, PeakGenerationNeedsSixPointsNoRunAndOnlyOncePerDataSet) {
    data.active = true;
    Start({0, 1});
    data.NextReadings(5, TwoPeakCurve);
    // Five readings are one too few. The display record must stay cleared, so neither plot counts
    // as available.
    EXPECT_EQ(form.UpdateChartMC(0, 2), kStatusTooFewMeltPoints);
    EXPECT_EQ(form.m_MeltCurveDisplay, (MeltCurveDisplayRec{0, 0, kPlotFluorescence}));

    Start({0, 1});
    data.next = 0;
    data.NextReadings(6, TwoPeakCurve);
    EXPECT_EQ(form.UpdateChartMC(0, 2), 0);
    EXPECT_NE(form.m_MeltCurveDisplay.bMCDisplayable, 0);
    // The update has already produced the peaks, so asking again for the same data is refused.
    EXPECT_EQ(form.GenerateMeltPeakDataSet(), kStatusNotAvailable);

    // Clearing the display record removes the earlier result, so the next refusal can come only
    // from the running protocol.
    form.ClearMeltCurveDisplayRec();
    data.running = true;
    EXPECT_EQ(form.GenerateMeltPeakDataSet(), kStatusProtocolRunning);
}

TEST_F(MeltChart, StoredCriteriaAndOverridesComeBackWithTheirPeaks) {
    struct Case {
        double stored;
        std::int16_t negative;
        double threshold;
        std::int16_t expectNegative;
        bool undo;
    };
    // A stored threshold of 0 means that no criteria were saved: the defaults apply and the stored
    // negative setting is ignored as well. With 1.5 the stored values are used, and Undo is
    // offered although there are no overrides.
    for (const Case c : {Case{0.0, -1, 1.0, 0, false}, Case{1.5, -1, 1.5, -1, true}}) {
        // The object is overwritten in place, so the form stays attached to the same data source
        // and sees the new contents.
        data = FakeMeltData{};
        data.active = true;
        data.stored.Criteria = {c.stored, c.negative, 0, 4.0, 1.0};
        Start({0, 1});
        data.NextReadings(60, TwoPeakCurve);
        ASSERT_EQ(form.UpdateChartMC(0, 2), 0);
        EXPECT_EQ(form.m_AutoPeakFindCriteria.Threshold, c.threshold);
        EXPECT_EQ(form.m_AutoPeakFindCriteria.IncludeNegativePeaks, c.expectNegative);
        EXPECT_EQ(form.m_AutoPeakFindCriteria.IncludePositivePeaks, -1);
        EXPECT_EQ(form.m_ControlFlags.bUndoAvailable != 0, c.undo) << c.stored;
    }
    // A deleted, renamed second peak of B1 (well 12); an entry past the peaks is not counted.
    data = FakeMeltData{};
    data.active = true;
    opticaldata::MeltPeakOverrideRecEx named;
    named.PeakIndex = 1;
    named.PeakName = "Product";
    named.Deleted = -1;
    named.WellId = "B1";
    opticaldata::MeltPeakOverrideRecEx beyond = named;
    // No well here has 41 peaks, so this entry cannot match. It must be skipped, and the count of
    // applied overrides stays at 1 although two are stored.
    beyond.PeakIndex = 40;
    data.stored.Overrides = {named, beyond};
    data.stored.OverrideCount = 2;
    Start({0, 12});
    data.NextReadings(60, TwoPeakCurve);
    ASSERT_EQ(form.UpdateChartMC(0, 2), 0);
    // Asserted before Peaks[1] is read below.
    ASSERT_GE(form.m_MeltPeakList[1].PeakCount, 2);
    EXPECT_EQ(form.m_MeltPeakList[1].Peaks[1].PeakName, "Product");
    EXPECT_NE(form.m_MeltPeakList[1].Peaks[1].Deleted, 0);
    // The first well has a second peak with the same index. It stays unnamed because an override
    // must match the well id as well as the index.
    EXPECT_EQ(form.m_MeltPeakList[0].Peaks[1].PeakName, "");
    // Starts at a value no count can have, so a call that leaves it untouched is noticed.
    std::int32_t applied = -1;
    form.RefreshMeltPeakOverridesFromUDAR(applied);
    EXPECT_EQ(applied, 1);
    EXPECT_NE(form.m_ControlFlags.bUndoAvailable, 0);
}

TEST_F(MeltChart, EachPlotTypeDrawsItsOwnSetScaleAndMarkers) {
    data.active = true;
    Start({0, 1, 2});
    data.NextReadings(80, TwoPeakCurve);
    ASSERT_EQ(form.UpdateChartMC(0, 3), 0);
    ASSERT_EQ(form.DisplayChartMC(), 0);
    EXPECT_EQ(form.QueryCurrentMeltCurvePlotType(), kPlotFluorescence);
    EXPECT_FALSE(form.oc2dMeltCurve.MarkerY.Shown);
    EXPECT_FALSE(form.picMPUndoOverrides.visible);
    EXPECT_EQ(form.oc2dMeltCurve.Series(1).Y.front(), form.m_MeltCurveData.Series[0].Points[0].Amp);
    // The auto range rounded to whole number steps, X not below 0.
    const analysis::PlotScaleRec mc = form.m_PlotScaleMC;
    // No remainder means that the axis begins on a labelled tick: with a spacing of 5, a start of
    // 50 passes and 52 does not.
    EXPECT_EQ(std::fmod(mc.XBegin, form.m_TickSpacingMC[0].LabelSpacing), 0.0);
    EXPECT_EQ(form.g_zrAutoScaledMC, (ZoomRangeRec{mc.XBegin, mc.XEnd, mc.YBegin, mc.YEnd}));
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::Y).Max, mc.YEnd);

    ASSERT_EQ(form.DisplayChartMP(), 0);
    EXPECT_EQ(form.QueryCurrentMeltCurvePlotType(), kPlotDerivative);
    EXPECT_TRUE(form.oc2dMeltCurve.MarkerY.Shown);
    EXPECT_TRUE(form.oc2dMeltCurve.Visible);
    // The lambda is called on the spot to collect the derivative values of the second series,
    // which the chart must now show in place of the fluorescence.
    EXPECT_EQ(form.oc2dMeltCurve.Series(2).Y, [&] {
        std::vector<double> y;
        for (const auto& p : form.m_MeltPeakData.Series[1].Points) y.push_back(p.Amp);
        return y;
    }());
    // The displayed count now follows the derivative set, which need not have as many points as
    // the fluorescence set.
    EXPECT_EQ(form.m_lNumPointsDisplayed, form.m_MeltPeakData.PPSer);
    EXPECT_EQ(form.oc2dMeltCurve.Axis(ChartAxis::Y).Title,
              modDDMeltCurveUtils::MeltCurveYAxisTitle(kPlotDerivative));
    // The drawing must end with the normal pointer and painting released, or the window would look
    // busy or stop updating.
    EXPECT_EQ(form.MousePointer(), kPointerDefault);
    EXPECT_FALSE(form.RepaintSuspended());
}

// ---- trace list ----

class MeltTraces : public MeltChart {
protected:
    MeltTraces() {
        data.running = true;
        // The wells are A1, A4, B2, C2 and D5: 40, for example, is three rows of twelve plus 4.
        // Wells 3 and 13 are ten apart and therefore share a style.
        Start({0, 3, 13, 25, 40});
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> names;
        for (int i = 0; i < form.lstvwTraces.ListCount(); ++i) names.push_back(form.lstvwTraces.List(i));
        return names;
    }
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        // Goes by chart series, so the result has one entry for each well even when the trace list
        // is shorter.
        for (std::int32_t s = 1; s <= form.oc2dMeltCurve.SeriesCount(); ++s)
            shown.push_back(form.oc2dMeltCurve.SeriesShown(s));
        return shown;
    }
    void Select(std::initializer_list<int> items, std::int16_t shift) {
        // The mouse press comes first because it tells the form which modifier key is held. Items
        // are given from 1 and converted to the list's count from 0. The selection takes effect
        // only when the test sends the key-up.
        form.lstvwTraces_MouseDown(kLeftButton, shift);
        for (int item : items) form.lstvwTraces.SetSelected(item - 1, true);
    }
};

TEST_F(MeltTraces, TheListNamesEveryShownWellWithTheIconOfItsStyle) {
    EXPECT_EQ(Items(), (std::vector<std::string>{"A1", "A4", "B2", "C2", "D5"}));
    EXPECT_EQ(form.lstvwTraces.Item(1)->icon, "FourthTrace");
    EXPECT_EQ(form.lstvwTraces.Item(2)->icon, "FourthTrace");
    EXPECT_EQ(form.lstvwTraces.Item(1)->key, "A4");
    // Entry 2 is well 13, which leaves 3 when divided by ten and so gets colour 4, counted from 1.
    EXPECT_EQ(styles.WellsInfoArr.at(2).ColorIndex, 4);
    EXPECT_EQ(styles.WellsInfoArr.at(2).SymbolShape, 5);
}

TEST_F(MeltTraces, ClicksKeysAndMultipleSelections) {
    // Ctrl+click three of five, let go of Ctrl: those three, in series order.
    Select({4, 1, 2}, kCtrlMask);
    form.lstvwTraces_KeyUp(kKeyControl, 0);
    // The items were picked as 4, 1, 2 but are kept in ascending order, so list rows and plotted
    // series run the same way.
    EXPECT_EQ(form.m_VisibleSeriesList, (std::vector<std::int16_t>{1, 2, 4}));
    EXPECT_EQ(Items(), (std::vector<std::string>{"A1", "A4", "C2"}));
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false, true, false}));
    // The data source is told plate indexes, not series numbers: series 1, 2 and 4 are wells 0, 3
    // and 25.
    EXPECT_EQ(data.displayed, (std::vector<std::int16_t>{0, 3, 25}));

    // Letting go of Ctrl after a press without Ctrl does nothing.
    Select({1}, 0);
    form.lstvwTraces_KeyUp(kKeyControl, 0);
    EXPECT_EQ(form.m_VisibleSeriesList.size(), 3u);

    // A plain click isolates a trace; with one shown a click does nothing.
    form.lstvwTraces_MouseDown(kLeftButton, 0);
    form.lstvwTraces_ItemClick(2);
    EXPECT_EQ(form.m_VisibleSeriesList, (std::vector<std::int16_t>{2}));
    // Ignored because a single trace is already isolated.
    form.lstvwTraces_ItemClick(1);
    EXPECT_EQ(form.m_VisibleSeriesList, (std::vector<std::int16_t>{2}));
    EXPECT_EQ(Items(), (std::vector<std::string>{"A4"}));

    // "S" does nothing, "s" brings every trace back.
    data.NextReadings(1, TwoPeakCurve);
    // The key is case sensitive.
    form.lstvwTraces_KeyPress('S');
    EXPECT_EQ(form.m_VisibleSeriesList.size(), 1u);
    form.lstvwTraces_KeyPress('s');
    EXPECT_EQ(form.m_VisibleSeriesList, (std::vector<std::int16_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Items().size(), 5u);

    // Shift: selecting all five changes nothing, even when Shift is let go.
    Select({1, 2, 3, 4, 5}, kShiftMask);
    // While several items are selected, a click must not isolate one trace, or a multiple
    // selection could never be completed.
    form.lstvwTraces_ItemClick(3);  // part of the multiple selection
    form.lstvwTraces_KeyUp(kKeyShift, 0);
    EXPECT_EQ(form.m_VisibleSeriesList.size(), 5u);
    EXPECT_FALSE(form.RepaintSuspended());
}

TEST_F(MeltTraces, ListQueriesAndMappings) {
    form.InitVisibleSeriesList(0);
    // A single 0 stands for no visible trace. It can serve as a marker because series numbers
    // start at 1.
    EXPECT_EQ(form.m_VisibleSeriesList, (std::vector<std::int16_t>{0}));
    form.ShowMCTracesFromVisibleSeriesList();
    EXPECT_EQ(form.lstvwTraces.ListCount(), 0);
    EXPECT_EQ(Shown(), (std::vector<bool>(5, false)));

    form.LoadVisibleSeriesList({2, 5});
    std::int16_t index = -1;
    EXPECT_EQ(form.QueryVisibleSeriesIndex(index, 5), 0);
    EXPECT_EQ(index, 1);
    // When the series is not found the index is set to 0, which is also a valid position. Callers
    // have to check the status before using it.
    EXPECT_EQ(form.QueryVisibleSeriesIndex(index, 3), kStatusNotFound);
    EXPECT_EQ(index, 0);
    std::vector<std::int16_t> plates;
    form.BuildVisiblePlateIndexList(plates);
    // Entries 2 and 5 of the chart are wells 3 and 40.
    EXPECT_EQ(plates, (std::vector<std::int16_t>{3, 40}));
    std::int16_t series = -1;
    form.MapPlateIndexToSeriesNumber(series, 25);
    EXPECT_EQ(series, 4);
    form.MapPlateIndexToSeriesNumber(series, 7);
    // Well 7 is not on the chart. The result 0 is no series number, so it can be told apart from a
    // match.
    EXPECT_EQ(series, 0);
    // Well 39 leaves 9 when divided by ten. The image list counts from 1 and gives 10, while the
    // style index below counts from 0 and gives 9.
    EXPECT_EQ(frmDDMeltCurve::MapPlateIndexToImageListIndex(39), 10);
    EXPECT_EQ(form.MapPlateIndexToTSRIndex(39), 9);
}

}  // namespace
}  // namespace meltcurve
