// Report tables copied from a grid: the header row left out, the row-header
// column kept as column 0.
#pragma once

#include "common/report_data.h"
#include "reports/report_inputs.h"

#include <functional>
#include <string>

namespace reports::detail {

// Rows 1 to `lastRow` of the grid as a table of (last column + 1) columns; each
// cell goes through `convert` (its column and text).
common::ReportValue GridTable(
    const GridCells& grid, std::int32_t lastRow,
    const std::function<common::ReportValue(std::int32_t, const std::string&)>& convert);

// The text as a Double when it reads as a number, else the text.
common::ReportValue NumberOrText(const std::string& text);

}  // namespace reports::detail
