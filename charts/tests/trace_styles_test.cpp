/*
 * Checks the colour table, the lookup from a well to its table entry, and SetTracesColorAndSymbol,
 * which joins them. That function walks the listed series, finds the well each one shows and that
 * well's entry, and gives the chart the entry's colour, shape and size if the selected group
 * includes it. A recording chart takes the calls, so the tests can compare exactly which series
 * were styled. Series and colours count from 1, wells and table entries from 0.
 */
#include "charts/trace_styles.h"

#include "capture.h"
#include "platesetup/ps_codes.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace charts {
namespace {

using namespace modChartAutoScale;
namespace ps = platesetup::modPSUtils;

// Keeps every style call; refuses series beyond its count.
class FakeChart final : public ChartAdapter {
public:
    explicit FakeChart(std::int32_t count) : count_(count) {}
    struct Style {
        // -1 means the setter was not called, so a forgotten call cannot pass for a style that was
        // set.
        platform::VbColor line = -1, symbolColor = -1;
        std::int32_t shape = -1, size = -1;
        bool operator==(const Style&) const = default;
    };
    std::int32_t SeriesCount() const override { return count_; }
    void SetSeriesLineColor(std::int32_t s, platform::VbColor c) override { at(s).line = c; }
    void SetSeriesSymbolShape(std::int32_t s, std::int32_t v) override { at(s).shape = v; }
    void SetSeriesSymbolColor(std::int32_t s, platform::VbColor c) override { at(s).symbolColor = c; }
    void SetSeriesSymbolSize(std::int32_t s, std::int32_t v) override { at(s).size = v; }
    void SetAxisRange(ChartAxis, double, double) override {}
    void SetAxisLogarithmic(ChartAxis, bool) override {}
    void SetAxisSpacing(ChartAxis, const analysis::TickSpacingRec&) override {}

