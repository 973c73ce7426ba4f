// Numeric text helpers shared by the validated text box and the reports.
#pragma once

#include <string>

namespace common {

// Numbers users see and type use "." whatever the machine's locale.
inline constexpr char kDecimalSeparator = '.';

namespace modReportUtilities {

// The "-", digit and decimal-separator characters of text, in order ("1,234.50 kg"
// gives "1234.50"). With trimZeros, when text holds a separator, trailing zeros and
// then a trailing separator go too ("1234.5", "2.000" -> "2", "3." -> "3").
std::string CleanNumericString(const std::string& text, bool trimZeros);

}  // namespace modReportUtilities
}  // namespace common
