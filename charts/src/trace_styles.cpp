// The trace colour table and the series styler of the analysis charts.
#include "charts/trace_styles.h"

#include "common/checked_index.h"
#include "common/failure.h"
#include "common/wells.h"
#include "platesetup/ps_codes.h"

#include <stdexcept>

namespace charts {

using platform::VbRgb;

// Colour numbers are positions in this table, counted from 1, so moving an entry recolours each
// well that refers to it. Yellow stands at both 10 and 23, which means a colour cannot be turned
// back into a single number. The trace style dialog relies on no entry being black.
const std::array<platform::VbColor, kTraceColorCount> TraceColorTable = {
    VbRgb(255, 0, 0),     VbRgb(0, 255, 0),     VbRgb(0, 128, 0),     VbRgb(72, 209, 204),
    VbRgb(0, 0, 255),     VbRgb(255, 0, 255),   VbRgb(128, 0, 0),     VbRgb(0, 0, 128),
    VbRgb(128, 0, 255),   VbRgb(255, 255, 0),   VbRgb(0, 128, 64),    VbRgb(128, 255, 255),
    VbRgb(250, 0, 0),     VbRgb(255, 0, 100),   VbRgb(255, 0, 204),   VbRgb(255, 102, 204),
    VbRgb(255, 153, 255), VbRgb(255, 204, 255), VbRgb(255, 102, 0),   VbRgb(255, 153, 0),
    VbRgb(255, 175, 0),   VbRgb(255, 204, 102), VbRgb(255, 255, 0),   VbRgb(255, 255, 102),
    VbRgb(51, 0, 255),    VbRgb(0, 75, 255),    VbRgb(0, 150, 255),   VbRgb(0, 200, 255),
    VbRgb(0, 255, 255),   VbRgb(153, 255, 255), VbRgb(51, 51, 102),   VbRgb(51, 0, 153),
    VbRgb(25, 70, 150),   VbRgb(51, 102, 153),  VbRgb(125, 175, 100), VbRgb(125, 175, 175),
    VbRgb(150, 0, 255),   VbRgb(125, 0, 250),   VbRgb(125, 125, 250), VbRgb(200, 200, 250),
    VbRgb(150, 150, 150), VbRgb(80, 80, 80),    VbRgb(0, 102, 0),     VbRgb(0, 153, 0),
    VbRgb(51, 204, 0),    VbRgb(51, 255, 0),    VbRgb(200, 255, 0),   VbRgb(40, 40, 40),
};

// Each row holds a colour, a symbol shape and a symbol size. The ten colours are the first ten of
// TraceColorTable in the same order. The table is built on the first call and lives until the
// program ends, so the returned reference may be kept.
const TraceStyleTable& DefaultTraceStyles() {
    static const TraceStyleTable table = {{
        {VbRgb(255, 0, 0), 2, 3},
        {VbRgb(0, 255, 0), 3, 5},
        {VbRgb(0, 128, 0), 4, 5},
        {VbRgb(72, 209, 204), 5, 5},
        {VbRgb(0, 0, 255), 6, 7},
        {VbRgb(255, 0, 255), 9, 5},
        {VbRgb(128, 0, 0), 10, 5},
        {VbRgb(0, 0, 128), 11, 5},
        {VbRgb(128, 0, 255), 2, 3},
        {VbRgb(255, 255, 0), 3, 5},
    }};
    return table;
}

// Accepts 1 to 48; number 1 is the first entry. The value is widened before the subtraction, so
// even the smallest 32-bit number cannot wrap round.
platform::VbColor TraceColor(std::int32_t colorIndex) {
    return common::detail::At(TraceColorTable, static_cast<std::int64_t>(colorIndex) - 1);
}

namespace modChartAutoScale {

namespace {

namespace ps = platesetup::modPSUtils;

struct GroupRow {
    const char* word;
    std::int32_t sampleType;  // 0: every well found in the table
};

constexpr GroupRow kGroups[] = {
    {kGroupStandard, ps::kSampleTypeStandard},
    {kGroupUnknown, ps::kSampleTypeUnknown},
    {kGroupNegControl, ps::kSampleTypeNegative},
    {kGroupPosControl, ps::kSampleTypePositive},
    {kGroupSelectedWells, 0},
};

}  // namespace

// Gives the position of a well's record, or -1 when the search reports failure. Callers must test
// for the negative value before they index with it.
std::int16_t MapWellIndexToWellsInfoArrIndex(const std::vector<WellsInfoArrRec>& wellsInfo,
                                             std::int16_t wellIndex) {
    std::int16_t position = 0;
    // A missing well has no entry: answering another well's would lend it that style.
    return common::modTCUtilities::FindRecordIndexByKey(position, wellIndex, wellsInfo) == 0 ? position : -1;
}

// Copies the stored styles to the visible series of the chart. Each series number leads to a well,
// the well to its record, and the record to colour, shape and size. The selected option limits
// this to one sample type or lets every listed well through.
void SetTracesColorAndSymbol(ChartAdapter& chart, const TraceStyleState& styles,
                             std::span<const std::int16_t> seriesWellIndex,
                             std::span<const std::int16_t> visibleSeries) {
    common::TrappedVoid("SetTracesColorAndSymbol", [&] {
        const GroupRow* group = nullptr;
        for (const GroupRow& row : kGroups) {
            if (styles.SelectedOption == row.word) group = &row;
        }
        // An option word that is in no row leaves the chart as it is.
        if (group == nullptr) return;
        for (const std::int16_t series : visibleSeries) {
            // Series are numbered from 1, so series 1 reads the first well index.
            const std::int16_t well =
                common::detail::At(seriesWellIndex, static_cast<std::int64_t>(series) - 1);
            const std::int16_t p = MapWellIndexToWellsInfoArrIndex(styles.WellsInfoArr, well);
            // A series whose well has no record keeps its present look, and the loop goes on with
            // the next one.
            if (p < 0) continue;
            const WellsInfoArrRec& entry = styles.WellsInfoArr[static_cast<std::size_t>(p)];
            if (group->sampleType != 0 && entry.SampleType != group->sampleType) continue;
            const platform::VbColor color = TraceColor(entry.ColorIndex);
            chart.SetSeriesLineColor(series, color);
            chart.SetSeriesSymbolShape(series, entry.SymbolShape);
            chart.SetSeriesSymbolColor(series, color);
            chart.SetSeriesSymbolSize(series, entry.SymbolSize);
        }
    });
}

}  // namespace modChartAutoScale

}  // namespace charts
