/*
 * Copies a chart's visible series into a locked grid, with x values in the row headings, one
 * series to a column and well names on top. Grid rows and columns start at 1, and row 0 and column
 * 0 hold the headings.
 */
#include "charts/data_display_grid.h"

#include "common/checked_index.h"
#include "common/wells.h"
#include "platform/vbnum.h"

namespace charts {

using common::detail::At;

void FillDataDisplayGrid(platform::SpreadModel& grid, const ChartGroupModel& chart, std::int32_t rows,
                         const std::vector<std::int16_t>& visibleSeries,
                         const std::vector<std::int16_t>& seriesWellIndex) {
    const int cols = static_cast<int>(visibleSeries.size());
    grid.SetMaxRows(rows);
    grid.SetMaxCols(cols);
    grid.ApplyFormat(platform::CellBlock::Range(0, 1, cols, rows), [](platform::CellFormat& f) {
        f.type = platform::CellType::Number;
        f.locked = true;
        f.decimals = 2;
    });
    // Series 1 supplies the x values for all rows even if it is not visible, so the chart needs at
    // least one series.
    const ChartSeries& first = chart.Series(1);
    for (int r = 1; r <= rows; ++r)
        grid.SetText(0, r, platform::vb::Format(At(first.X, r - 1), "General Number"));
    for (int c = 1; c <= cols; ++c) {
        // The entry is a series number from 1 and picks both the data and the well. With visible
        // series 3 and 7, column 2 shows series 7 and takes its well from position 6 of
        // seriesWellIndex.
        const std::int16_t s = At(visibleSeries, c - 1);
        common::modTCUtilities::RowColPair pair;
        grid.SetText(c, 0, common::modTCUtilities::WellNameFromIndex(pair, At(seriesWellIndex, s - 1)));
        const ChartSeries& series = chart.Series(s);
        for (int r = 1; r <= rows; ++r)
            grid.SetText(c, r, platform::vb::Format(At(series.Y, r - 1), "General Number"));
    }
}

}  // namespace charts
