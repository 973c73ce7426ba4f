/*
 * Collects the end-point analysis as named entries for a report: settings first, then control
 * results, the well table and the wells outside the limits. Numbers come from the calculator and
 * are rounded to whole values, while the table and the outlier list are read from the sheet, so
 * they follow its current row order. The sheet therefore has to be filled before the collection
 * runs. Entries that do not apply are mostly added as empty text instead of being left out.
 */
#include "common/failure.h"
#include "common/report_data.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "platform/vbnum.h"

namespace endpoint {

namespace {

using common::ReportValue;

// Half to even into 32 bits, so plates brighter than 32767 RFU report normally.
std::int32_t rounded(double value) {
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A value that does not fit
    // raises an error, which ends the collection inside its trap.
    std::int32_t out = 0;
    const std::int32_t status = platform::vb::ToInt32(value, out);
    if (status != 0) common::RaiseRunTime(status, "CollectEPAReportData");
    return out;
}

// Keeps the number as a Long, so the report receives a value and not a formatted text.
ReportValue roundedValue(double value) {
    return ReportValue::Long(rounded(value));
}

// True for an empty text and for one of spaces alone; a tab or other white space counts as
// content.
bool blank(const std::string& text) {
    for (char c : text)
        if (c != ' ') return false;
    return true;
}

// A method number outside the three known ones gives an empty name, not an error.
std::string methodName(std::int32_t method) {
    switch (method) {
        case kMethodPositives:
            return "Positives";
        case kMethodNonNegatives:
            return "Non-Negatives";
        case kMethodPositivesAndNegatives:
            return "Positives and Negatives";
        default:
            return {};
    }
}

}  // namespace

void frmEndPointAnalysis::CollectEPAReportData(common::ReportDataCollection& col) {
    common::TrappedVoid("CollectEPAReportData", [&] {
        using common::AddReportData;
        // A window never loaded has no calculator to report from.
        if (!m_epcCalculator) common::RaiseRunTime(91, "CollectEPAReportData");
        CEndPointCalculator& calc = Calculator();
        AddReportData(col, "EPANumOfCycles", ReportValue::Integer(calc.EndCyclesToAverage()));
        // The entry changes its type: a number of ranks normally, a sentence when the rows are
        // sorted by call and ranks are not shown.
        AddReportData(col, "EPARanks",
                      chkbxSortDataByCall ? ReportValue::Text("Data Sorted by Call")
                                          : ReportValue::Integer(calc.NumberOfRanks()));
        AddReportData(col, "EPALowestRFUValue", roundedValue(calc.MinimumRFU()));
        AddReportData(col, "EPAHighestRFUValue", roundedValue(calc.MaximumRFU()));
        AddReportData(col, "EPAToleranceMethod", ReportValue::Text(methodName(calc.AnalysisMethod())));
        const double setting = calc.ToleranceSetting();
        // The value is reported in RFUs under both units: a set tolerance as it is, a percentage
        // after conversion. Any other unit adds neither of the two entries.
        if (calc.ToleranceCalculationMethod() == kToleranceRFUs) {
            AddReportData(col, "EPAToleranceMode", ReportValue::Text("RFUs"));
            AddReportData(col, "EPAToleranceValue",
                          ReportValue::Text("Set Tolerance  (" + std::to_string(rounded(setting)) + ")"));
        } else if (calc.ToleranceCalculationMethod() == kTolerancePercentOfRange) {
            AddReportData(
                col, "EPAToleranceMode",
                ReportValue::Text("Percent of Range (" + platform::vb::Format(setting, "#0.0") + "%)"));
            AddReportData(col, "EPAToleranceValue",
                          ReportValue::Text("Calculated Tolerance  (" +
                                            std::to_string(rounded(calc.GetToleranceSettingAsRFUs())) + ")"));
        }
        AddReportData(col, "EPARange", roundedValue(calc.GetControlRange()));
        // Asked once and used for both entries, so average and limit are either both numbers or
        // both empty.
        const bool positives = calc.PositiveControlsExist();
        AddReportData(col, "EPAAvgRFUPosControl",
                      positives ? roundedValue(calc.GetPositiveControlAverage()) : ReportValue::Text(""));
        AddReportData(col, "EPAPosToleranceValue",
                      positives ? roundedValue(calc.GetPositiveLimit()) : ReportValue::Text(""));
        const bool negatives = calc.NegativeControlsExist();
        AddReportData(col, "EPAAvgRFUNegControl",
                      negatives ? roundedValue(calc.GetNegativeControlAverage()) : ReportValue::Text(""));
        AddReportData(col, "EPANegToleranceValue",
                      negatives ? roundedValue(calc.GetNegativeLimit()) : ReportValue::Text(""));

        // The output has the header as row 0, so 97 entries mean 96 wells.
        const std::vector<std::vector<ReportValue>> sheet = EndPointAnalysisDataOutput();
        const std::int32_t rows = sheet.empty() ? 0 : static_cast<std::int32_t>(sheet.size()) - 1;
        // Both indexes are checked by at(), so a sheet with fewer columns than the table needs
        // raises an error instead of reading past the end.
        auto cell = [&](std::int32_t row, std::int32_t column) -> const ReportValue& {
            return sheet.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
        };
        // The sheet's text of a cell, as it shows it.
        auto text = [&](std::int32_t row, std::int32_t column) -> const std::string& {
            // The lambda takes row first and the sheet takes column first, so the arguments change
            // places here.
            return vaSpreadDAEndPoint.Text(column, row);
        };

        const char* const headings[2][7] = {
            {"Well", "Sample", "End", "Define", "Unknowns", "Unknowns", "Identifier"},
            {"ID", "Type", "RFUs", "Controls", "Call", "Ranking", ""}};
        // Tables are addressed column first: 7 columns by 2 lines, with each caption split over
        // the lines, as in "Define" above "Controls".
        ReportValue heading = common::EmptyTextTable(7, 2);
        for (std::int32_t line = 0; line < 2; ++line)
            for (std::int32_t c = 0; c < 7; ++c) heading.At(c, line) = ReportValue::Text(headings[line][c]);
        AddReportData(col, "Heading2", heading);

        // The two figures are upper bounds counted from 0, not sizes: 96 wells give 6 and 95, that
        // is 7 columns by 96 rows.
        ReportValue table = ReportValue::Array({6, rows - 1});
        for (std::int32_t r = 0; r < rows; ++r) {
            for (std::int32_t c = 0; c < 7; ++c) {
                // The shift by one skips the header row and column 0 of the sheet, so table cell
                // (0, 0) is the well name of the first row.
                const ReportValue& value = cell(r + 1, c + 1);
                if (value.Type() != common::VarType::String) {
                    table.At(c, r) = value;
                } else if (blank(value.TextValue())) {
                    table.At(c, r) = ReportValue::Text("");
                } else {
                    // Just the well column is renamed; the other texts go through as the sheet has
                    // them.
                    table.At(c, r) =
                        c == 0 ? ReportValue::Text(common::TwoDigitWellName(value.TextValue())) : value;
                }
            }
        }
        AddReportData(col, "Data", table);
        AddReportData(col, "SortBy",
                      ReportValue::TextArray({"Well", "Sample Type", "End RFUs", "Define Controls",
                                              "Unknowns Call", "Unknowns Ranking"}));

        std::vector<std::int32_t> outliers;
        ReportValue unknownHeading = common::EmptyTextTable(2, 2);
        // Wells are tested one by one only if some control lies outside its limit; otherwise the
        // heading stays empty and the list has no wells.
        if (calc.PositiveControlsOutsideLimit() || calc.NegativeControlsOutsideLimit()) {
            unknownHeading.At(0, 0) = ReportValue::Text("Well");
            unknownHeading.At(0, 1) = ReportValue::Text("ID");
            unknownHeading.At(1, 0) = ReportValue::Text("End");
            unknownHeading.At(1, 1) = ReportValue::Text("RFUs");
            for (std::int32_t r = 1; r <= rows; ++r)
                if (calc.IsWellOutsideLimit(text(r, epcol::kWell))) outliers.push_back(r);
        }
        AddReportData(col, "UnkHeading", unknownHeading);
        // One row more than there are outliers, so the table has a row even without any: three
        // outliers give four rows, the last one empty.
        ReportValue unknowns = common::EmptyTextTable(2, static_cast<std::int32_t>(outliers.size()) + 1);
        for (std::size_t k = 0; k < outliers.size(); ++k) {
            const auto r = static_cast<std::int32_t>(k);
            unknowns.At(0, r) = ReportValue::Text(text(outliers[k], epcol::kWell));
            unknowns.At(1, r) = ReportValue::Text(text(outliers[k], epcol::kEndRFUs));
        }
        // This is 0 when there are no outliers and empty text otherwise, so the number of wells
        // has to be taken from the list itself.
        AddReportData(col, "OutliersCount",
                      outliers.empty() ? ReportValue::Integer(0) : ReportValue::Text(""));
        AddReportData(col, "UnkData", unknowns);
    });
}

}  // namespace endpoint
