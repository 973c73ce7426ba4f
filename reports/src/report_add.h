// Adding to a report's data collection from the builders: a key already present
// is a failure of the builder (457), as in the collection itself.
#pragma once

#include "common/report_data.h"

#include <string>
#include <utility>

namespace reports::detail {

inline void AddData(common::ReportDataCollection& data, const std::string& field, common::ReportValue value) {
    common::AddReportData(data, field, std::move(value));
}

inline void AddFormat(common::ReportDataCollection& data, const std::string& field,
                      const std::string& format) {
    common::AddReportFormat(data, field, format);
}

inline void AddText(common::ReportDataCollection& data, const std::string& field, std::string text) {
    AddData(data, field, common::ReportValue::Text(std::move(text)));
}

// A table of `columns` x `rows` texts, every cell empty.
inline common::ReportValue EmptyTextTable(std::int32_t columns, std::int32_t rows) {
    common::ReportValue table = common::ReportValue::Array({columns - 1, rows - 1});
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < columns; ++c) table.At(c, r) = common::ReportValue::Text("");
    return table;
}

}  // namespace reports::detail
