// Moving between grid rows, cycles (stages) and steps of a protocol grid and its
// document rows.
#pragma once

#include "platform/spread_model.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace protocol::modTOPcolUtils {

// The first row (up to the grid's data rows) whose cycle cell reads exactly `cycle`; 0 when none.
std::int16_t FindCycleRow(const std::string& cycle, platform::SpreadModel& grid);
// The grid row of step `step` of cycle `cycle`; 0 when the cycle is missing or shorter.
std::int16_t GetRowFromCycleStep(std::int16_t cycle, std::int16_t step, platform::SpreadModel& grid);
// The cycle and step numbers of a grid row. A cycle cell that is not a number is
// reported under "GetStageStepFromRow" and leaves both as they were.
void GetStageStepFromRow(platform::SpreadModel& grid, std::int16_t row, std::int16_t& stage,
                         std::int16_t& step);
// Cycle number of document row `index` and the index of its cycle's first row;
// 0 (firstIndex unchanged) when every row down to 0 continues a cycle.
std::int16_t GetRowCycle(std::int16_t index, const std::vector<ThermalTableRec>& rows,
                         std::int16_t& firstIndex);
// Number of cycles holding a melt-curve step; answers 0.
std::int32_t GetMeltCurveStageCount(std::int16_t& count, const std::vector<ThermalTableRec>& rows,
                                    std::int16_t rowCount);

}  // namespace protocol::modTOPcolUtils
