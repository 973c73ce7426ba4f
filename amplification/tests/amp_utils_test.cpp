// The amplification vocabulary, the selection lists and the curve-fit tails.
#include "amplification/amp_utils.h"

#include "analysis/data_analyst.h"
#include "analyst_fixture.h"
#include "charts/chart_group.h"
#include "od_fixture.h"
#include "opticaldata/od_documents.h"

#include <gtest/gtest.h>

#include <numeric>

namespace amplification {
namespace {

namespace u = modDDPCRAmpCycleUtils;
using opticaldata::CollectEnabledStepRec;

// Checks three things: the conversion of numeric codes to display texts, the selection lists, and
// the smoothing of curve-fit tails. The text tests call free functions and compare strings. The
// list tests fill a combo box model through one AmpCycleLists object, whose later lookups answer
// from what the last load or clear left in it. The tail tests follow the order of real use: load
// the tails from the curve data and the crossings, smooth them, then store them back into both the
// data and the chart.
TEST(AmpTexts, ReadingSelectNames) {
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {0, ""},       {1, "Collect Enable"}, {2, "Analysis Enable"}, {3, "Select All"}, {4, ""},
        {5, "Step 1"}, {9, "Step 5"},         {13, "Step 9"},         {14, ""},          {-1, ""},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(u::PCRReadingSelectCodeToString(code), name) << code;
}

TEST(AmpTexts, AnalysisModeNamesAndAxisTitles) {
    struct Case {
        std::int32_t mode;
        const char* name;
        const char* title;
    };
    const Case cases[] = {
        {1, "Raw", "Raw RFU"},
        {2, "Background Subtracted", "Background Subtracted RFU"},
        {3, "Normalized", ""},
        {4, "PCR Base Line Subtracted", "PCR Base Line Subtracted RFU"},
        {5, "Delta Normalized", ""},
        {6, "", ""},
        {7, "PCR Base Line Subtracted Curve Fit", "PCR Base Line Subtracted CF RFU"},
        {8, "", ""},
    };
    // One chart serves every case, so the empty title expected for mode 3 also proves that the
    // title left by mode 2 is overwritten.
    charts::ChartGroupModel chart;
    for (const Case& c : cases) {
        EXPECT_EQ(u::PCRAnalysisModeToString(c.mode), c.name) << c.mode;
        u::DisplayPCRAmpCycleYAxisTitle(chart, c.mode);
        EXPECT_EQ(chart.Axis(charts::ChartAxis::Y).Title, c.title) << c.mode;
    }
    EXPECT_EQ(u::PCRDisplayModeToString(1), "Single Point");
    EXPECT_EQ(u::PCRDisplayModeToString(2), "All Candidates");
    EXPECT_EQ(u::PCRDisplayModeToString(3), "");
}

TEST(AmpTexts, StepTextsNameTheSetpointAndAGradientsEnd) {
    // The last field is the reading code, which is the step number plus 4: step 2 has code 6, just
    // as code 5 reads "Step 1" in the name table.
    CollectEnabledStepRec step{1, 2, 55.0f, 70.0f, 6};
    EXPECT_EQ(u::ReadingSelectText(step), "Step 2 (Setpoint 55.0 to 70.0)");
    // With equal setpoints the "to" part disappears; the text depends on the two values differing,
    // not on a separate gradient flag.
    step.SetpointHigh = 55.0f;
    EXPECT_EQ(u::ReadingSelectText(step), "Step 2 (Setpoint 55.0)");
    // 60.004 rounds to the same hundredths as 60.0: no gradient.
    CollectEnabledStepRec almost{1, 3, 60.0f, 60.004f, 7};
    EXPECT_EQ(u::ReadingSelectText(almost), "Step 3 (Setpoint 60.0)");
    EXPECT_TRUE(u::IsSingleTemperatureStep(almost));
}

TEST(AmpTexts, ChartTitleNamesTheLoadedFile) {
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst(files);
    EXPECT_EQ(u::GetPCRAmpCycleChartTitle(analyst), "PCR Amplification vs Cycle: Untitled");
    // The title takes the part after the last slash and keeps the blank and the extension. Before
    // a name is set it reads "Untitled".
    analyst.SetODMasterRecFileName(0, "/home/lab/User1/run 7.opd");
    EXPECT_EQ(u::GetPCRAmpCycleChartTitle(analyst), "PCR Amplification vs Cycle: run 7.opd");
}

class AmpListsTest : public ::testing::Test {
protected:
    // Must stay declared before the analyst, which is constructed from it; members are initialised
    // in declaration order.
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
    AmpCycleLists lists;
    platform::ListModel combo{platform::ListStyle::DropDownList};
};

TEST_F(AmpListsTest, AnalysisModesOfARegularRunAndOfPureDyeData) {
    // The plate setup use decides which modes are offered: three for a regular run, one for pure
    // dye data.
    analyst.Record().PSDoc.Header.PlateSetupUse = opticaldata::kUseRegularPCR;
    lists.LoadPCRBaseLineComboBox(combo, analyst);
    ASSERT_EQ(combo.ListCount(), 3);
    EXPECT_EQ(combo.List(2), "PCR Base Line Subtracted Curve Fit");
    // Starts at a value no entry has, so the 2 below must have been written by the lookup.
    std::int16_t index = 9;
    EXPECT_EQ(lists.PCRAnalysisModeStringToIndex(index, "PCR Base Line Subtracted Curve Fit"), 0);
    EXPECT_EQ(index, 2);

    analyst.Record().PSDoc.Header.PlateSetupUse = opticaldata::kUsePureDyeCalibration;
    // Loading into the same combo replaces its three entries instead of adding to them, and the
    // lookup below follows the new list.
    lists.LoadPCRBaseLineComboBox(combo, analyst);
    ASSERT_EQ(combo.ListCount(), 1);
    EXPECT_EQ(combo.List(0), "Background Subtracted");
    EXPECT_EQ(lists.PCRAnalysisModeStringToIndex(index, "PCR Base Line Subtracted Curve Fit"), kNotInList);
    // A failed name lookup resets the index: it held 2 from the earlier success and is now 0. The
    // lookup by reading code behaves differently and leaves the index as it was.
    EXPECT_EQ(index, 0);
    // Names compare exactly.
    EXPECT_EQ(lists.PCRAnalysisModeStringToIndex(index, "background subtracted"), kNotInList);
}

TEST_F(AmpListsTest, DisplayModes) {
    lists.LoadPCRDisplayModeComboBox(combo);
    ASSERT_EQ(combo.ListCount(), 2);
    std::int16_t index = 0;
    EXPECT_EQ(lists.PCRDisplayModeStringToIndex(index, "All Candidates"), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(lists.PCRDisplayModeStringToIndex(index, ""), kNotInList);
}

TEST_F(AmpListsTest, DataWithoutCollectStepsLeavesOneEmptyEntry) {
    lists.LoadPCRReadingSelectComboBox(combo, analyst);
    ASSERT_EQ(combo.ListCount(), 1);
    EXPECT_EQ(combo.List(0), "");
    // The placeholder carries code 0, so reading the item data of the first entry works even
    // without any collect step.
    EXPECT_EQ(combo.ItemData(0), 0);
}

TEST_F(AmpListsTest, CollectStepsFillTheDataSetListWithTheirCodes) {
    using opticaldata::testing::Reading;
    const std::int16_t flags = opticaldata::collect::kCollect;
    opticaldata::OpticalDataListEntry gradient = Reading(1, 2, 1, flags, 55.0f);
    // The reading's own setpoint is 55.0; a different gradient setpoint in the header makes it a
    // range. The step 3 reading sets none and gets a single temperature.
    gradient.Header.HeadStatus.GradientSetpoint = 70.0f;
    opticaldata::testing::AddReadings(analyst.Record(), {gradient, Reading(1, 3, 1, flags, 72.0f)});
    lists.LoadPCRReadingSelectComboBox(combo, analyst);
    ASSERT_EQ(combo.ListCount(), 2);
    EXPECT_EQ(combo.List(0), "Step 2 (Setpoint 55.0 to 70.0)");
    EXPECT_EQ(combo.ItemData(0), 6);
    EXPECT_EQ(combo.List(1), "Step 3 (Setpoint 72.0)");
    EXPECT_EQ(combo.ItemData(1), 7);
    std::int16_t index = -1;
    // Looks up by code, not by position: code 7 belongs to step 3, the second entry, hence index
    // 1.
    EXPECT_EQ(lists.PCRReadingSelectCodeToIndex(7, index), 0);
    EXPECT_EQ(index, 1);

    // After clearing, even code 0 is unknown, and the index keeps the 5 it had, so callers must
    // test the status before using it.
    lists.ClearPCRReadingSelectList();
    index = 5;
    EXPECT_EQ(lists.PCRReadingSelectCodeToIndex(7, index), kNotInList);
    EXPECT_EQ(lists.PCRReadingSelectCodeToIndex(0, index), kNotInList);
    EXPECT_EQ(index, 5);
}

// ---- tails ----

// One series per entry of `values`, x = 1, 2, 3 ... (one point per cycle).
analysis::PCRAmpCycleData Curves(const std::vector<std::vector<double>>& values) {
    analysis::PCRAmpCycleData data;
    data.NmSer = static_cast<std::int16_t>(values.size());
    // The point count comes from the first entry, so `values` must not be empty and its entries
    // should have equal lengths.
    data.PPSer = static_cast<std::int32_t>(values.front().size());
    for (std::int32_t p = 0; p < data.PPSer; ++p) data.TmBs.push_back(p + 1.0);
    for (const auto& v : values) {
        analysis::PCRAmpSeriesRec s;
        for (double a : v) s.Points.push_back({a, 0, 0.0});
        data.Series.push_back(s);
    }
    return data;
}

std::vector<double> Ramp(int n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    // Odd positions are raised by 4, giving 0, 14, 20, 34, 40. A centred mean leaves the inner
    // points of a straight line unchanged, so without this zigzag smoothing could not be told from
    // no smoothing.
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = (i % 2 == 0) ? i * 10.0 : i * 10.0 + 4.0;
    return v;
}

TEST(CurveFitTails, WhereEachTailStarts) {
    struct Case {
        const char* what;
        TailCrossing row;
        std::int32_t start;
    };
    // The start is the index of the first point whose x lies beyond the Ct. With x = 1 to 20, both
    // 12.4 and 12.0 give x = 13, index 12. A Ct of 20.3 has no later point, so the tail is the
    // last point alone. An uncrossed row ignores its Ct of 12.5 and takes the whole curve.
    const Case cases[] = {
        {"not crossed", {0, 12.5, 0}, 0},
        {"Ct before the first cycle", {-1, 0.4, 0}, 0},
        {"Ct 12.4: the first reading of cycle 13", {-1, 12.4, 0}, 12},
        {"Ct exactly 12: cycle 13 too", {-1, 12.0, 0}, 12},
        {"Ct in the last cycle", {-1, 20.3, 0}, 19},
    };
    const analysis::PCRAmpCycleData data = Curves({Ramp(20)});
    for (const Case& c : cases) {
        PCRCurveFitTailSet set;
        u::LoadPCRCurveFitTailSet(set, {c.row}, data, analysis::kDisplaySinglePoint);
        ASSERT_EQ(set.Tails.size(), 1U);
        EXPECT_EQ(set.Tails[0].StartIndex, c.start) << c.what;
        EXPECT_EQ(set.Tails[0].NumPoints, 20 - c.start) << c.what;
        EXPECT_DOUBLE_EQ(set.Tails[0].Amp.front(),
                         data.Series[0].Points[static_cast<std::size_t>(c.start)].Amp)
            << c.what;
    }
}

// Cycles cut from the run leave no point: the tail starts at the next cycle held,
// not at the last point.
TEST(CurveFitTails, ATailAfterCutCyclesStartsAtTheNextCycleHeld) {
    analysis::PCRAmpCycleData data = Curves({Ramp(18)});
    // Replaces the x values only. The new list again has 18 entries, 1 to 12 and 15 to 20, to
    // match the 18 points of the series.
    data.TmBs.clear();
    for (int x = 1; x <= 20; ++x)
        if (x != 13 && x != 14) data.TmBs.push_back(x);
    PCRCurveFitTailSet set;
    u::LoadPCRCurveFitTailSet(set, {{-1, 12.4, 0}}, data, analysis::kDisplaySinglePoint);
    ASSERT_EQ(set.Tails.size(), 1U);
    // The first x beyond 12.4 is 15, held at index 12, which leaves 18 - 12 = 6 points.
    EXPECT_EQ(set.Tails[0].StartIndex, 12);
    EXPECT_EQ(set.Tails[0].NumPoints, 6);
}

TEST(CurveFitTails, WidthFollowsTheDisplayModeAndTheTailLength) {
    struct Case {
        std::int32_t displayMode;
        std::int32_t points;
        std::int32_t perCycle;
        std::int32_t width;  // 1: not smoothed
    };
    // The widths are odd, so that a window has a centre, and none exceeds its tail. Tails of one
    // or two points stay as they are, because both end points are kept anyway.
    const Case cases[] = {
        {1, 1, 0, 1},  {1, 2, 0, 1},     {1, 3, 0, 3},    {1, 4, 0, 3},
        {1, 10, 0, 5}, {2, 100, 30, 99}, {2, 100, 0, 99}, {2, 12, 2, 9},
    };
    for (const Case& c : cases) {
        PCRCurveFitTailSet set;
        set.DisplayMode = c.displayMode;
        PCRCurveFitTailRec tail;
        tail.Amp = Ramp(c.points);
        tail.NumPoints = c.points;
        set.Tails.push_back(tail);
        u::PostProcessPCRCurveFitTailSet(set, c.perCycle);

        // The expected values come from filtering a copy directly with the width in the table, so
        // this test checks the choice of width; the averaging itself is checked in the next test.
        PCRCurveFitTailSet expected;
        expected.Tails.push_back(tail);
        if (c.width > 1) u::FilterPCRCurveFitTail(expected, 0, c.width);
        EXPECT_EQ(set.Tails[0].Amp, expected.Tails[0].Amp) << c.displayMode << " " << c.points;
        if (c.width > 1) {
            // Guards against a comparison that passes because neither tail was changed.
            EXPECT_NE(set.Tails[0].Amp, tail.Amp) << c.points;
        }
    }
}

TEST(CurveFitTails, CentredMeanKeepsTheEndsAndShrinksNearThem) {
    PCRCurveFitTailSet set;
    PCRCurveFitTailRec tail;
    tail.Amp = Ramp(10);
    tail.NumPoints = 10;
    set.Tails.push_back(tail);
    u::FilterPCRCurveFitTail(set, 0, 5);
    // The set holds its own copy of the tail, so this one still has the unsmoothed values.
    const std::vector<double>& in = tail.Amp;
    const std::vector<double>& out = set.Tails[0].Amp;
    // Both ends are inclusive, hence the added 1 in the range and in the divisor.
    auto mean = [&](int a, int b) {
        return std::accumulate(in.begin() + a, in.begin() + b + 1, 0.0) / (b - a + 1);
    };
    EXPECT_DOUBLE_EQ(out[0], in[0]);
    EXPECT_DOUBLE_EQ(out[1], mean(0, 2));
    // A full window of five: (20 + 34 + 40 + 54 + 60) / 5 = 41.6. The neighbours are input values,
    // so a filter working in place must not average values it has already smoothed. Index 1 has
    // one neighbour on its left, so its window shrinks to indices 0 to 2.
    EXPECT_DOUBLE_EQ(out[4], mean(2, 6));
    EXPECT_DOUBLE_EQ(out[8], mean(7, 9));
    EXPECT_DOUBLE_EQ(out[9], in[9]);
}

TEST(CurveFitTails, StoringWritesTheDataAndTheChartAlikeAndLeavesThePointsBeforeTheTail) {
    analysis::PCRAmpCycleData data = Curves({Ramp(20), Ramp(20)});
    const analysis::PCRAmpCycleData before = data;
    charts::ChartGroupModel chart;
    chart.SetSeriesCount(2);
    for (std::int32_t s = 1; s <= 2; ++s) {
        chart.SetPointCount(s, 20);
        for (std::int32_t p = 1; p <= 20; ++p)
            chart.SetPoint(s, p, p, data.Series[0].Points[static_cast<std::size_t>(p - 1)].Amp);
    }
    int repaints = 0;
    // Connected after the chart is filled, so the count covers the store alone: two tails, one
    // repaint.
    chart.Changed.Connect([&] { ++repaints; });

    PCRCurveFitTailSet set;
    // Rows are matched to series by position; the third values, 3 and 4, are not indices into
    // these two series.
    u::LoadPCRCurveFitTailSet(set, {{-1, 9.5, 3}, {0, 0.0, 4}}, data, analysis::kDisplaySinglePoint);
    u::PostProcessPCRCurveFitTailSet(set, 0);
    u::StorePCRCurveFitTailSet(data, chart, set);

    EXPECT_EQ(repaints, 1);
    for (std::size_t s = 0; s < 2; ++s) {
        for (std::size_t p = 0; p < 20; ++p) {
            EXPECT_DOUBLE_EQ(chart.Series(static_cast<std::int32_t>(s + 1)).Y[p],
                             data.Series[s].Points[p].Amp);
        }
    }
    // Series 1 crossed at 9.5: its first nine points are left; the not-crossed one changes from point 1.
    for (std::size_t p = 0; p < 10; ++p) EXPECT_EQ(data.Series[0].Points[p], before.Series[0].Points[p]) << p;
    // The tail starts at x = 10, index 9. Its first value is an end the filter keeps, so the loop
    // above covers ten points, not nine.
    EXPECT_NE(data.Series[0].Points[11].Amp, before.Series[0].Points[11].Amp);
    EXPECT_NE(data.Series[1].Points[1].Amp, before.Series[1].Points[1].Amp);
    EXPECT_EQ(data.Series[1].Points[0], before.Series[1].Points[0]);
}

}  // namespace
}  // namespace amplification
