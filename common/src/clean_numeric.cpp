/*
 * Strips a text down to its minus signs, digits and decimal separators, optionally without
 * trailing fraction zeros.
 */
#include "common/clean_numeric.h"

namespace common::modReportUtilities {

std::string CleanNumericString(const std::string& text, bool trimZeros) {
    std::string kept;
    for (char c : text) {
        if (c == '-' || (c >= '0' && c <= '9') || c == kDecimalSeparator) kept.push_back(c);
    }
    // Without a separator nothing is trimmed, so "100" keeps its zeros.
    if (!trimZeros || text.find(kDecimalSeparator) == std::string::npos) return kept;
    while (!kept.empty() && kept.back() == '0') kept.pop_back();
    if (!kept.empty() && kept.back() == kDecimalSeparator) kept.pop_back();
    return kept;
}

}  // namespace common::modReportUtilities