    std::map<std::int32_t, Style> styles;

private:
    // The first access creates the series' record, so the keys of the map are the series that were
    // touched. The range check comes before that, which means a refused series leaves no record.
    Style& at(std::int32_t s) {
        if (s < 1 || s > count_) throw std::out_of_range("series");
        return styles[s];
    }
    std::int32_t count_;
};

TraceStyleState Table(const std::string& group) {
    TraceStyleState state;
    state.SelectedOption = group;
    // The values run well index, sample type, replicate, shape, size, colour. All four entries
    // differ in colour, shape and size, so a mix-up between wells shows.
    state.WellsInfoArr = {
        {0, ps::kSampleTypeStandard, 1, symbol::Square, 5, 1, -1},
        {5, ps::kSampleTypeUnknown, 1, symbol::InvertedTriangle, 7, 48, -1},
        {17, ps::kSampleTypeNegative, 1, symbol::Diamond, 3, 5, -1},
        {30, ps::kSampleTypePositive, 1, symbol::Triangle, 5, 14, -1},
    };
    return state;
}

TEST(TraceColors, TheTableHoldsFortyEightFixedColours) {
    EXPECT_EQ(TraceColor(1), platform::VbRgb(255, 0, 0));
    EXPECT_EQ(TraceColor(13), platform::VbRgb(250, 0, 0));
    EXPECT_EQ(TraceColor(4), platform::VbRgb(72, 209, 204));
    EXPECT_EQ(TraceColor(33), platform::VbRgb(25, 70, 150));
    EXPECT_EQ(TraceColor(48), platform::VbRgb(40, 40, 40));
    // The array counts from 0, so these are colours 10 and 23. They are equal, which means a
    // colour value cannot be traced back to a single index.
    EXPECT_EQ(TraceColorTable[9], TraceColorTable[22]);
    EXPECT_EQ(TraceColorTable[4], platform::vbcolor::Blue);
    // Valid numbers are 1 to 48, and the value just outside either end throws.
    EXPECT_THROW(TraceColor(0), std::out_of_range);
    EXPECT_THROW(TraceColor(49), std::out_of_range);
}

TEST(TraceColors, AMissingWellHasNoEntry) {
    const auto state = Table("");
    EXPECT_EQ(MapWellIndexToWellsInfoArrIndex(state.WellsInfoArr, 0), 0);
    EXPECT_EQ(MapWellIndexToWellsInfoArrIndex(state.WellsInfoArr, 30), 3);
    // The result is the position in the table, not the well number: well 30 is found at 3, and a
    // well between two entries gives -1.
    EXPECT_EQ(MapWellIndexToWellsInfoArrIndex(state.WellsInfoArr, 6), -1);
    EXPECT_EQ(MapWellIndexToWellsInfoArrIndex({}, 0), -1);
}

TEST(TraceColors, EachGroupStylesOnlyItsVisibleWells) {
    // Series 1..5 show wells 0, 5, 17, 30 and 44 (44 has no entry).
    const std::vector<std::int16_t> seriesWells = {0, 5, 17, 30, 44};
    // These are series numbers, and series s shows the well at seriesWells[s - 1].
    const std::vector<std::int16_t> visible = {1, 2, 3, 4, 5};
    using Style = FakeChart::Style;
    // The values are line colour, symbol colour, shape and size; one colour index sets both
    // colours.
    const Style red{platform::VbRgb(255, 0, 0), platform::VbRgb(255, 0, 0), symbol::Square, 5};
    const Style grey{platform::VbRgb(40, 40, 40), platform::VbRgb(40, 40, 40), symbol::InvertedTriangle, 7};
    const Style blue{platform::vbcolor::Blue, platform::vbcolor::Blue, symbol::Diamond, 3};
    const Style pink{platform::VbRgb(255, 0, 100), platform::VbRgb(255, 0, 100), symbol::Triangle, 5};
    struct Case {
        std::string group;
        std::map<std::int32_t, Style> expected;
    };
    // The group word has to match exactly, so the empty and the lower-case word style nothing.
    // Series 5 is missing even under SELECTEDWELLS because its well 44 has no entry.
    const Case cases[] = {
        {kGroupStandard, {{1, red}}},
        {kGroupUnknown, {{2, grey}}},
        {kGroupNegControl, {{3, blue}}},
        {kGroupPosControl, {{4, pink}}},
        {kGroupSelectedWells, {{1, red}, {2, grey}, {3, blue}, {4, pink}}},
        {"", {}},
        {"standard", {}},
    };
    for (const Case& c : cases) {
        FakeChart chart(5);
        SetTracesColorAndSymbol(chart, Table(c.group), seriesWells, visible);
        EXPECT_EQ(chart.styles, c.expected) << c.group;
    }
    // Only listed series are touched.
    FakeChart chart(5);
    const std::vector<std::int16_t> onlyThird = {3};
    SetTracesColorAndSymbol(chart, Table(kGroupSelectedWells), seriesWells, onlyThird);
    EXPECT_EQ(chart.styles, (std::map<std::int32_t, Style>{{3, blue}}));
}

TEST(TraceColors, AFailureStopsAtThatSeriesAndKeepsTheEarlierStyles) {
    common::testing::Capture capture;
    auto state = Table(kGroupSelectedWells);
    state.WellsInfoArr[2].ColorIndex = 49;  // well 17: no such colour
    const std::vector<std::int16_t> seriesWells = {0, 5, 17, 30};
    const std::vector<std::int16_t> visible = {1, 2, 3, 4};
    FakeChart chart(4);
    SetTracesColorAndSymbol(chart, state, seriesWells, visible);
    // Series 1 and 2 are complete and series 3 has no record at all, so its colour is looked up
    // before any setter runs. Series 4 is valid but is not reached.
    EXPECT_EQ(chart.styles.size(), 2u);
    EXPECT_TRUE(chart.styles.count(1) && chart.styles.count(2));
    ASSERT_EQ(capture.boxes().size(), 1u);

    // A series number outside the well list is reported the same way.
    FakeChart other(4);
    // The well list has four items, so series 7 has no well. Series 2 comes after it and stays
    // unstyled, which leaves only series 1.
    const std::vector<std::int16_t> beyond = {1, 7, 2};
    SetTracesColorAndSymbol(other, Table(kGroupSelectedWells), seriesWells, beyond);
    EXPECT_EQ(other.styles.size(), 1u);
    // The capture covers the whole test, so this is the earlier message plus one more.
    EXPECT_EQ(capture.boxes().size(), 2u);
}

}  // namespace
}  // namespace charts
