// The Workshop and Library protocol state.
#include "protocol/pcol_session.h"

#include "protocol/pcol_lookups.h"

namespace protocol {

namespace {
// Takes a grid row counted from 1. A row below 1 or past ThermalRowCount gives stage 0, and row 1
// reads index 0 of ThermalRows.
std::int16_t StageOfRow(const TODocRec& doc, std::int16_t row) {
    if (row < 1 || row > doc.Header.ThermalRowCount) return 0;
    std::int16_t first = 0;
    return modTOPcolUtils::GetRowCycle(static_cast<std::int16_t>(row - 1), doc.ThermalRows, first);
}
}  // namespace

std::int16_t QueryStageNumberEP(const TODocRec& doc, std::int16_t row) {
    return StageOfRow(doc, row);
}
std::int16_t QueryStageNumberVP(const TODocRec& doc, std::int16_t row) {
    return StageOfRow(doc, row);
}

namespace modTOPcolUtils {

// QueryStageNumberEP reads the record, so AddStage calls this before it asks for stages.
void UpdateEPTODocRec(ProtocolSession& session) {
    RebuildTODocRecFromGrid(session.ep, session.workshop.vaSpreadEdit.grid);
}

}  // namespace modTOPcolUtils
}  // namespace protocol
