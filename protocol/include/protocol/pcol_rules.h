// The cell and row rules of the protocol editor. Each answers yes or no and puts
// what it has to say into `message` (empty: nothing to tell); a rule may answer
// yes with a message about a correction it made. Cells that break a rule turn
// yellow; accepted cells get their row's normal colour back.
#pragma once

#include "platform/spread_model.h"
#include "protocol/pcol_session.h"

#include <cstdint>
#include <string>

namespace protocol::modTOPcolUtils {

// All rules of one row, in order, stopping at the first refusal.
bool ValidateRow(ProtocolSession& session, std::int16_t row, platform::SpreadModel& grid,
                 std::string& message, std::int16_t code);
// Clamps the setpoint to 4..100 (empty: 25.0); always yes.
bool ValidateSetpoint(std::int16_t row, std::string& message, platform::SpreadModel& grid);
// Forces "MAX" next to a gradient step; always yes.
bool ValidateRowRamp(std::int16_t row, std::string& message, platform::SpreadModel& grid);
bool IsRampRateEnabledForThisRow(std::int32_t row, platform::SpreadModel& grid, std::string& message);
bool ValidateMeltCurve(const ProtocolSession& session, std::int16_t row, platform::SpreadModel& grid,
                       std::string& message, std::int16_t code);
bool IsMeltCurveEnabledForThisRow(const ProtocolSession& session, std::int32_t row,
                                  platform::SpreadModel& grid, std::string& message, std::int16_t code);
bool ValidateCycleRepeats(std::int16_t row, std::string& message, platform::SpreadModel& grid,
                          std::int16_t& repeats);
bool ValidateIncrements(std::int16_t row, std::string& message, platform::SpreadModel& grid,
                        std::int16_t repeats);
bool CheckRowIncrements(std::int16_t row, std::int16_t& failedColumn, std::int16_t repeats,
                        std::string& message, platform::SpreadModel& grid);
bool CheckBeginCycleHowOften(std::int16_t row, std::int16_t repeats, std::int16_t& failedColumn,
                             std::string& message, platform::SpreadModel& grid);
bool ValidateDwell(std::int16_t row, std::string& message, platform::SpreadModel& grid);

}  // namespace protocol::modTOPcolUtils
