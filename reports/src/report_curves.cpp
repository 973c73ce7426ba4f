/*
 * Gathers the standard-curve, melt-curve and view-data parts of a report into one keyed
 * collection, and maps a builder id to the collector that fills it. Values and grids are read from
 * the windows, pictures from the pictures object, and both are stored under the field names the
 * templates use. Some fields also get a format entry that says how the value is to be shown.
 * Adding a key that is already present fails, so one collection must not be filled twice by the
 * same collector.
 */
#include "analysis/data_analyst.h"
#include "analysis/std_curve.h"
#include "common/scope_guard.h"
#include "platform/vbnum.h"
#include "report_add.h"
#include "report_tables.h"
#include "reports/report_builders.h"

namespace reports::modReport {

using common::ReportValue;
using detail::AddData;
using detail::AddFormat;
using detail::AddText;

namespace {

// The standard-curve chart is drawn this wide (twips) for the report.
constexpr std::int32_t kStdCurveChartWidth = 11055;
// The melt-peak grid's columns after the row-header column.
constexpr std::int32_t kMeltPeakColumns = 9;

std::string viewText(std::int16_t view) {
    // The order is the view number's: view 1 is the first text, view 6 the last.
    static const char* const kViews[] = {"standard quantities and calculated concentrations",
                                         "fluorophores only",
                                         "standard quantities",
                                         "threshold crossing cycle",
                                         "end point analysis results",
                                         "sample types"};
    // The range is checked before the array is indexed, so 0, negative numbers and 7 upwards all
    // give the fallback text.
    return view >= 1 && view <= 6 ? kViews[view - 1] : "unrecognized view";
}

}  // namespace

void CollectStdCurveReportData(ReportWindows& windows, ReportPictures& pictures,
                               common::ReportDataCollection& data) {
    analysis::PCRStdCurveRec curve;
    windows.Analyst().QueryPCRStdCurveRec(curve);
    // An unsolved curve adds none of these fields, so a reader of the collection must allow for
    // their absence; the grid and chart below do not depend on it.
    if (curve.Solved != 0) {
        AddData(data, "Intercept", ReportValue::Double(curve.Intercept));
        AddData(data, "Correlation", ReportValue::Double(curve.Correlation));
        AddData(data, "Slope", ReportValue::Double(curve.Slope));
        AddData(data, "StdDev", ReportValue::Double(curve.StdDev));
        // The efficiency goes in as ready text, unlike its neighbours, which stay numbers.
        AddText(data, "Efficiency", analysis::modDDPCRStdCurveUtils::GenPCREfficiencyStr(curve.Efficiency));
        AddFormat(data, "Efficiency", "#.#%");
        AddData(data, "StdWells", ReportValue::Integer(static_cast<std::int16_t>(curve.StdWells)));
    }
    GridCells grid;
    // Without a readable, non-empty grid the data, both headings and the sort names are all left
    // out together.
    if (windows.ReadGrid(ReportGrid::StandardCurve, grid) && !grid.empty()) {
        // The last row index is the row count less one. The function turns each cell's text into a
        // typed value according to its column.
        const ReportValue table = detail::GridTable(
            grid, static_cast<std::int32_t>(grid.size()) - 1, [](std::int32_t c, const std::string& text) {
                double value = 0.0;
                if (c == 0) return ReportValue::Text(TwoDigitWellName(text));
                // The replicate column becomes an integer only when its text parses; an empty or
                // non-numeric cell falls through to the next line and stays text.
                if (c == 3 && !text.empty() && platform::vb::ParseNumber(text, value) == 0)
                    return ReportValue::Integer(platform::vb::CInt(value));
                // Columns 4 to 11, from Ct to Temp, go through NumberOrText; columns 1 and 2 stay
                // text even when they look like numbers.
                return c >= 4 && c <= 11 ? detail::NumberOrText(text) : ReportValue::Text(text);
            });
        AddData(data, "Data", table);
        AddData(data, "Heading",
                ReportValue::TextArray({" ", "Type", "Identifier", "Rep", "Ct", "Log SQ", "SQ", "SQ Mean",
                                        "SQ SD", "Ct Mean", "Ct SD", "Temp"}));
        // The heading split over two lines: column 7 reads "SQ" over "Mean", column 11 "Set" over
        // "Point". Both arrays need 12 entries, because the loop below indexes them by column.
        const char* const top[] = {" ",  "Type", "Identifier", "Rep", "Ct", "Log",
                                   "SQ", "SQ",   "SQ",         "Ct",  "Ct", "Set"};
        const char* const bottom[] = {"", "", "", "", "", "SQ", "", "Mean", "SD", "Mean", "SD", "Point"};
        // Three rows are made but only the first two are filled; the third keeps its empty texts.
        ReportValue heading = detail::EmptyTextTable(12, 3);
        for (std::int32_t c = 0; c < 12; ++c) {
            heading.At(c, 0) = ReportValue::Text(top[c]);
            heading.At(c, 1) = ReportValue::Text(bottom[c]);
        }
        AddData(data, "Heading2", heading);
        // These names are in the order of the data's columns, so a name's index is the index of
        // the column it stands for. Keep the two in step when a column is added or moved.
        AddData(data, "SortBy",
                ReportValue::TextArray({"Well", "Sample Type", "Identifier", "Replicate Number",
                                        "Threshold Cycle", "Log Standard Quantity", "Standard Quantity",
                                        "Standard Quantity Mean", "Standard Quantity SD",
                                        "Threshold Cycle Mean", "Threshold Cycle SD", "Gradient Setpoint"}));
    }
    // The chart is drawn wider for the page; its container gets its width back on every path.
    const std::int32_t width = pictures.ContainerWidth(ReportChart::StandardCurve);
    // Set up before the width is changed, so that a failure while widening or drawing still puts
    // back the width read above.
    common::ScopeExit restore([&] { pictures.SetContainerWidth(ReportChart::StandardCurve, width); });
    pictures.SetContainerWidth(ReportChart::StandardCurve, kStdCurveChartWidth);
    AddChartPictureReportData(pictures, ReportChart::StandardCurve, data, "StdCurveChart");
}

void CollectMeltCurveReportData(ReportWindows& windows, ReportPictures& pictures,
                                common::ReportDataCollection& data) {
    bool global = false;
    // This call also fills in the global flag, so it has to come before the flag is stored.
    AddText(data, "MCFilterType", windows.FilteringParams(2, global));
    AddData(data, "MCGlobalFilter", ReportValue::Boolean(global));
    AddFormat(data, "MCGlobalFilter", "On/Off");
    const AutoPeakFindCriteria criteria = windows.QueryAutoPeakFindCriteria();
    AddData(data, "PeakThresh", ReportValue::Double(criteria.threshold));
    AddData(data, "NegPeaks", ReportValue::Boolean(criteria.includeNegative));
    AddFormat(data, "NegPeaks", "Yes/No");
    AddData(data, "PosPeaks", ReportValue::Boolean(criteria.includePositive));
    AddFormat(data, "PosPeaks", "Yes/No");
    AddData(data, "PeakWidthMax", ReportValue::Double(criteria.widthMax));
    AddData(data, "PeakWidthMin", ReportValue::Double(criteria.widthMin));

    GridCells grid;
    // The tests run left to right: the first row is looked at only once the grid is known to have
    // one.
    const bool read = windows.ReadGrid(ReportGrid::MeltPeaks, grid) && !grid.empty() && !grid[0].empty();
    // An unreadable grid falls back to 10 columns, the row-header column and the nine after it.
    const std::int32_t columns = read ? static_cast<std::int32_t>(grid[0].size()) : kMeltPeakColumns + 1;
    // One row of empty texts stands in until real peaks are found, so MeltData is added as a table
    // even when there are none.
    ReportValue table = detail::EmptyTextTable(columns, 1);
    if (read && windows.IsMeltCurveDataSetDisplayablePostRun(2)) {
        std::int32_t lastRow = static_cast<std::int32_t>(grid.size()) - 1;
        // Gives the text of the third cell, the peak's name, or an empty text when the row is too
        // short to have one.
        auto peakName = [&](std::int32_t row) {
            const auto& cells = grid[static_cast<std::size_t>(row)];
            return cells.size() > 2 ? cells[2] : std::string();
        };
        // A lone data row without a name means no peaks, and the placeholder stays. With lastRow =
        // 5 and an unnamed last row, 4 is passed on as the last row.
        if (lastRow > 1 || !peakName(lastRow).empty()) {
            // The grid may end with one empty row.
            if (peakName(lastRow).empty()) --lastRow;
            table = detail::GridTable(
                grid, lastRow, [](std::int32_t, const std::string& text) { return ReportValue::Text(text); });
        }
    }
    AddData(data, "MeltData", table);
    // The last three are not in the order of the data's columns (the descriptor is
    // column 7): the templates place each heading over its own column.
    AddData(data, "MeltHeading",
            ReportValue::TextArray({"Well", "Well Identifier", "Peak ID", "Melt Temp", "Peak Area",
                                    "In Total?", "% of Total", "Beg. Temp", "End Temp", "Peak Descriptor"}));
    AddChartPictureReportData(pictures, ReportChart::Melt, data, "MeltChart");
}

void CollectViewDataReportData(ReportWindows& windows, ReportPictures& pictures,
                               common::ReportDataCollection& data) {
    const std::int16_t view = windows.QueryVDSelectedView();
    AddData(data, "VDIndex", ReportValue::Integer(view));
    AddText(data, "VDView", viewText(view));
    std::shared_ptr<const common::ReportPicture> grid = pictures.ViewDataGridPicture();
    // A missing picture is stored as an empty value, so the VDGrid key is present either way.
    AddData(data, "VDGrid", grid ? ReportValue::Picture(std::move(grid)) : ReportValue());
}

void CollectReportData(ReportBuilder builder, ReportWindows& windows, ReportPictures& pictures,
                       common::ReportDataCollection& data) {
    // Each case returns directly, and there is no default: a value outside the listed ones adds
    // nothing to the collection.
    switch (builder) {
        case ReportBuilder::RunHeader:
            return CollectRunHeaderReportData(windows, data);
        case ReportBuilder::ExcludedWells:
            return CollectExcludedWellsReportData(windows, data);
        case ReportBuilder::ModifiedWells:
            return CollectModifiedWellsReportData(windows, data, "", "");
        case ReportBuilder::AD:
        case ReportBuilder::ADChart:
            // The allelic-discrimination report carries the run header only.
            return;
        case ReportBuilder::PCRAnalysisParams:
            return CollectPCRAnalysisParamsReportData(windows, data);
        case ReportBuilder::BaselineThreshold:
            return CollectBaselineThresholdReportData(windows, data);
        case ReportBuilder::AmpCycleChart:
            return AddChartPictureReportData(pictures, ReportChart::Amplification, data, "AmpCycleChart");
        case ReportBuilder::ThresholdCycle:
            return CollectThresholdCycleReportData(windows, data);
        case ReportBuilder::StdCurve:
            return CollectStdCurveReportData(windows, pictures, data);
        case ReportBuilder::MeltCurve:
            return CollectMeltCurveReportData(windows, pictures, data);
        case ReportBuilder::ViewData:
            return CollectViewDataReportData(windows, pictures, data);
        case ReportBuilder::EndPointAnalysis:
            // The windows object fills in the end-point data itself, with no collector in between.
            return windows.CollectEPAReportData(data);
    }
}

}  // namespace reports::modReport
