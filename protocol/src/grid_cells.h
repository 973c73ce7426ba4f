// Reading the protocol grid's cells the way the grid procedures do.
#pragma once

#include "platform/spread_model.h"
#include "platform/vbnum.h"
#include "protocol/pcol_grid.h"

#include <cstdint>
#include <string>

namespace protocol::detail {

std::string Trim(const std::string& text);

inline std::string Trimmed(const platform::SpreadModel& grid, int col, int row) {
    return Trim(grid.Text(col, row));
}
inline bool IsBlank(const platform::SpreadModel& grid, int col, int row) {
    return Trimmed(grid, col, row).empty();
}
// A masked mm:ss cell that was never filled reads "" or ":".
inline bool IsBlankTime(const platform::SpreadModel& grid, int col, int row) {
    std::string t = Trimmed(grid, col, row);
    return t.empty() || t == ":";
}
inline bool IsChecked(const platform::SpreadModel& grid, int col, int row) {
    return grid.Value(col, row) != 0.0;
}
// The cell's number as a 16-bit whole number (halves to even); overflow raises 6.
inline std::int16_t CellInt16(const platform::SpreadModel& grid, int col, int row) {
    return platform::vb::CInt(grid.Value(col, row));
}
inline float CellSingle(const platform::SpreadModel& grid, int col, int row) {
    return static_cast<float>(grid.Value(col, row));
}
// The first row of the cycle holding `row`: the nearest row at or above it whose
// cycle cell is filled (row 1 at the latest).
inline std::int16_t CycleFirstRow(const platform::SpreadModel& grid, std::int32_t row) {
    std::int32_t r = row;
    while (r > 1 && grid.IsEmpty(pcol::Cycle, r)) --r;
    return static_cast<std::int16_t>(r);
}

// A trimmed text that reads as a number.
inline bool IsNumericCell(const platform::SpreadModel& grid, int col, int row) {
    return platform::vb::IsNumeric(Trimmed(grid, col, row));
}

}  // namespace protocol::detail
