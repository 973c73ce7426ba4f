// The end-point well sheet: control definitions typed or chosen in column 4,
// sorting by a header double click, and the sheet as a table for the report.
#include "common/failure.h"
#include "common/scope_guard.h"
#include "endpoint/frmEndPointAnalysis.h"

namespace endpoint {

void frmEndPointAnalysis::vaSpreadDAEndPoint_Change(int col, int row) {
    if (m_bUpdatingControls) return;
    common::TrappedVoid("vaSpreadDAEndPoint_Change", [&] {
        if (col != epcol::kDefineControls) return;
        const std::string well = vaSpreadDAEndPoint.Text(epcol::kWell, row);
        const std::int32_t type =
            GetControlTypeFromText(vaSpreadDAEndPoint.Text(epcol::kDefineControls, row));
        m_epcCalculator->UpdateControlDefinition(well, type);
        vaSpreadDAEndPoint.SetText(epcol::kDefineControls, row, GetControlTypeText(type));
    });
    Changed.Raise();
}

void frmEndPointAnalysis::vaSpreadDAEndPoint_DblClick(int col, int row) {
    if (m_bUpdatingControls || row != 0) return;
    platform::SpreadModel& sheet = vaSpreadDAEndPoint;
    {
        sheet.SetReDraw(false);
        common::ScopeExit redraw([&] { sheet.SetReDraw(true); });
        std::vector<platform::SortKey> keys;
        if (col == epcol::kWell) {
            keys = {{epcol::kRowLetter, true}, {epcol::kColumnNumber, true}};
        } else if (col >= epcol::kSampleType && col <= epcol::kRank) {
            keys = {{col, true}, {epcol::kRowLetter, true}, {epcol::kColumnNumber, true}};
        }
        if (!keys.empty() && sheet.MaxRows() > 0) {
            sheet.SortRows(platform::CellBlock::Range(1, 1, sheet.MaxCols(), sheet.MaxRows()), keys);
        }
    }
    UpdateWellAnalysisDisplay(false, true);
    Changed.Raise();
}

std::vector<std::vector<std::string>> frmEndPointAnalysis::EndPointAnalysisDataOutput() const {
    return vaSpreadDAEndPoint.ExportArray();
}

}  // namespace endpoint
