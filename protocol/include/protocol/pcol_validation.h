// Whole-protocol validation, the validated flags, the melt-curve stage and the
// selection of a whole cycle in a protocol grid.
#pragma once

#include "platform/spread_model.h"
#include "protocol/gradient_box.h"
#include "protocol/pcol_session.h"

#include <cstdint>
#include <string>

namespace protocol::modTOPcolUtils {

// Validates every filled row, stopping after the first refused one (its message
// stays in `message`); with showMessages each row's message goes to the error bar
// as an advisory. Codes 2 and 7 record the answer in the Library's or Workshop's flag.
bool ValidateProtocol(ProtocolSession& session, platform::SpreadModel& grid, std::string& message,
                      std::int16_t code, bool showMessages);
// Also refuses an empty protocol and one without a collecting or melt-curve step.
bool ValidateProtocolForSave(ProtocolSession& session, platform::SpreadModel& grid, std::string& message,
                             std::int16_t code, bool showMessages);

void SetEPValidated(ProtocolSession& session, bool flag);
void ClearEPValidated(ProtocolSession& session);
void SetVPValidated(ProtocolSession& session, bool flag);
bool GetVPValidated(const ProtocolSession& session);
// The start-up INI check's camera flag (one for the whole program).
bool IsPeloIniMissing(const ProtocolSession& session);

// Cycle number of the Workshop document's melt-curve step; 0 when none.
std::int16_t GetEPMeltCurveStage(const ProtocolSession& session);
// Marks the cycle holding `row` in the cycle column (row 0 clears); code 1 or 6
// remembers the block of that grid. A gradient box is told the row's cycle and step.
void SelectCycleInGrid(ProtocolSession& session, platform::SpreadModel& grid, std::int16_t row,
                       std::int16_t code, GradientBox* gradientBox = nullptr);

}  // namespace protocol::modTOPcolUtils
