// Protocol grids filled cell by cell for the grid, timing and rule tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "protocol/pcol_grid.h"
#include "protocol/to_buffer_mngr.h"

namespace protocol::testing {

// Cells of one row: (column, text).
using RowCells = std::vector<std::pair<int, std::string>>;

// Writes the rows from row 1 on; the grid gets one blank row behind them.
inline void FillGrid(platform::SpreadModel& grid, const std::vector<RowCells>& rows) {
    grid.SetMaxRows(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const auto& [col, text] : rows[i])
            EXPECT_TRUE(grid.SetText(col, static_cast<int>(i) + 1, text))
                << "row " << i + 1 << " col " << col;
}

// A plain step row: cycle and repeats only when cycle is not empty.
inline RowCells Step(const std::string& cycle, const std::string& repeats, const std::string& step,
                     const std::string& setpoint, const std::string& dwell = "00:30",
                     const std::string& ramp = "MAX") {
    RowCells cells = {
        {pcol::Step, step}, {pcol::Setpoint, setpoint}, {pcol::Dwell, dwell}, {pcol::RampRate, ramp}};
    if (!cycle.empty()) {
        cells.push_back({pcol::Cycle, cycle});
        cells.push_back({pcol::Repeats, repeats});
    }
    return cells;
}

inline RowCells With(RowCells cells, std::initializer_list<std::pair<int, std::string>> more) {
    for (const auto& c : more) cells.push_back(c);
    return cells;
}

// A document without buffer, holding the rows; stage names are the defaults.
inline TODocRec DocWithRows(const std::vector<ThermalTableRec>& rows) {
    TODocRec doc;
    doc.Header.StageNameCount = modTOBufferMngr::LoadDefaultStageNames(doc.StageNames);
    doc.ThermalRows = rows;
    doc.ThermalRows.push_back(ThermalTableRec{});
    doc.Header.ThermalRowCount = static_cast<std::int16_t>(rows.size());
    return doc;
}

// A thermal row with everything not given.
inline ThermalTableRec Row(std::int16_t cycle, std::int16_t repeats, std::int16_t step, float setpoint,
                           std::int16_t dwell = 30, std::uint16_t ramp = 0xC021) {
    ThermalTableRec r;
    r.Cycle = cycle;
    r.Repeats = repeats;
    r.Step = step;
    r.Setpoint = setpoint;
    r.Dwell = dwell;
    r.Ramp = static_cast<std::int16_t>(ramp);
    r.TempIncrement = kNotGivenFloat;
    r.TimeIncrement = kNotGiven16;
    r.HowOften = kNotGiven16;
    r.BeginCycle = kNotGiven16;
    return r;
}

}  // namespace protocol::testing
