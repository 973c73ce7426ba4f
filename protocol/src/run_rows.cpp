// The run start display and the row operations of a run download.
#include "common/failure.h"
#include "common/fault_services.h"
#include "protocol/run_load.h"

#include <algorithm>

namespace protocol::modTOPcolUtils {

namespace {
// Marks a row that must keep its Cycle when rows are renumbered; adding a shift of 1 would give
// -32767, which no longer matches the mark.
constexpr std::int16_t kCycleLaterStep = -32768;
}  // namespace

// Takes both names from the Run Prep fields, so LoadPcolForRun must have filled in the protocol's
// name first.
std::int32_t DisplayRunStart(ProtocolSession& session) {
    const std::string& protocolName = session.runPrep.txtRPPcolFilename;
    common::RunServices().rtuDisplayRunStart(protocolName, session.runPrep.txtRPPSFilename);
    session.windows.mainWindow->SetStatusPanelText(kRunStatusPanel, "Running: " + protocolName + "-Block 1 ");
    return 0;
}

void RemoveFinalBlankTTabRecB(TODocRec& doc) {
    common::TrappedVoid(" RemoveFinalBlankTTabRecB", [&] {
        // Removes at most one row, and only a last one with Cycle 0; the header's count is then
        // taken from the vector even if nothing was removed.
        if (!doc.ThermalRows.empty() && doc.ThermalRows.back().Cycle == 0) doc.ThermalRows.pop_back();
        doc.Header.ThermalRowCount = static_cast<std::int16_t>(doc.ThermalRows.size());
    });
}

void InsertBlankThermalTableRecords(std::vector<ThermalTableRec>& rows, std::int16_t fromIndex,
                                    std::int16_t count, std::int16_t cycleShift) {
    common::TrappedVoid(" InsertBlankThermalTableRecords", [&] {
        // Dropped before the size is read, so fromIndex is checked against the shortened table; an
        // index equal to that size appends at the end.
        if (!rows.empty() && rows.back().Cycle == 0) rows.pop_back();
        if (count < 0) common::RaiseRunTime(9, " InsertBlankThermalTableRecords");
        const std::size_t oldSize = rows.size();
        if (fromIndex < 0 || static_cast<std::size_t>(fromIndex) > oldSize)
            common::RaiseRunTime(9, " InsertBlankThermalTableRecords");
        rows.resize(oldSize + static_cast<std::size_t>(count));
        // Goes from the last row down so that no row is overwritten before it has moved. With 5
        // rows, fromIndex 2 and count 2, row 4 goes to 6, 3 to 5 and 2 to 4.
        for (std::size_t i = oldSize; i-- > static_cast<std::size_t>(fromIndex);) {
            ThermalTableRec moved = rows[i];
            if (moved.Cycle != kCycleLaterStep)
                moved.Cycle = static_cast<std::int16_t>(moved.Cycle + cycleShift);
            rows[i + static_cast<std::size_t>(count)] = moved;
        }
    });
}

// Finds the first row in table order, not the closest temperature; index is left unchanged when
// the answer is false.
bool FindRowAtOrAboveTemp(float temperature, const TODocRec& doc, std::int16_t& index) {
    // Limits the search to the smaller of header count and vector size, with a negative count
    // taken as 0.
    const std::size_t used =
        std::min(doc.ThermalRows.size(),
                 static_cast<std::size_t>(std::max<std::int16_t>(doc.Header.ThermalRowCount, 0)));
    for (std::size_t i = 0; i < used; ++i) {
        if (doc.ThermalRows[i].Setpoint >= temperature) {
            index = static_cast<std::int16_t>(i);
            return true;
        }
    }
    return false;
}

}  // namespace protocol::modTOPcolUtils
