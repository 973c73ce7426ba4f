// The "Data Display" grid of the amplification and melt windows: the points the
// chart plots, one row per point and one column per visible series.
#pragma once

#include "charts/chart_group.h"
#include "platform/spread_model.h"

#include <cstdint>
#include <vector>

namespace charts {

// Rows 1 to `rows`: column 0 the X of series 1, column c the Y of the c-th visible
// series (numbers from 1) headed by its well's name; locked, shown to 2 decimals.
void FillDataDisplayGrid(platform::SpreadModel& grid, const ChartGroupModel& chart, std::int32_t rows,
                         const std::vector<std::int16_t>& visibleSeries,
                         const std::vector<std::int16_t>& seriesWellIndex);

}  // namespace charts
