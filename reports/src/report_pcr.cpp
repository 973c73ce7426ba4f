/*
 * Gathers the amplification results of a report: analysis settings, baseline and threshold
 * details, the threshold cycle table and chart pictures. The collectors read from the report
 * windows or their data analyst and store values under field names, with formats beside them where
 * needed. Tables are addressed column first and created from the upper bound of each dimension, so
 * 4 columns and 10 rows give {3, 9}. CollectPCRAnalysisParamsReportData also reads RSCount back
 * from the collection, so CollectRunHeaderReportData, which adds it, has to run earlier.
 */
#include "amplification/amp_utils.h"
#include "analysis/cycle_positions.h"
#include "analysis/data_analyst.h"
#include "common/scope_guard.h"
#include "common/wells.h"
#include "platesetup/ps_codes.h"
#include "platform/vbnum.h"
#include "report_add.h"
#include "report_tables.h"
#include "reports/report_builders.h"

#include <algorithm>

namespace reports {

namespace detail {

// Row 0 of the grid is its header, so table row r comes from grid row r + 1 and lastRow is the
// number of data rows. The header sets the width: a shorter row is padded with empty text before
// convert sees it, and cells beyond the width are dropped. at() throws if the grid has fewer than
// lastRow + 1 rows.
common::ReportValue GridTable(
    const GridCells& grid, std::int32_t lastRow,
    const std::function<common::ReportValue(std::int32_t, const std::string&)>& convert) {
    const std::int32_t columns = grid.empty() ? 1 : static_cast<std::int32_t>(grid[0].size());
    common::ReportValue table = common::ReportValue::Array({columns - 1, lastRow - 1});
    for (std::int32_t r = 0; r < lastRow; ++r) {
        const std::vector<std::string>& row = grid.at(static_cast<std::size_t>(r) + 1);
        for (std::int32_t c = 0; c < columns; ++c) {
            const std::string text =
                static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : std::string();
            table.At(c, r) = convert(c, text);
        }
    }
    return table;
}

common::ReportValue NumberOrText(const std::string& text) {
    double value = 0.0;
    // ParseNumber returns 0 on success. Empty text is kept as text, so a blank cell doesn't turn
    // into a number.
    if (!text.empty() && platform::vb::ParseNumber(text, value) == 0)
        return common::ReportValue::Double(value);
    return common::ReportValue::Text(text);
}

}  // namespace detail

namespace modReport {

using common::ReportValue;
using detail::AddData;
using detail::AddFormat;
using detail::AddText;

void AddChartPictureReportData(ReportPictures& pictures, ReportChart chart,
                               common::ReportDataCollection& data, const std::string& field) {
    std::shared_ptr<const common::ReportPicture> picture = pictures.ChartPicture(chart);
    // A missing picture still adds the field, with an empty value, so a tag of that name finds an
    // entry in the merge.
    AddData(data, field, picture ? ReportValue::Picture(std::move(picture)) : ReportValue());
}

void CollectPCRAnalysisParamsReportData(ReportWindows& windows, common::ReportDataCollection& data) {
    using namespace amplification::modDDPCRAmpCycleUtils;
    const std::string fluor = windows.DAFluorName();
    const std::string units = windows.StandardUnits();
    std::int16_t position = 0;
    analysis::modDAUtils::DyeLayerToSelectedFluorTableIndex(position, windows.PCRDyeLayer());
    std::int32_t atRun = 0, current = 0;
    windows.GetUnitChangeForDL(atRun, current);
    analysis::PCRDataAnalysisRec da;
    windows.Analyst().QueryPCRDataAnalysisRec(da);

    AddText(data, "SelFluor", fluor);
    AddText(data, "Units", units);
    // UnitsOrig gives the units in force at the run when they differ from the current ones;
    // otherwise it repeats the current text.
    AddText(data, "UnitsOrig", atRun != current ? platesetup::modPSUtils::GetUnitsString(atRun) : units);
    AddData(data, "UnitsChanged", ReportValue::Boolean(atRun != current));
    AddFormat(data, "UnitsChanged", "Yes/No");
    AddText(data, "BaselineType", PCRAnalysisModeToString(da.AnalysisMode));
    bool global = false;
    const std::string filter = windows.FilteringParams(1, global);
    AddText(data, "FilterType", filter);
    AddData(data, "GlobalFilter", ReportValue::Boolean(global));
    AddFormat(data, "GlobalFilter", "On/Off");
    AddText(data, "DisplayMode", PCRDisplayModeToString(da.DisplayMode));
    // RSCount must be in the collection already. A choice between readings needs more than one
    // step, so with 0 or 1 the field is left empty.
    const double steps = data.Item("RSCount.data").Number();
    AddText(data, "ReadingSelect",
            steps > 1 ? PCRReadingSelectCodeToString(da.ReadingSelect) : std::string());
    AddData(data, "Smoothing", ReportValue::Long(da.SmoothFilterWidth));
    // Exactly 0 and exactly 1 are named in words, with an empty format; anything between or beyond
    // is stored as a number with the Percent format.
    if (da.DataWindowPosition == 0.0) {
        AddText(data, "WindowCenter", "beginning");
        AddFormat(data, "WindowCenter", "");
    } else if (da.DataWindowPosition == 1.0) {
        AddText(data, "WindowCenter", "end");
        AddFormat(data, "WindowCenter", "");
    } else {
        AddData(data, "WindowCenter", ReportValue::Double(da.DataWindowPosition));
        AddFormat(data, "WindowCenter", "Percent");
    }
    AddData(data, "WindowSize", ReportValue::Double(da.DataWindowWidth));
    AddData(data, "OPDRME", ReportValue::Boolean(da.ExternalRME == 0));
    AddFormat(data, "OPDRME", "Yes/No");
}

void CollectBaselineThresholdReportData(ReportWindows& windows, common::ReportDataCollection& data) {
    const analysis::DataAnalyst& analyst = windows.Analyst();
    analysis::PCRDataAnalysisRec da;
    analyst.QueryPCRDataAnalysisRec(da);
    analysis::PCRBaseLineRec baseline;
    analyst.QueryPCRBaseLineRec(baseline);

    std::string method = "Unknown";
    if (da.DataSelectMethod == analysis::kSelectDataWindow) method = "Data Window";
    if (da.DataSelectMethod == analysis::kSelectFullScan) method = "Full Scan";
    AddText(data, "BaselineMethod", method);
    // The baselines are kept as positions in the data; the report names their cycles.
    const std::vector<std::int16_t> held = analysis::ClosedPCRCycles(analyst.State());
    const bool autoBaseline = baseline.AutoBaseLine != 0;
    AddData(data, "AutoBaseLine", ReportValue::Boolean(autoBaseline));
    AddFormat(data, "AutoBaseLine", "Yes/No");
    // With automatic baselines the range can differ by well, so ThreshFrom and ThreshTo stay empty
    // and BData gets a row for each active well. The manual case has one range for them all, shown
    // as a single row in the same three columns, so BHeading fits both.
    if (autoBaseline) {
        AddText(data, "ThreshFrom", "");
        AddText(data, "ThreshTo", "");
        std::int16_t count = 0;
        std::vector<std::int16_t> wells;
        analyst.GetSDLActiveWellListDisplay(count, wells);
        const auto& cycles = analyst.State().SeriesBaselineCycles;
        ReportValue table = ReportValue::Array({2, count - 1});
        for (std::int16_t i = 0; i < count; ++i) {
            const std::int16_t well = wells.at(static_cast<std::size_t>(i));
            common::modTCUtilities::RowColPair pair;
            table.At(0, i) =
                ReportValue::Text(TwoDigitWellName(common::modTCUtilities::WellNameFromIndex(pair, well)));
            auto entry = std::find_if(
                cycles.begin(), cycles.end(),
                [well](const analysis::SeriesBaselineCycleRec& c) { return c.WellIndex == well; });
            // A well without a baseline record keeps its row with the name alone; Min and Max
            // aren't set.
            if (entry != cycles.end()) {
                // One is taken off because CycleAtPosition takes a position: a BeginCycle of 3 is
                // looked up at position 2.
                table.At(1, i) = ReportValue::Integer(
                    static_cast<std::int16_t>(analysis::CycleAtPosition(held, entry->BeginCycle - 1)));
                table.At(2, i) = ReportValue::Integer(
                    static_cast<std::int16_t>(analysis::CycleAtPosition(held, entry->EndCycle - 1)));
            }
        }
        AddData(data, "BData", table);
    } else {
        const std::int32_t from = analysis::CycleAtPosition(held, baseline.BaseLineBegin);
        const std::int32_t to = analysis::CycleAtPosition(held, baseline.BaseLineEnd);
        AddData(data, "ThreshFrom", ReportValue::Long(from));
        AddData(data, "ThreshTo", ReportValue::Long(to));
        ReportValue table = ReportValue::Array({2, 0});
        table.At(0, 0) = ReportValue::Text("All Wells");
        table.At(1, 0) = ReportValue::Text(std::to_string(from));
        table.At(2, 0) = ReportValue::Text(std::to_string(to));
        AddData(data, "BData", table);
    }
    AddData(data, "BHeading", ReportValue::TextArray({"Well", "Min", "Max"}));
    AddText(data, "BreakLine", "");
    const bool autoThreshold = baseline.AutoThreshold != 0;
    AddData(data, "AutoThreshold", ReportValue::Boolean(autoThreshold));
    AddFormat(data, "AutoThreshold", "Yes/No");
    std::string thresholdMethod;
    // The method is named for automatic thresholds alone; a manual one, or a method not listed,
    // leaves the text empty. A Multiplier of 10 reads 10X average standard deviation.
    if (autoThreshold) {
        switch (analyst.QueryThresholdMethod()) {
            case analysis::kThresholdStdCurveSearch:
                thresholdMethod = "maximum correlation coefficient approach";
                break;
            case analysis::kThresholdInflection:
                thresholdMethod = "maximum curvature approach";
                break;
            case analysis::kThresholdBaselineSD:
                thresholdMethod = platform::vb::ToText(baseline.Multiplier) + "X average standard deviation";
                break;
            default:
                break;
        }
    }
    AddText(data, "ThreshMethod", thresholdMethod);
    AddData(data, "ThreshMult", ReportValue::Double(baseline.Multiplier));
    AddData(data, "ThreshAvgStdDev", ReportValue::Double(baseline.MeanResidualSD));
    // kNoThreshold marks the absence of a user threshold. ThreshUser then reads N/A and gets no
    // number format.
    const bool overridden = baseline.ThresholdOverride != analysis::kNoThreshold;
    const ReportValue user =
        overridden ? ReportValue::Double(baseline.ThresholdOverride) : ReportValue::Text("N/A");
    if (overridden) AddFormat(data, "ThreshUser", "Standard");
    AddData(data, "ThreshUser", user);
    // In manual mode the threshold is the user's value, or N/A. The Standard format leaves N/A as
    // it is, since FormatReportValue returns text that doesn't parse as a number unchanged.
    AddData(data, "Threshold", autoThreshold ? ReportValue::Double(baseline.CurrentThreshold) : user);
    AddFormat(data, "Threshold", "Standard");
}

void CollectThresholdCycleReportData(ReportWindows& windows, common::ReportDataCollection& data) {
    GridCells grid;
    if (!windows.ReadGrid(ReportGrid::ThresholdCycles, grid) || grid.empty()) return;
    // One is subtracted for the header row. Column 0 is a well name, columns 1, 2, 4 and 5 become
    // numbers where they parse, and the rest stay text, so an identifier such as 007 in column 3
    // keeps its zeros.
    const ReportValue table = detail::GridTable(
        grid, static_cast<std::int32_t>(grid.size()) - 1, [](std::int32_t c, const std::string& text) {
            if (c == 0) return ReportValue::Text(TwoDigitWellName(text));
            return c == 1 || c == 2 || c == 4 || c == 5 ? detail::NumberOrText(text)
                                                        : ReportValue::Text(text);
        });
    AddData(data, "Data", table);
    AddData(data, "Heading", ReportValue::TextArray({"Well", "Ct", "Setpoint", "Identifier"}));
    AddData(data, "SortBy",
            ReportValue::TextArray({"Well", "Threshold Cycle", "Gradient Setpoint", "Identifier"}));
}

}  // namespace modReport
}  // namespace reports
