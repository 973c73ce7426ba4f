// Stages of one to three steps inserted into the Workshop's protocol grid, the
// step templates that fill them, a new protocol, and the remembered cycle
// selection after rows were deleted.
#pragma once

#include "platform/spread_model.h"
#include "protocol/pcol_session.h"

#include <cstdint>
#include <string>

namespace protocol::modTOPcolUtils {

// Templates: each writes one grid row (ramp "MAX", dwell 00:30).
void CreateDefaultStep1(platform::SpreadModel& grid, std::int16_t row);  // cycle 1, 95.0
void CreateDefaultStep2(platform::SpreadModel& grid, std::int16_t row);  // 55.0
void CreateDefaultStep3(platform::SpreadModel& grid, std::int16_t row);  // 72.0
void CreateStageStep1(platform::SpreadModel& grid, std::int16_t row, const std::string& cycleText,
                      const std::string& setpointText);
void CreateStageStep2(platform::SpreadModel& grid, std::int16_t row, const std::string& setpointText);
void CreateStageStep3(platform::SpreadModel& grid, std::int16_t row, const std::string& setpointText);

// Inserts a stage of the size in the Workshop's add-stage tag at the clicked row:
// in front of the row's whole cycle, or appended on the blank row.
void AddStage(ProtocolSession& session, std::int32_t row);
// Replaces the Workshop protocol by one stage of 95.0, 55.0 and 72.0 degrees.
void NewEPProtocol(ProtocolSession& session);
void AdjustEPSelectionAfterDelete(ProtocolSession& session, std::int16_t firstRow, std::int16_t count);

}  // namespace protocol::modTOPcolUtils
