// The Workshop's edit options: which optional columns of the protocol grid are
// shown, and the options a displayed protocol needs.
#pragma once

#include "protocol/pcol_grid.h"

#include <cstdint>

namespace protocol::modTOPcolUtils {

// Width of shown increment columns and of the begin-repeat and how-often columns.
inline constexpr double kIncrementColWidth = 5.0;
inline constexpr double kRepeatColWidth = 6.0;

// Shows or hides the option's columns; false when an uncheck is refused because a
// governed column holds values and force is not set. Works on the Workshop grid.
bool ShowEditOptionColumns(ProtocolGridForm& workshop, std::int16_t item, bool checked, bool force);
// Unchecks every option, forcing.
void ClearEditOptions(ProtocolGridForm& workshop);
// Melt-curve cells, options and hidden columns from a document already written into the grid.
void DisplayEditOptionsFromDoc(const TODocRec& doc, ProtocolGridForm& form);
// True when no filled row has a value in the column (by the column's own test).
bool IsPcolColumnBlank(platform::SpreadModel& grid, std::int16_t column);

}  // namespace protocol::modTOPcolUtils
