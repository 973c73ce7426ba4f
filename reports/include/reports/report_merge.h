// The two passes that merge a report data collection into the template in a box:
// first every repeated line (a field whose last index is "[]") is expanded once per
// row of its array, then every single field is filled; finally "::" becomes ":".
#pragma once

#include "common/report_data.h"
#include "reports/report_tag.h"

namespace reports {

// The engine must be attached to the report box and a work box. Fields named
// exactly "Data" take `sortedData` in place of the collection's item when it is
// given (the report control's sorted copy of the data table). Failures (an index
// above 32767 raises error 6) go to the caller; what was merged so far stays.
void MergeReportData(CReportTag& engine, const common::ReportDataCollection& data,
                     const common::ReportValue* sortedData = nullptr);

}  // namespace reports
