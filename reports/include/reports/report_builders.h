// The report data builders: each adds its fields to a report's data collection,
// in a fixed order, reading the data analyst, the analysis windows and their
// pictures. They trap no failure (a repeated key raises 457); the entry hands a
// failure to the window that asked for the report.
#pragma once

#include "common/report_data.h"
#include "platesetup/ps_doc.h"
#include "protocol/to_doc.h"
#include "reports/frmReport.h"
#include "reports/report_inputs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reports::modReport {

using common::TwoDigitWellName;

// A table of three text columns naming the first `count` wells of `wells` with their
// sample identifiers for the dye code ("A01: Std 1", "<no identifier>" when blank),
// row by row, count \ 3 + 1 rows. Failures are reported as "FormatWellList"; the
// cells filled before stay.
void FormatWellList(common::ReportValue& table, std::int16_t count, const std::vector<std::int16_t>& wells,
                    std::int32_t dyeCode, const std::vector<platesetup::WellInfoRec>& wellInfo);

// Seconds as minutes and seconds ("01:30"); from an hour on with the hours in
// front ("1:01:40"). A negative time shows its magnitude.
std::string FormatProtocolTime(std::int32_t seconds);

// The protocol written out, one text per line, the first line empty. Failures are
// reported as "FormatProtocolData" and leave no lines.
void FormatProtocolData(std::vector<std::string>& lines, const protocol::TODocRec& doc);

// The chart's picture under "<field>.data"; an empty value when it cannot be drawn.
void AddChartPictureReportData(ReportPictures& pictures, ReportChart chart,
                               common::ReportDataCollection& data, const std::string& field);

void CollectRunHeaderReportData(ReportWindows& windows, common::ReportDataCollection& data);
void CollectExcludedWellsReportData(ReportWindows& windows, common::ReportDataCollection& data);
// An empty filter stands for the fluor under analysis; "ALL" lets every fluor through.
void CollectModifiedWellsReportData(ReportWindows& windows, common::ReportDataCollection& data,
                                    std::string fluorFilter, std::string fluorFilter2);
void CollectPCRAnalysisParamsReportData(ReportWindows& windows, common::ReportDataCollection& data);
void CollectBaselineThresholdReportData(ReportWindows& windows, common::ReportDataCollection& data);
void CollectThresholdCycleReportData(ReportWindows& windows, common::ReportDataCollection& data);
void CollectStdCurveReportData(ReportWindows& windows, ReportPictures& pictures,
                               common::ReportDataCollection& data);
void CollectMeltCurveReportData(ReportWindows& windows, ReportPictures& pictures,
                                common::ReportDataCollection& data);
void CollectViewDataReportData(ReportWindows& windows, ReportPictures& pictures,
                               common::ReportDataCollection& data);

// Runs one builder of a report kind.
void CollectReportData(ReportBuilder builder, ReportWindows& windows, ReportPictures& pictures,
                       common::ReportDataCollection& data);

}  // namespace reports::modReport
