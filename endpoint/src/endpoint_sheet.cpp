// The end-point well sheet: control definitions typed or chosen in column 4,
// sorting by a header double click, and the sheet as a table for the report.
#include "common/failure.h"
#include "common/report_data.h"
#include "common/scope_guard.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "platform/vbnum.h"

namespace endpoint {

// Turns an edit in the Define Controls column into a control definition for the well of that row.
// Changed is raised for edits in other columns too.
void frmEndPointAnalysis::vaSpreadDAEndPoint_Change(int col, int row) {
    if (m_bUpdatingControls) return;
    common::TrappedVoid("vaSpreadDAEndPoint_Change", [&] {
        if (col != epcol::kDefineControls) return;
        const std::string well = vaSpreadDAEndPoint.Text(epcol::kWell, row);
        const std::int32_t type =
            GetControlTypeFromText(vaSpreadDAEndPoint.Text(epcol::kDefineControls, row));
        m_epcCalculator->UpdateControlDefinition(well, type);
        // The text is rewritten from the type, so a short entry such as "p" ends up in the same
        // form as one chosen from the list.
        vaSpreadDAEndPoint.SetText(epcol::kDefineControls, row, GetControlTypeText(type));
    });
    Changed.Raise();
}

// Sorts by the header that was double clicked; row 0 is the header, so clicks on wells are
// ignored.
void frmEndPointAnalysis::vaSpreadDAEndPoint_DblClick(int col, int row) {
    if (m_bUpdatingControls || row != 0) return;
    platform::SpreadModel& sheet = vaSpreadDAEndPoint;
    {
        sheet.SetReDraw(false);
        common::ScopeExit redraw([&] { sheet.SetReDraw(true); });
        std::vector<platform::SortKey> keys;
        if (col == epcol::kWell) {
            // Letter and number are separate keys, because sorted as plain text "A10" would come
            // before "A2".
            keys = {{epcol::kRowLetter, true}, {epcol::kColumnNumber, true}};
        } else if (col >= epcol::kSampleType && col <= epcol::kRank) {
            // Rows equal in the chosen column fall back to plate order through the same two keys.
            keys = {{col, true}, {epcol::kRowLetter, true}, {epcol::kColumnNumber, true}};
        }
        if (!keys.empty() && sheet.MaxRows() > 0) {
            sheet.SortRows(platform::CellBlock::Range(1, 1, sheet.MaxCols(), sheet.MaxRows()), keys);
        }
    }
    // Rows have moved, so the colours are worked out again for the wells now in them, without a
    // new sort.
    UpdateWellAnalysisDisplay(false, true);
    Changed.Raise();
}

// Header row and column 0 are included, so the indexes of the result equal the sheet's own.
std::vector<std::vector<common::ReportValue>> frmEndPointAnalysis::EndPointAnalysisDataOutput() const {
    const platform::SpreadModel& sheet = vaSpreadDAEndPoint;
    std::vector<std::vector<common::ReportValue>> out(static_cast<std::size_t>(sheet.MaxRows()) + 1);
    for (int r = 0; r <= sheet.MaxRows(); ++r) {
        std::vector<common::ReportValue>& row = out[static_cast<std::size_t>(r)];
        row.reserve(static_cast<std::size_t>(sheet.MaxCols()) + 1);
        for (int c = 0; c <= sheet.MaxCols(); ++c) {
            const std::string& text = sheet.Text(c, r);
            double value = 0.0;
            std::int32_t whole = 0;
            // End RFUs and ranks are numbers in the sheet, so a sort of them goes by value.
            if (sheet.Format(c, r).type == platform::CellType::Integer && !text.empty() &&
                platform::vb::ParseNumber(text, value) == 0) {
                // A number too large for 32 bits, such as 3000000000, is kept as a Double instead
                // of being lost.
                row.push_back(platform::vb::ToInt32(value, whole) == 0 ? common::ReportValue::Long(whole)
                                                                       : common::ReportValue::Double(value));
            } else {
                // Empty number cells also end here, such as the rank of a control.
                row.push_back(common::ReportValue::Text(text));
            }
        }
    }
    return out;
}

}  // namespace endpoint
