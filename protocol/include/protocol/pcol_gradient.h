// The gradient steps of a protocol in the gradient box beside its grid, and the
// check of a gradient row against the gradient calibration.
#pragma once

#include "platform/spread_model.h"
#include "protocol/gradient_box.h"
#include "protocol/gradient_tables.h"
#include "protocol/pcol_session.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <string>

namespace protocol::modTOPcolUtils {

// Gives the box one step per gradient row of the document (entry 0 selected);
// answers the number of steps.
std::int16_t DisplayTOGradientBox(const TODocRec& doc, GradientBox& box,
                                  GradientTableSet& tables = GradientTables());
// Rebuilds the box from the grid and reselects the step nearest `row` (-1: the active row).
void UpdateGradientDisplay(GradientBox& box, platform::SpreadModel& grid, std::int16_t row,
                           GradientTableSet& tables = GradientTables());
// The grid row of the selected step; 1 when there is none.
std::int16_t GetSpreadSheetRowSelectedGradient(platform::SpreadModel& grid, const GradientBox& box);
// True when the row is not a gradient step or its setpoint and range are within
// the calibration's limits. A gradient row that cannot be checked (no usable
// calibration) is refused.
bool ValidateGradient(ProtocolSession& session, std::int16_t row, std::string& message,
                      platform::SpreadModel& grid);

}  // namespace protocol::modTOPcolUtils
