// Lookups between grid rows, cycles and steps.
#include "protocol/pcol_lookups.h"

#include "common/failure.h"
#include "grid_cells.h"
#include "platform/vbnum.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_timing.h"

namespace protocol::modTOPcolUtils {

using platform::SpreadModel;
namespace vb = platform::vb;

namespace {

// A cell's whole number; a text that is not a number raises 13.
std::int16_t CellNumber(const SpreadModel& grid, int col, int row, const char* procedure) {
    double value = 0;
    const std::int32_t rc = vb::ParseNumber(grid.Text(col, row), value);
    if (rc != 0) common::RaiseRunTime(rc, procedure);
    return vb::CInt(value);
}
}  // namespace

// Compares cell text exactly, so callers pass the number as std::to_string writes it. Row 0 holds
// the headers, which leaves 0 free to mean not found.
std::int16_t FindCycleRow(const std::string& cycle, SpreadModel& grid) {
    const int last = grid.DataRowCnt();
    // The second bound keeps the cast to a 16-bit row from wrapping.
    for (int r = 1; r <= last && r <= INT16_MAX; ++r)
        if (grid.Text(pcol::Cycle, r) == cycle) return static_cast<std::int16_t>(r);
    return 0;
}

// Steps count from 1 and lie in consecutive rows below the cycle's first row. A three-step cycle
// starting at row 5 has step 3 at 5 + 3 - 1 = 7; asking for step 4 gives 0.
std::int16_t GetRowFromCycleStep(std::int16_t cycle, std::int16_t step, SpreadModel& grid) {
    const std::int16_t r = FindCycleRow(std::to_string(cycle), grid);
    if (r == 0 || CountCycleSteps(r, grid) < step) return 0;
    return static_cast<std::int16_t>(r + step - 1);
}

void GetStageStepFromRow(SpreadModel& grid, std::int16_t row, std::int16_t& stage, std::int16_t& step) {
    common::TrappedVoid("GetStageStepFromRow", [&] {
        const std::int16_t r = detail::CycleFirstRow(grid, row);
        // The cycle number is read from the cycle's first row, the step number from the row
        // itself. Both are read before either output is written, so a cell that raises leaves
        // stage and step as they were.
        const std::int16_t s = CellNumber(grid, pcol::Cycle, r, "GetStageStepFromRow");
        const std::int16_t n = CellNumber(grid, pcol::Step, row, "GetStageStepFromRow");
        stage = s;
        step = n;
    });
}

// Walks back from index to the nearest row that gives a cycle number: with one at index 2 and none
// at 3 and 4, index 4 yields that number and firstIndex 2. When no row gives one, the result is 0
// and firstIndex keeps its old value.
std::int16_t GetRowCycle(std::int16_t index, const std::vector<ThermalTableRec>& rows,
                         std::int16_t& firstIndex) {
    for (std::int32_t i = index; i >= 0; --i) {
        if (static_cast<std::size_t>(i) >= rows.size()) continue;
        if (rows[static_cast<std::size_t>(i)].Cycle != kNotGiven16) {
            firstIndex = static_cast<std::int16_t>(i);
            return rows[static_cast<std::size_t>(i)].Cycle;
        }
    }
    return 0;
}

// Counts cycles, not rows: counted lets a cycle add one however many of its rows carry the flag. A
// number above the highest so far opens a new cycle; a lower one is passed over.
std::int32_t GetMeltCurveStageCount(std::int16_t& count, const std::vector<ThermalTableRec>& rows,
                                    std::int16_t rowCount) {
    count = 0;
    std::int16_t highest = 0;
    bool counted = false;
    for (std::int32_t i = 0; i < rowCount && static_cast<std::size_t>(i) < rows.size(); ++i) {
        const ThermalTableRec& row = rows[static_cast<std::size_t>(i)];
        const bool melt = (static_cast<std::uint16_t>(row.Flags) & dcflag::MeltCurve) != 0;
        if (row.Cycle == highest || row.Cycle == kNotGiven16) {
            if (melt && !counted) {
                ++count;
                counted = true;
            }
        } else if (row.Cycle > highest) {
            highest = row.Cycle;
            counted = false;
            if (melt) {
                ++count;
                counted = true;
            }
        }
    }
    return 0;
}

}  // namespace protocol::modTOPcolUtils
