// The display-format language of report fields: named formats ("Standard",
// "Currency", "Percent", "Yes/No", "On/Off", "Long Date" ...), digit patterns
// ("#0.0", "#.#%", "0.00E+00"), date and time patterns ("nn:ss") and text patterns
// of "@", "&", "!", "<" and ">". Fixed English conventions: "." decimal point, ","
// thousands, "$" currency, Sunday the first day of the week.
#pragma once

#include "common/report_data.h"

#include <string>
#include <string_view>

namespace reports {

// The text of a scalar value under a format; an empty format gives the value's
// general text. Arrays, objects, Empty, Null and errors have no text: "".
std::string FormatReportValue(const common::ReportValue& value, std::string_view format);

}  // namespace reports
